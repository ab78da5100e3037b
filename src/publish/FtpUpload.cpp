#include "publish/FtpUpload.h"

#include "base/BrowserLauncher.h"
#include "base/Error.h"
#include "base/Log.h"
#include "base/StatusSink.h"
#include "base/fs/FolderPath.h"
#include "net/ftp/FtpClient.h"
#include "net/ftp/FtpListing.h"
#include "publish/FtpConnectionSet.h"
#include "publish/PassStep.h"

#include <QFile>
#include <QMap>
#include <QSet>

#include <deque>
#include <memory>

namespace {

constexpr int kAttempts = 3;
// Each deletion is a round trip: a folder of many thousands of stale files is
// emptied over several passes, each well within the pass's time.
constexpr qsizetype kStaleDeletions = 2000;

// How one file of a group went: skipped, sent (no error text) or failed.
struct FileResult {
    bool skipped = false;
    QString error;
};

class FtpUploadRun {
public:
    FtpUploadRun(FtpClient& ftp, const FtpUploadSettings& settings, StatusSink& sink, const FtpUploadHooks& hooks)
        : m_ftp(ftp)
        , m_s(settings)
        , m_sink(sink)
        , m_hooks(hooks)
        , m_userFolder(remoteUserFolder(settings.uploadDir, settings.initials))
        , m_sharedFolder(remoteSharedFolder(settings.uploadDir))
    {
    }

    FtpUploadOutcome run()
    {
        markStep(PassStep::FtpConfigure);
        configure();
        FtpUploadOutcome outcome;
        for (m_attempt = 1; m_attempt <= kAttempts && !m_done && !m_stop; ++m_attempt) {
            outcome.attempts = m_attempt;
            if (m_attempt > 1)
                waitBeforeRetry();
            const int listedBefore = m_listed;
            const int sentBefore = m_sent;
            if (!attempt()) {
                if (m_ftp.ServerUnverified()) {
                    outcome.end = FtpUploadOutcome::End::Unverified;
                    outcome.presentedKey = m_ftp.PresentedServerKey();
                    return outcome;
                }
                if (m_attempt == 1) {
                    outcome.end = FtpUploadOutcome::End::ConnectFailed;
                    return outcome;
                }
                // The connection was lost after files went up: files are not sent.
                m_listed = listedBefore;
                m_sent = sentBefore;
                break;
            }
        }
        outcome.filesListed = m_listed;
        outcome.filesNotSent = m_listed - m_sent;
        outcome.end
            = m_done && m_listed == m_sent ? FtpUploadOutcome::End::Complete : FtpUploadOutcome::End::Incomplete;
        return outcome;
    }

private:
    enum Group { Pages = 1, Images, SharedTemplates, UserTemplates };

    // The files taken and not yet reported, in the listing's order; their
    // results by the order they were taken in.
    struct Unreported {
        Group group;
        QString name;
        int place; // in its group's listing, from 1
        int groupSize;
        // Taken and not skipped, its progress text and tray hint not shown yet.
        bool startTextsDue;
    };

    void configure()
    {
        m_ftp.setResolveNames(m_s.useProxy ? FtpClient::rnProxy : FtpClient::rnLocal);
        m_ftp.setPort(m_s.port);
        m_ftp.setHostName(m_s.useProxy ? m_s.proxy : m_s.hostName);
        m_ftp.setUserName(m_s.useProxy ? m_s.userName + QLatin1Char('@') + m_s.hostName : m_s.userName);
        m_ftp.setPassword(m_s.password);
        m_ftp.setSecurity(FtpClient::TSecurity(qBound(0, m_s.security, 3)));
        m_ftp.setServerKey(m_s.serverKey);
        m_ftp.setKeyFile(m_s.keyFile);
        m_ftp.setReplaceByRename(true);
        // The initials are the pass's own: two profiles publishing at once
        // never send the shared entry page under one temporary name, and a
        // profile's passes never run at once (the staging lock).
        m_ftp.setTemporaryPrefix(QStringLiteral(".in.") + m_s.initials + QLatin1Char('.'));
        m_ftp.setCompletedPrefix(QStringLiteral(".up.") + m_s.initials + QLatin1Char('.'));
        m_ftp.setConnectTimeout(m_s.replyTimeoutMilliseconds);
        m_ftp.setRetryWait(m_s.retryWaitMilliseconds);
        m_ftp.setDeadline(QDeadlineTimer(m_s.passLimitMilliseconds));
    }

