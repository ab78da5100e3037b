#pragma once

#include "base/BrowserLauncher.h"

// The desktop's own handler for an address (xdg-open through QDesktopServices).
class DesktopBrowserLauncher : public BrowserLauncher {
public:
    void open(const QUrl& url) override;
};
