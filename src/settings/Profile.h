#pragma once

#include "settings/ProfileStore.h"
#include "settings/ProfileValue.h"

#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <utility>
#include <vector>

class RegistryHive;

// The host name the FTP host starts with; no real server can have it (the
// ".invalid" top-level domain is reserved for this). Lower case, so that the
// rules compare the lower-cased host with it as it stands.
QString placeholderHost();

// One stored profile as plain values, as the window's controls hold them once
// it is loaded. A profile never stored holds what a new window starts with.
struct Profile {
    QString initials = QStringLiteral("default"); // the profile's name (edInitials)
    QString hostName = placeholderHost();
    QString userName = QStringLiteral("UserName");
    QString password = QStringLiteral("Password");
    QString uploadDir = QStringLiteral("/");
    bool uploadPreview = false;
    QString intranetServer {};
    bool uploadIntranet = false;
    QString proxyAddress = QStringLiteral("000.000.000.000");
    QString proxyPort = QStringLiteral("21");
    bool upload = false;
    bool useProxy = false;
    int dayDuration = 31; // 1 to 365
    int timeInterval = 30; // 30 to 120
    QTime fromTime = QTime(9, 30);
    QTime toTime = QTime(17, 0);
    bool includeCalendar = true;
    bool includeContacts = true;
    int interval = 60; // minutes, 1 to 256
    bool useDefaultCalendar = true;
    bool useDefaultContacts = true;
    QStringList outlookCalendars {};
    QString outlookCalendar {}; // one of outlookCalendars, or empty
    QStringList outlookContactFolders {};
    QString outlookContacts {}; // one of outlookContactFolders, or empty
    bool autoRun = false;
    QString webPassword {};
    bool useAutoPublish = false;
    int security = 1; // FtpClient::TSecurity: explicit TLS for a new profile
    QString serverKey {};
    QString keyFile {};
    int connections = 2; // 1 to 8
    bool showAllOccurrences = true; // a profile stored before the choice keeps it off
    int privateEntries = 0; // EntryChoices::Privacy
    int calendarSource = 0; // CalendarSourceKind
    QString calendarFolder {};
    QString calendarAddress {};
    QString contactsAddress {};
    QString sourceServer {};
    QString sourceUserName {};
    QString sourcePassword {};
    QString sourceCalendar {}; // the chosen calendar's address on the server
    QString sourceAddressBook {};
    QString sourceCAFile {};
    int pageStyle = 1; // 0 classic, 1 modern
    bool publishFeed = false;
    QString webAddress {}; // where the pages are read on the web; empty: http:// + the host
};

// One row of the stored profile: the store's half of a value (its name, kind,
// what an empty text reads as, what a profile stored before it existed reads
// as, the value it is written after), and which member of Profile holds it.
//
// A new value is one row at the end of profileFields() and one member of
// Profile; the window binds it to its control in its own table.
struct ProfileField {
    const char* name = nullptr;
    ProfileValueKind kind = ProfileValueKind::Text;
    // Text: what an absent or empty string reads as.
    QString whenEmpty {};
    // Written right after the value of this name instead of in reading order.
    const char* writtenAfter = nullptr;
    // A value added later: what a profile stored before it reads as. The
    // values added later are written only once one differs from it, so that
    // such a profile's stored file stays as it was.
    std::optional<ProfileValue> storedBefore {};
    // The member's value into `value` (its name and kind set), and the member
    // set from a value as a control holds it.
    void (*get)(const Profile& profile, ProfileValue& value) = nullptr;
    void (*set)(Profile& profile, const ProfileValue& value) = nullptr;
    // A value read from the store as its control would show it (into its
    // range, through the name rule, among its list's items).
    void (*setStored)(Profile& profile, const ProfileValue& value) = nullptr;
};

// Every stored value, in reading order.
const std::vector<ProfileField>& profileFields();
// The row of that name; nullptr when there is none.
const ProfileField* profileField(const QString& name);

// What the store reads, in reading order.
std::vector<ProfileValueToRead> profileValuesToRead();

// When the reading stopped at a value added later (`valuesRead` values read):
// every value added later, by its index in profileFields(), with what a
// profile stored before them reads as. Otherwise nothing: the values not read
// keep what they held.
std::vector<std::pair<std::size_t, ProfileValue>> storedBeforeValues(std::size_t valuesRead);

// The values as they are written, from every value in reading order: the
// values added later are left out while none differs from what a profile
// stored before them reads as, a value written after another follows it.
std::vector<ProfileValue> profileValuesWritten(const std::vector<ProfileValue>& inReadingOrder);
// The names of the values added later that profileValuesWritten leaves out
// (a save takes them out of the stored profile).
QStringList profileValuesLeftOut(const std::vector<ProfileValue>& inReadingOrder);

// Every value of the profile, in reading order.
std::vector<ProfileValue> profileValues(const Profile& profile);
// A profile whose values are `values` (in reading order, any prefix), the rest
// as `start` holds them. Values read from the store pass as their control
// would show them (ProfileField::setStored).
Profile profileWith(const Profile& start, const std::vector<ProfileValue>& values, bool fromStore);

// Whether the hive holds a profile of that name (letter case and the name
// rule aside).
bool profileIsStored(
    const RegistryHive& localMachine, const QString& name, ProfileAccess access = ProfileAccess::FullAccess);

// Reads the stored profile of that name as a window loading it shows it,
// starting from `start`: the initials are the name after the name rule; the
// first value that cannot be read ends the reading, and the later values keep
// what `start` holds or, stopped at a value added later, read as a profile
// stored before it. A name not stored reads as a profile without values; an
// empty name reads nothing. With ReadOnly, a hive this user may not write is read too.
Profile readProfile(const RegistryHive& localMachine, const QString& name, const Profile& start = {},
    ProfileAccess access = ProfileAccess::FullAccess);
// The profile named last ("LastProfile"), read as readProfile does; a new
// profile when none is named or it cannot be read.
Profile readLastUsedProfile(const RegistryHive& localMachine, ProfileAccess access = ProfileAccess::FullAccess);

// Stores the profile under its initials (after the name rule) and records it
// as the last one, writing what the window writes for the same values. Throws
// as saveProfile does (ProfileStore.h).
void writeProfile(const RegistryHive& localMachine, const Profile& profile);
