/*
 * Tests the filter language of the Outlook substitute in three steps: reading a single date,
 * reading back the filters CalendarCollection writes, and finding calendar items with them. Writer
 * and reader must agree on the short date format. The first tests hand the settings over
 * explicitly; the OutlookFind tests put them in effect with ScopedFormatSettings, because Find
 * takes nothing but the filter text. What cannot be read is expected to raise Error, while a
 * filter that matches nothing gives null.
 */
#include "outlook/OutlookFilter.h"
#include "base/Error.h"
#include "outlook/CalendarCollection.h"
#include "outlook/OutlookAppointmentItem.h"
#include "outlook/OutlookTestSupport.h"

using namespace outlooktest;

namespace {

// The settings a start under that locale puts in effect.
FormatSettings startSettings(const QLocale& locale)
{
    FormatSettings s = formatSettingsFromLocale(locale);
    // The filters expected below have four-digit years even for locales such as en_US, whose short
    // form has two. With two digits the century would have to be guessed on reading back.
    s.shortDateFormat = widenShortDateYear(s.shortDateFormat);
    return s;
}

// The two dates of the collection's filter, as the filter reads them back.
std::vector<std::string> datesReadBack(const QString& filter, const FormatSettings& s)
{
    std::vector<std::string> dates;
    // The filter outlives the loop: its conditions are a member of it.
    const OutlookFilter parsed = OutlookFilter::parse(filter, OutlookAppointmentItem::schema(), s);
    for (const auto& c : parsed.conditions())
        dates.push_back(shown(c.value.toDouble()));
    return dates;
}

} // namespace

// The format fixes the order of the parts, not their number of digits: under d/m/yyyy both
// "1/2/2001" and "01/02/2001" are 1 February. A time may follow, as 14:30 or 2:30 PM.
TEST(OutlookFilter, ReadsDatesInTheShortDateFormat)
{
    // Two-digit years are among the cases: "21-12-00" has to give 2000 and "21-12-99" 1999. With
    // the clock fixed, the day of the run cannot change that.
    ScopedClock clock(at(2024, 6, 1));
    const struct {
        const char* format;
        char separator;
        const char* text;
        TDateTime expected;
    } cases[] = {
        { "dd-mm-yyyy", '-', "21-12-2000", at(2000, 12, 21) },
        { "d/m/yyyy", '/', "1/2/2001", at(2001, 2, 1) },
        { "d/m/yyyy", '/', "01/02/2001", at(2001, 2, 1) },
        { "mm/dd/yyyy", '/', "12/21/2000", at(2000, 12, 21) },
        { "yyyy-mm-dd", '-', "2000-12-21", at(2000, 12, 21) },
        { "dd.mm.yyyy", '.', "21.12.2000 14:30", at(2000, 12, 21, 14, 30) },
        { "d/m/yyyy", '/', "21/12/2000 2:30 PM", at(2000, 12, 21, 14, 30) },
        { "dd-mm-yy", '-', "21-12-00", at(2000, 12, 21) },
        { "dd-mm-yy", '-', "21-12-99", at(1999, 12, 21) },
        { "dd-mmm-yyyy", '-', "21-Dec-2000", at(2000, 12, 21) },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.format) + " " + k.text);
        // New for each case, so only the format and date separator differ; the time separator and
        // the month names behind "Dec" keep their defaults.
        FormatSettings s;
        s.shortDateFormat = QString::fromLatin1(k.format);
        s.dateSeparator = QLatin1Char(k.separator);
        EXPECT_EQ(shown(parseShortDateTime(QString::fromLatin1(k.text), s)), shown(k.expected));
    }
    FormatSettings s;
    s.shortDateFormat = QStringLiteral("dd-mm-yyyy");
    s.dateSeparator = QLatin1Char('-');
    // In turn: a day the month lacks, a missing year, a surplus part, no date at all, an empty
    // text, month 13 and hour 25. None may be rounded or read in part.
    for (const char* bad : { "31-02-2000", "21-12", "21-12-2000-5", "abc", "", "21-13-2000", "21-12-2000 25:00" })
        EXPECT_THROW(parseShortDateTime(QString::fromLatin1(bad), s), Error) << bad;
}

