#include "schedule/AutoPublishScheduler.h"

#include "platform/DateFormatter.h"

#include <limits>

namespace {

const QString kNextUpdate = QStringLiteral("Next update : ");

} // namespace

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
