// Pieces the calendar benchmarks share: a status sink that only pays for the
// texts it is given, the iCalendar local date-time of a TDateTime, and an
// address book of plain work cards.
#pragma once

#include "base/DateTime.h"
#include "base/StatusSink.h"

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

// count cards of one person each, with a company, a title, a mail address,
// two telephones and a work address, as an office's address book holds them.
inline QByteArray contactsText(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person " + n + " Lastname\r\nN:Lastname;Person " + n
            + ";;;\r\nORG:Company " + QByteArray::number(i * 37 % 300) + "\r\nTITLE:Title " + n
            + "\r\nEMAIL;TYPE=work:person" + n + "@example.test\r\nTEL;TYPE=work:+45 3000 " + n
            + "\r\nTEL;TYPE=cell:+45 4000 " + n + "\r\nADR;TYPE=work:;;Street " + n + ";Town;;8000;Denmark\r\n"
            + "END:VCARD\r\n";
    }
    return text;
}
