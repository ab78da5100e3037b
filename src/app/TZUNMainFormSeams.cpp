// Where the subsystems that are built next join the window. Each operation
// below is called from its place in the window's life cycle or its commands;
// its body moves to the subsystem's own files when that subsystem is built,
// and until then it does nothing.
#include "app/TZUNMainForm.h"

// Start-up step 1: the shortcuts on the desktop and in the programs menu (autorun and shortcuts).
void TZUNMainForm::createShortcuts()
{
}

// Start-up step 2: the one-shot MinimizeTimer of the hidden start (tray and minimise).
void TZUNMainForm::startMinimized()
{
}

// Start-up step 7: open ProfileRootKey, read "LastProfile", LoadProfile with it; every error ignored (profile store).
void TZUNMainForm::loadLastProfile()
{
}

// Copies a stored profile into the controls (profile store).
void TZUNMainForm::LoadProfile(const QString&)
{
}

// Copies the controls into the profile named by the initials (profile store).
void TZUNMainForm::SaveProfile()
{
}

// Re-arms the auto-publish timer, shows the next update, validates all rules (scheduler).
void TZUNMainForm::RefreshSchedule()
{
}

// The window's own close button hides the window into the tray (tray and
// minimise); until the tray exists it ends the program as File > Exit does.
void TZUNMainForm::closeButtonPressed(QCloseEvent* event)
{
    Q_UNUSED(event);
    closeForReal();
}

// Writes or removes the start-at-log-on entry (autorun and shortcuts).
void TZUNMainForm::AutorunClick()
{
}
