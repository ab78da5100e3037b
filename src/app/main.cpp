#include "app/MainFormSetup.h"
#include "app/ProcessSetup.h"
#include "app/QtDialogs.h"
#include "app/TForm1.h"
#include "app/TZUNMainForm.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Window and launcher match: the desktop entry is named after the application id.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELLORA_APP_ID));
    // The window lives in the tray: closing the last visible window (a box shown
    // while it is hidden) must not end the program; only the real close does.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString logProblem = prepareProcess();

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

    // The profile selection dialog exists before start-up may need it, and is reused.
    TForm1 Form1;
    setProfileChooser([&Form1](const QStringList& profiles) { return Form1.choose(profiles); });

    TZUNMainForm form(MainFormSetup::fromProcess());
    QObject::connect(&guard, &SingleInstanceGuard::instanceStarted, &form, &TZUNMainForm::OneInstance1InstanceStarted);
    QObject::connect(&form, &TZUNMainForm::closedForReal, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form.FormCreate();
    if (form.ended())
        return 0; // attaching to Outlook failed and the user was told
    // From here on kill, Ctrl+C or a closed terminal end the program as File >
    // Exit does: the profile is saved, and the single-instance files go with the
    // guard. Before, there is nothing of the user's to save yet.
    std::unique_ptr<TerminationSignals> endSignals;
    try {
        endSignals = std::make_unique<TerminationSignals>();
        QObject::connect(endSignals.get(), &TerminationSignals::arrived, &form, [&form] {
            if (!form.ended())
                form.Exit1Click();
        });
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Signals not handled: ") + errorText(e), LogError);
    }
    form.show();
    return app.exec();
}
