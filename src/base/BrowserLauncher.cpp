/*
 * Turns a path or typed text into a URL and hands it to whichever launcher is current when GoToWeb
 * runs.
 */
#include "base/BrowserLauncher.h"

#include <QFileInfo>

namespace {

class NoBrowserLauncher : public BrowserLauncher {
public:
    void open(const QUrl&) override { }
};

BrowserLauncher* installed = nullptr;
BrowserLauncher* programDefault = nullptr;

} // namespace

BrowserLauncher& browserLauncher()
{
    static NoBrowserLauncher none;
    if (installed)
        return *installed;
    return programDefault ? *programDefault : none;
}

void setBrowserLauncher(BrowserLauncher* replacement)
{
    installed = replacement;
}

void setDefaultBrowserLauncher(BrowserLauncher* program)
{
    programDefault = program;
}

QUrl localFileUrl(const QString& path)
{
    // The path is made absolute first, since a file URL carries no current folder; the file need
    // not exist.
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
