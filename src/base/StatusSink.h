#pragma once

#include <QString>
#include <QtGlobal>

#include <QStringList>
#include <functional>

// Where long operations report progress: the main window's status bar (two
// panels) and the tray icon's hint. Progress and result texts are written only
// while the window is in its normal state; callers ask before they write.
class StatusSink {
public:
    enum Panel { StatePanel = 0, ProgressPanel = 1 };

    virtual ~StatusSink() = default;
    virtual void setPanelText(int panel, const QString& text) = 0;
    virtual QString panelText(int panel) const = 0;
    // Neither minimised nor maximised.
    virtual bool windowIsNormal() const = 0;
    virtual void setTrayHint(const QString& text) = 0;
};

// Writes the panel only while the window is in its normal state.
inline void showStatus(StatusSink& sink, int panel, const QString& text)
{
    if (sink.windowIsNormal())
        sink.setPanelText(panel, text);
}

// Lets the window process its pending messages once.
void processMessages();

// Waits the given time in short steps, letting the window process its messages
// at each (or calling pump instead, where a worker thread may not touch the
// window), and stops early once stopEarly says so.
void waitProcessingMessages(qint64 milliseconds, const std::function<bool()>& stopEarly,
    const std::function<void()>& pump = processMessages, int stepMilliseconds = 10);

// A sink that only remembers, for operations run without a window and for tests.
class RecordingStatusSink : public StatusSink {
public:
    void setPanelText(int panel, const QString& text) override;
    QString panelText(int panel) const override { return panel == 0 ? m_panels[0] : m_panels[1]; }
    bool windowIsNormal() const override { return m_normal; }
    void setTrayHint(const QString& text) override;

    void setWindowIsNormal(bool normal) { m_normal = normal; }
    QString trayHint() const { return m_trayHint; }
    // Every text written, in order, as "<panel>:<text>" ("tray:<text>" for the hint).
    const QStringList& history() const { return m_history; }

private:
    QString m_panels[2];
    QString m_trayHint;
    bool m_normal = true;
    QStringList m_history;
};
