#pragma once

#include "base/StatusSink.h"
#include "outlook/CalendarCollection.h"
#include "outlook/OutlookAutomation.h"
#include "outlook/RecordLists.h"
#include "outlook/substitute/OutlookDataFolder.h"
#include "publish/FtpUpload.h"
#include "publish/PassEnd.h"
#include "publish/PassNames.h"
#include "settings/Profile.h"
#include "settings/ProfileRules.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class FtpClient;

// What a pass runs in: the program's folders and version, the calendar source
// attached at start, the bounds of the FTP upload, the lock wait and how the
// profile is saved.
struct PassEnvironment {
    QString programDir {}; // ends in "/": images and template folders
    QString stagingRoot {}; // ends in "/": the folder of the staging folders
    QString relativeServerRootBase {}; // ends in "/": where a relative file-server root lies
    QString versionText {}; // for example "1.0.6 Build 2"
    // The attached calendar source; empty when attaching failed.
    std::shared_ptr<OutlookApplication> outlook {};
    // The substitute's own folder, read when the profile names none.
    std::optional<OutlookDataFolder> attachedFolder {};
    // The mail account the page titles name.
    QString mailDisplayName {};
    QString mailAddress {};
    // The CalDAV account's name of the last reading, until the pass reads the source anew.
    QString sourceOwnerName {};
    // Each connect and reply, the wait before a new attempt, the whole upload.
    int replyTimeoutMilliseconds = 30000;
    int retryWaitMilliseconds = 2000;
    int passLimitMilliseconds = 10 * 60 * 1000;
    // How long to wait for another pass's lock on the staging folder (0: refuse at once).
    int lockWaitMilliseconds = 0;
    // Stores the profile at the start of the pass and when a server key is
    // trusted; empty: the pass stores nothing.
    std::function<void(const Profile& profile)> saveProfile {};
    // The pass's own FTP connection, kept from pass to pass; empty: one of its own.
    std::shared_ptr<FtpClient> ftp {};
};

// The FTP bounds of the environment as tests shorten them
// (VELLORA_FTP_TIMEOUT_MS, VELLORA_FTP_RETRY_WAIT_MS, VELLORA_FTP_PASS_LIMIT_MS).
void takeFtpBoundsFromProcess(PassEnvironment& environment);

// Told what the pass does: status and progress texts and the tray hint (the
// StatusSink), and asked what only the user can answer.
class PassObserver : public StatusSink {
public:
    // The calendar search has its first item.
    virtual void searchMade() { }
    // The pass split a host typed with its port ("host:port") into the host and the port.
    virtual void hostNameSplit(const HostAndPort& split) { }
    // A rule refused the profile (the initials, an FTP setting still holding
    // its placeholder): the pass goes no further.
    virtual void settingsRefused(const ProfileFault& fault) { }
    // The upload server could not be verified: whether to trust the key it shows.
    virtual bool trustServer(const QString& host, const QString& key) { return false; }
    // Asked at the safe points between steps, items and files: the process is to end.
    virtual bool stopRequested() const { return false; }
    // Asked by the long steps' loops: the program is ending.
    virtual bool programEnding() const { return stopRequested(); }
    // The local files the upload sends from a folder.
    virtual void filesListed(const QString& folder, const QString& mask, const QStringList& names) { }
};

// How a pass ended.
struct PassResult {
    PassEnd end = PassEnd::Normal;
    int pagesWritten = 0; // by this pass
    int filesSent = 0; // by its FTP upload (0 without one)
    QString errorText {}; // when an error ended it: the error's own text, secrets masked
    QString keyToPin {}; // a server key the user chose to trust
    QString stagingFolder {};
    QString sourceOwnerName {}; // the CalDAV account's name, when the source gave one
};

// What a collection fills and the page writers read. The window keeps its own,
// so that they outlive a pass; otherwise the pass holds them.
struct PassRecords {
    TAppointmentList* appointments = nullptr;
    TContactList* contacts = nullptr;
    OutlookCollectionObjects* objects = nullptr;
    TDateTime* rangeStart = nullptr;
    TDateTime* rangeEnd = nullptr;
};

// One publish pass over a profile, without a window. It asks for the profile
// at each step, as the steps read their values when they run: the window
// answers from its fields at that moment, vellora-publish from the store.
class PublishPass {
public:
    PublishPass(PassEnvironment environment, PassObserver& observer, std::function<Profile()> profile,
        PassRecords records = {});
    ~PublishPass();
    PublishPass(const PublishPass&) = delete;
    PublishPass& operator=(const PublishPass&) = delete;

    // The whole pass (runPublishPass). Returns at once, as AlreadyRunning,
    // while `publishing` is set.
    PassResult run(bool& publishing);

    // The steps on their own, for the preview and the tests.
    bool collect();
    bool writeCalendarPages();
    bool writeTodayPage();
    bool writeContactsPage();
    void stageImages();
    void copyToFileServer();
    FtpUploadOutcome uploadByFtp();

    // The names and folders of the profile as it stands now.
    PassNames names() const;
    // The name the page titles carry (pageTitleNameOf).
    QString pageTitleName() const;
    // The date of the last day page of that range with the page settings as they stand.
    TDateTime lastDayPageDate(TDateTime rangeStart, TDateTime rangeEnd) const;
    const QString& sourceOwnerName() const { return m_sourceOwnerName; }
    // The substitute's own folder as the first reading of the source found it.
    const std::optional<OutlookDataFolder>& attachedFolder() const { return m_environment.attachedFolder; }

private:
    void readCalendarSource(const Profile& profile);
    // The profile as it stands, its host split at the start of the pass.
    Profile currentProfile() const;

    PassEnvironment m_environment;
    PassObserver& m_observer;
    std::function<Profile()> m_profile;
    struct OwnRecords;
    std::unique_ptr<OwnRecords> m_own;
    PassRecords m_records;
    QString m_sourceOwnerName;
    QString m_keyToPin;
    // The host field as the pass found it "host:port", and what it became.
    std::optional<std::pair<QString, HostAndPort>> m_hostSplit;
    int m_filesSent = 0;
};

// The name the page titles carry: the mail account's, or where none was found
// the CalDAV principal's of the last reading, else a live source's user name.
QString pageTitleNameOf(
    const QString& mailDisplayName, const QString& mailAddress, const QString& sourceOwnerName, const Profile& profile);

// The profile's own cache folder for the last good download of a live source.
QString sourceCacheFolderOf(const QString& initialsText);

// The pages (*.htm) in a folder.
int pagesIn(const QString& folder);
