#include "app/ProcessSetup.h"

#include "app/Log.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"

#include <QCoreApplication>
#include <QDir>

void prepareProcess()
{
    try {
        const QString dir = QCoreApplication::applicationDirPath();
        LogFile = dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("Log.txt"));
        LogEnabled = true;
        FormatSettings settings = formatSettingsFromLocale(QLocale::system());
        settings.shortDateFormat = widenShortDateYear(settings.shortDateFormat);
        processFormatSettings() = settings;
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Application Initialization Exception: ") + errorText(e), LogInfo);
        dialogs().showMessage(QStringLiteral("RodEdav Initialization Exception: ") + errorText(e));
    }
}