// Dates whose separator is also the time separator (Danish, Finnish) or whose
// format carries literal text (Bulgarian) read back as they were written.
TEST(OutlookFilter, TheCollectionsDatesReadBackUnderTheRegionalFormats)
{
    ScopedClock clock(at(2024, 6, 1));
    const struct {
        const char* locale;
        const char* filter;
    } cases[] = {
        { "da_DK", "[Start] >= \"21.12.2000\" and [Start] <= \"28.12.2000\"" },
        { "fi_FI", "[Start] >= \"21.12.2000\" and [Start] <= \"28.12.2000\"" },
        { "bg_BG", "[Start] >= \"21.12.2000 \u0433.\" and [Start] <= \"28.12.2000 \u0433.\"" },
        { "nb_NO", "[Start] >= \"21.12.2000\" and [Start] <= \"28.12.2000\"" },
        { "de_DE", "[Start] >= \"21.12.2000\" and [Start] <= \"28.12.2000\"" },
        { "en_US", "[Start] >= \"12/21/2000\" and [Start] <= \"12/28/2000\"" },
        { "en_GB", "[Start] >= \"21/12/2000\" and [Start] <= \"28/12/2000\"" },
        { "nl_NL", "[Start] >= \"21-12-2000\" and [Start] <= \"28-12-2000\"" },
        { "sv_SE", "[Start] >= \"2000-12-21\" and [Start] <= \"2000-12-28\"" },
        { "hu_HU", "[Start] >= \"2000. 12. 21.\" and [Start] <= \"2000. 12. 28.\"" },
        { "ja_JP", "[Start] >= \"2000/12/21\" and [Start] <= \"2000/12/28\"" },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.locale);
        const FormatSettings s = startSettings(QLocale(QString::fromLatin1(k.locale)));
        // Both moments are at 10:00, but the filter carries dates alone, so midnight of each day
        // is what reads back.
        const QString filter = CalendarCollection::calendarFilter(at(2000, 12, 21, 10, 0), at(2000, 12, 28, 10, 0), s);
        // The Bulgarian filter holds a Cyrillic letter, which Latin-1 decoding would turn into
        // other characters.
        EXPECT_EQ(filter, QString::fromUtf8(k.filter));
        // The parentheses keep the macro from splitting the braced list at its comma.
        EXPECT_EQ(
            datesReadBack(filter, s), (std::vector<std::string> { shown(at(2000, 12, 21)), shown(at(2000, 12, 28)) }));
    }
}

// Whatever the locale, the filter the collection writes reads back to its dates.
TEST(OutlookFilter, EveryLocalesFilterReadsBackToItsDates)
{
    ScopedClock clock(at(2026, 12, 22));
    const QList<QLocale> locales
        = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // With an empty or very short list the loop below would pass while checking next to nothing.
    ASSERT_GT(locales.size(), 300);
    // Single-digit days and months, the turn of a year, a leap day.
    const TDateTime ranges[][2] = {
        { at(2026, 12, 22, 10, 0), at(2027, 1, 5, 10, 0) },
        { at(2028, 2, 29, 23, 59), at(2028, 3, 1, 23, 59) },
        { at(2001, 1, 1, 0, 0), at(2001, 1, 1, 0, 0) },
    };
    for (const QLocale& locale : locales) {
        const FormatSettings s = startSettings(locale);
        for (const auto& range : ranges) {
            const QString filter = CalendarCollection::calendarFilter(range[0], range[1], s);
            std::vector<std::string> read;
            // An Error from one locale is reported under its name and the loop goes on, so a
            // single run shows every locale that fails.
            try {
                read = datesReadBack(filter, s);
            } catch (const Error& e) {
                ADD_FAILURE() << locale.name().toStdString() << ": " << e.message().toStdString();
                continue;
            }
            // dateOf cuts off the time: a range from 29 February 2028, 23:59 has to read back as
            // 29 February, 00:00.
            EXPECT_EQ(read, (std::vector<std::string> { shown(dateOf(range[0])), shown(dateOf(range[1])) }))
                << locale.name().toStdString() << " " << s.shortDateFormat.toStdString() << " " << filter.toStdString();
        }
    }
}

class OutlookFind : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The calendar file has to be in place before the folder's items are fetched from the
        // application.
        m_data.putFixture(QStringLiteral("calendar.ics"), QStringLiteral("filter.ics"));
        m_items = folderItems(m_data.application(), olFolderCalendar);
    }
    // Stands for each found item by the first letter of its subject, in the order found, so the
    // fixture's subjects need different initials.
    QStringList subjectsFound(const QString& filter)
    {
        QStringList subjects;
        for (const auto& item : findAll(m_items, filter))
            subjects << item->text(QStringLiteral("Subject")).left(1);
        return subjects;
    }

    // Declared before the items and so destroyed after them.
    DataFolder m_data;
    std::shared_ptr<OutlookItems> m_items;
};

