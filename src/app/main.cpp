#include "app/MainFormSetup.h"
#include "app/ProcessSetup.h"
#include "app/TZUNMainForm.h"
#include "platform/QtDialogs.h"
#include "settings/TForm1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    prepareProcess();

    // The profile selection dialog exists before start-up may need it, and is reused.
    TForm1 Form1;
    setProfileChooser([&Form1](const QStringList& profiles) { return Form1.choose(profiles); });

    // The single-instance guard acts here, before the window is built (tray and single instance).
    TZUNMainForm form(MainFormSetup::fromProcess());
    form.FormCreate();
    if (form.ended())
        return 0; // attaching to Outlook failed and the user was told
    form.show();
    return app.exec();
}
