#include "desktop/ShellShortcut.h"

#include "base/fs/XdgFolders.h"
#include "desktop/DesktopEntry.h"

#include <QFileInfo>
#include <QProcess>

void CreateShellShortcut(const QString& name, const QString& target, const QString& arguments, bool onDesktop,
    bool inProgramsMenu, bool inStartMenu, const QString& subFolder, const QString& workingFolder)
{
    Q_UNUSED(inStartMenu);

    DesktopEntry entry;
    entry.name = name;
    entry.program = target;
    entry.arguments = QProcess::splitCommand(arguments);
    entry.workingFolder = workingFolder.isEmpty() ? QFileInfo(target).absolutePath() : workingFolder;
    const QByteArray text = entry.text();
    const QString fileName = QLatin1Char('/') + name + QStringLiteral(".desktop");
    // Desktops start only launchers marked executable from the desktop folder.
    const QFileDevice::Permissions launcher = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

    if (onDesktop) {
        const QString desktop = xdgDesktopFolder();
        if (!desktop.isEmpty())
            writeFileAtomically(desktop + fileName, text, launcher);
    }
    if (inProgramsMenu) {
        QString folder = xdgDataHome() + QStringLiteral("/applications");
        if (!subFolder.isEmpty())
            folder += QLatin1Char('/') + subFolder;
        writeFileAtomically(folder + fileName, text, launcher);
    }
}
