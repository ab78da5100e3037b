#pragma once

class TZUNMainForm;
class QWidget;

// The "Calendar" tab. Its groups stand one under the other in the column named
// CalendarTabColumn.
QWidget* buildCalendarSettingsTab(TZUNMainForm& form);
