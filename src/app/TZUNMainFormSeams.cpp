// Where the subsystems that are built next join the window. Each operation
// below is called from its place in the window's life cycle or its commands;
// its body moves to the subsystem's own files when that subsystem is built,
// and until then it does nothing.
#include "app/TZUNMainForm.h"

// Start-up step 1: the shortcuts on the desktop and in the programs menu (autorun and shortcuts).
void TZUNMainForm::createShortcuts()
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

// One publish pass (publish run).
void TZUNMainForm::PublishNow()
{
}

// Collect, write and stage the pages, then open the today page (preview).
void TZUNMainForm::PreviewNow()
{
}

// Writes or removes the start-at-log-on entry (autorun and shortcuts).
void TZUNMainForm::AutorunClick()
{
}
