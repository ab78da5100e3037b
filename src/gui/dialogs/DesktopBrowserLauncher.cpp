/*
 * Hands valid, non-empty addresses to the desktop through QDesktopServices; others are ignored.
 */
#include "gui/dialogs/DesktopBrowserLauncher.h"

#include <QDesktopServices>

void DesktopBrowserLauncher::open(const QUrl& url)
{
    if (url.isValid() && !url.isEmpty())
        QDesktopServices::openUrl(url);
}
