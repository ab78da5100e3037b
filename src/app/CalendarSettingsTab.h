#pragma once

class TZUNMainForm;
class QWidget;

// The "Calendar" tab: which entries the pages show and how private ones appear.
// Its groups stand one under the other in the column named CalendarTabColumn.
QWidget* buildCalendarSettingsTab(TZUNMainForm& form);
