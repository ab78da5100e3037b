/*
 * Hands out the installed Dialogs, or one shared QtDialogs while none is set.
 */
#include "platform/Dialogs.h"

#include "platform/QtDialogs.h"

namespace {
Dialogs* installed = nullptr;
}

Dialogs& dialogs()
{
    static QtDialogs qtDialogs;
    return installed ? *installed : qtDialogs;
}

void setDialogs(Dialogs* replacement)
{
    installed = replacement;
}
