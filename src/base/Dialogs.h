#pragma once

#include <QString>
#include <QStringList>

// The answers a modal box can give.
enum class DialogAnswer { Ok, Cancel, Retry, Ignore, Abort };

// Every modal question the program asks goes through one interface, so that the
// window shows real boxes and tests (and the headless publisher) answer them.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box with an OK button.
    virtual void showMessage(const QString& text) = 0;
    // A box with Cancel, Retry and Ignore; the copier asks this for a failed copy.
    virtual DialogAnswer askCancelRetryIgnore(const QString& caption, const QString& text) = 0;
    // A box with Abort, Retry and Ignore; the copier asks this for a failed delete.
    virtual DialogAnswer askAbortRetryIgnore(const QString& caption, const QString& text) = 0;
    // A question with OK and Cancel; the server-trust question asks this.
    virtual DialogAnswer askOkCancel(const QString& caption, const QString& text) = 0;
    // A folder chooser starting at the given folder; empty when the user cancels.
    virtual QString chooseFolder(const QString& caption, const QString& startFolder) = 0;
    // A chooser of an existing file, starting at the given file or folder and
    // offering the files the filter names ("PEM files (*.pem *.crt)"); empty
    // when the user cancels. Without a chooser of its own, nothing is chosen.
    virtual QString chooseFile(const QString& caption, const QString& start, const QString& filter)
    {
        (void)caption;
        (void)start;
        (void)filter;
        return QString();
    }
    // The profile selection dialog with these names in this order, none
    // selected; the name chosen with OK, empty when cancelled or none selected.
    virtual QString chooseProfile(const QStringList& profiles) = 0;
};

// The process's dialogs: the one installed last, else the program's default
// (the window program's real boxes), else one that shows nothing and cancels.
Dialogs& dialogs();
// Installs another implementation (not owned); nullptr restores the default.
void setDialogs(Dialogs* replacement);
// The program entry names its real boxes here (not owned); this library has no widgets.
void setDefaultDialogs(Dialogs* program);
