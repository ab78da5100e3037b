#include "app/ProfileValues.h"

#include "app/CalendarSourceGroup.h"
#include "app/TZUNMainForm.h"
#include "platform/DataProtection.h"
#include "platform/DateTime.h"
#include "settings/NameRule.h"
#include "settings/ProfileListText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

using Kind = RegistryValue::Kind;

// A date-time is stored as the eight bytes of its double, as it lies in memory
// on the machines the store was made on: little-endian.
QByteArray dateTimeBytes(TDateTime value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bits = qToLittleEndian(bits);
    return QByteArray(reinterpret_cast<const char*>(&bits), sizeof bits);
}

std::optional<TDateTime> dateTimeFrom(const QByteArray& bytes)
{
    if (bytes.size() != 8)
        return std::nullopt;
    quint64 bits = 0;
    std::memcpy(&bits, bytes.constData(), sizeof bits);
    bits = qFromLittleEndian(bits);
    TDateTime value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // No date of the calendar lies this far out; such bytes are not a date-time.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return std::nullopt;
    return value;
}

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

// A spin edit takes the integer its text holds into its range; a text that is
// no integer counts as its minimum.
void setSpinText(QSpinBox* spin, const QString& text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    spin->setValue(ok ? number : spin->minimum());
}

// A non-editable list shows the item its text names, or none.
void setComboText(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(text.isEmpty() ? -1 : combo->findText(text, Qt::MatchFixedString));
}

void setComboItems(QComboBox* combo, const QStringList& items)
{
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1); // no item chosen until its text is read
}

