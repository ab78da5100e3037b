/*
 * Checks the lists that own contacts and appointments: access by index, moving, clearing and
 * sorting. The helpers build records with just the fields a test looks at, and names and subjects
 * turn a list back into strings, so an order can be compared in one line. The sort is told its
 * field by a pointer to member.
 */
#include "outlook/RecordLists.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TContact> contact(const char* company, const char* name)
{
    auto c = std::make_unique<TContact>();
    c->CompanyName = QString::fromUtf8(company);
    c->FullName = QString::fromUtf8(name);
    return c;
}

std::unique_ptr<TAppointment> appointment(const char* key, const char* subject)
{
    auto a = std::make_unique<TAppointment>();
    a->SortKey = QString::fromUtf8(key);
    a->Subject = QString::fromUtf8(subject);
    return a;
}

QStringList names(const TContactList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Item(i)->FullName;
    return out;
}

QStringList subjects(const TAppointmentList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Item(i)->Subject;
    return out;
}

} // namespace

// An index below zero or past the end gives null and does not raise, so a loop may look one record
// ahead without checking the count.
TEST(RecordList, ItemOutsideTheRangeIsNoRecord)
{
    TAppointmentList list;
    EXPECT_EQ(list.Item(0), nullptr);
    list.Add(appointment("2000-12-21,09:30:00", "a"));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_NE(list.Item(0), nullptr);
    EXPECT_EQ(list.Item(1), nullptr);
    EXPECT_EQ(list.Item(-1), nullptr);
}

TEST(RecordList, MoveExchangesNeighboursAndClearEmpties)
{
    TAppointmentList list;
    list.Add(appointment("k", "a"));
    list.Add(appointment("k", "b"));
    list.Add(appointment("k", "c"));
    list.Move(0, 1);
    EXPECT_EQ(subjects(list), (QStringList { "b", "a", "c" }));
    // Move takes the record out and puts it in at the new place, and those between shift by one:
    // from b, a, c the last goes to the front and gives c, b, a. An exchange of both ends would
    // give c, a, b. Between neighbours the two come to the same.
    list.Move(2, 0);
    EXPECT_EQ(subjects(list), (QStringList { "c", "b", "a" }));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(RecordList, ContactsSortOrdinallyByCompanyKeepingTies)
{
    TContactList list;
    list.Add(contact("beta", "1"));
    list.Add(contact("Alpha", "2"));
    list.Add(contact("alpha", "3"));
    list.Add(contact("", "4"));
    list.Add(contact("Zeta", "5"));
    list.Add(contact("Ærø", "6"));
    list.Add(contact("Alpha", "7"));
    list.Add(contact("Łódź", "8")); // outside Windows-1252: after every letter of it
    // Compares character codes, not letters as a dictionary would: empty text first, then
    // capitals, so "Zeta" comes before "alpha", then small letters, then Æ (198) and Ł (321). The
    // two "Alpha" records 2 and 7 keep the order in which they were added.
    list.ExchangeSort(&TContact::CompanyName);
    EXPECT_EQ(names(list), (QStringList { "4", "2", "7", "5", "3", "1", "6", "8" }));
}

TEST(RecordList, AppointmentsSortByKeyEqualKeysInCollectionOrder)
{
    TAppointmentList list;
    list.Add(appointment("2000-12-21,09:30:01", "later second"));
    list.Add(appointment("2000-12-21,09:30:00", "first at 09:30"));
    list.Add(appointment("2000-12-20,23:00:00", "day before"));
    list.Add(appointment("2000-12-21,09:30:00", "second at 09:30"));
    // The key is text with fixed widths from year down to second, so comparing it as text gives
    // the order in time.
    list.ExchangeSort(&TAppointment::SortKey);
    EXPECT_EQ(subjects(list), (QStringList { "day before", "first at 09:30", "second at 09:30", "later second" }));

    // One record and no record are the limits of the sorting loops; both must come through
    // unchanged.
    TAppointmentList one;
    one.Add(appointment("z", "only"));
    one.ExchangeSort(&TAppointment::SortKey);
    EXPECT_EQ(subjects(one), QStringList { "only" });
    TAppointmentList none;
    none.ExchangeSort(&TAppointment::SortKey);
    EXPECT_EQ(none.Count(), 0);
}
