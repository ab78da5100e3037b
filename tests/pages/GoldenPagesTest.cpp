#include "pages/CalendarPages.h"
#include "pages/ContactsPage.h"
#include "pages/TodayPage.h"

#include "PageTestData.h"
#include "QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pagetest;

namespace {

// Each fixture folder holds the page files expected for one set of records and
// settings, written by hand; the staging folder must hold exactly those files,
// byte for byte.
class GoldenPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setClockForTesting([] { return encodeDateTime(2000, 12, 21, 14, 37, 12); });
    }
    void TearDown() override { setClockForTesting(nullptr); }

    QString staging() const { return m_dir.path() + QLatin1Char('/'); }

    void expectFixture(const char* name)
    {
        const QString expectedDir = QStringLiteral(VELLORA_FIXTURES_DIR "/pages/") + QLatin1String(name);
        QStringList expected = fileNames(expectedDir);
        expected.removeAll(QStringLiteral(".gitattributes"));
        ASSERT_EQ(fileNames(m_dir.path()), expected);
        for (const QString& file : expected) {
            SCOPED_TRACE(file.toStdString());
            const QByteArray want = readAll(expectedDir + QLatin1Char('/') + file);
            const QByteArray got = readAll(staging() + file);
            if (want == got)
                continue;
            // Point at the first line that differs; the whole file follows.
            const QList<QByteArray> w = want.split('\n'), g = got.split('\n');
            for (qsizetype i = 0; i < std::max(w.size(), g.size()); ++i) {
                if (w.value(i) != g.value(i)) {
                    ADD_FAILURE() << "line " << i + 1 << "\n  expected: " << w.value(i).toStdString()
                                  << "\n  written:  " << g.value(i).toStdString();
                    break;
                }
            }
            EXPECT_EQ(got, want);
        }
    }

    QTemporaryDir m_dir;
    RecordingStatusSink m_sink;
};

// Three day pages with the initial settings (16 slots), their links, the
// all-day band, single entries, groups and replacements, escaping and
// characters outside the page's character set; the today page with an entry
// past midnight; the contacts page with a contact without company, one with
// every field and one with only a home telephone number.
TEST_F(GoldenPages, FullSetWithTheInitialSettings)
{
    TAppointmentList appointments;
    addAppointment(appointments, 2000, 12, 21, 0, 0, QStringLiteral("Company holiday & party"), 1440, true);
    addAppointment(appointments, 2000, 12, 21, 0, 0, QStringLiteral("Łódź fair"), 1440, true);
    addAppointment(appointments, 2000, 12, 21, 8, 30, QStringLiteral("Early call"), 15);
    addAppointment(appointments, 2000, 12, 21, 10, 15, QStringLiteral("Dentist"), 45);
    addAppointment(appointments, 2000, 12, 21, 13, 0, QStringLiteral("Budget <b>review</b> & lunch"), 60);
    addAppointment(appointments, 2000, 12, 21, 23, 0, QStringLiteral("Night shift"), 120);
    addAppointment(appointments, 2000, 12, 22, 0, 0, QStringLiteral("Trip to €urope"), 1440, true);
    addAppointment(appointments, 2000, 12, 22, 10, 0, QStringLiteral("Team meeting"), 60);
    addAppointment(appointments, 2000, 12, 22, 14, 0, QStringLiteral("Plan A"), 30);
    addAppointment(appointments, 2000, 12, 22, 14, 0, QStringLiteral("Plan B"), 30);
    addAppointment(appointments, 2000, 12, 22, 15, 0, QStringLiteral("Sync 1"), 15);
    addAppointment(appointments, 2000, 12, 22, 15, 0, QStringLiteral("Sync 2"), 15);
    addAppointment(appointments, 2000, 12, 22, 15, 20, QStringLiteral("Wrap-up"), 10);
    addAppointment(appointments, 2000, 12, 23, 17, 0, QStringLiteral("Evening talk"), 90);
    addAppointment(appointments, 2000, 12, 23, 17, 45, QStringLiteral("Late dinner"), 120);

    TContactList contacts;
    {
        auto c = std::make_unique<TContact>();
        c->FullName = QStringLiteral("Ann Ash");
        c->FirstName = QStringLiteral("Ann");
        c->LastName = QStringLiteral("Ash");
        c->Email1Address = QStringLiteral("ann@example.org");
        c->MobileTelephoneNumber = QStringLiteral("+45 11 22 33 44");
        c->HomeAddress = QStringLiteral("Elm Road 5\r\n2100 Østerby");
        c->HomeAddressCity = QStringLiteral("Østerby");
        contacts.Add(std::move(c));
    }
    {
        auto c = std::make_unique<TContact>();
        c->CompanyName = QStringLiteral("Acme & Sons");
        c->FullName = QStringLiteral("Bob <Builder>");
        c->JobTitle = QStringLiteral("Boss");
        c->Email1Address = QStringLiteral("bob&co@example.com");
        c->Email2Address = QStringLiteral("b2@example.com");
        c->Email3Address = QStringLiteral("b3@example.com");
        c->BusinessTelephoneNumber = QStringLiteral("+45 10 00 00 01");
        c->Business2TelephoneNumber = QStringLiteral("+45 10 00 00 02");
        c->BusinessFaxNumber = QStringLiteral("+45 10 00 00 03");
        c->MobileTelephoneNumber = QStringLiteral("+45 20 00 00 04");
        c->CarTelephoneNumber = QStringLiteral("+45 20 00 00 05");
        c->CallbackTelephoneNumber = QStringLiteral("+45 20 00 00 06");
        c->CompanyMainTelephoneNumber = QStringLiteral("+45 10 00 00 00");
        c->AssistantTelephoneNumber = QStringLiteral("+45 10 00 00 07");
        c->BusinessAddress = QStringLiteral("Dock 1, Harbour");
        c->BusinessAddressCity = QStringLiteral("Harbour");
        c->ISDNNumber = QStringLiteral("+45 30 00 00 01");
        c->OtherTelephoneNumber = QStringLiteral("+45 30 00 00 02");
        c->OtherFaxNumber = QStringLiteral("+45 30 00 00 03");
        c->HomeTelephoneNumber = QStringLiteral("+45 40 00 00 01");
        c->Home2TelephoneNumber = QStringLiteral("+45 40 00 00 02");
        c->HomeFaxNumber = QStringLiteral("+45 40 00 00 03");
        c->HomeAddress = QStringLiteral("Hill 3");
        c->HomeAddressPostalCode = QStringLiteral("9999");
        c->Subject = QStringLiteral("Bob");
        contacts.Add(std::move(c));
    }
    {
        auto c = std::make_unique<TContact>();
        c->CompanyName = QStringLiteral("Zeta");
        c->FullName = QStringLiteral("Carl Home");
        c->HomeTelephoneNumber = QStringLiteral("+45 99 88 77 66");
        contacts.Add(std::move(c));
    }

    PageInputs in = initialInputs(staging());
    in.webPassword = QStringLiteral("Sec-ret7"); // the name rule makes it secret7
    in.mailDisplayName = QStringLiteral("Jane \"JD\" Doe & <Co>");
    in.rangeEnd = in.rangeStart + 3;
    in.appointments = &appointments;
    in.contacts = &contacts;

    WriteCalendarPages(in, m_sink);
    WriteTodayPage(in, m_sink);
    WriteContactsPage(in, m_sink);
    expectFixture("full");
}

