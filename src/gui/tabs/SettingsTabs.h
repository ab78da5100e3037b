#pragma once

class TZUNMainForm;
class QWidget;

// One builder per tab: each makes the tab's controls with their names,
// captions, hints, start values, ranges and enabled states, and lays them out.
QWidget* buildPublishSettingsTab(TZUNMainForm& form);
QWidget* buildDebugTab(TZUNMainForm& form);
QWidget* buildServerSettingsTab(TZUNMainForm& form);
QWidget* buildGeneralSettingsTab(TZUNMainForm& form);
