#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// Opens a file or a web address in the user's browser. The desktop's own
// handler for the address is started (xdg-open through QDesktopServices),
// never a shell, so no text of the settings can change what is run. When no
// handler exists nothing happens and nothing is shown; callers do not look
// at the result.
class BrowserLauncher {
public:
    virtual ~BrowserLauncher() = default;
    virtual void open(const QUrl& url) = 0;
};

// The process's launcher: the one installed last, else the program's default
// (the desktop's handler), else one that opens nothing.
BrowserLauncher& browserLauncher();
// Installs another launcher (not owned); nullptr restores the default.
void setBrowserLauncher(BrowserLauncher* replacement);
// The program entry names the desktop's launcher here (not owned); this library has no GUI.
void setDefaultBrowserLauncher(BrowserLauncher* program);

// A local file, relative paths taken from the current folder.
QUrl localFileUrl(const QString& path);
// A web address as typed in the settings: a bare "host/path" is a web page,
// as a browser's address bar would take it; a text with its own scheme keeps it.
QUrl webAddressUrl(const QString& text);

// The two previews call this, with one of the two addresses above.
void GoToWeb(const QUrl& url);

// Remembers what would have been opened; for tests and the headless publisher.
class RecordingBrowserLauncher : public BrowserLauncher {
public:
    void open(const QUrl& url) override { m_opened.append(url); }
    const QList<QUrl>& opened() const { return m_opened; }
    void clear() { m_opened.clear(); }

private:
    QList<QUrl> m_opened;
};
