#include "gui/profile/ProfileBindings.h"

#include "gui/mainform/TZUNMainForm.h"
#include "gui/tabs/CalendarSourceBindings.h"
#include "gui/tabs/CalendarSourceGroup.h"
#include "settings/NameRule.h"
#include "settings/ProfileListText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>

#include <cmath>

namespace {

using Binder = ProfileBinding::Binder;
using F = TZUNMainForm;

// The time of day of a date-time; before 1899-12-30 the fraction counts
// forward from midnight just the same.
QTime timeOfDay(TDateTime value)
{
    const TimeParts t = decodeTime(std::fabs(value) - std::floor(std::fabs(value)));
    return QTime(t.hour % 24, t.minute, t.second, t.msec);
}

TDateTime dateTimeOf(const QTime& time)
{
    return encodeTime(time.hour(), time.minute(), time.second(), time.msec());
}

QStringList itemsOf(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// ---- Binders: how one kind of control holds one kind of value ----

Binder text(QLineEdit* F::*field)
{
    return { [=](F& f, const ProfileValue& v) { (f.*field)->setText(v.text); },
        [=](const F& f, ProfileValue& v) { v.text = (f.*field)->text(); } };
}

// Parts of paths and links: a stored value passes the same rule as a typed one.
Binder cleanedText(QLineEdit* F::*field)
{
    return { [=](F& f, const ProfileValue& v) { (f.*field)->setText(applyNameRule(v.text)); },
        [=](const F& f, ProfileValue& v) { v.text = (f.*field)->text(); } };
}

Binder password(QLineEdit* F::*field)
{
    return { [=](F& f, const ProfileValue& v) { (f.*field)->setText(v.text); },
        [=](const F& f, ProfileValue& v) { v.text = (f.*field)->text(); } };
}

Binder flag(QCheckBox* F::*box)
{
    return { [=](F& f, const ProfileValue& v) { (f.*box)->setChecked(v.integer != 0); },
        [=](const F& f, ProfileValue& v) { v.integer = (f.*box)->isChecked() ? 1 : 0; } };
}

Binder integer(QSpinBox* F::*spin)
{
    return { [=](F& f, const ProfileValue& v) { (f.*spin)->setValue(v.integer); },
        [=](const F& f, ProfileValue& v) { v.integer = (f.*spin)->value(); } };
}

// A spin edit stored as its text. It takes the integer the text holds into its
// range; a text that is no integer counts as its minimum.
Binder spinText(QSpinBox* F::*spin)
{
    return { [=](F& f, const ProfileValue& v) {
                bool ok = false;
                const int number = v.text.trimmed().toInt(&ok);
                (f.*spin)->setValue(ok ? number : (f.*spin)->minimum());
            },
        [=](const F& f, ProfileValue& v) { v.text = (f.*spin)->text(); } };
}

Binder time(QTimeEdit* F::*picker)
{
    return { [=](F& f, const ProfileValue& v) { (f.*picker)->setTime(timeOfDay(v.dateTime)); },
        [=](const F& f, ProfileValue& v) { v.dateTime = dateTimeOf((f.*picker)->time()); } };
}

// A list's items as one list text; no item is chosen until its text is read.
Binder comboItems(QComboBox* F::*combo)
{
    return { [=](F& f, const ProfileValue& v) {
                (f.*combo)->clear();
                (f.*combo)->addItems(fromProfileListText(v.text));
                (f.*combo)->setCurrentIndex(-1);
            },
        [=](const F& f, ProfileValue& v) { v.text = toProfileListText(itemsOf(f.*combo)); } };
}

// A non-editable list shows the item its text names, or none.
Binder comboText(QComboBox* F::*combo)
{
    return { [=](F& f, const ProfileValue& v) {
                (f.*combo)->setCurrentIndex(v.text.isEmpty() ? -1 : (f.*combo)->findText(v.text, Qt::MatchFixedString));
            },
        [=](const F& f, ProfileValue& v) { v.text = (f.*combo)->currentText(); } };
}

// A list's chosen item by its number; a number the list does not have shows
// `otherwise`.
Binder comboIndex(QComboBox* F::*combo, int otherwise)
{
    return { [=](F& f, const ProfileValue& v) {
                (f.*combo)->setCurrentIndex(v.integer >= 0 && v.integer < (f.*combo)->count() ? v.integer : otherwise);
            },
        [=](const F& f, ProfileValue& v) { v.integer = qMax(0, (f.*combo)->currentIndex()); } };
}

} // namespace

const std::vector<ProfileBinding>& profileBindings()
{
    // Reading order. The first value that cannot be read ends the reading: it
    // and every value after it keep what their controls held.
    static const std::vector<ProfileBinding> table = {
        { "FTPHostName", text(&F::edHostName) },
        { "FTPUserName", text(&F::edUserName) },
        { "FTPPassword", password(&F::edPassword) },
        { "FTPUploadDir", text(&F::edUploadDir) },
        { "UploadPreview", flag(&F::UploadPreview) },
        { "IntranetServer", text(&F::edIntranetServerRoot) },
        { "UploadIntranet", flag(&F::UploadIntranet) },
        { "ProxyAddress", text(&F::edProxy) },
        { "ProxyPort", text(&F::ProxyPort) },
        { "Upload", flag(&F::Upload) },
        { "UseProxy", flag(&F::UseProxy) },
        { "DurationDay", spinText(&F::DayDuration) },
        { "TimeInterval", spinText(&F::TimeInterval) },
        { "FromTime", time(&F::FromTime) },
        { "ToTime", time(&F::ToTime) },
        { "IncludeCalendar", flag(&F::IncludeCalendar) },
        { "IncludeContacts", flag(&F::IncludeContacts) },
        { "Interval", integer(&F::Interval) },
        { "UseDefaultCalendar", flag(&F::UseDefaultCalendar) },
        { "UseDefaultContacts", flag(&F::UseDefaultContacts) },
        { "OutlookCalendar", comboItems(&F::OutlookCalendar) },
        { "OutlookCalendar.Text", comboText(&F::OutlookCalendar) },
        { "OutlookContacts", comboItems(&F::OutlookContacts) },
        { "OutlookContacts.Text", comboText(&F::OutlookContacts) },
        { "AutoRun", flag(&F::Autorun) },
        { "WebPassword", cleanedText(&F::WebPassword) },
        { "UseAutoPublish", flag(&F::UseAutoPublish) },
        // New values go here, after every existing one.
        // The upload's transport (FtpClient::TSecurity): a profile stored
        // before it used plain FTP; an unknown number is taken as explicit
        // TLS, which sends nothing in clear.
        { "FTPSecurity", comboIndex(&F::cbSecureConnection, 1) },
        { "FTPServerKey", text(&F::edServerKey) },
        { "FTPKeyFile", text(&F::edKeyFile) },
        { "FTPConnections", integer(&F::seConnections) },
        // Which entries the pages show: a profile stored before them shows every
        // entry the search returns as it is (a new one starts with every
        // occurrence). An unknown choice for private entries leaves them out.
        { "ShowAllOccurrences", flag(&F::ShowAllOccurrences) },
        { "PrivateEntries", comboIndex(&F::PrivateEntries, 2) },
        // Where the calendar is read from (CalendarSourceKind): a profile stored
        // before it read the folder's files.
        { "CalendarSource", calendarsource::kind() },
        { "CalendarFolder", calendarsource::text(&CalendarSourceGroup::edCalendarFolder) },
        { "CalendarAddress", calendarsource::secret(&CalendarSourceGroup::edCalendarAddress) },
        { "ContactsAddress", calendarsource::secret(&CalendarSourceGroup::edContactsAddress) },
        { "SourceServer", calendarsource::text(&CalendarSourceGroup::edSourceServer) },
        { "SourceUserName", calendarsource::text(&CalendarSourceGroup::edSourceUserName) },
        { "SourcePassword", calendarsource::secret(&CalendarSourceGroup::edSourcePassword) },
        { "SourceCalendar", calendarsource::calendarHref() },
        { "SourceAddressBook", calendarsource::addressBookHref() },
        { "SourceCAFile", calendarsource::text(&CalendarSourceGroup::edSourceCAFile) },
        // How the pages look: a profile stored before it keeps the classic
        // pages and publishes no feed. An unknown style is taken as modern.
        { "PageStyle", comboIndex(&F::PageStyle, 1) },
        { "PublishFeed", flag(&F::PublishFeed) },
        // Where the pages are read on the web: before it, the preview guessed it from the FTP host.
        { "WebAddress", text(&F::edWebAddress) },
    };
    return table;
}

void showProfileValues(TZUNMainForm& form, const std::vector<ProfileValue>& values)
{
    const std::vector<ProfileBinding>& table = profileBindings();
    for (std::size_t i = 0; i < values.size() && i < table.size(); ++i)
        table[i].binder.show(form, values[i]);
    for (const auto& [index, value] : storedBeforeValues(values.size()))
        if (index < table.size())
            table[index].binder.show(form, value);
}

std::vector<ProfileValue> controlValues(const TZUNMainForm& form)
{
    const std::vector<ProfileBinding>& table = profileBindings();
    const std::vector<ProfileField>& fields = profileFields();
    std::vector<ProfileValue> values;
    for (std::size_t i = 0; i < table.size() && i < fields.size(); ++i) {
        ProfileValue v { .name = QLatin1String(fields[i].name), .kind = fields[i].kind };
        table[i].binder.take(form, v);
        values.push_back(std::move(v));
    }
    return values;
}

Profile profileOf(const TZUNMainForm& form)
{
    Profile profile = profileWith(Profile(), controlValues(form), false);
    profile.initials = form.edInitials->text();
    return profile;
}