QStringList comboItems(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// Reads one value at a time; each read says whether the reading goes on.
class ProfileReader {
public:
    ProfileReader(const RegistryTree::Node* key, const DataProtection& protection)
        : m_key(key)
        , m_protection(protection)
    {
    }

    template <typename Apply> bool text(const char* name, Apply apply, const QString& whenEmpty = QString())
    {
        const RegistryValue* v = find(name);
        if (v && v->kind != Kind::String)
            return false;
        const QString text = v ? v->text : QString();
        apply(text.isEmpty() ? whenEmpty : text);
        return true;
    }

    // Sealed (binary) as saved now, or plain text as earlier versions left it.
    bool password(const char* name, QLineEdit* field)
    {
        const RegistryValue* v = find(name);
        if (!v) {
            field->clear();
            return true;
        }
        if (v->kind == Kind::String) {
            field->setText(v->text);
            return true;
        }
        if (v->kind != Kind::Binary)
            return false;
        const std::optional<QByteArray> plain = m_protection.unseal(v->bytes);
        field->setText(plain ? QString::fromUtf8(*plain) : QString());
        return true;
    }

    // Absent in profiles older than the choice: the folder, as they always read.
    bool sourceKind(const char* name, CalendarSourceGroup* group)
    {
        const RegistryValue* v = find(name);
        if (v && v->kind != Kind::Integer)
            return false;
        group->setKind(v ? v->integer : int(CalendarSourceKind::Folder));
        return true;
    }

    bool flag(const char* name, QCheckBox* box)
    {
        const RegistryValue* v = find(name);
        if (!v || v->kind != Kind::Integer)
            return false;
        box->setChecked(v->integer != 0);
        return true;
    }

    bool integer(const char* name, QSpinBox* spin)
    {
        const RegistryValue* v = find(name);
        if (!v || v->kind != Kind::Integer)
            return false;
        spin->setValue(v->integer);
        return true;
    }

    bool time(const char* name, QTimeEdit* picker)
    {
        const RegistryValue* v = find(name);
        if (!v || v->kind != Kind::Binary)
            return false;
        const std::optional<TDateTime> value = dateTimeFrom(v->bytes);
        if (!value)
            return false;
        picker->setTime(timeOfDay(*value));
        return true;
    }

private:
    const RegistryValue* find(const char* name) const { return m_key ? m_key->value(QLatin1String(name)) : nullptr; }

    const RegistryTree::Node* m_key;
    const DataProtection& m_protection;
};

const char* const kSourceValueNames[] = { "CalendarSource", "CalendarFolder", "CalendarAddress", "ContactsAddress",
    "SourceServer", "SourceUserName", "SourcePassword", "SourceCalendar", "SourceAddressBook", "SourceCAFile" };

// The calendar source, after every older value. An address may carry a secret
// token, so both addresses are sealed as the passwords are.
bool readSourceValues(ProfileReader& r, const RegistryTree::Node* key, CalendarSourceGroup& g)
{
    g.storedInProfile = false;
    for (const char* name : kSourceValueNames)
        g.storedInProfile = g.storedInProfile || (key && key->value(QLatin1String(name)));
    const auto into = [](QLineEdit* field) { return [field](const QString& text) { field->setText(text); }; };
    return r.sourceKind("CalendarSource", &g) //
        && r.text("CalendarFolder", into(g.edCalendarFolder)) //
        && r.password("CalendarAddress", g.edCalendarAddress) //
        && r.password("ContactsAddress", g.edContactsAddress) //
        && r.text("SourceServer", into(g.edSourceServer)) //
        && r.text("SourceUserName", into(g.edSourceUserName)) //
        && r.password("SourcePassword", g.edSourcePassword) //
        && r.text("SourceCalendar", [&](const QString& text) { g.setCalendarHref(text); }) //
        && r.text("SourceAddressBook", [&](const QString& text) { g.setAddressBookHref(text); }) //
        && r.text("SourceCAFile", into(g.edSourceCAFile));
}

bool sourceLeftAsItComes(const CalendarSourceGroup& g)
{
    return g.kind() == CalendarSourceKind::Folder && g.calendarHref().isEmpty() && g.addressBookHref().isEmpty()
        && g.edCalendarFolder->text().isEmpty() && g.edCalendarAddress->text().isEmpty()
        && g.edContactsAddress->text().isEmpty() && g.edSourceServer->text().isEmpty()
        && g.edSourceUserName->text().isEmpty() && g.edSourcePassword->text().isEmpty()
        && g.edSourceCAFile->text().isEmpty();
}

// Nothing is written for a profile that keeps the folder source as it comes
// and never stored another, so its key stays what it was before there was a
// choice; one that stored a source gets the choice back as it now stands.
// False when a secret could not be sealed: the list ends before it, as for the
// FTP password.
bool appendSourceValues(
    std::vector<RegistryTree::NamedValue>& values, const CalendarSourceGroup& g, const DataProtection& protection)
{
    if (sourceLeftAsItComes(g) && !g.storedInProfile)
        return true;
    const auto text = [&](const char* name, const QString& v) {
        values.push_back({ QLatin1String(name), RegistryValue::fromString(v) });
    };
    const auto sealed = [&](const char* name, const QLineEdit* field) {
        values.push_back({ QLatin1String(name), RegistryValue::fromBinary(protection.seal(field->text().toUtf8())) });
    };
    try {
        values.push_back({ QStringLiteral("CalendarSource"), RegistryValue::fromInteger(int(g.kind())) });
        text("CalendarFolder", g.edCalendarFolder->text());
        sealed("CalendarAddress", g.edCalendarAddress);
        sealed("ContactsAddress", g.edContactsAddress);
        text("SourceServer", g.edSourceServer->text());
        text("SourceUserName", g.edSourceUserName->text());
        sealed("SourcePassword", g.edSourcePassword);
        text("SourceCalendar", g.calendarHref());
        text("SourceAddressBook", g.addressBookHref());
        text("SourceCAFile", g.edSourceCAFile->text());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace

void readProfileValues(TZUNMainForm& form, const RegistryTree::Node* key, const DataProtection& protection)
{
    ProfileReader r(key, protection);
    const auto into = [](QLineEdit* field) { return [field](const QString& text) { field->setText(text); }; };
    const auto spinText = [](QSpinBox* spin) { return [spin](const QString& text) { setSpinText(spin, text); }; };
    // Initials and web password are parts of paths and links: a stored value passes the same rule as a typed one.
    const auto cleaned
        = [](QLineEdit* field) { return [field](const QString& text) { field->setText(applyNameRule(text)); }; };

    // Reading order; the first value that cannot be read ends it.
    r.text("FTPHostName", into(form.edHostName)) //
        && r.text("FTPUserName", into(form.edUserName)) //
        && r.password("FTPPassword", form.edPassword) //
        && r.text("FTPUploadDir", into(form.edUploadDir)) //
        && r.flag("UploadPreview", form.UploadPreview) //
        && r.text("IntranetServer", into(form.edIntranetServerRoot)) //
        && r.flag("UploadIntranet", form.UploadIntranet) //
        && r.text("ProxyAddress", into(form.edProxy)) //
        && r.text("ProxyPort", into(form.ProxyPort)) //
        && r.flag("Upload", form.Upload) //
        && r.flag("UseProxy", form.UseProxy) //
        && r.text("DurationDay", spinText(form.DayDuration)) //
        && r.text("TimeInterval", spinText(form.TimeInterval), QStringLiteral("30")) //
        && r.time("FromTime", form.FromTime) //
        && r.time("ToTime", form.ToTime) //
        && r.flag("IncludeCalendar", form.IncludeCalendar) //
        && r.flag("IncludeContacts", form.IncludeContacts) //
        && r.integer("Interval", form.Interval) //
        && r.flag("UseDefaultCalendar", form.UseDefaultCalendar) //
        && r.flag("UseDefaultContacts", form.UseDefaultContacts) //
        && r.text("OutlookCalendar",
            [&](const QString& text) { setComboItems(form.OutlookCalendar, fromProfileListText(text)); }) //
        && r.text("OutlookCalendar.Text", [&](const QString& text) { setComboText(form.OutlookCalendar, text); }) //
        && r.text("OutlookContacts",
            [&](const QString& text) { setComboItems(form.OutlookContacts, fromProfileListText(text)); }) //
        && r.text("OutlookContacts.Text", [&](const QString& text) { setComboText(form.OutlookContacts, text); }) //
        && r.flag("AutoRun", form.Autorun) //
        && r.text("WebPassword", cleaned(form.WebPassword)) //
        && r.flag("UseAutoPublish", form.UseAutoPublish) //
        && readSourceValues(r, key, *form.SourceGroup);
}

std::vector<RegistryTree::NamedValue> profileValuesToWrite(const TZUNMainForm& form, const DataProtection& protection)
{
    std::vector<RegistryTree::NamedValue> values;
    const auto text = [&](const char* name, const QString& v) {
        values.push_back({ QLatin1String(name), RegistryValue::fromString(v) });
    };
    const auto flag = [&](const char* name, const QCheckBox* box) {
        values.push_back({ QLatin1String(name), RegistryValue::fromInteger(box->isChecked() ? 1 : 0) });
    };
    const auto dateTime = [&](const char* name, const QTimeEdit* picker) {
        values.push_back({ QLatin1String(name), RegistryValue::fromBinary(dateTimeBytes(dateTimeOf(picker->time()))) });
    };

    // Writing order: the reading order, but "UseAutoPublish" right after "IncludeContacts".
    text("FTPHostName", form.edHostName->text());
    text("FTPUserName", form.edUserName->text());
    try {
        // Never stored as text: sealed under the machine key every user of the installation shares.
        values.push_back({ QStringLiteral("FTPPassword"),
            RegistryValue::fromBinary(protection.seal(form.edPassword->text().toUtf8())) });
    } catch (const std::exception&) {
        return values;
    }
    text("FTPUploadDir", form.edUploadDir->text());
    flag("UploadPreview", form.UploadPreview);
    text("IntranetServer", form.edIntranetServerRoot->text());
    flag("UploadIntranet", form.UploadIntranet);
    text("ProxyAddress", form.edProxy->text());
    text("ProxyPort", form.ProxyPort->text());
    flag("Upload", form.Upload);
    flag("UseProxy", form.UseProxy);
    text("DurationDay", form.DayDuration->text());
    text("TimeInterval", form.TimeInterval->text());
    dateTime("FromTime", form.FromTime);
    dateTime("ToTime", form.ToTime);
    flag("IncludeCalendar", form.IncludeCalendar);
    flag("IncludeContacts", form.IncludeContacts);
    flag("UseAutoPublish", form.UseAutoPublish);
    values.push_back({ QStringLiteral("Interval"), RegistryValue::fromInteger(form.Interval->value()) });
    flag("UseDefaultCalendar", form.UseDefaultCalendar);
    flag("UseDefaultContacts", form.UseDefaultContacts);
    text("OutlookCalendar", toProfileListText(comboItems(form.OutlookCalendar)));
    text("OutlookCalendar.Text", form.OutlookCalendar->currentText());
    text("OutlookContacts", toProfileListText(comboItems(form.OutlookContacts)));
    text("OutlookContacts.Text", form.OutlookContacts->currentText());
    flag("AutoRun", form.Autorun);
    text("WebPassword", form.WebPassword->text());

    appendSourceValues(values, *form.SourceGroup, protection);
    return values;
}
