#pragma once

#include "platform/Dialogs.h"

// Real modal boxes. Their nested message loops keep timers and the window alive.
class QtDialogs : public Dialogs {
public:
    void showMessage(const QString& text) override;
    DialogAnswer askCancelRetryIgnore(const QString& caption, const QString& text) override;
    DialogAnswer askAbortRetryIgnore(const QString& caption, const QString& text) override;
    QString chooseFolder(const QString& caption, const QString& startFolder) override;
};
