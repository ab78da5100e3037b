#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <functional>

// Takes the place of the browser for one scheme while it lives.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher(const QString& scheme, std::function<void(const QUrl&)> onOpen)
        : m_scheme(scheme)
        , m_onOpen(std::move(onOpen))
    {
        QDesktopServices::setUrlHandler(m_scheme, this, "open");
    }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(m_scheme); }

public Q_SLOTS:
    void open(const QUrl& url) { m_onOpen(url); }

private:
    QString m_scheme;
    std::function<void(const QUrl&)> m_onOpen;
};
