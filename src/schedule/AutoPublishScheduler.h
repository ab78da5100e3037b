#pragma once

#include "base/DateTime.h"

#include <QObject>
#include <QString>
#include <functional>

class QTimer;

// The automatic upload: its Timer repeats the publish pass every Interval
// minutes while "Automatic upload" is checked, and the next-update label tells
// when the next pass runs. Placeholder settings keep the timer off, so no
// automatic pass ever starts with them. The window hands it the texts and
// checks of its fields and shows what it says.
class AutoPublishScheduler : public QObject {
    Q_OBJECT
public:
    explicit AutoPublishScheduler(QObject* parent = nullptr);

    // The timer (object name "Timer"); off until refresh arms it.
    QTimer* timer() const { return m_timer; }

    // RefreshSchedule: stops the timer, sets its period from the interval text,
    // tells the next update ("" while not automatic) and asks the settings
    // check, whether or not the upload is automatic; the timer runs again, from
    // its full period, only when it is and the check passes. An empty text
    // changes nothing. True when the check was asked and passed.
    bool refresh(const QString& intervalText, bool automatic, const std::function<bool()>& settingsCheck);

    // TimerTimer: the timer is off while the tick runs; the pass runs when it
    // is wanted. Afterwards, when the upload is (still) automatic, the label is
    // renewed and the timer armed again for a full period from the end of the
    // pass; otherwise the label is cleared.
    void tick(bool passWanted, const std::function<void()>& pass, const std::function<bool()>& automatic);

Q_SIGNALS:
    // The timer ran out: a pass is due (the window runs the tick).
    void passDue();
    // What the next-update label says now; "" clears it.
    void nextUpdateChanged(const QString& caption);

private:
    QTimer* m_timer = nullptr;
};

inline constexpr int kMillisecondsPerMinute = 60000;

// The number with a leading zero below 10: 5 gives "05", 14 gives "14".
QString TwoDigits(int value);

// The minutes that the text of Interval stands for: the integer in it, or 1
// (the minimum) when it is not a number. A value typed outside the range counts
// as typed until the field is left.
int intervalMinutes(const QString& text);

// The timer period for that many minutes, held within what a timer can count.
// Zero for a value below one minute: such a period never runs out.
int schedulePeriodMs(int minutes);

// "Next update : " + the long time text, as RefreshSchedule writes it.
QString nextUpdateCaption(TDateTime nextUpdate);
// "Next update : " + hour ":" minute, as the tick writes it.
QString nextUpdateShortCaption(TDateTime nextUpdate);
