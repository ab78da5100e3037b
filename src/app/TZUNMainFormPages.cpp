// The three page writers, fed from the controls and the last collection.
#include "app/ProgramValues.h"
#include "app/TZUNMainForm.h"
#include "pages/CalendarFeed.h"
#include "pages/CalendarPages.h"
#include "pages/ContactsPage.h"
#include "pages/ModernCalendarPages.h"
#include "pages/ModernContactsPage.h"
#include "pages/ModernTodayPage.h"
#include "pages/TodayPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimeZone>

namespace {

TDateTime timeValue(const QTime& time)
{
    return encodeTime(time.hour(), time.minute(), time.second(), time.msec());
}

// Each page writer calls this for itself, so the controls are read anew for every page. The
// appointments and contacts go in as get() pointers: the form keeps owning them, and the result
// must not be used after the form replaces its collection.
PageInputs pageInputsOf(const TZUNMainForm& form)
{
    PageInputs in;
    in.stagingFolder = form.stagingFolder();
    in.webPassword = form.WebPassword->text();
    in.fromTime = timeValue(form.FromTime->time());
    in.toTime = timeValue(form.ToTime->time());
    in.timeInterval = form.TimeInterval->value();
    in.rangeStart = form.RangeStart;
    in.rangeEnd = form.RangeEnd;
    in.versionText = VersionText;
    in.mailDisplayName = form.pageTitleName();
    in.appointments = form.Appointments.get();
    in.contacts = form.Contacts.get();
    const QLocale region;
    // Some languages have no two-letter code and give an empty text here, and the C locale names
    // no language at all; both fall back to "en".
    in.language = QLocale::languageToCode(region.language(), QLocale::ISO639Part1);
    if (in.language.isEmpty() || region.language() == QLocale::C)
        in.language = QStringLiteral("en");
    in.firstDayOfWeek = region.firstDayOfWeek();
    in.timeZone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    in.publishFeed = form.PublishFeed->isChecked();
    return in;
}

bool modern(const TZUNMainForm& form)
{
    // Only index 0 means the plain pages. Every other index counts as modern, including the -1 of
    // a combo box without a selection.
    return form.PageStyle->currentIndex() != 0;
}

} // namespace

// The "::" is needed, since the member's name hides the free function. When the pages fail, the
// feed is not tried; a feed that is switched off counts as success.
bool TZUNMainForm::WriteCalendarPages()
{
    const PageInputs in = pageInputsOf(*this);
    if (!(modern(*this) ? WriteModernCalendarPages(in, *this) : ::WriteCalendarPages(in, *this)))
        return false;
    return !in.publishFeed || WriteCalendarFeed(in, *this);
}

TDateTime TZUNMainForm::lastDayPageDate(TDateTime rangeStart, TDateTime rangeEnd) const
{
    // The range comes from the caller, in place of the form's own; everything else is as the
    // controls stand now.
    PageInputs in = pageInputsOf(*this);
    in.rangeStart = rangeStart;
    in.rangeEnd = rangeEnd;
    return ::lastDayPageDate(in);
}

bool TZUNMainForm::WriteTodayPage()
{
    const PageInputs in = pageInputsOf(*this);
    return modern(*this) ? WriteModernTodayPage(in, *this) : ::WriteTodayPage(in, *this);
}

bool TZUNMainForm::WriteContactsPage()
{
    const PageInputs in = pageInputsOf(*this);
    return modern(*this) ? WriteModernContactsPage(in, *this) : ::WriteContactsPage(in, *this);
}
