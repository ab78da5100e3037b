// Passes in the window, recorded: every status and tray text in the order the
// window is given them, the log's lines, the box shown, the tab and field made
// active, and each staged file's size and digest. The record was made by the
// window as it ran its steps itself, before the pass became an object of its
// own; the window must still give it line for line.
// VELLORA_RECORD_WINDOW_PASS=<file> writes the record instead of comparing.
#include <QCryptographicHash>
#include <QTabWidget>
#include <QToolButton>

#include "PublishFixture.h"
#include "QtPrinters.h"
#include "settings/ProgramValues.h"

using namespace publishtest;

namespace {

class RecordingForm : public TZUNMainForm {
public:
    using TZUNMainForm::TZUNMainForm;
    void setPanelText(int panel, const QString& text) override
    {
        lines.append(QStringLiteral("panel %1: %2").arg(panel).arg(text));
        TZUNMainForm::setPanelText(panel, text);
    }
    void setTrayHint(const QString& text) override
    {
        lines.append(QStringLiteral("tray: ") + text);
        TZUNMainForm::setTrayHint(text);
    }
    QStringList lines;
};

class WindowPassRecord : public PublishFixture {
protected:
    // The record was made in a process of its own, where nothing had set the
    // version the pages and the tray name yet.
    void SetUp() override
    {
        PublishFixture::SetUp();
        versionBefore = VersionText;
        VersionText.clear();
    }
    void TearDown() override
    {
        PublishFixture::TearDown();
        VersionText = versionBefore;
    }
    QString versionBefore;

    RecordingForm& recordingForm()
    {
        form = std::make_unique<RecordingForm>(setup());
        form->FormCreate();
        scripted.clear();
        TZUNMainForm& f = *form;
        QFile::remove(LogFile);
        f.edInitials->setText("ab");
        f.WebPassword->setText("pw");
        f.DayDuration->setValue(3);
        f.Upload->setChecked(false);
        f.UploadIntranet->setChecked(false);
        f.cbSecureConnection->setCurrentIndex(0);
        f.seConnections->setValue(1);
        // The classic pages, which the record holds; the modern ones have tests of their own.
        f.PageStyle->setCurrentIndex(0);
        auto& recording = static_cast<RecordingForm&>(f);
        recording.lines.clear();
        return recording;
    }

    // One pass's record, with the temporary folder and the server's port named as such.
    QStringList recordOf(const QString& name, RecordingForm& f, const FtpTestServer& server)
    {
        QStringList record { "== " + name };
        record += f.lines;
        f.lines.clear();
        for (const QString& line : QString::fromLocal8Bit(readFile(LogFile)).split("\r\n", Qt::SkipEmptyParts))
            record.append("log: " + line);
        QFile::remove(LogFile);
        for (const auto& shown : scripted.shown())
            record.append("box: " + QString(shown.text).replace('\r', '|'));
        scripted.clear();
        record.append("tab: " + f.PageControl->currentWidget()->objectName());
        record.append("focus: " + (f.focusWidget() ? f.focusWidget()->objectName() : QString()));
        for (const QString& file : filesIn(staging())) {
            const QByteArray bytes = readFile(staging() + file);
            record.append(
                QStringLiteral("staged: %1 %2 %3")
                    .arg(file)
                    .arg(bytes.size())
                    .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex())));
        }
        for (QString& line : record) {
            line.replace(dir.path(), "<temp>");
            line.replace(":" + QString::number(server.port()), ":<port>");
            line.replace(" " + QString::number(server.port()), " <port>");
        }
        return record;
    }
};

} // namespace

TEST_F(WindowPassRecord, TheWindowGivesTheRecordedPassesLineForLine)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    QStringList record;

    RecordingForm& f = recordingForm();
    useFtp(f, server);
    f.UploadPreview->setChecked(true);
    f.SpeedButtonPublishFTP->click();
    record += recordOf("an FTP upload", f, server);

    useFileServer(f, path("fileserver"));
    f.Upload->setChecked(false);
    f.SpeedButtonPublishFTP->click();
    record += recordOf("a file-server copy", f, server);

    f.PageControl->setCurrentIndex(0);
    f.Upload->setChecked(true);
    f.edPassword->setText("Password");
    f.SpeedButtonPublishFTP->click();
    record += recordOf("the FTP password still its placeholder", f, server);

    f.edPassword->setText("wrong");
    f.SpeedButtonPublishFTP->click();
    record += recordOf("a refused login", f, server);

    const QString recordFile = QStringLiteral(VELLORA_SOURCE_DIR "/tests/fixtures/window-pass/recorded.txt");
    if (qEnvironmentVariableIsSet("VELLORA_RECORD_WINDOW_PASS")) {
        writeFile(qEnvironmentVariable("VELLORA_RECORD_WINDOW_PASS"), (record.join('\n') + '\n').toUtf8());
        return;
    }
    const QStringList recorded = QString::fromUtf8(readFile(recordFile)).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(recorded.isEmpty()) << recordFile.toStdString();
    for (qsizetype i = 0; i < std::max(recorded.size(), record.size()); ++i)
        EXPECT_EQ(record.value(i), recorded.value(i)) << "line " << i + 1;
}
