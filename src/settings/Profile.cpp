#include "settings/Profile.h"

#include "base/DateTime.h"
#include "settings/NameRule.h"
#include "settings/ProfileListText.h"
#include "settings/ProfileStore.h"

#include <cmath>

QString placeholderHost()
{
    return QStringLiteral("ftp.your-host.invalid");
}

namespace {

using Kind = ProfileValueKind;
using P = Profile;

// ---- How a member holds a value; the stored variants read as the control shows it ----

template <QString P::*M> void getText(const P& p, ProfileValue& v)
{
    v.text = p.*M;
}
template <QString P::*M> void setText(P& p, const ProfileValue& v)
{
    p.*M = v.text;
}
// Parts of paths and links: a stored value passes the same rule as a typed one.
template <QString P::*M> void setCleaned(P& p, const ProfileValue& v)
{
    p.*M = applyNameRule(v.text);
}

template <bool P::*M> void getFlag(const P& p, ProfileValue& v)
{
    v.integer = p.*M ? 1 : 0;
}
template <bool P::*M> void setFlag(P& p, const ProfileValue& v)
{
    p.*M = v.integer != 0;
}

template <int P::*M> void getInteger(const P& p, ProfileValue& v)
{
    v.integer = p.*M;
}
template <int P::*M> void setInteger(P& p, const ProfileValue& v)
{
    p.*M = v.integer;
}
// A spin box takes a number into its range.
template <int P::*M, int Lowest, int Highest> void setInRange(P& p, const ProfileValue& v)
{
    p.*M = qBound(Lowest, int(v.integer), Highest);
}
// A list's chosen item by its number; a number the list does not have is `Otherwise`.
template <int P::*M, int Count, int Otherwise> void setChoice(P& p, const ProfileValue& v)
{
    p.*M = v.integer >= 0 && v.integer < Count ? int(v.integer) : Otherwise;
}

// A spin box stored as its text: the integer the text holds, into its range;
// a text that is no integer counts as its minimum.
template <int P::*M> void getSpinText(const P& p, ProfileValue& v)
{
    v.text = QString::number(p.*M);
}
template <int P::*M, int Lowest, int Highest> void setSpinText(P& p, const ProfileValue& v)
{
    bool ok = false;
    const int number = v.text.trimmed().toInt(&ok);
    p.*M = ok ? qBound(Lowest, number, Highest) : Lowest;
}

// The time of day of a date-time; before 1899-12-30 the fraction counts
// forward from midnight just the same.
template <QTime P::*M> void getTime(const P& p, ProfileValue& v)
{
    const QTime t = p.*M;
    v.dateTime = encodeTime(t.hour(), t.minute(), t.second(), t.msec());
}
template <QTime P::*M> void setTime(P& p, const ProfileValue& v)
{
    const TimeParts t = decodeTime(std::fabs(v.dateTime) - std::floor(std::fabs(v.dateTime)));
    p.*M = QTime(t.hour % 24, t.minute, t.second, t.msec);
}

// A list's items as one list text; no item is chosen until its text is read.
template <QStringList P::*Items, QString P::*Chosen> void getItems(const P& p, ProfileValue& v)
{
    v.text = toProfileListText(p.*Items);
}
template <QStringList P::*Items, QString P::*Chosen> void setItems(P& p, const ProfileValue& v)
{
    p.*Items = fromProfileListText(v.text);
    (p.*Chosen).clear();
}
// A non-editable list shows the item its text names (letter case aside), or none.
template <QStringList P::*Items, QString P::*Chosen> void setChosenStored(P& p, const ProfileValue& v)
{
    p.*Chosen = QString();
    if (v.text.isEmpty())
        return;
    for (const QString& item : p.*Items) {
        if (item.compare(v.text, Qt::CaseInsensitive) == 0) {
            p.*Chosen = item;
            return;
        }
    }
}

ProfileField field(const char* name, Kind kind, void (*get)(const P&, ProfileValue&),
    void (*set)(P&, const ProfileValue&), void (*setStored)(P&, const ProfileValue&) = nullptr)
{
    ProfileField row;
    row.name = name;
    row.kind = kind;
    row.get = get;
    row.set = set;
    row.setStored = setStored ? setStored : set;
    return row;
}

template <QString P::*M> ProfileField text(const char* name, Kind kind = Kind::Text)
{
    return field(name, kind, getText<M>, setText<M>);
}
template <bool P::*M> ProfileField flag(const char* name)
{
    return field(name, Kind::Flag, getFlag<M>, setFlag<M>);
}

ProfileField whenEmpty(ProfileField row, const QString& text)
{
    row.whenEmpty = text;
    return row;
}

// A value added later, and what a profile stored before it reads as.
ProfileField later(ProfileField row, qint32 integer)
{
    row.storedBefore = ProfileValue { .kind = row.kind, .integer = integer };
    return row;
}

ProfileField writtenAfter(ProfileField row, const char* name)
{
    row.writtenAfter = name;
    return row;
}

bool sameValue(const ProfileValue& a, const ProfileValue& b)
{
    return a.kind == Kind::Integer || a.kind == Kind::Flag ? a.integer == b.integer : a.text == b.text;
}

} // namespace

