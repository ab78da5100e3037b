/*
 * Passes pending events on and records status texts, keeping the latest of each and the full
 * history.
 */
#include "platform/StatusSink.h"

#include <QCoreApplication>

void processMessages()
{
    QCoreApplication::processEvents();
}

void RecordingStatusSink::setPanelText(int panel, const QString& text)
{
    // Any number but 0 lands in the second slot, matching panelText(); the history keeps the
    // number as given.
    m_panels[panel == 0 ? 0 : 1] = text;
    m_history.append(QString::number(panel) + QLatin1Char(':') + text);
}

void RecordingStatusSink::setTrayHint(const QString& text)
{
    m_trayHint = text;
    m_history.append(QStringLiteral("tray:") + text);
}
