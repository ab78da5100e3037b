#include "base/DateTime.h"
#include "base/text/FormatSettings.h"
#include "gui/mainform/FormSchedule.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include "QtPrinters.h"
#include "gui/MainFormFixture.h"

namespace {

// Lets the window process its messages for a while.
void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QLineEdit* intervalEdit(TZUNMainForm& f)
{
    return f.Interval->findChild<QLineEdit*>();
}

// The window on a clock the test moves, with settings that pass every rule.
class Scheduler : public MainFormFixture {
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        savedSettings = processFormatSettings();
        processFormatSettings() = FormatSettings {}; // long time hh:nn:ss
        clock = encodeDateTime(2024, 3, 1, 14, 5, 32);
        setClockForTesting([this] { return clock; });
        startQuietly();
        form->edInitials->setText("jd");
        scripted.clear();
    }
    void TearDown() override
    {
        setClockForTesting({});
        processFormatSettings() = savedSettings;
        MainFormFixture::TearDown();
    }
    void advance(int minutes) { clock += minutes * kOneMinute; }

    // Checks "Automatic upload": RefreshSchedule runs from its click handler.
    void switchOn()
    {
        form->UseAutoPublish->setChecked(true);
        ASSERT_TRUE(form->Timer->isActive()) << scripted.messages().join('|').toStdString();
    }

    TDateTime clock = 0;
    FormatSettings savedSettings;
};

} // namespace

TEST_F(Scheduler, ArmsWithTheFullPeriodAndShowsTheLongTime)
{
    TZUNMainForm& f = *form;
    EXPECT_FALSE(f.Timer->isActive()); // off until the first RefreshSchedule
    EXPECT_FALSE(f.Interval->isEnabled());
    switchOn();
    EXPECT_EQ(f.Timer->interval(), 60 * 60000);
    EXPECT_FALSE(f.Timer->isSingleShot());
    EXPECT_TRUE(f.Interval->isEnabled());
    EXPECT_EQ(f.lbNextUpdate->text(), "Next update : 15:05:32");
    EXPECT_TRUE(scripted.shown().isEmpty());

    f.UseAutoPublish->setChecked(false);
    EXPECT_FALSE(f.Timer->isActive());
    EXPECT_FALSE(f.Interval->isEnabled());
    EXPECT_EQ(f.lbNextUpdate->text(), "");
}

TEST_F(Scheduler, NothingHappensWhileAProfileIsLoaded)
{
    TZUNMainForm& f = *form;
    f.FLoadingProfile = true;
    f.edInitials->setText("default");
    f.UseAutoPublish->setChecked(true);
    f.Interval->setValue(5);
    EXPECT_FALSE(f.Timer->isActive());
    EXPECT_EQ(f.lbNextUpdate->text(), "-"); // its start caption
    EXPECT_TRUE(scripted.shown().isEmpty());
}

// Each rule in turn: its message, its tab, and the timer left off while the
// label keeps the time written before the check.
TEST_F(Scheduler, AFailingRuleKeepsTheTimerOff)
{
    const struct {
        const char* message;
        std::function<void(TZUNMainForm&)> spoil;
        QWidget* TZUNMainForm::*tab;
    } rules[] = {
        { "Please type your initials", [](TZUNMainForm& w) { w.edInitials->setText("Default"); },
            &TZUNMainForm::TabSheetUser },
        { "Please type a valid FTP Host Address",
            [](TZUNMainForm& w) {
                w.Upload->setChecked(true);
                w.edUserName->setText("anna");
                w.edPassword->setText("secret");
            },
            &TZUNMainForm::TabSheetTCPIP },
        { "Please type a valid FTP site User name",
            [](TZUNMainForm& w) {
                w.Upload->setChecked(true);
                w.edHostName->setText("ftp.example.org");
                w.edPassword->setText("secret");
            },
            &TZUNMainForm::TabSheetTCPIP },
        { "Please type a valid FTP site Password",
            [](TZUNMainForm& w) {
                w.Upload->setChecked(true);
                w.edHostName->setText("ftp.example.org");
                w.edUserName->setText("anna");
            },
            &TZUNMainForm::TabSheetTCPIP },
        { "Please type a valid Proxy server address",
            [](TZUNMainForm& w) {
                w.Upload->setChecked(true);
                w.edHostName->setText("ftp.example.org");
                w.edUserName->setText("anna");
                w.edPassword->setText("secret");
                w.UseProxy->setChecked(true);
            },
            &TZUNMainForm::TabSheetTCPIP },
    };
    for (const auto& rule : rules) {
        startQuietly();
        TZUNMainForm& w = *form;
        w.edInitials->setText("jd");
        rule.spoil(w);
        w.PageControl->setCurrentWidget(w.TabSheetSettings);
        scripted.clear();
        w.UseAutoPublish->setChecked(true);
        EXPECT_EQ(scripted.messages(), QStringList { rule.message });
        EXPECT_FALSE(w.Timer->isActive()) << rule.message;
        EXPECT_EQ(w.PageControl->currentWidget(), w.*rule.tab) << rule.message;
        EXPECT_EQ(w.lbNextUpdate->text(), "Next update : 15:05:32") << rule.message;
    }
}

