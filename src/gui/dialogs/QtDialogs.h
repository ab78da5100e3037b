#pragma once

#include "base/Dialogs.h"

#include <functional>

// Real modal boxes. Their nested message loops keep timers and the window alive.
class QtDialogs : public Dialogs {
public:
    void showMessage(const QString& text) override;
    DialogAnswer askCancelRetryIgnore(const QString& caption, const QString& text) override;
    DialogAnswer askAbortRetryIgnore(const QString& caption, const QString& text) override;
    DialogAnswer askOkCancel(const QString& caption, const QString& text) override;
    QString chooseFolder(const QString& caption, const QString& startFolder) override;
    QString chooseFile(const QString& caption, const QString& start, const QString& filter) override;
    // Shows the chooser the program entry installed; none installed, none chosen.
    QString chooseProfile(const QStringList& profiles) override;
};

// The profile selection dialog belongs to the settings; the program entry
// installs it here once it exists.
using ProfileChooser = std::function<QString(const QStringList& profiles)>;
void setProfileChooser(ProfileChooser chooser);
