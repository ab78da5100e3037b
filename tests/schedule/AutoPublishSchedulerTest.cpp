#include "schedule/AutoPublishScheduler.h"
#include "base/DateTime.h"
#include "base/text/FormatSettings.h"

#include "QtPrinters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>
#include <limits>

// The scheduler on its own: plain inputs, its own timer, what it says. The
// window's side (its fields, the rules' tabs and messages) is in
// tests/gui/ScheduleWindowTest.cpp.

namespace {

// A scheduler on a clock the test moves; the long time is hh:nn:ss.
class AutoPublishSchedulerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedSettings = processFormatSettings();
        processFormatSettings() = FormatSettings {};
        clock = encodeDateTime(2024, 3, 1, 14, 5, 32);
        setClockForTesting([this] { return clock; });
        QObject::connect(&scheduler, &AutoPublishScheduler::nextUpdateChanged, &scheduler,
            [this](const QString& caption) { captions << caption; });
    }
    void TearDown() override
    {
        setClockForTesting({});
        processFormatSettings() = savedSettings;
    }
    void advance(int minutes) { clock += minutes * kOneMinute; }
    QTimer& timer() { return *scheduler.timer(); }
    static bool passes() { return true; }

    AutoPublishScheduler scheduler;
    QStringList captions;
    TDateTime clock = 0;
    FormatSettings savedSettings;
};

} // namespace

TEST(SchedulerText, TwoDigitsAndTheIntervalValue)
{
    EXPECT_EQ(TwoDigits(0), "00");
    EXPECT_EQ(TwoDigits(5), "05");
    EXPECT_EQ(TwoDigits(14), "14");
    EXPECT_EQ(TwoDigits(59), "59");

    const struct {
        const char* text;
        int minutes;
    } cases[] = {
        { "60", 60 }, { "5", 5 }, { "256", 256 }, { "-", 1 }, { "", 1 }, { "abc", 1 }, { "5x", 1 },
        { "99999999999", 1 }, // not a number an integer can hold
        { "0", 0 }, { "300", 300 }, // typed outside the range: counts as typed
    };
    for (const auto& c : cases)
        EXPECT_EQ(intervalMinutes(c.text), c.minutes) << c.text;

    EXPECT_EQ(schedulePeriodMs(1), 60000);
    EXPECT_EQ(schedulePeriodMs(60), 3600000);
    EXPECT_EQ(schedulePeriodMs(256), 15360000);
    EXPECT_EQ(schedulePeriodMs(0), 0);
    EXPECT_EQ(schedulePeriodMs(-3), 0);
    EXPECT_EQ(schedulePeriodMs(std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
}

// Armed with the full period only when automatic and the check passes; the
// check is asked in every case, after the label is written.
TEST_F(AutoPublishSchedulerTest, ArmsOnlyWhenAutomaticAndTheCheckPasses)
{
    EXPECT_EQ(timer().objectName(), "Timer");
    EXPECT_FALSE(timer().isActive());
    const struct {
        bool automatic, checkPasses, armed;
        const char* caption;
    } cases[] = {
        { true, true, true, "Next update : 15:05:32" },
        { true, false, false, "Next update : 15:05:32" },
        { false, true, false, "" },
        { false, false, false, "" },
    };
    for (const auto& c : cases) {
        timer().start(1000); // running from before: refreshing stops it first
        captions.clear();
        int checks = 0;
        QStringList captionsAtCheck;
        const bool passed = scheduler.refresh("60", c.automatic, [&] {
            ++checks;
            captionsAtCheck = captions;
            return c.checkPasses;
        });
        EXPECT_EQ(passed, c.checkPasses) << c.automatic << c.checkPasses;
        EXPECT_EQ(checks, 1);
        EXPECT_EQ(captionsAtCheck, QStringList { c.caption });
        EXPECT_EQ(captions, QStringList { c.caption });
        EXPECT_EQ(timer().isActive(), c.armed) << c.automatic << c.checkPasses;
        EXPECT_EQ(timer().interval(), 60 * 60000);
        EXPECT_FALSE(timer().isSingleShot());
    }
}

// An empty text (the field being retyped) changes nothing; a text that is no
// number arms one minute; a zero period would fire without pause, so the
// timer stays off.
TEST_F(AutoPublishSchedulerTest, TheIntervalTextSetsThePeriod)
{
    ASSERT_TRUE(scheduler.refresh("5", true, passes));
    EXPECT_EQ(timer().interval(), 5 * 60000);
    EXPECT_EQ(captions.last(), "Next update : 14:10:32");

    captions.clear();
    bool asked = false;
    EXPECT_FALSE(scheduler.refresh("", true, [&] { return asked = true; }));
    EXPECT_FALSE(asked);
    EXPECT_TRUE(captions.isEmpty());
    EXPECT_TRUE(timer().isActive());
    EXPECT_EQ(timer().interval(), 5 * 60000);

    ASSERT_TRUE(scheduler.refresh("-", true, passes));
    EXPECT_EQ(timer().interval(), 60000);
    EXPECT_TRUE(timer().isActive());
    EXPECT_EQ(captions.last(), "Next update : 14:06:32");

    ASSERT_TRUE(scheduler.refresh("0", true, passes));
    EXPECT_FALSE(timer().isActive());
    int ran = 0;
    scheduler.tick(
        true, [&] { ++ran; }, passes);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(timer().isActive());
}

// The timer is off while the pass runs; the next tick is one full period
// after the pass ended, and the label says so. Without a wanted pass the tick
// still renews the label and re-arms.
TEST_F(AutoPublishSchedulerTest, ATickReArmsOneFullPeriodAfterThePass)
{
    for (const bool wanted : { true, false }) {
        ASSERT_TRUE(scheduler.refresh("1", true, passes));
        int ran = 0;
        bool activeDuringPass = true;
        scheduler.tick(
            wanted,
            [&] {
                ++ran;
                activeDuringPass = timer().isActive();
                advance(7); // a long pass
            },
            passes);
        EXPECT_EQ(ran, wanted ? 1 : 0);
        if (wanted) {
            EXPECT_FALSE(activeDuringPass);
            EXPECT_EQ(captions.last(), "Next update : 14:13");
        }
        ASSERT_TRUE(timer().isActive());
        EXPECT_EQ(timer().interval(), 60000);
        EXPECT_GT(timer().remainingTime(), 60000 - 200);
    }
}

// Automatic upload switched off during the pass: asked after it, the timer
// stays off and the label is cleared.
TEST_F(AutoPublishSchedulerTest, SwitchedOffDuringThePassItStaysOff)
{
    ASSERT_TRUE(scheduler.refresh("60", true, passes));
    bool automatic = true;
    scheduler.tick(
        true, [&] { automatic = false; }, [&] { return automatic; });
    EXPECT_FALSE(timer().isActive());
    EXPECT_EQ(captions.last(), "");
}

// Its own timer running out says a pass is due.
TEST_F(AutoPublishSchedulerTest, TheTimerRunningOutSaysAPassIsDue)
{
    int due = 0;
    QObject::connect(&scheduler, &AutoPublishScheduler::passDue, &scheduler, [&] {
        ++due;
        timer().stop();
    });
    timer().start(20); // shorter than any interval can be set, to see it fire
    QElapsedTimer t;
    t.start();
    while (due == 0 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(due, 1);
}