const std::vector<ProfileField>& profileFields()
{
    // Reading order. The first value that cannot be read ends the reading.
    static const std::vector<ProfileField> table = {
        text<&P::hostName>("FTPHostName"),
        text<&P::userName>("FTPUserName"),
        text<&P::password>("FTPPassword", Kind::Password),
        text<&P::uploadDir>("FTPUploadDir"),
        flag<&P::uploadPreview>("UploadPreview"),
        text<&P::intranetServer>("IntranetServer"),
        flag<&P::uploadIntranet>("UploadIntranet"),
        text<&P::proxyAddress>("ProxyAddress"),
        text<&P::proxyPort>("ProxyPort"),
        flag<&P::upload>("Upload"),
        flag<&P::useProxy>("UseProxy"),
        field("DurationDay", Kind::Text, getSpinText<&P::dayDuration>, setSpinText<&P::dayDuration, 1, 365>),
        whenEmpty(
            field("TimeInterval", Kind::Text, getSpinText<&P::timeInterval>, setSpinText<&P::timeInterval, 30, 120>),
            QStringLiteral("30")),
        field("FromTime", Kind::Time, getTime<&P::fromTime>, setTime<&P::fromTime>),
        field("ToTime", Kind::Time, getTime<&P::toTime>, setTime<&P::toTime>),
        flag<&P::includeCalendar>("IncludeCalendar"),
        flag<&P::includeContacts>("IncludeContacts"),
        field("Interval", Kind::Integer, getInteger<&P::interval>, setInteger<&P::interval>,
            setInRange<&P::interval, 1, 256>),
        flag<&P::useDefaultCalendar>("UseDefaultCalendar"),
        flag<&P::useDefaultContacts>("UseDefaultContacts"),
        field("OutlookCalendar", Kind::Text, getItems<&P::outlookCalendars, &P::outlookCalendar>,
            setItems<&P::outlookCalendars, &P::outlookCalendar>),
        field("OutlookCalendar.Text", Kind::Text, getText<&P::outlookCalendar>, setText<&P::outlookCalendar>,
            setChosenStored<&P::outlookCalendars, &P::outlookCalendar>),
        field("OutlookContacts", Kind::Text, getItems<&P::outlookContactFolders, &P::outlookContacts>,
            setItems<&P::outlookContactFolders, &P::outlookContacts>),
        field("OutlookContacts.Text", Kind::Text, getText<&P::outlookContacts>, setText<&P::outlookContacts>,
            setChosenStored<&P::outlookContactFolders, &P::outlookContacts>),
        flag<&P::autoRun>("AutoRun"),
        field(
            "WebPassword", Kind::Text, getText<&P::webPassword>, setText<&P::webPassword>, setCleaned<&P::webPassword>),
        writtenAfter(flag<&P::useAutoPublish>("UseAutoPublish"), "IncludeContacts"),
        // New values go here, after every existing one.
        // The upload's transport (FtpClient::TSecurity): a profile stored
        // before it used plain FTP; an unknown number is taken as explicit
        // TLS, which sends nothing in clear.
        later(field("FTPSecurity", Kind::Integer, getInteger<&P::security>, setInteger<&P::security>,
                  setChoice<&P::security, 4, 1>),
            0),
        later(text<&P::serverKey>("FTPServerKey"), 0),
        later(text<&P::keyFile>("FTPKeyFile"), 0),
        later(field("FTPConnections", Kind::Integer, getInteger<&P::connections>, setInteger<&P::connections>,
                  setInRange<&P::connections, 1, 8>),
            2),
        // Which entries the pages show: a profile stored before them shows every
        // entry the search returns as it is (a new one starts with every
        // occurrence). An unknown choice for private entries leaves them out.
        later(flag<&P::showAllOccurrences>("ShowAllOccurrences"), 0),
        later(field("PrivateEntries", Kind::Integer, getInteger<&P::privateEntries>, setInteger<&P::privateEntries>,
                  setChoice<&P::privateEntries, 3, 2>),
            0),
        // Where the calendar is read from (CalendarSourceKind): a profile stored
        // before it read the folder's files; an unknown kind reads the folder too.
        later(field("CalendarSource", Kind::Integer, getInteger<&P::calendarSource>, setInteger<&P::calendarSource>,
                  setChoice<&P::calendarSource, 4, 0>),
            0),
        later(text<&P::calendarFolder>("CalendarFolder"), 0),
        // An address may carry a secret token: sealed as a password is.
        later(text<&P::calendarAddress>("CalendarAddress", Kind::Password), 0),
        later(text<&P::contactsAddress>("ContactsAddress", Kind::Password), 0),
        later(text<&P::sourceServer>("SourceServer"), 0),
        later(text<&P::sourceUserName>("SourceUserName"), 0),
        later(text<&P::sourcePassword>("SourcePassword", Kind::Password), 0),
        later(text<&P::sourceCalendar>("SourceCalendar"), 0),
        later(text<&P::sourceAddressBook>("SourceAddressBook"), 0),
        later(text<&P::sourceCAFile>("SourceCAFile"), 0),
        // How the pages look: a profile stored before it keeps the classic
        // pages and publishes no feed. An unknown style is taken as modern.
        later(field("PageStyle", Kind::Integer, getInteger<&P::pageStyle>, setInteger<&P::pageStyle>,
                  setChoice<&P::pageStyle, 2, 1>),
            0),
        later(flag<&P::publishFeed>("PublishFeed"), 0),
        // Where the pages are read on the web: before it, the preview guessed it from the FTP host.
        later(text<&P::webAddress>("WebAddress"), 0),
    };
    return table;
}

