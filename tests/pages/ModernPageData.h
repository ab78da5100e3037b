#pragma once

#include "PageTestData.h"

// A small set for the modern pages: two days with an entry before the first
// slot and one after the last, entries that span several slots, three that
// start in one slot, an all-day entry, a private entry shown as busy, texts
// to escape and letters outside Latin-1; four contacts of three companies.
namespace pagetest {

struct ModernSet {
    TAppointmentList appointments;
    TContactList contacts;
    PageInputs inputs;
};

inline void addEntry(TAppointmentList& list, int d, int h, int mi, const QString& subject, int duration,
    const QString& location = QString(), bool allDay = false, qint32 sensitivity = 0)
{
    addAppointment(list, 2000, 12, d, h, mi, subject, duration, allDay);
    TAppointment* a = list.Item(list.Count() - 1);
    a->Location = location;
    a->Sensitivity = sensitivity;
}

inline void addContact(TContactList& list, const QString& company, const QString& name,
    QString TContact::*field = nullptr, const QString& value = QString(), QString TContact::*field2 = nullptr,
    const QString& value2 = QString())
{
    auto c = std::make_unique<TContact>();
    c->CompanyName = company;
    c->FullName = name;
    if (field)
        (*c).*field = value;
    if (field2)
        (*c).*field2 = value2;
    list.Add(std::move(c));
}

// Collected on Thursday 21 December 2000 at 08:00 for two days, with the initial times.
inline void fillModernSet(ModernSet& set, const QString& stagingFolder)
{
    TAppointmentList& a = set.appointments;
    addEntry(a, 21, 0, 0, QStringLiteral("Company holiday & party"), 1440, QStringLiteral("Town hall"), true);
    addEntry(a, 21, 9, 0, QStringLiteral("Stand-up"), 15);
    addEntry(a, 21, 10, 0, QStringLiteral("Design <review>"), 90, QStringLiteral("Room \"2\""));
    addEntry(a, 21, 10, 0, QStringLiteral("Call with Łódź"), 30);
    addEntry(a, 21, 10, 15, QStringLiteral("Dentist"), 45);
    addEntry(a, 21, 16, 45, QStringLiteral("Release"), 60);
    addEntry(a, 21, 18, 0, QStringLiteral("Dinner"), 120);
    // As the collection leaves an entry shown only as busy.
    addEntry(a, 22, 14, 0, QStringLiteral("Private appointment"), 30, QString(), false, 2);

    TContactList& c = set.contacts;
    addContact(c, QStringLiteral("Zeta"), QStringLiteral("Ann Berg"), &TContact::Email1Address,
        QStringLiteral("ann@zeta.example"), &TContact::BusinessTelephoneNumber, QStringLiteral("+45 12 34"));
    addContact(c, QString(), QStringLiteral("Carl Dahl"), &TContact::HomeAddress, QStringLiteral("Main St 1\r\nTown"));
    addContact(c, QStringLiteral("Acme & Co"), QStringLiteral("Bo Ek"), &TContact::MobileTelephoneNumber,
        QStringLiteral("0700 11"));
    addContact(c, QStringLiteral("Zeta"), QStringLiteral("Aaron Zhu"));

    PageInputs& in = set.inputs;
    in = initialInputs(stagingFolder);
    in.mailDisplayName = QStringLiteral("Jane & Co");
    in.rangeEnd = in.rangeStart + 2;
    in.appointments = &set.appointments;
    in.contacts = &set.contacts;
    in.language = QStringLiteral("en");
    in.firstDayOfWeek = Qt::Monday;
    in.timeZone = QStringLiteral("Europe/Berlin");
    in.publishFeed = true;
}

} // namespace pagetest
