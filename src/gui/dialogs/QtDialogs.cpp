#include "gui/dialogs/QtDialogs.h"

#include "desktop/TerminationSignals.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace {

ProfileChooser& installedChooser()
{
    static ProfileChooser chooser;
    return chooser;
}

QString applicationTitle()
{
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Vellora for Outlook") : name;
}

DialogAnswer toAnswer(int button)
{
    switch (button) {
    case QMessageBox::Retry:
        return DialogAnswer::Retry;
    case QMessageBox::Ignore:
        return DialogAnswer::Ignore;
    case QMessageBox::Abort:
        return DialogAnswer::Abort;
    case QMessageBox::Ok:
        return DialogAnswer::Ok;
    default:
        return DialogAnswer::Cancel;
    }
}

// Once a signal has come the program is ending: no box is shown any more, and
// a question gets the answer that stops what it asks about (Cancel, Abort for
// the abort box), a chooser none.
bool ending()
{
    return TerminationSignals::received();
}

// Runs the box; with VELLORA_TEST_HOOKS it says on stderr once the box is up,
// so that a test driving the real program knows when to act on it.
int execBox(QMessageBox& box, QMessageBox::StandardButton closed = QMessageBox::Cancel)
{
    if (ending())
        return closed;
    if (qEnvironmentVariableIsSet("VELLORA_TEST_HOOKS")) {
        const QString text = box.text();
        QTimer::singleShot(0, &box, [text] {
            std::fprintf(stderr, "test hook: box shown: %s\n", text.toLocal8Bit().constData());
            std::fflush(stderr);
        });
    }
    return box.exec();
}

} // namespace

void QtDialogs::showMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
    execBox(box);
}

DialogAnswer QtDialogs::askCancelRetryIgnore(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption.isEmpty() ? applicationTitle() : caption, text,
        QMessageBox::Cancel | QMessageBox::Retry | QMessageBox::Ignore, QApplication::activeWindow());
    return toAnswer(execBox(box));
}

DialogAnswer QtDialogs::askAbortRetryIgnore(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption.isEmpty() ? applicationTitle() : caption, text,
        QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QApplication::activeWindow());
    return toAnswer(execBox(box, QMessageBox::Abort));
}

DialogAnswer QtDialogs::askOkCancel(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption.isEmpty() ? applicationTitle() : caption, text,
        QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Cancel);
    return toAnswer(execBox(box));
}

QString QtDialogs::chooseFolder(const QString& caption, const QString& startFolder)
{
    if (ending())
        return QString();
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, startFolder);
}

QString QtDialogs::chooseFile(const QString& caption, const QString& start, const QString& filter)
{
    if (ending())
        return QString();
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, start, filter);
}

QString QtDialogs::chooseProfile(const QStringList& profiles)
{
    const ProfileChooser& chooser = installedChooser();
    return chooser && !ending() ? chooser(profiles) : QString();
}

void setProfileChooser(ProfileChooser chooser)
{
    installedChooser() = std::move(chooser);
}