    void waitBeforeRetry()
    {
        waitProcessingMessages(
            m_s.retryWaitMilliseconds, [this] { return m_ftp.DeadlineExpired() || programEnding(); });
    }

    // Connects, asking the user once whether to trust a server that cannot be verified.
    bool connect()
    {
        try {
            return m_ftp.Connect();
        } catch (const std::exception&) {
            if (!m_ftp.ServerUnverified() || !m_hooks.trustServer
                || !m_hooks.trustServer(m_ftp.HostName(), m_ftp.PresentedServerKey()))
                throw;
        }
        m_ftp.setServerKey(m_ftp.PresentedServerKey());
        return m_ftp.Connect();
    }

    // Steps 13 to 20 once. False when no connection came about.
    bool attempt()
    {
        markStep(PassStep::FtpConnect);
        m_error = false;
        m_pageFailures = 0;
        m_listed = 0;
        m_sent = 0;
        m_unreported.clear();
        m_results.clear();
        m_reportedSeq = 0;
        m_startedSeq = 0;
        try {
            bool connected = false;
            try {
                connected = connect();
            } catch (const std::exception& e) {
                m_sink.setPanelText(StatusSink::StatePanel, errorText(e));
                LogMessage(errorText(e), LogError);
                LogExceptionLocation();
                close(false);
                return false;
            }
            if (!connected) {
                m_sink.setPanelText(StatusSink::StatePanel, QStringLiteral("Connection failed"));
                LogMessage(QStringLiteral("Error connecting ") + m_ftp.HostName() + QStringLiteral(" : ")
                        + m_ftp.LastResponseText(),
                    LogError);
                close(false);
                return false;
            }
            // The further connections log in while the pass's own prepares the folders.
            m_connections = std::make_unique<FtpConnectionSet>(m_ftp);
            m_connections->beginLogins(m_s.connections);
            prepareUserFolder();
            // With the error flag set nothing is sent: the further ones leave.
            m_connections->awaitLogins(m_error);
            sendGroups();
        } catch (...) {
            close(false);
            throw;
        }
        close(m_done);
        return true;
    }

    void prepareUserFolder()
    {
        markStep(PassStep::FtpUserFolder);
        m_ftp.setLocalDir(m_s.stagingFolder);
        m_old = FtpClient::RemoteNames();
        m_sentToUserFolder.clear();
        m_pagesSent.clear();
        try {
            m_ftp.MakeRemotePath(m_sharedFolder + m_s.initials);
        } catch (const std::exception& e) {
            if (m_ftp.Connected())
                throw; // refused by the server: no attempt does better
            // Lost on the way: made again like a connection lost during the transfers.
            m_error = true;
            LogMessage(errorText(e), LogError);
            LogExceptionLocation();
            return;
        }
        try {
            // What is there now; whatever of it the new set does not replace
            // goes once the set is up.
            m_ftp.setRemoteDir(m_userFolder);
            m_old = m_ftp.ListRemoteNames();
            if (m_old.truncated && !m_ftp.Connected()) {
                // The listing was cut off with its connection: log in again.
                connect();
                m_ftp.setRemoteDir(m_userFolder);
            }
            restoreCompleted();
        } catch (const std::exception&) {
            LogExceptionLocation();
            try {
                m_ftp.MakeRemoteDir(m_userFolder);
            } catch (const std::exception& e) {
                m_error = true;
                LogMessage(errorText(e), LogError);
                LogExceptionLocation();
            }
        }
        if (m_old.truncated)
            LogMessage(QStringLiteral("The listing of ") + m_userFolder
                    + QStringLiteral(" is longer than the client reads; files no longer part of the set may be left"),
                LogWarning);
    }

    // Over SFTP a pass cut off between removing an old page and renaming the
    // new one over it left the page missing and its new copy complete: put
    // back first, in the user's folder and then in the shared one.
    void restoreCompleted()
    {
        if (m_ftp.Security() != FtpClient::secSftp)
            return;
        const QString prefix = m_ftp.CompletedPrefix();
        QStringList completed;
        for (auto it = m_old.files.begin(); it != m_old.files.end();) {
            if (it->startsWith(prefix)) {
                completed.append(it->mid(prefix.size()));
                it = m_old.files.erase(it);
            } else {
                ++it;
            }
        }
        m_ftp.RestoreCompleted(completed);
        m_ftp.setRemoteDir(m_sharedFolder);
        m_ftp.RestoreCompleted(m_hooks.listFiles(m_s.programDir + QStringLiteral("zun/"), QStringLiteral("*.*")));
        m_ftp.setRemoteDir(m_userFolder);
    }

