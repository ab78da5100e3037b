/*
 * Hands the text of a caught exception to the dialogs for display.
 */
#include "app/ApplicationErrorReport.h"

#include "platform/Dialogs.h"
#include "platform/Error.h"

void reportApplicationError(const std::exception& e)
{
    dialogs().showMessage(errorText(e));
}
