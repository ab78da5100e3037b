#pragma once

class TZUNMainForm;

// The frame around the tabs: main menu, tool bar and status bar.
void buildMainMenu(TZUNMainForm& form);
void buildToolBar(TZUNMainForm& form);
void buildStatusBar(TZUNMainForm& form);