    // A group's listing; a local folder that cannot be listed ends the pass,
    // after the files on their way have been reported.
    QStringList listGroup(const QString& folder, const QString& mask)
    {
        try {
            return m_hooks.listFiles(folder, mask);
        } catch (...) {
            reportAll();
            throw;
        }
    }

    void sendGroups()
    {
        // Both remote folders were checked or made while the user's folder
        // was prepared, in this attempt: the groups name them without asking
        // the server again, and the pass's own client stays free to send.
        const QString userDir = m_ftp.absoluteFolder(m_userFolder);
        const QString sharedDir = m_ftp.absoluteFolder(m_sharedFolder);
        markStep(PassStep::FtpPages);
        const QStringList pages = m_hooks.listFiles(m_s.stagingFolder, QStringLiteral("*.*"));
        if (m_error)
            m_listed += int(pages.size());
        else
            sendFiles(Pages, pages, m_s.stagingFolder, userDir);

        markStep(PassStep::FtpImages);
        // Set only as a page is taken, so it stands once every page is on its way.
        if (!m_stop) {
            const QStringList images = listGroup(m_s.programDir, QStringLiteral("*.gif"));
            sendFiles(Images, images, m_s.programDir, userDir);

            markStep(PassStep::FtpSharedTemplates);
            const QString shared = m_s.programDir + QStringLiteral("zun/");
            sendFiles(SharedTemplates, listGroup(shared, QStringLiteral("*.*")), shared, sharedDir);

            markStep(PassStep::FtpUserTemplates);
            const QString user = m_s.programDir + QStringLiteral("zunlocal/");
            sendFiles(UserTemplates, listGroup(user, QStringLiteral("*.*")), user, userDir);
        }
        reportAll();

        markStep(PassStep::FtpAttemptEnd);
        const bool failed = m_error || m_pageFailures > 0;
        if (!failed && !m_stop && m_sent == m_listed)
            removeStaleFiles();
        if (failed && m_attempt < kAttempts && !programEnding()) {
            // Made again on a new connection; no preview, not done. The stop
            // flag stood only for the error flag here.
            m_stop = false;
            return;
        }
        if (m_s.uploadPreview && !m_stop)
            GoToWeb(webAddressUrl(m_s.webAddress.isEmpty() ? m_s.hostName + QStringLiteral("/zun") : m_s.webAddress));
        m_done = true;
    }

    // The per-file rule for one group's listing. Each connection takes the
    // next file as soon as it is free; the results are reported in the order
    // of the listing, so that with any number of connections the texts and
    // log lines are those of one connection sending the files one by one.
    // A page's failure changes nothing for the files after it, so the next
    // group starts on the connections the last pages leave free; a failure in
    // a later group sets the error flag, which decides whether the files after
    // it go at all, so such a group ends with its files reported.
    void sendFiles(Group group, const QStringList& names, const QString& localDir, const QString& remoteDir)
    {
        const int n = int(names.size());
        m_listed += n;
        for (int i = 0; i < n;) {
            // An image is left out when its page went up: that page's result first.
            const int connection = group == Images && pageUnreported(names[i]) ? -1 : m_connections->freeConnection();
            if (connection < 0) {
                collectResults();
                continue;
            }
            const int seq = m_startedSeq++;
            m_unreported.push_back({ group, names[i], i + 1, n, false });
            if (startFile(m_unreported.back(), seq))
                m_connections->start(connection, { seq, names[i], localDir, remoteDir });
            ++i;
            // Reported as soon as every earlier file is, so that a failure is
            // known (the error flag) before the next file is taken; its start
            // texts show now if every earlier file is reported.
            reportReady();
        }
        if (group != Pages)
            reportAll();
    }

    // Every file, sent or skipped, yields one result: waiting for them all,
    // rather than for the connections to be idle, leaves none that ended just
    // now to a later collect().
    void reportAll()
    {
        while (!m_unreported.empty())
            collectResults();
    }

    void collectResults()
    {
        for (const FtpConnectionSet::Sent& sent : m_connections->collect())
            m_results.insert(sent.index, FileResult { false, sent.error });
        reportReady();
    }

    // A file's start texts wait until every earlier file is reported, so
    // that a file that began early, on a connection left free, shows them
    // where one connection would: after the earlier files' results.
    void reportReady()
    {
        while (!m_unreported.empty()) {
            Unreported& next = m_unreported.front();
            if (next.startTextsDue) {
                showStartTexts(next);
                next.startTextsDue = false;
            }
            if (!m_results.contains(m_reportedSeq))
                return;
            const Unreported file = next;
            m_unreported.pop_front();
            report(file.group, file.name, m_results.take(m_reportedSeq++));
        }
    }

