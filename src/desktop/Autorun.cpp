#include "desktop/Autorun.h"

#include "base/Error.h"
#include "base/fs/XdgFolders.h"
#include "desktop/DesktopEntry.h"

#include <QFile>

QString autorunEntryPath()
{
    return xdgConfigHome() + QStringLiteral("/autostart/") + QLatin1String(kAutorunValueName)
        + QStringLiteral(".desktop");
}

QByteArray autorunEntryText(const QString& executablePath)
{
    DesktopEntry entry;
    entry.name = QStringLiteral("Vellora for Outlook");
    entry.program = executablePath;
    entry.arguments = { QStringLiteral("/Minimize") };
    return entry.text();
}

void setAutorun(bool enabled, const QString& executablePath)
{
    const QString path = autorunEntryPath();
    if (!enabled) {
        QFile::remove(path);
        return;
    }
    if (!writeFileAtomically(path, autorunEntryText(executablePath)))
        throw Error(QStringLiteral("Failed to set data for '%1'").arg(QLatin1String(kAutorunValueName)));
}

bool isAutorunEnabled(const QString& executablePath)
{
    QFile file(autorunEntryPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray expected = autorunEntryText(executablePath);
    return file.read(expected.size() + 1) == expected;
}
