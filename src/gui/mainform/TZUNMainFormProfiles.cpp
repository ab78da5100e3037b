// The window's side of the profile store, start at log-on and the shortcuts.
#include "gui/mainform/TZUNMainForm.h"

#include "desktop/Autorun.h"
#include "desktop/ShellShortcut.h"
#include "gui/profile/ProfileBindings.h"
#include "settings/Profile.h"
#include "settings/ProfileStore.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace {

// The window's executable as it lies in the program folder.
QString executableOf(const MainFormSetup& setup)
{
    if (!setup.windowProgram.isEmpty())
        return setup.windowProgram;
    return setup.programDir + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace

void TZUNMainForm::createShortcuts()
{
    const QString executable = executableOf(m_setup);
    CreateShellShortcut(QStringLiteral("Vellora for Outlook"), executable, QString(), true, true, false,
        QStringLiteral("Brambleton"), QFileInfo(executable).absolutePath());
}

void TZUNMainForm::loadLastProfile()
{
    // Whatever goes wrong here, start-up goes on with what the controls hold.
    try {
        if (const std::optional<QString> last = readLastProfile(localMachine()))
            LoadProfile(*last);
    } catch (const std::exception&) {
    }
}

void TZUNMainForm::LoadProfile(const QString& name)
{
    // True exactly while a load runs, however it ends.
    const QScopedValueRollback loading(FLoadingProfile, true);
    loadProfile(localMachine(), name, profileValuesToRead(),
        ProfileLoadTarget {
            .setInitials = [this](const QString& initials) { edInitials->setText(initials); },
            .applyValues = [this](const std::vector<ProfileValue>& values) { showProfileValues(*this, values); },
        });
}

void TZUNMainForm::SaveProfile()
{
    const std::vector<ProfileValue> values = controlValues(*this);
    saveProfile(localMachine(), edInitials->text(), profileValuesWritten(values), profileValuesLeftOut(values));
}

void TZUNMainForm::AutorunClick()
{
    setAutorun(Autorun->isChecked(), executableOf(m_setup));
}
