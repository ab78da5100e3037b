// The window's side of the calendar source: the page titles' name and the
// profile's cache folder (the pass reads the source: PublishPass).
#include "gui/mainform/TZUNMainForm.h"
#include "gui/profile/ProfileBindings.h"
#include "publish/PublishPass.h"

#include <QLineEdit>

QString TZUNMainForm::sourceCacheFolder() const
{
    return sourceCacheFolderOf(edInitials->text());
}

QString TZUNMainForm::pageTitleName() const
{
    return pageTitleNameOf(FMailDisplayName, FMailAddress, m_sourceOwnerName, profileOf(*this));
}
