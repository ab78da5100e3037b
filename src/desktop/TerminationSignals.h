#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C, a closed terminal) as a Qt signal on
// the event loop. The handler does only what a signal handler may: it notes the
// signal and writes its number into a pipe, whose other end a QSocketNotifier
// reads on the event loop. A signal ignored when the object is made (as nohup
// ignores SIGHUP) stays ignored. One object at a time; the old handlers come
// back when it goes.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Throws Error when the pipe or the handlers cannot be set up.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether one of the signals has come since the object was made; true from
    // the handler on, before the event loop has run.
    static bool received();

Q_SIGNALS:
    // Emitted on the event loop for each signal that came.
    void arrived(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};