// Interval 60: 8 slots from 09:30 to 16:30 on the one page of the range. An
// entry before the first slot is not shown; a group at the end of the list.
TEST_F(GoldenPages, OnePageWithHourlySlots)
{
    TAppointmentList appointments;
    addAppointment(appointments, 2000, 12, 21, 8, 0, QStringLiteral("Before hours"), 30);
    addAppointment(appointments, 2000, 12, 21, 10, 15, QStringLiteral("Dentist"), 45);
    addAppointment(appointments, 2000, 12, 21, 10, 30, QStringLiteral("At the slot start"), 30);
    addAppointment(appointments, 2000, 12, 21, 16, 45, QStringLiteral("Retro 1"), 15);
    addAppointment(appointments, 2000, 12, 21, 16, 45, QStringLiteral("Retro 2"), 15);

    PageInputs in = initialInputs(staging());
    in.timeInterval = 60;
    in.appointments = &appointments;
    WriteCalendarPages(in, m_sink);
    expectFixture("hourly");
}

// FromTime later than ToTime gives one slot, at FromTime. A daily entry on
// consecutive dates is shown on each date alone, never grouped with the next.
TEST_F(GoldenPages, OneSlotAndADailyEntry)
{
    TAppointmentList appointments;
    addAppointment(appointments, 2000, 12, 21, 9, 0, QStringLiteral("Standup"), 15);
    addAppointment(appointments, 2000, 12, 22, 9, 0, QStringLiteral("Standup"), 15);

    PageInputs in = initialInputs(staging());
    in.webPassword = QStringLiteral("daily");
    in.fromTime = encodeTime(9, 0, 0, 0);
    in.toTime = encodeTime(8, 0, 0, 0);
    in.rangeEnd = in.rangeStart + 2;
    in.appointments = &appointments;
    WriteCalendarPages(in, m_sink);
    expectFixture("daily");
}

// No records, no web password, no display name, and the footer written at
// midnight: names beginning with "_", slot tables without rows, the no-break
// space in the band, the frame alone on the today and contacts pages, and the
// footer's date without a time.
TEST_F(GoldenPages, EmptyListsWithoutPassword)
{
    setClockForTesting([] { return encodeDate(2000, 12, 21); });
    TAppointmentList appointments;
    TContactList contacts;
    PageInputs in = initialInputs(staging());
    in.webPassword.clear();
    in.mailDisplayName.clear();
    in.rangeEnd = in.rangeStart + 2;
    in.appointments = &appointments;
    in.contacts = &contacts;

    WriteCalendarPages(in, m_sink);
    WriteTodayPage(in, m_sink);
    WriteContactsPage(in, m_sink);
    expectFixture("empty");
}

} // namespace
