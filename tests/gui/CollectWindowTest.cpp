#include "base/DateTime.h"
#include "base/Error.h"
#include "base/text/FormatSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include "MainFormFixture.h"
#include "QtPrinters.h"

namespace {

// CollectOutlookData on a started window whose substitute reads a fixture.
class CollectWindow : public MainFormFixture {
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        savedFormats = processFormatSettings();
        FormatSettings formats;
        formats.shortDateFormat = QStringLiteral("dd-mm-yyyy");
        processFormatSettings() = formats;
        setClockForTesting([] { return encodeDateTime(2000, 12, 21, 10, 0, 0); });
    }
    void TearDown() override
    {
        MainFormFixture::TearDown();
        setClockForTesting(nullptr);
        processFormatSettings() = savedFormats;
    }

    void useFixture(const char* calendarFrom, const char* contactsFrom)
    {
        const QString fixtures = QStringLiteral(VELLORA_FIXTURES_DIR "/collect/");
        ASSERT_TRUE(QFile::copy(fixtures + calendarFrom + "/calendar.ics", path("outlook/calendar.ics")));
        ASSERT_TRUE(QFile::copy(fixtures + contactsFrom + "/contacts.vcf", path("outlook/contacts.vcf")));
    }

    TZUNMainForm& startWithInitials(const QString& initials)
    {
        TZUNMainForm& f = startQuietly();
        f.edInitials->setText(initials);
        f.DayDuration->setValue(14);
        // Each entry as the search returns it: a series is one record.
        f.ShowAllOccurrences->setChecked(false);
        f.show();
        scripted.clear(); // showing the window validates the settings and may say so
        return f;
    }

    FormatSettings savedFormats;
};

} // namespace

// Refused initials bring their tab to the front, say so, and take the focus.
TEST_F(CollectWindow, RefusedInitialsShowTheirTabMessageAndFocus)
{
    for (const char* initials : { "DEFAULT", "", "../" }) {
        SCOPED_TRACE(initials);
        TZUNMainForm& f = startWithInitials(QString::fromUtf8(initials));
        f.PageControl->setCurrentWidget(f.TabSheetSettings);
        f.DayDuration->setFocus();
        EXPECT_FALSE(f.CollectOutlookData());
        EXPECT_EQ(f.PageControl->currentWidget(), f.TabSheetUser);
        EXPECT_EQ(scripted.messages(), QStringList({ "Please type your initials" }));
        EXPECT_EQ(f.focusWidget(), f.edInitials);
        EXPECT_EQ(f.RangeStart, 0);
        scripted.clear();
    }
}

// A whole collection through the window: the range kept on the window, the
// debug list emptied, the progress texts in the second panel only.
TEST_F(CollectWindow, CollectsIntoTheWindowsListsAndRange)
{
    useFixture("week", "empty");
    TZUNMainForm& f = startWithInitials("ik");
    f.DebugListBox->addItem("from before");
    f.StatusPanel0->setText("Upload successful");
    ASSERT_TRUE(f.CollectOutlookData());
    EXPECT_EQ(f.Appointments->Count(), 6);
    EXPECT_EQ(f.Contacts->Count(), 3);
    EXPECT_EQ(f.RangeStart, encodeDateTime(2000, 12, 21, 10, 0, 0));
    EXPECT_NEAR(f.RangeEnd, encodeDateTime(2001, 1, 4, 10, 0, 0), 1e-9);
    EXPECT_EQ(f.DebugListBox->count(), 0);
    EXPECT_EQ(f.StatusPanel0->text(), "Upload successful");
    EXPECT_EQ(f.StatusPanel1->text(), "Sorting 3 Contacts");
    EXPECT_TRUE(QDir(programDir() + "ik").exists());
    EXPECT_TRUE(scripted.shown().isEmpty());
}

// A day count the spin box does not hold as a number counts as one day.
TEST_F(CollectWindow, EmptyDayCountIsOneDay)
{
    TZUNMainForm& f = startWithInitials("ik");
    f.DayDuration->findChild<QLineEdit*>()->clear();
    ASSERT_EQ(f.DayDuration->cleanText(), "");
    ASSERT_TRUE(f.CollectOutlookData());
    EXPECT_NEAR(f.RangeEnd, f.RangeStart + 1, 1e-9);
}

// Minimised, the window gets no progress texts.
TEST_F(CollectWindow, MinimisedWindowShowsNoProgress)
{
    useFixture("week", "empty");
    TZUNMainForm& f = startWithInitials("ik");
    f.showMinimized();
    ASSERT_FALSE(f.windowIsNormal());
    f.StatusPanel1->setText("before");
    ASSERT_TRUE(f.CollectOutlookData());
    EXPECT_EQ(f.Appointments->Count(), 6);
    EXPECT_EQ(f.StatusPanel1->text(), "before");
}

// The program is ended while the pass lets messages through: the pass stops
// after the item in hand and returns true.
TEST_F(CollectWindow, EndingTheProgramDuringAPassStopsIt)
{
    useFixture("week", "empty");
    TZUNMainForm& f = startWithInitials("ik");
    QTimer::singleShot(0, &f, [&f] { f.closeForReal(); });
    ASSERT_TRUE(f.CollectOutlookData());
    EXPECT_TRUE(f.ended());
    ASSERT_EQ(f.Appointments->Count(), 1);
    EXPECT_EQ(f.Appointments->Item(0)->Subject, "Call Oslo");
    EXPECT_EQ(f.Contacts->Count(), 0);
}

// Without Outlook: an error, after the range was set and the staging folder emptied.
TEST_F(CollectWindow, WithoutOutlookItFailsAfterEmptyingTheStagingFolder)
{
    TZUNMainForm& f = startWithInitials("ik");
    f.OutlookApp.reset();
    QDir().mkpath(programDir() + "ik");
    QFile old(programDir() + "ik/old_calendar.htm");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    EXPECT_THROW(f.CollectOutlookData(), Error);
    EXPECT_EQ(f.Appointments->Count(), 0);
    EXPECT_EQ(f.RangeStart, encodeDateTime(2000, 12, 21, 10, 0, 0));
    EXPECT_FALSE(old.exists());
    EXPECT_TRUE(QDir(programDir() + "ik").exists());
}
