// The three page writers, fed from the controls and the last collection.
#include "app/ProgramValues.h"
#include "app/TZUNMainForm.h"
#include "pages/CalendarPages.h"
#include "pages/ContactsPage.h"
#include "pages/TodayPage.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>

namespace {

TDateTime timeValue(const QTime& time)
{
    return encodeTime(time.hour(), time.minute(), time.second(), time.msec());
}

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
    return in;
}

} // namespace

bool TZUNMainForm::WriteCalendarPages()
{
    return ::WriteCalendarPages(pageInputsOf(*this), *this);
}

TDateTime TZUNMainForm::lastDayPageDate(TDateTime rangeStart, TDateTime rangeEnd) const
{
    PageInputs in = pageInputsOf(*this);
    in.rangeStart = rangeStart;
    in.rangeEnd = rangeEnd;
    return ::lastDayPageDate(in);
}

bool TZUNMainForm::WriteTodayPage()
{
    return ::WriteTodayPage(pageInputsOf(*this), *this);
}

bool TZUNMainForm::WriteContactsPage()
{
    return ::WriteContactsPage(pageInputsOf(*this), *this);
}
