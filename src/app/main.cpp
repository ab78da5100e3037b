#include "app/MainFormSetup.h"
#include "app/ProcessSetup.h"
#include "app/TZUNMainForm.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    prepareProcess();

    // The single-instance guard acts here, before the window is built (tray and single instance).
    TZUNMainForm form(MainFormSetup::fromProcess());
    form.FormCreate();
    if (form.ended())
        return 0; // attaching to Outlook failed and the user was told
    form.show();
    return app.exec();
}
