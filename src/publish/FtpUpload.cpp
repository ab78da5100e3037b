#include "publish/FtpUpload.h"

#include "platform/BrowserLauncher.h"
#include "platform/Error.h"
#include "platform/FolderPath.h"
#include "platform/FtpClient.h"
#include "platform/Log.h"
#include "platform/StatusSink.h"
#include "publish/PassStep.h"

namespace {

constexpr int kAttempts = 3;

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
            if (!attempt()) {
                outcome.end = FtpUploadOutcome::End::ConnectFailed;
                return outcome;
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
                connected = m_ftp.Connect();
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
        try {
            m_ftp.setRemoteDir(m_userFolder);
            m_ftp.DeleteRemoteFiles(QStringLiteral("*.*"));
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
        if (failed && m_attempt < kAttempts && !programEnding()) {
            // Made again on a new connection; no preview, not done. The stop
            // flag stood only for the error flag here.
            m_stop = false;
            return;
        }
        if (m_s.uploadPreview && !m_stop)
            GoToWeb(webAddressUrl(m_s.hostName + QStringLiteral("/zun")));
        m_done = true;
    }

    // The per-file rule for one group's listing.
    void sendFiles(Group group, const QStringList& names)
    {
        const int n = int(names.size());
        m_listed += n;
        for (int i = 1; i <= n; ++i) {
            const QString& name = names[i - 1];
            if (programEnding()) {
                if (group == Pages)
                    m_stop = true;
                continue;
            }
            if (group != Pages && m_error) {
                m_stop = true;
                continue;
            }
            processMessages();
            if (m_sink.windowIsNormal()) {
                QString text = QStringLiteral("File ") + QString::number(i) + QStringLiteral(" of ")
                    + QString::number(n) + QStringLiteral(" files uploaded");
                if (group == Pages && m_attempt > 1)
                    text += QStringLiteral(" (retry ") + QString::number(m_attempt) + QLatin1Char(')');
                m_sink.setPanelText(StatusSink::ProgressPanel, text);
            }
            m_sink.setTrayHint(QStringLiteral("Vellora for Outlook, Uploading : ") + name);
            try {
                m_ftp.PutFile(name);
                ++m_sent;
            } catch (const std::exception& e) {
                m_sink.setPanelText(StatusSink::StatePanel, QStringLiteral("Transmission failed"));
                if (group == Pages) {
                    ++m_pageFailures;
                    LogMessage(
                        QStringLiteral("FTP.PutFile (") + name + QStringLiteral(") : ") + errorText(e), LogError);
                } else {
                    m_error = true;
                    LogMessage(errorText(e), LogError);
                }
                LogExceptionLocation();
            }
        }
    }

    // Step 20, whatever happened before.
    void close(bool done)
    {
        m_sink.setTrayHint(QStringLiteral("Vellora for Outlook ") + m_s.versionText);
        markStep(PassStep::FtpDisconnect);
        try {
            m_ftp.Disconnect();
        } catch (const std::exception&) {
            LogExceptionLocation();
        }
        if (done && m_sink.windowIsNormal()) {
            // A pass with files left behind is not a success, whatever step it reached.
            if (m_sent == m_listed)
                m_sink.setPanelText(StatusSink::StatePanel, QStringLiteral("Upload successful"));
            else
                m_sink.setPanelText(StatusSink::StatePanel,
                    QStringLiteral("Upload incomplete: ") + QString::number(m_listed - m_sent) + QStringLiteral(" of ")
                        + QString::number(m_listed) + QStringLiteral(" files not sent"));
        }
        if (m_sink.windowIsNormal())
            m_sink.setPanelText(StatusSink::ProgressPanel, QString());
    }

    bool programEnding() const { return m_hooks.programEnding && m_hooks.programEnding(); }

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
