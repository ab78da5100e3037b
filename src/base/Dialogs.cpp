/*
 * Picks the object that answers the program's questions: two replaceable pointers are tried in
 * turn, then a silent last resort.
 */
#include "base/Dialogs.h"

namespace {

// Before a program installs its boxes nothing is shown: every question is cancelled.
class SilentDialogs : public Dialogs {
public:
    void showMessage(const QString&) override { }
    DialogAnswer askCancelRetryIgnore(const QString&, const QString&) override { return DialogAnswer::Cancel; }
    // This box has no Cancel, so Abort is the answer that gives up.
    DialogAnswer askAbortRetryIgnore(const QString&, const QString&) override { return DialogAnswer::Abort; }
    DialogAnswer askOkCancel(const QString&, const QString&) override { return DialogAnswer::Cancel; }
    QString chooseFolder(const QString&, const QString&) override { return QString(); }
    QString chooseProfile(const QStringList&) override { return QString(); }
};

Dialogs* installed = nullptr;
Dialogs* programDefault = nullptr;

} // namespace

Dialogs& dialogs()
{
    // Chosen afresh on each call, so a reference kept across setDialogs still names the earlier
    // object.
    static SilentDialogs silent;
    if (installed)
        return *installed;
    return programDefault ? *programDefault : silent;
}

void setDialogs(Dialogs* replacement)
{
    // Only the pointer is kept: the object must stay alive until another call replaces it.
    installed = replacement;
}

void setDefaultDialogs(Dialogs* program)
{
    programDefault = program;
}
