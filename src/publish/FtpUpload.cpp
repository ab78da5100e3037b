#include "publish/FtpUpload.h"

#include "platform/BrowserLauncher.h"
#include "platform/Error.h"
#include "platform/FolderPath.h"
#include "platform/FtpClient.h"
#include "platform/Log.h"
#include "platform/StatusSink.h"
#include "publish/FtpConnectionSet.h"
#include "publish/PassStep.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QThread>

#include <memory>

namespace {

constexpr int kAttempts = 3;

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
        m_ftp.setConnectTimeout(m_s.replyTimeoutMilliseconds);
        m_ftp.setRetryWait(m_s.retryWaitMilliseconds);
        m_ftp.setDeadline(QDeadlineTimer(m_s.passLimitMilliseconds));
    }

    void waitBeforeRetry()
    {
        QElapsedTimer waited;
        waited.start();
        while (!waited.hasExpired(m_s.retryWaitMilliseconds) && !m_ftp.DeadlineExpired() && !programEnding()) {
            processMessages();
            QThread::msleep(10);
        }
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
            prepareUserFolder();
            m_connections = std::make_unique<FtpConnectionSet>(m_ftp);
            if (!m_error)
                m_connections->open(m_s.connections);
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
        m_ftp.MakeRemotePath(m_sharedFolder + m_s.initials);
        m_oldNames.clear();
        m_sentToUserFolder.clear();
        try {
            // What is there now; whatever of it the new set does not replace
            // goes once the set is up.
            m_ftp.setRemoteDir(m_userFolder);
            m_oldNames = m_ftp.ListRemoteNames();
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
    }

    void sendGroups()
    {
        markStep(PassStep::FtpPages);
        // With the error flag set a group sends nothing, so its folder change
        // is left out: a connection lost on the way must not turn into an error
        // that ends the pass before the attempt can be made again.
        if (!m_error)
            m_ftp.setRemoteDir(m_userFolder);
        const QStringList pages = m_hooks.listFiles(m_s.stagingFolder, QStringLiteral("*.*"));
        if (m_error)
            m_listed += int(pages.size());
        else
            sendFiles(Pages, pages);

        markStep(PassStep::FtpImages);
        if (!m_stop) {
            const QStringList images = m_hooks.listFiles(m_s.programDir, QStringLiteral("*.gif"));
            m_ftp.setLocalDir(m_s.programDir);
            sendFiles(Images, images);

            markStep(PassStep::FtpSharedTemplates);
            if (!m_error)
                m_ftp.setRemoteDir(m_sharedFolder);
            m_ftp.setLocalDir(m_s.programDir + QStringLiteral("zun/"));
            sendFiles(
                SharedTemplates, m_hooks.listFiles(m_s.programDir + QStringLiteral("zun/"), QStringLiteral("*.*")));

            markStep(PassStep::FtpUserTemplates);
            if (!m_error)
                m_ftp.setRemoteDir(m_userFolder);
            m_ftp.setLocalDir(m_s.programDir + QStringLiteral("zunlocal/"));
            sendFiles(
                UserTemplates, m_hooks.listFiles(m_s.programDir + QStringLiteral("zunlocal/"), QStringLiteral("*.*")));
        }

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
    void sendFiles(Group group, const QStringList& names)
    {
        const int n = int(names.size());
        m_listed += n;
        const QList<FtpClient*> clients = m_connections->forFiles();
        QHash<FtpClient*, int> sending; // connection -> index of its file
        QMap<int, FileResult> results; // by index in the listing
        int next = 0;
        int reported = 0;
        // Reported as soon as every earlier file is, so that a failure is
        // known (the error flag) before the next file is taken.
        const auto reportReady = [&] {
            for (; reported < next && results.contains(reported); ++reported)
                report(group, names[reported], results.take(reported));
        };
        for (;;) {
            for (FtpClient* client : clients) {
                while (next < n && !sending.contains(client) && usable(*client, clients)) {
                    const int i = next++;
                    if (startFile(group, i + 1, n, names[i], *client, results))
                        sending.insert(client, i);
                    reportReady();
                }
            }
            if (sending.isEmpty())
                return; // every file taken, and reported
            FtpClient::RunTransfers(sending.keys());
            for (auto it = sending.begin(); it != sending.end();) {
                if (it.key()->TransferRunning()) {
                    ++it;
                    continue;
                }
                results.insert(it.value(), FileResult { false, finishFile(*it.key()) });
                it = sending.erase(it);
            }
            reportReady();
        }
    }

    // A connection that was lost takes no more files while another one is up.
    static bool usable(const FtpClient& client, const QList<FtpClient*>& clients)
    {
        if (client.Connected())
            return true;
        for (const FtpClient* other : clients)
            if (other->Connected())
                return false;
        return true;
    }

    // Steps 1 to 5 of the per-file rule and the start of step 6; false when
    // nothing is being sent (skipped, or failed at once: then in results).
    bool startFile(Group group, int i, int n, const QString& name, FtpClient& client, QMap<int, FileResult>& results)
    {
        if (programEnding()) {
            if (group == Pages)
                m_stop = true;
            results.insert(i - 1, FileResult { true, {} });
            return false;
        }
        if (group != Pages && m_error) {
            m_stop = true;
            results.insert(i - 1, FileResult { true, {} });
            return false;
        }
        processMessages();
        if (m_sink.windowIsNormal()) {
            QString text = QStringLiteral("File ") + QString::number(i) + QStringLiteral(" of ") + QString::number(n)
                + QStringLiteral(" files uploaded");
            if (group == Pages && m_attempt > 1)
                text += QStringLiteral(" (retry ") + QString::number(m_attempt) + QLatin1Char(')');
            m_sink.setPanelText(StatusSink::ProgressPanel, text);
        }
        m_sink.setTrayHint(QStringLiteral("Vellora for Outlook, Uploading : ") + name);
        try {
            client.StartPutFile(name);
        } catch (const std::exception& e) {
            results.insert(i - 1, FileResult { false, failureText(e) });
            return false;
        }
        if (client.TransferRunning())
            return true;
        results.insert(i - 1, FileResult { false, finishFile(client) });
        return false;
    }

    static QString failureText(const std::exception& e)
    {
        const QString text = errorText(e);
        return text.isEmpty() ? QStringLiteral("?") : text;
    }

    static QString finishFile(FtpClient& client)
    {
        try {
            client.FinishPutFile();
            return QString();
        } catch (const std::exception& e) {
            return failureText(e);
        }
    }

    // Step 6's outcome for one file, in the listing's order.
    void report(Group group, const QString& name, const FileResult& result)
    {
        if (result.skipped)
            return;
        const QString& error = result.error;
        if (error.isEmpty()) {
            ++m_sent;
            if (group != SharedTemplates)
                m_sentToUserFolder.insert(name);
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
    // next upload of the same file.) A failure here is logged and leaves
    // every page whole.
    void removeStaleFiles()
    {
        try {
            QStringList stale;
            for (const QString& name : std::as_const(m_oldNames)) {
                const bool replaced = m_sentToUserFolder.contains(name);
                // A temporary name of a file sent now was renamed away already.
                const bool renamedAway = name.startsWith(FtpClient::temporaryName(QString()))
                    && m_sentToUserFolder.contains(name.mid(FtpClient::temporaryName(QString()).size()));
                if (!replaced && !renamedAway)
                    stale.append(name);
            }
            m_ftp.setRemoteDir(m_userFolder);
            m_ftp.DeleteRemoteNames(stale);
        } catch (const std::exception& e) {
            LogMessage(errorText(e), LogError);
            LogExceptionLocation();
        }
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
    QStringList m_oldNames;
    QSet<QString> m_sentToUserFolder;
    std::unique_ptr<FtpConnectionSet> m_connections;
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
