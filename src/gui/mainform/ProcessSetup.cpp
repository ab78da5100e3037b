#include "gui/mainform/ProcessSetup.h"

#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/Log.h"
#include "base/fs/AppLocations.h"
#include "base/text/FormatSettings.h"
#include "gui/dialogs/DesktopBrowserLauncher.h"
#include "gui/dialogs/QtDialogs.h"
#include "sources/DesktopCalendars.h"

#include <QCoreApplication>

QString prepareProcess()
{
    // The widget-free layers below ask through interfaces; here they get the real boxes and browser.
    static QtDialogs qtDialogs;
    static DesktopBrowserLauncher desktopBrowser;
    setDefaultDialogs(&qtDialogs);
    setDefaultBrowserLauncher(&desktopBrowser);
    QString logProblem;
    try {
        const QString dir = QCoreApplication::applicationDirPath();
        LogFile = dir.isEmpty() ? QString() : logFilePath(dir + QLatin1Char('/'));
        LogEnabled = true;
        logProblem = prepareLog();
        FormatSettings settings = formatSettingsFromLocale(QLocale::system());
        settings.shortDateFormat = widenShortDateYear(settings.shortDateFormat);
        processFormatSettings() = settings;
        // The desktop's calendars come with their own package; without it there is no such choice.
        if (!dir.isEmpty())
            loadDesktopCalendarsPlugin(dir + QStringLiteral("/plugins/"));
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Application Initialization Exception: ") + errorText(e), LogInfo);
        dialogs().showMessage(QStringLiteral("RodEdav Initialization Exception: ") + errorText(e));
    }
    return logProblem;
}