TEST_F(Scheduler, DefaultInitialsKeepItOffUntilTheyAreChanged)
{
    TZUNMainForm& f = *form;
    f.edInitials->setText("default");
    f.PageControl->setCurrentWidget(f.TabSheetSettings);
    f.UseAutoPublish->setChecked(true);
    EXPECT_EQ(scripted.messages(), QStringList { "Please type your initials" });
    EXPECT_EQ(f.PageControl->currentWidget(), f.TabSheetUser);
    EXPECT_FALSE(f.Timer->isActive());
    // The rule applies also with the automatic upload off: the message comes again.
    scripted.clear();
    f.UseAutoPublish->setChecked(false);
    EXPECT_EQ(scripted.messages(), QStringList { "Please type your initials" });

    f.edInitials->setText("jd");
    scripted.clear();
    f.UseAutoPublish->setChecked(true);
    EXPECT_TRUE(f.Timer->isActive());
    EXPECT_TRUE(scripted.shown().isEmpty());
}

// The change handler runs at each keystroke, also for texts the spin box
// itself does not take as a value.
TEST_F(Scheduler, EveryChangeOfTheIntervalTextCounts)
{
    TZUNMainForm& f = *form;
    switchOn();
    QLineEdit* edit = intervalEdit(f);
    ASSERT_NE(edit, nullptr);

    edit->selectAll();
    type(f.Interval, "5");
    EXPECT_EQ(edit->text(), "5");
    EXPECT_EQ(f.Timer->interval(), 5 * 60000);
    EXPECT_TRUE(f.Timer->isActive());
    EXPECT_EQ(f.lbNextUpdate->text(), "Next update : 14:10:32");

    // Cleared: the period and the running timer stay as they were.
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(f.Interval, &backspace);
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(f.Timer->interval(), 5 * 60000);
    EXPECT_TRUE(f.Timer->isActive());

    type(f.Interval, "12");
    EXPECT_EQ(f.Timer->interval(), 12 * 60000);

    // A text that is no number arms one minute.
    edit->setText("-");
    EXPECT_EQ(f.Timer->interval(), 60000);
    EXPECT_TRUE(f.Timer->isActive());
    EXPECT_EQ(f.lbNextUpdate->text(), "Next update : 14:06:32");

    // The arrows change the text too.
    f.Interval->setValue(30);
    EXPECT_EQ(edit->text(), "30");
    EXPECT_EQ(f.Timer->interval(), 30 * 60000);
    f.Interval->stepUp();
    EXPECT_EQ(f.Timer->interval(), 31 * 60000);

    // Once per change, whichever way it came: the rules speak once.
    f.edInitials->setText("default");
    scripted.clear();
    type(f.Interval, "2"); // a value the spin box takes
    edit->setText("-"); // and one it does not
    EXPECT_EQ(scripted.messages(), QStringList({ "Please type your initials", "Please type your initials" }));
}

// "0" can be typed (the spin box corrects it only when the field is left); a
// zero period would fire without pause, so the timer stays off meanwhile.
TEST_F(Scheduler, AZeroBeingTypedNeverStartsABurstOfPasses)
{
    TZUNMainForm& f = *form;
    switchOn();
    QLineEdit* edit = intervalEdit(f);
    edit->selectAll();
    type(f.Interval, "0");
    ASSERT_EQ(edit->text(), "0");
    EXPECT_FALSE(f.Timer->isActive());
    int passes = 0;
    f.UploadIntranet->setChecked(true);
    runScheduleTick(f, [&] { ++passes; });
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(f.Timer->isActive());
}

TEST_F(Scheduler, ATickRunsThePassOnlyWhenATargetIsChecked)
{
    const struct {
        bool upload, intranet, passes;
    } cases[] = {
        { false, false, false },
        { true, false, true },
        { false, true, true },
        { true, true, true },
    };
    for (const auto& c : cases) {
        startQuietly();
        TZUNMainForm& f = *form;
        f.edInitials->setText("jd");
        f.edHostName->setText("ftp.example.org");
        f.edUserName->setText("anna");
        f.edPassword->setText("secret");
        f.Upload->setChecked(c.upload);
        f.UploadIntranet->setChecked(c.intranet);
        switchOn();
        f.lbNextUpdate->setText("old");
        int passes = 0;
        bool timerRanDuringPass = true;
        runScheduleTick(f, [&] {
            ++passes;
            timerRanDuringPass = f.Timer->isActive();
        });
        EXPECT_EQ(passes, c.passes ? 1 : 0) << c.upload << c.intranet;
        if (c.passes) {
            EXPECT_FALSE(timerRanDuringPass);
        }
        // Renewed and re-armed whether or not a pass ran.
        EXPECT_EQ(f.lbNextUpdate->text(), "Next update : 15:05");
        EXPECT_TRUE(f.Timer->isActive());
    }
}

