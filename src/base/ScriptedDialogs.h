#pragma once

#include "base/Dialogs.h"

#include <QList>
#include <functional>

// Answers every box from a script and records what was asked, for tests and for
// the headless publisher (which prints each text through the echo callback).
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString
            kind; // "message", "cancel-retry-ignore", "abort-retry-ignore", "ok-cancel", "folder", "file", "profile"
        QString caption;
        QString text;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Queued answers are taken in order; with none left, a question gets the
    // fallback answer (Cancel, or Abort for the abort box) and a folder, file
    // or profile choice gets "" (cancelled).
    void queueAnswer(DialogAnswer answer) { m_answers.append(answer); }
    void queueFolder(const QString& folder) { m_folders.append(folder); }
    void queueFile(const QString& file) { m_files.append(file); }
    void queueProfile(const QString& name) { m_profiles.append(name); }
    // Called while a box would be open (a nested message loop in the real program).
    void setWhileShown(std::function<void(const Shown&)> hook) { m_whileShown = std::move(hook); }

    const QList<Shown>& shown() const { return m_shown; }
    QStringList messages() const;
    void clear() { m_shown.clear(); }

    void showMessage(const QString& text) override;
    DialogAnswer askCancelRetryIgnore(const QString& caption, const QString& text) override;
    DialogAnswer askAbortRetryIgnore(const QString& caption, const QString& text) override;
    // Recorded as "ok-cancel"; the fallback answer is Cancel.
    DialogAnswer askOkCancel(const QString& caption, const QString& text) override;
    QString chooseFolder(const QString& caption, const QString& startFolder) override;
    // Recorded as "file" with the start and the filter one a line.
    QString chooseFile(const QString& caption, const QString& start, const QString& filter) override;
    // Recorded as "profile" with the names one a line.
    QString chooseProfile(const QStringList& profiles) override;

private:
    DialogAnswer next(DialogAnswer fallback);
    void record(const QString& kind, const QString& caption, const QString& text);

    QList<DialogAnswer> m_answers;
    QStringList m_folders;
    QStringList m_files;
    QStringList m_profiles;
    QList<Shown> m_shown;
    std::function<void(const Shown&)> m_whileShown;
};
