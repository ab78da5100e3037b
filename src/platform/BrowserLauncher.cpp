#include "platform/BrowserLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {

class DesktopBrowserLauncher : public BrowserLauncher {
public:
    void open(const QUrl& url) override
    {
        if (url.isValid() && !url.isEmpty())
            QDesktopServices::openUrl(url);
    }
};

BrowserLauncher* installed = nullptr;

} // namespace

BrowserLauncher& browserLauncher()
{
    static DesktopBrowserLauncher desktop;
    return installed ? *installed : desktop;
}

void setBrowserLauncher(BrowserLauncher* replacement)
{
    installed = replacement;
}

QUrl localFileUrl(const QString& path)
{
    // Made absolute first, because a file URL cannot carry a path relative to the current folder.
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

QUrl webAddressUrl(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    if (trimmed.contains(QStringLiteral("://")))
        return QUrl(trimmed, QUrl::StrictMode);
    return QUrl(QStringLiteral("http://") + trimmed, QUrl::StrictMode);
}

void GoToWeb(const QUrl& url)
{
    browserLauncher().open(url);
}
