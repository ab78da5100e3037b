#include "base/Error.h"
#include "pages/CalendarPages.h"
#include "pages/ContactsPage.h"
#include "pages/ModernCalendarPages.h"
#include "pages/ModernContactsPage.h"
#include "pages/ModernPageFrame.h"
#include "pages/ModernTodayPage.h"
#include "pages/TodayPage.h"

#include "ModernPageData.h"
#include "QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pagetest;

namespace {

class ModernPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setClockForTesting([] { return encodeDateTime(2000, 12, 21, 14, 37, 12); });
    }
    void TearDown() override { setClockForTesting(nullptr); }

    QString staging() const { return m_dir.path() + QLatin1Char('/'); }

    void writeAll(const PageInputs& in)
    {
        WriteModernCalendarPages(in, m_sink);
        WriteModernTodayPage(in, m_sink);
        WriteModernContactsPage(in, m_sink);
    }

    QString page(const QString& name) const { return QString::fromUtf8(readAll(staging() + name)); }

    QTemporaryDir m_dir;
    RecordingStatusSink m_sink;
};

} // namespace

// The day, today and contacts pages of a small set, byte for byte as written
// by hand: UTF-8, the language, the viewport and the stylesheet; the slot
// table with an entry before the first slot and one after the last, entries
// covering the slots they span and three starting in one slot; the all-day
// list; the week row from Monday; times without seconds; the agenda by date
// with start, end, subject and location and the feed's link; the contacts by
// company, then name, a contact without company last.
TEST_F(ModernPages, TheSetAsWrittenByHand)
{
    ModernSet set;
    fillModernSet(set, staging());
    writeAll(set.inputs);

    const QString expectedDir = QStringLiteral(VELLORA_FIXTURES_DIR "/modern-pages/set");
    const QStringList expected = fileNames(expectedDir);
    ASSERT_EQ(fileNames(m_dir.path()), expected);
    for (const QString& file : expected) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray want = readAll(expectedDir + QLatin1Char('/') + file);
        const QByteArray got = readAll(staging() + file);
        if (want == got)
            continue;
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
    EXPECT_EQ(m_sink.panelText(StatusSink::ProgressPanel), QString());
}

// A change of style keeps every name, so the addresses colleagues keep still work.
TEST_F(ModernPages, TheSameFilesAsTheClassicPages)
{
    struct Case {
        const char* what;
        int startHour;
        int days;
        bool withEntries;
    };
    const Case cases[] = {
        { "initial settings, collected at 08:00", 8, 7, true },
        { "collected at 20:00: one page more", 20, 7, true },
        { "no entries: the slots leave From's time", 8, 3, false },
        { "no entries, collected at 20:00", 20, 3, false },
        { "no days", 8, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModernSet set;
        QTemporaryDir classicDir, modernDir;
        fillModernSet(set, classicDir.path() + '/');
        PageInputs& in = set.inputs;
        TAppointmentList none;
        if (!c.withEntries)
            in.appointments = &none;
        in.rangeStart = encodeDateTime(2000, 12, 21, c.startHour, 0, 0);
        in.rangeEnd = in.rangeStart + c.days;
        WriteCalendarPages(in, m_sink);
        WriteTodayPage(in, m_sink);
        WriteContactsPage(in, m_sink);
        in.stagingFolder = modernDir.path() + '/';
        writeAll(in);
        EXPECT_EQ(fileNames(modernDir.path()), fileNames(classicDir.path()));
        EXPECT_GE(fileNames(modernDir.path()).size(), 3);
    }
}

// Where the classic pages stop with an error every pass (the slots reaching
// midnight), the modern ones end their last slot at midnight.
TEST_F(ModernPages, SlotsEndAtMidnight)
{
    ModernSet set;
    fillModernSet(set, staging());
    set.inputs.fromTime = encodeTime(9, 0, 0, 0);
    set.inputs.toTime = encodeTime(23, 0, 0, 0);
    set.inputs.timeInterval = 60;
    EXPECT_THROW(WriteCalendarPages(set.inputs, m_sink), Error);
    WriteModernCalendarPages(set.inputs, m_sink);
    const QString first = page("team_calendar.htm");
    EXPECT_TRUE(first.contains("<tr><th scope=\"row\">23:00</th>"));
    EXPECT_FALSE(first.contains("<tr><th scope=\"row\">00:00</th>"));
}

// The week row starts on the region's first day of the week.
TEST_F(ModernPages, TheWeekStartsOnTheRegionsFirstDay)
{
    struct Case {
        Qt::DayOfWeek first;
        const char* firstItem;
        const char* lastItem;
    };
    for (const Case& c : { Case { Qt::Monday, "Mon 18", "Sun 24" }, Case { Qt::Sunday, "Sun 17", "Sat 23" },
             Case { Qt::Saturday, "Sat 16", "Fri 22" }, Case { Qt::Thursday, "Thu 21", "Wed 27" } }) {
        SCOPED_TRACE(c.firstItem);
        ModernSet set;
        fillModernSet(set, staging());
        set.inputs.firstDayOfWeek = c.first;
        WriteModernCalendarPages(set.inputs, m_sink);
        const QString text = page("team_calendar.htm");
        const qsizetype from = text.indexOf("<nav class=\"week\"");
        const QString week = text.mid(from, text.indexOf("</nav>", from) - from);
        const QStringList items = week.split("<li>").mid(1);
        ASSERT_EQ(items.size(), 7);
        EXPECT_TRUE(items.first().contains(c.firstItem)) << items.first().toStdString();
        EXPECT_TRUE(items.last().contains(c.lastItem)) << items.last().toStdString();
    }
}

TEST(ModernPageTimes, ShortTimeWithoutSeconds)
{
    struct Case {
        const char* format;
        const char* expected;
    };
    for (const Case& c : { Case { "hh:nn:ss", "hh:nn" }, Case { "hh:nn", "hh:nn" },
             Case { "h:nn:ss am/pm", "h:nn am/pm" }, Case { "hh.nn.ss", "hh.nn" }, Case { "ss", "hh:nn" } })
        EXPECT_EQ(timeFormatWithoutSeconds(c.format), QString(c.expected)) << c.format;
}
