// Pieces the calendar benchmarks share: a status sink that only pays for the
// texts it is given, and the iCalendar local date-time of a TDateTime.
#pragma once

#include "platform/DateTime.h"
#include "platform/StatusSink.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>

// Writes texts, not progress: the cost of building each status text stays in.
class DiscardingStatusSink : public StatusSink {
public:
    void setPanelText(int, const QString& text) override { benchmark::DoNotOptimize(text.size()); }
    QString panelText(int) const override { return {}; }
    bool windowIsNormal() const override { return true; }
    void setTrayHint(const QString&) override { }
};

// "yyyymmddThhnn00", the floating local form DTSTART and DTEND take.
inline QByteArray localStamp(TDateTime t)
{
    auto two = [](int n) { return QByteArray::number(n).rightJustified(2, '0'); };
    const DateParts d = decodeDate(t);
    const TimeParts tm = decodeTime(t);
    return QByteArray::number(d.year) + two(d.month) + two(d.day) + 'T' + two(tm.hour) + two(tm.minute) + "00";
}
