/*
 * Prepares the log before the regional formats, so that a failure in the formats can already be
 * logged; a standard exception ends the remaining steps, not the program.
 */
#include "app/ProcessSetup.h"

#include "app/Log.h"
#include "platform/AppLocations.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"

#include <QCoreApplication>

QString prepareProcess()
{
    QString logProblem;
    try {
        const QString dir = QCoreApplication::applicationDirPath();
        // Without the check, an empty directory would become "/", the file system's root.
        LogFile = dir.isEmpty() ? QString() : logFilePath(dir + QLatin1Char('/'));
        LogEnabled = true;
        logProblem = prepareLog();
        FormatSettings settings = formatSettingsFromLocale(QLocale::system());
        settings.shortDateFormat = widenShortDateYear(settings.shortDateFormat);
        processFormatSettings() = settings;
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Application Initialization Exception: ") + errorText(e), LogInfo);
        dialogs().showMessage(QStringLiteral("RodEdav Initialization Exception: ") + errorText(e));
    }
    // Keeps prepareLog's result even when a later step threw.
    return logProblem;
}