// Two entries sit exactly on the limits: E starts at midnight on 21 December and B at midnight on
// the 28th. So "<= 21-12-2000" still finds E but not A, which starts at 09:00 that day, and ">
// 28/12/2000" leaves out B.
TEST_F(OutlookFind, MatchesByStartInFileOrder)
{
    const struct {
        const char* format;
        char separator;
        const char* filter;
        const char* expected; // the first letters of the subjects found
    } cases[] = {
        // The collection's own filter: both ends inclusive, a date standing for its
        // midnight; a series counts by its first start.
        { "dd-mm-yyyy", '-', "[Start] >= \"21-12-2000\" and [Start] <= \"28-12-2000\"", "A,B,E,G" },
        { "d/m/yyyy", '/', "[Start] >= \"21/12/2000\" and [Start] <= \"28/12/2000\"", "A,B,E,G" },
        { "d/m/yyyy", '/', "[Start] < \"21/12/2000\"", "D,F" },
        { "d/m/yyyy", '/', "[Start] > \"28/12/2000\"", "C,T" },
        { "d/m/yyyy", '/', "[Start] >= \"2/1/2001\"", "T" },
        { "dd-mm-yyyy", '-', "[Start] = \"21-12-2000 09:00\"", "A" },
        { "dd-mm-yyyy", '-', "[Start] <> '21-12-2000 09:00' AND [Start]<='21-12-2000'", "D,E,F" },
        // Texts compare without regard to case.
        { "dd-mm-yyyy", '-', "[Subject] = \"team MEETING\"", "T" },
        { "dd-mm-yyyy", '-', "[subject] > \"f\" and [Start] < \"1-1-2001\"", "F,G" },
        { "dd-mm-yyyy", '-', "[IsRecurring] = True", "F,G" },
        { "dd-mm-yyyy", '-', "[Duration] = 0 and [AllDayEvent] = False and [Start] >= \"28-12-2000\"", "B,C,T" },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.filter);
        // Lasts for one case only; the next sets its own format before its filter is read.
        ScopedFormatSettings format(QString::fromLatin1(k.format), QLatin1Char(k.separator));
        EXPECT_EQ(subjectsFound(QString::fromLatin1(k.filter)).join(QLatin1Char(',')), QString::fromLatin1(k.expected));
    }
}

TEST_F(OutlookFind, AFilterItCannotReadRaises)
{
    ScopedFormatSettings format(QStringLiteral("dd-mm-yyyy"), QLatin1Char('-'));
    // Dates here are written for dd-mm-yyyy, so a filter with a good date fails for its other
    // mistake: missing brackets, an unknown operator or field, an open quote, "or", or a dangling
    // "and". The last two give a value that does not fit the field's type.
    for (const char* bad : {
             "",
             "Start >= \"21-12-2000\"",
             "[Start >= \"21-12-2000\"",
             "[Start] => \"21-12-2000\"",
             "[Start] >= \"21/12\"",
             "[Start] >= \"31-02-2000\"",
             "[Start] >= \"21-12-2000",
             "[Start] >= \"21-12-2000\" or [Start] <= \"28-12-2000\"",
             "[Start] >= \"21-12-2000\" and",
             "[Nonsense] = \"x\"",
             "[Duration] = \"long\"",
             "[IsRecurring] = \"maybe\"",
         }) {
        SCOPED_TRACE(bad);
        // Find itself has to raise; the error may not wait for FindNext.
        EXPECT_THROW(m_items->Find(QString::fromLatin1(bad)), Error);
    }
}

TEST_F(OutlookFind, FindNextGoesOnFromTheLastFindAndStaysEmptyAtTheEnd)
{
    ScopedFormatSettings format(QStringLiteral("dd-mm-yyyy"), QLatin1Char('-'));
    // Has to stand before the first Find: with no search begun, FindNext raises instead of
    // returning null.
    EXPECT_THROW(m_items->FindNext(), Error);
    auto first = m_items->Find(QStringLiteral("[Start] >= \"28-12-2000\""));
    // The item is used in the next line, so the test must stop here if there is none.
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(QStringLiteral("Subject")).left(1), QStringLiteral("B"));
    EXPECT_EQ(m_items->FindNext()->text(QStringLiteral("Subject")).left(1), QStringLiteral("C"));
    EXPECT_EQ(m_items->FindNext()->text(QStringLiteral("Subject")).left(1), QStringLiteral("T"));
    EXPECT_EQ(m_items->FindNext(), nullptr);
    // Asked again after the end, it neither starts over nor raises.
    EXPECT_EQ(m_items->FindNext(), nullptr);
    // A new Find begins from the first item again.
    EXPECT_EQ(m_items->Find(QStringLiteral("[Start] >= \"28-12-2000\""))->text(QStringLiteral("Subject")).left(1),
        QStringLiteral("B"));
    // No match is an ordinary result, null, unlike a filter that cannot be read.
    EXPECT_EQ(m_items->Find(QStringLiteral("[Start] >= \"28-12-2100\"")), nullptr);
}
