#pragma once

#include "formats/icalendar/CalendarEntry.h"
#include "outlook/OutlookAutomation.h"
#include "outlook/OutlookFilter.h"

// An appointment of the substitute, served from one entry of the calendar file.
class OutlookAppointmentItem : public OutlookItem {
public:
    explicit OutlookAppointmentItem(std::shared_ptr<const CalendarEntry> entry);

    QVariant property(const QString& name) const override;
    std::shared_ptr<OutlookRecurrencePattern> GetRecurrencePattern() override;

    static const OutlookSchema& schema();

private:
    std::shared_ptr<const CalendarEntry> m_entry;
};

// Answers GetOccurrence from the occurrence starts computed when the file was read.
class OutlookOccurrencePattern : public OutlookRecurrencePattern {
public:
    explicit OutlookOccurrencePattern(std::shared_ptr<const CalendarEntry> entry);
    void GetOccurrence(TDateTime start) override;
    bool hasOccurrenceAt(TDateTime start) override;

private:
    std::shared_ptr<const CalendarEntry> m_entry;
};
