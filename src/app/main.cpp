#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/Log.h"
#include "base/fs/RuntimeFolder.h"
#include "desktop/SingleInstance.h"
#include "desktop/TerminationSignals.h"
#include "gui/dialogs/QtDialogs.h"
#include "gui/dialogs/TForm1.h"
#include "gui/mainform/ProcessSetup.h"
#include "gui/mainform/TZUNMainForm.h"
#include "settings/MainFormSetup.h"

#include <QApplication>
#include <QDialog>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char* const kUsage = "Usage: vellora [/Minimize | /ShortCut]\n"
                           "Publishes your calendar and contacts as linked web pages, on demand or every\n"
                           "few minutes, to an FTP server or a file-server folder. Only one copy runs per\n"
                           "user: a later start brings the running window forward.\n"
                           "\n"
                           "  /Minimize  start hidden in the notification area\n"
                           "  /ShortCut  create the desktop and menu launchers, then start normally\n"
                           "  --help     print this text and end\n"
                           "  --version  print the version and end\n"
                           "\n"
                           "vellora-publish runs one publish pass without a window (vellora-publish --help).\n";

// --help and --version are answered before Qt looks for a display, so that
// they work over ssh and in scripts. Only the first argument counts, as for
// the program's own arguments.
bool answeredFromCommandLine(int argc, char* argv[])
{
    if (argc < 2)
        return false;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("vellora %s\n", VELLORA_FILE_VERSION);
        return true;
    }
    return false;
}

// A box open when a signal comes (the first start's "Please type your initials",
// the profile chooser) is closed as if cancelled, so that its own loop ends and
// the program with it.
void closeOpenBoxes()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QDialog*>(widget);
        if (box && box->isVisible())
            box->reject();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    ensureRuntimeFolder();
    if (answeredFromCommandLine(argc, argv))
        return 0;
    QApplication app(argc, argv);
    // Window and launcher match: the desktop entry is named after the application id.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELLORA_APP_ID));
    // The window lives in the tray: closing the last visible window (a box shown
    // while it is hidden) must not end the program; only the real close does.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString logProblem = prepareProcess();

    // kill, Ctrl+C or a closed terminal end the program as File > Exit does,
    // whenever they come: an open box is closed, and once the window is made the
    // profile is saved; the single-instance files go with the guard. Before the
    // window is made there is nothing of the user's to save: start-up ends early.
    TZUNMainForm* made = nullptr;
    std::unique_ptr<TerminationSignals> endSignals;
    try {
        endSignals = std::make_unique<TerminationSignals>();
        QObject::connect(endSignals.get(), &TerminationSignals::arrived, &app, [&made] {
            closeOpenBoxes();
            if (made && !made->ended())
                made->Exit1Click();
        });
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Signals not handled: ") + errorText(e), LogError);
    }

    // Before any window: a later start hands its arguments to the running one and
    // ends without any of its start-up.
    SingleInstanceGuard guard;
    try {
        if (guard.start(QCoreApplication::arguments().mid(1)) == SingleInstanceGuard::StartResult::HandedOver)
            return 0;
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Single instance not available, running alone: ") + errorText(e), LogError);
    }

    if (!logProblem.isEmpty())
        dialogs().showMessage(logProblem);
    if (TerminationSignals::received())
        return 0;

    // The profile selection dialog exists before start-up may need it, and is reused.
    TForm1 Form1;
    setProfileChooser([&Form1](const QStringList& profiles) { return Form1.choose(profiles); });

    TZUNMainForm form(MainFormSetup::fromProcess());
    QObject::connect(&guard, &SingleInstanceGuard::instanceStarted, &form, &TZUNMainForm::OneInstance1InstanceStarted);
    QObject::connect(&form, &TZUNMainForm::closedForReal, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form.FormCreate();
    if (form.ended() || TerminationSignals::received())
        return 0; // attaching to Outlook failed and the user was told, or a signal came
    made = &form;
    form.show();
    // Showing the window may ask something first; a signal then ended it in that box.
    if (form.ended())
        return 0;
    return app.exec();
}