// The next tick is one full period after the pass ended, and the label says so.
TEST_F(Scheduler, ReArmsOneFullPeriodAfterThePassEnded)
{
    TZUNMainForm& f = *form;
    f.UploadIntranet->setChecked(true);
    f.Interval->setValue(1);
    switchOn();
    EXPECT_EQ(f.lbNextUpdate->text(), "Next update : 14:06:32");
    runScheduleTick(f, [&] {
        advance(7); // a long pass
        spin(300); // real time goes by as well
    });
    EXPECT_EQ(f.lbNextUpdate->text(), "Next update : 14:13");
    ASSERT_TRUE(f.Timer->isActive());
    EXPECT_EQ(f.Timer->interval(), 60000);
    // Started after the pass, not left running through it.
    EXPECT_GT(f.Timer->remainingTime(), 60000 - 200);
}

TEST_F(Scheduler, UncheckingDuringAPassLeavesItOff)
{
    TZUNMainForm& f = *form;
    f.UploadIntranet->setChecked(true);
    switchOn();
    runScheduleTick(f, [&] {
        f.UseAutoPublish->setChecked(false); // the user, while the pass lets messages through
        advance(3);
    });
    EXPECT_FALSE(f.Timer->isActive());
    EXPECT_EQ(f.lbNextUpdate->text(), "");
    EXPECT_FALSE(f.Interval->isEnabled());
}

// The window's own timer: it fires, the window's TimerTimer runs, and it is armed again.
TEST_F(Scheduler, TheWindowsTimerTicks)
{
    TZUNMainForm& f = *form;
    switchOn();
    f.Timer->setInterval(20); // shorter than any interval can be set, to see it fire
    f.Timer->start();
    f.lbNextUpdate->setText("old");
    advance(2);
    QElapsedTimer t;
    t.start();
    while (f.lbNextUpdate->text() == "old" && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The label from the tick: the end of the tick plus the timer's period.
    EXPECT_EQ(f.lbNextUpdate->text(), "Next update : 14:07");
    EXPECT_TRUE(f.Timer->isActive());
    EXPECT_EQ(f.Timer->interval(), 20);
}

// A tick that arrives while a pass runs (the user re-armed the timer during
// it) finds the window publishing: the pass returns at once, the tick only
// renews the label and re-arms.
TEST_F(Scheduler, ATickDuringARunningPassReturnsAtOnce)
{
    TZUNMainForm& f = *form;
    QTemporaryDir server;
    f.edIntranetServerRoot->setText(server.path() + "/");
    f.UploadIntranet->setChecked(true);
    switchOn();
    const QString staging = programDir() + "jd";
    QDir().mkpath(staging);
    runScheduleTick(f, [&] {
        f.FPublishing = true; // as PublishNow sets it
        f.UseAutoPublish->setChecked(false);
        f.UseAutoPublish->setChecked(true); // re-armed meanwhile
        advance(1);
        f.TimerTimer(); // the tick arriving during the pass: the real PublishNow
        EXPECT_TRUE(f.Timer->isActive());
        EXPECT_EQ(f.lbNextUpdate->text(), "Next update : 15:06");
        advance(1);
        f.FPublishing = false;
    });
    EXPECT_EQ(QDir(staging).entryList(QDir::Files), QStringList {});
    EXPECT_EQ(QDir(server.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {});
    EXPECT_EQ(f.lbNextUpdate->text(), "Next update : 15:07");
    EXPECT_TRUE(f.Timer->isActive());
}

// The same tick with no pass running publishes for real: the file server
// receives the user's pages.
TEST_F(Scheduler, ATickPublishesToTheFileServer)
{
    TZUNMainForm& f = *form;
    QTemporaryDir server;
    f.edIntranetServerRoot->setText(server.path() + "/");
    f.edIntranetServerRootExit();
    f.UploadIntranet->setChecked(true);
    switchOn();
    f.TimerTimer();
    for (const char* page : { "jd/_calendar.htm", "jd/_today.htm", "jd/_contacts.htm" })
        EXPECT_TRUE(QFileInfo::exists(server.filePath(page))) << page;
    EXPECT_FALSE(f.FPublishing);
    EXPECT_TRUE(f.Timer->isActive());
}
