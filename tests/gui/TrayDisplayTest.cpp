/*
 * Starts a private X server and a tray host, runs the tray scenario there in a child process and
 * judges it by exit code and output. The server comes first, because the number it reports is the
 * display for both the tray host and the child. The TrayDisplay must outlive the child, since its
 * destructor stops both processes. Without the tools or a notification area the test is skipped.
 */
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "QtPrinters.h"
#include "TrayTestSupport.h"

// A display of its own with a notification area: Xvfb on a free display number,
// trayer as the tray host, and a child run of this binary on that display.
namespace {

class TrayDisplay {
public:
    ~TrayDisplay()
    {
        // The tray host goes first, being a client of the server. A process that never started is
        // passed over, so start() may give up at any step.
        for (QProcess* p : { &m_trayer, &m_server }) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000)) {
                    p->kill();
                    p->waitForFinished();
                }
            }
        }
    }

    // Empty on success, else why there is none.
    QString start()
    {
        // xdotool is not run here; the child's scenario clicks with it.
        for (const char* tool : { "Xvfb", "trayer", "xdotool" })
            if (QStandardPaths::findExecutable(tool).isEmpty())
                return QString("%1 is not installed").arg(tool);
        // -displayfd: the server takes the first free number and says which.
        m_server.start("Xvfb", { "-displayfd", "1", "-screen", "0", "640x400x24", "-nolisten", "tcp", "-ac" });
        if (!m_server.waitForStarted(5000))
            return "Xvfb did not start";
        QByteArray number;
        QElapsedTimer t;
        t.start();
        // The number may arrive in pieces, and only the newline shows it is complete: "1" could be
        // the start of "12".
        while (!number.contains('\n') && t.elapsed() < 10000) {
            m_server.waitForReadyRead(200);
            number += m_server.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return "Xvfb named no display";
        m_display = ":" + QString::fromLatin1(number.trimmed());

        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("DISPLAY", m_display);
        m_trayer.setProcessEnvironment(e);
        m_trayer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_trayer.start("trayer",
            { "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24", "--transparent", "false",
                "--tint", "0xdddddd", "--SetDockType", "true" });
        // Started does not mean ready: the child itself waits for the notification area to appear.
        if (!m_trayer.waitForStarted(5000))
            return "trayer did not start";
        return {};
    }
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QProcess m_trayer;
    QString m_display;
};

} // namespace

TEST(TrayDisplayTest, HideAndRestoreThroughTheTray)
{
    TrayDisplay display;
    const QString why = display.start();
    if (!why.isEmpty())
        GTEST_SKIP() << "no display with a tray: " << why.toStdString();
    // The icon can only dock through Qt's X11 platform, xcb.
    std::vector<std::pair<QString, QString>> env { { "DISPLAY", display.display() }, { "QT_QPA_PLATFORM", "xcb" } };
    const ChildResult child = runTrayChild("tray", env);
    if (child.output.contains("NO TRAY"))
        GTEST_SKIP() << "trayer gave the display no notification area";
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    // A run that skipped its test or matched none also exits with 0, so the passed count is
    // checked too.
    EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}