    bool pageUnreported(const QString& name) const
    {
        for (const Unreported& file : m_unreported)
            if (file.group == Pages && file.name == name)
                return true;
        return false;
    }

    // Steps 1 to 5 of the per-file rule, the texts left to reportReady();
    // false when nothing is to be sent (skipped, or there already: then in results).
    bool startFile(Unreported& file, int seq)
    {
        const Group group = file.group;
        if (programEnding()) {
            if (group == Pages)
                m_stop = true;
            m_results.insert(seq, FileResult { true, {} });
            return false;
        }
        if (group != Pages && m_error) {
            m_stop = true;
            m_results.insert(seq, FileResult { true, {} });
            return false;
        }
        processMessages();
        file.startTextsDue = true;
        if (group == Images && sentWithThePages(file.name)) {
            m_results.insert(seq, FileResult { false, {} });
            return false;
        }
        return true;
    }

    void showStartTexts(const Unreported& file)
    {
        if (m_sink.windowIsNormal()) {
            QString text = QStringLiteral("File ") + QString::number(file.place) + QStringLiteral(" of ")
                + QString::number(file.groupSize) + QStringLiteral(" files uploaded");
            if (file.group == Pages && m_attempt > 1)
                text += QStringLiteral(" (retry ") + QString::number(m_attempt) + QLatin1Char(')');
            m_sink.setPanelText(StatusSink::ProgressPanel, text);
        }
        m_sink.setTrayHint(QStringLiteral("Vellora for Outlook, Uploading : ") + file.name);
    }

    // The images are staged beside the pages, so the page group sent them
    // already; the same bytes need not go to the same folder again.
    bool sentWithThePages(const QString& image) const
    {
        if (!m_pagesSent.contains(image))
            return false;
        QFile staged(AddTrailingBackslash(m_s.stagingFolder) + image);
        QFile own(AddTrailingBackslash(m_s.programDir) + image);
        if (!staged.open(QIODevice::ReadOnly) || !own.open(QIODevice::ReadOnly) || staged.size() != own.size())
            return false;
        return staged.readAll() == own.readAll();
    }

    // Step 6's outcome for one file, in the listing's order.
    void report(Group group, const QString& name, const FileResult& result)
    {
        if (result.skipped)
            return;
        // A page may end while a later group runs: its lines name the page step.
        const int step = StepMarker;
        markStep(stepOf(group));
        reportResult(group, name, result);
        StepMarker = step;
    }

    static PassStep stepOf(Group group)
    {
        switch (group) {
        case Pages:
            return PassStep::FtpPages;
        case Images:
            return PassStep::FtpImages;
        case SharedTemplates:
            return PassStep::FtpSharedTemplates;
        case UserTemplates:
            break;
        }
        return PassStep::FtpUserTemplates;
    }

    void reportResult(Group group, const QString& name, const FileResult& result)
    {
        const QString& error = result.error;
        if (error.isEmpty()) {
            ++m_sent;
            if (group != SharedTemplates)
                m_sentToUserFolder.insert(name);
            if (group == Pages)
                m_pagesSent.insert(name);
            return;
        }
        m_sink.setPanelText(StatusSink::StatePanel, QStringLiteral("Transmission failed"));
        if (group == Pages) {
            ++m_pageFailures;
            LogMessage(QStringLiteral("FTP.PutFile (") + name + QStringLiteral(") : ") + error, LogError);
        } else {
            m_error = true;
            LogMessage(error, LogError);
        }
        LogExceptionLocation();
    }

