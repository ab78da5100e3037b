/*
 * Waits while keeping the window alive, and remembers what was written when there is no window.
 */
#include "base/StatusSink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

void processMessages()
{
    QCoreApplication::processEvents();
}

void waitProcessingMessages(qint64 milliseconds, const std::function<bool()>& stopEarly,
    const std::function<void()>& pump, int stepMilliseconds)
{
    QElapsedTimer waited;
    waited.start();
    // The time is checked before stopEarly, and a limit of -1 does not expire, so then only
    // stopEarly ends the wait.
    while (!waited.hasExpired(milliseconds) && !(stopEarly && stopEarly())) {
        if (pump)
            pump();
        QThread::msleep(quint32(stepMilliseconds));
    }
}

void RecordingStatusSink::setPanelText(int panel, const QString& text)
{
    // A panel number other than 0 shares the second slot, as in panelText(), but the history keeps
    // the number given.
    m_panels[panel == 0 ? 0 : 1] = text;
    m_history.append(QString::number(panel) + QLatin1Char(':') + text);
}

void RecordingStatusSink::setTrayHint(const QString& text)
{
    m_trayHint = text;
    m_history.append(QStringLiteral("tray:") + text);
}
