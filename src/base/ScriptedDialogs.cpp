/*
 * Answers the program's dialogs from prepared lists and records what each box would have shown.
 * Every box goes through record first; questions then take the next entry of m_answers, and
 * choosers that of their own list. An exhausted list means the user gave up.
 */
#include "base/ScriptedDialogs.h"

// Installs itself for its lifetime, so a test's boxes never reach the screen.
ScriptedDialogs::ScriptedDialogs()
{
    setDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Restores the program's default, not a replacement that was installed before this object.
    setDialogs(nullptr);
}

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const Shown& s : m_shown)
        texts.append(s.text);
    return texts;
}

DialogAnswer ScriptedDialogs::next(DialogAnswer fallback)
{
    // The three kinds of question share this queue, so answers must be listed in the order the
    // boxes appear. Nothing checks that an answer is among the box's buttons.
    return m_answers.isEmpty() ? fallback : m_answers.takeFirst();
}

void ScriptedDialogs::record(const QString& kind, const QString& caption, const QString& text)
{
    m_shown.append({ kind, caption, text });
    // Runs before the answer is taken, as if the box were still open.
    if (m_whileShown)
        m_whileShown(m_shown.last());
}

void ScriptedDialogs::showMessage(const QString& text)
{
    record(QStringLiteral("message"), QString(), text);
}

DialogAnswer ScriptedDialogs::askCancelRetryIgnore(const QString& caption, const QString& text)
{
    record(QStringLiteral("cancel-retry-ignore"), caption, text);
    return next(DialogAnswer::Cancel);
}

DialogAnswer ScriptedDialogs::askAbortRetryIgnore(const QString& caption, const QString& text)
{
    record(QStringLiteral("abort-retry-ignore"), caption, text);
    return next(DialogAnswer::Abort);
}

DialogAnswer ScriptedDialogs::askOkCancel(const QString& caption, const QString& text)
{
    record(QStringLiteral("ok-cancel"), caption, text);
    return next(DialogAnswer::Cancel);
}

QString ScriptedDialogs::chooseFolder(const QString& caption, const QString& startFolder)
{
    record(QStringLiteral("folder"), caption, startFolder);
    return m_folders.isEmpty() ? QString() : m_folders.takeFirst();
}

QString ScriptedDialogs::chooseFile(const QString& caption, const QString& start, const QString& filter)
{
    // The record has one text field, so start and filter share it, one per line: "/tmp", then "PEM
    // files (*.pem)".
    record(QStringLiteral("file"), caption, start + QLatin1Char('\n') + filter);
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString ScriptedDialogs::chooseProfile(const QStringList& profiles)
{
    record(QStringLiteral("profile"), QString(), profiles.join(QLatin1Char('\n')));
    // The name is returned as prepared, even when it is not among the profiles offered.
    return m_profiles.isEmpty() ? QString() : m_profiles.takeFirst();
}