    // The user's folder ends holding exactly the new set, temporary names left
    // by a broken pass included. (In the shared folder, which other users'
    // passes write too, a broken pass's temporary name is taken over by the
    // next upload of the same file.) Only plain names are deleted, never one
    // that a server ignoring case or trailing blanks takes for a name of the
    // set, and at most kStaleDeletions in one pass; subfolders are left alone.
    // A failure here is logged and leaves every page whole.
    void removeStaleFiles()
    {
        QSet<QString> set;
        for (const QString& name : std::as_const(m_sentToUserFolder))
            set.insert(looseNameKey(name));
        const QString prefix = m_ftp.TemporaryPrefix();
        QStringList stale;
        for (const QString& name : std::as_const(m_old.files)) {
            const bool replaced = set.contains(looseNameKey(name));
            // A temporary name of a file sent now was renamed away already.
            const bool renamedAway = name.startsWith(prefix) && set.contains(looseNameKey(name.mid(prefix.size())));
            if (!replaced && !renamedAway)
                stale.append(name);
        }
        qsizetype left = qMax<qsizetype>(0, stale.size() - kStaleDeletions);
        stale.resize(qMin<qsizetype>(stale.size(), kStaleDeletions));
        FtpClient::Deletion deletion;
        try {
            m_ftp.setCheckedFolders(m_ftp.LocalDir(), m_ftp.absoluteFolder(m_userFolder));
            deletion = m_ftp.DeleteRemoteNames(stale);
        } catch (const std::exception& e) {
            LogMessage(errorText(e), LogError);
            LogExceptionLocation();
            return;
        }
        QStringList shown;
        for (const QByteArray& name : std::as_const(m_old.others))
            shown.append(shownName(name));
        for (const QString& name : std::as_const(deletion.refused))
            shown.append(shownName(name.toUtf8()));
        if (!shown.isEmpty())
            LogMessage(QStringLiteral("Error deleting ") + shown.join(QStringLiteral(", ")), LogWarning);
        // Those a lost connection or the pass's time left untried are counted, not named.
        left += deletion.untried;
        if (left > 0)
            LogMessage(QString::number(left) + QStringLiteral(" files no longer part of the set left in ")
                    + m_userFolder + QStringLiteral(" for the next pass"),
                LogWarning);
    }

    // Step 20, whatever happened before.
    void close(bool done)
    {
        m_sink.setTrayHint(QStringLiteral("Vellora for Outlook ") + m_s.versionText);
        markStep(PassStep::FtpDisconnect);
        if (m_connections)
            m_connections->close();
        m_connections.reset();
        try {
            m_ftp.Disconnect();
        } catch (const std::exception&) {
            LogExceptionLocation();
        }
        if (done && m_sink.windowIsNormal()) {
            // A pass with files left behind is not a success, whatever step it reached.
            if (m_sent == m_listed)
                m_sink.setPanelText(StatusSink::StatePanel,
                    m_s.webAddress.isEmpty() ? QStringLiteral("Upload successful")
                                             : QStringLiteral("Upload successful: ") + webAddressShown());
            else
                m_sink.setPanelText(StatusSink::StatePanel,
                    QStringLiteral("Upload incomplete: ") + QString::number(m_listed - m_sent) + QStringLiteral(" of ")
                        + QString::number(m_listed) + QStringLiteral(" files not sent"));
        }
        if (m_sink.windowIsNormal())
            m_sink.setPanelText(StatusSink::ProgressPanel, QString());
    }

    bool programEnding() const { return m_hooks.programEnding && m_hooks.programEnding(); }

    // The pages' web address as the status bar names it: a login written into it is left out.
    QString webAddressShown() const
    {
        const QUrl url = webAddressUrl(m_s.webAddress);
        return url.isValid() ? url.toDisplayString(QUrl::RemoveUserInfo) : m_s.webAddress;
    }

    FtpClient& m_ftp;
    const FtpUploadSettings& m_s;
    StatusSink& m_sink;
    const FtpUploadHooks& m_hooks;
    const QString m_userFolder;
    const QString m_sharedFolder;
    int m_attempt = 0;
    bool m_done = false;
    bool m_stop = false;
    bool m_error = false;
    int m_pageFailures = 0;
    int m_listed = 0;
    int m_sent = 0;
    FtpClient::RemoteNames m_old;
    QSet<QString> m_sentToUserFolder;
    QSet<QString> m_pagesSent;
    std::unique_ptr<FtpConnectionSet> m_connections;
    std::deque<Unreported> m_unreported;
    QMap<int, FileResult> m_results;
    int m_reportedSeq = 0;
    int m_startedSeq = 0;
};

} // namespace

QString remoteSharedFolder(const QString& uploadDir)
{
    return EnsureTrailingSlash(uploadDir) + QStringLiteral("zun/");
}

QString remoteUserFolder(const QString& uploadDir, const QString& initials)
{
    return remoteSharedFolder(uploadDir) + initials + QLatin1Char('/');
}

FtpUploadOutcome UploadByFtp(
    FtpClient& ftp, const FtpUploadSettings& settings, StatusSink& sink, const FtpUploadHooks& hooks)
{
    return FtpUploadRun(ftp, settings, sink, hooks).run();
}