const ProfileField* profileField(const QString& name)
{
    for (const ProfileField& row : profileFields())
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

std::vector<ProfileValueToRead> profileValuesToRead()
{
    std::vector<ProfileValueToRead> toRead;
    for (const ProfileField& row : profileFields())
        toRead.push_back({ QLatin1String(row.name), row.kind, row.whenEmpty });
    return toRead;
}

std::vector<std::pair<std::size_t, ProfileValue>> storedBeforeValues(std::size_t valuesRead)
{
    const std::vector<ProfileField>& table = profileFields();
    std::vector<std::pair<std::size_t, ProfileValue>> values;
    // Stopped at a value added later: the profile was stored before it.
    if (valuesRead >= table.size() || !table[valuesRead].storedBefore)
        return values;
    for (std::size_t i = valuesRead; i < table.size(); ++i)
        if (table[i].storedBefore)
            values.emplace_back(i, *table[i].storedBefore);
    return values;
}

namespace {

bool laterValuesChanged(const std::vector<ProfileValue>& values)
{
    const std::vector<ProfileField>& table = profileFields();
    for (std::size_t i = 0; i < table.size() && i < values.size(); ++i)
        if (table[i].storedBefore && !sameValue(values[i], *table[i].storedBefore))
            return true;
    return false;
}

} // namespace

std::vector<ProfileValue> profileValuesWritten(const std::vector<ProfileValue>& inReadingOrder)
{
    const std::vector<ProfileField>& table = profileFields();
    const bool writeLaterValues = laterValuesChanged(inReadingOrder);
    std::vector<ProfileValue> written;
    for (std::size_t i = 0; i < table.size() && i < inReadingOrder.size(); ++i) {
        const ProfileField& row = table[i];
        if (row.writtenAfter || (row.storedBefore && !writeLaterValues))
            continue;
        written.push_back(inReadingOrder[i]);
        for (std::size_t j = 0; j < table.size() && j < inReadingOrder.size(); ++j)
            if (table[j].writtenAfter && qstrcmp(table[j].writtenAfter, row.name) == 0)
                written.push_back(inReadingOrder[j]);
    }
    return written;
}

QStringList profileValuesLeftOut(const std::vector<ProfileValue>& inReadingOrder)
{
    QStringList names;
    if (laterValuesChanged(inReadingOrder))
        return names;
    for (const ProfileField& row : profileFields())
        if (row.storedBefore)
            names.append(QLatin1String(row.name));
    return names;
}

std::vector<ProfileValue> profileValues(const Profile& profile)
{
    std::vector<ProfileValue> values;
    for (const ProfileField& row : profileFields()) {
        ProfileValue v { .name = QLatin1String(row.name), .kind = row.kind };
        row.get(profile, v);
        values.push_back(std::move(v));
    }
    return values;
}

Profile profileWith(const Profile& start, const std::vector<ProfileValue>& values, bool fromStore)
{
    Profile profile = start;
    const std::vector<ProfileField>& table = profileFields();
    for (std::size_t i = 0; i < values.size() && i < table.size(); ++i)
        (fromStore ? table[i].setStored : table[i].set)(profile, values[i]);
    return profile;
}

bool profileIsStored(const RegistryHive& localMachine, const QString& name, ProfileAccess access)
{
    const QString cleaned = applyNameRule(name);
    for (const QString& stored : readProfileNames(localMachine, access))
        if (applyNameRule(stored) == cleaned)
            return true;
    return false;
}

Profile readProfile(const RegistryHive& localMachine, const QString& name, const Profile& start, ProfileAccess access)
{
    Profile profile = start;
    if (name.isEmpty())
        return profile; // the window would offer the list; nobody here to choose
    loadProfile(localMachine, name, profileValuesToRead(),
        ProfileLoadTarget {
            .setInitials = [&](const QString& initials) { profile.initials = initials; },
            .applyValues =
                [&](const std::vector<ProfileValue>& values) {
                    profile = profileWith(profile, values, true);
                    const std::vector<ProfileField>& table = profileFields();
                    for (const auto& [index, value] : storedBeforeValues(values.size()))
                        table[index].setStored(profile, value);
                },
        },
        access);
    return profile;
}

Profile readLastUsedProfile(const RegistryHive& localMachine, ProfileAccess access)
{
    try {
        if (const std::optional<QString> last = readLastProfile(localMachine, access))
            return readProfile(localMachine, *last, Profile(), access);
    } catch (const std::exception&) {
    }
    return Profile();
}

void writeProfile(const RegistryHive& localMachine, const Profile& profile)
{
    const std::vector<ProfileValue> values = profileValues(profile);
    saveProfile(localMachine, profile.initials, profileValuesWritten(values), profileValuesLeftOut(values));
}
