// Where the subsystems that are built next join the window. Each operation
// below is called from its place in the window's life cycle or its commands;
// its body moves to the subsystem's own files when that subsystem is built,
// and until then it does nothing.
#include "app/TZUNMainForm.h"

// Start-up step 2: the one-shot MinimizeTimer of the hidden start (tray and minimise).
void TZUNMainForm::startMinimized()
{
}

// Re-arms the auto-publish timer, shows the next update, validates all rules (scheduler).
void TZUNMainForm::RefreshSchedule()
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

// The window's own close button hides the window into the tray (tray and
// minimise); until the tray exists it ends the program as File > Exit does.
void TZUNMainForm::closeButtonPressed(QCloseEvent* event)
{
    Q_UNUSED(event);
    closeForReal();
}
