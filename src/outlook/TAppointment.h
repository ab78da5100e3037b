#pragma once

#include "base/DateTime.h"

#include <QString>

// One calendar entry as collected; filled field by field, never changed after.
struct TAppointment {
    QString SortKey; // StartDateText + "," + StartTimeText
    QString StartDateText; // "yyyy-mm-dd"
    QString LongDateText; // "dddd dd. mmmm yyyy"
    QString StartTimeText; // "hh:mm:ss"
    QString EndTimeText; // "hh:mm:ss"; empty for a recurring item
    QString Subject;
    TDateTime Start = 0;
    qint32 Sensitivity = 0; // 0 normal, 1 personal, 2 private, 3 confidential
    bool AllDayEvent = false;
    qint32 Duration = 0; // minutes
    QString Location;
};
