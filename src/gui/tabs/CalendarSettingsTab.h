#pragma once

class TZUNMainForm;
class QWidget;

// The "Calendar" tab: which entries the pages show, how private ones appear,
// and where the calendar is read from. Its groups stand one under the other in
// the column named CalendarTabColumn.
QWidget* buildCalendarSettingsTab(TZUNMainForm& form);
