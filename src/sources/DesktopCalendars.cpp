/*
 * Keeps the one service pointer of the process, filled by loading the plugin or by setting it
 * directly.
 */
#include "sources/DesktopCalendars.h"

#include "base/Log.h"

#include <QFileInfo>
#include <QPluginLoader>

namespace {

// Gives a reference to the pointer itself, so callers can assign through it.
DesktopCalendarService*& current()
{
    static DesktopCalendarService* service = nullptr;
    return service;
}

} // namespace

bool loadDesktopCalendarsPlugin(const QString& folder)
{
    const QString file = folder + QLatin1String(kDesktopCalendarsPluginName);
    if (!QFileInfo::exists(file))
        return current() != nullptr;
    // Kept for the whole run: the service's libraries are never unloaded.
    static QPluginLoader* loader = nullptr;
    if (!loader)
        loader = new QPluginLoader(file);
    QObject* instance = loader->instance();
    auto* service = qobject_cast<DesktopCalendarService*>(instance);
    // A null instance means loading failed and the loader knows why; an instance that fails the
    // cast is some other plugin.
    if (!service) {
        LogMessage(
            QStringLiteral("The plugin %1 was not loaded: %2")
                .arg(
                    file, instance ? QStringLiteral("it is not the desktop calendars' plugin") : loader->errorString()),
            LogError);
        // A service set earlier stays in use after a failed load.
        return current() != nullptr;
    }
    current() = service;
    return true;
}

DesktopCalendarService* desktopCalendarService()
{
    return current();
}

void setDesktopCalendarService(DesktopCalendarService* service)
{
    current() = service;
}
