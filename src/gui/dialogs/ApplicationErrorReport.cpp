/*
 * Shows a reported error's text in the installed dialogs' message box.
 */
#include "gui/dialogs/ApplicationErrorReport.h"

#include "base/Dialogs.h"
#include "base/Error.h"

void reportApplicationError(const std::exception& e)
{
    dialogs().showMessage(errorText(e));
}
