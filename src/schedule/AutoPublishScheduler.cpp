#include "schedule/AutoPublishScheduler.h"

#include "base/text/DateFormatter.h"

#include <QTimer>

#include <limits>

namespace {

const QString kNextUpdate = QStringLiteral("Next update : ");

TDateTime nextUpdateFrom(TDateTime moment, double minutes)
{
    return moment + minutes / kMinutesPerDay;
}

} // namespace

AutoPublishScheduler::AutoPublishScheduler(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("Timer"));
    // Periods are minutes long; a coarse timer could be off by minutes.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &AutoPublishScheduler::passDue);
}

bool AutoPublishScheduler::refresh(
    const QString& intervalText, bool automatic, const std::function<bool()>& settingsCheck)
{
    if (intervalText.isEmpty())
        return false; // the timer keeps its state and period
    m_timer->stop();
    const int minutes = intervalMinutes(intervalText);
    m_timer->setInterval(schedulePeriodMs(minutes));
    Q_EMIT nextUpdateChanged(automatic ? nextUpdateCaption(nextUpdateFrom(now(), minutes)) : QString());
    // Checked whether or not the upload is automatic: a failure leaves the timer off.
    if (!settingsCheck())
        return false;
    // A period of zero would fire at once and for ever; such a timer never ran out.
    if (automatic && m_timer->interval() > 0)
        m_timer->start();
    return true;
}

void AutoPublishScheduler::tick(
    bool passWanted, const std::function<void()>& pass, const std::function<bool()>& automatic)
{
    m_timer->stop(); // no further tick while the pass runs
    if (passWanted)
        pass();
    // The pass let the window process messages: the settings may have changed meanwhile.
    if (!automatic()) {
        Q_EMIT nextUpdateChanged(QString());
        return;
    }
    // The next tick is one full period after the pass ended.
    const double minutes = double(m_timer->interval()) / kMillisecondsPerMinute;
    Q_EMIT nextUpdateChanged(nextUpdateShortCaption(nextUpdateFrom(now(), minutes)));
    if (m_timer->interval() > 0)
        m_timer->start();
}

QString TwoDigits(int value)
{
    const QString digits = QString::number(value);
    return value < 10 ? QString(QLatin1Char('0') + digits) : digits;
}

int intervalMinutes(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 1;
}

int schedulePeriodMs(int minutes)
{
    if (minutes < 1)
        return 0;
    const qint64 ms = qint64(minutes) * kMillisecondsPerMinute;
    return int(std::min<qint64>(ms, std::numeric_limits<int>::max()));
}

QString nextUpdateCaption(TDateTime nextUpdate)
{
    return kNextUpdate + formatDateTime(QStringLiteral("tt"), nextUpdate);
}

QString nextUpdateShortCaption(TDateTime nextUpdate)
{
    const TimeParts t = decodeTime(nextUpdate);
    return kNextUpdate + TwoDigits(t.hour) + QLatin1Char(':') + TwoDigits(t.minute);
}
