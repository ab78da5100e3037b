/*
 * Implements the Dialogs interface with modal Qt boxes over the active window. The question boxes
 * pass the button that exec returns through toAnswer, so callers see only DialogAnswer values.
 * Choosing a profile is handed to a function that setProfileChooser has to install first.
 */
#include "app/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// Created on first use, so a chooser can be installed at any point of start-up; until then it is
// an empty function.
ProfileChooser& installedChooser()
{
    static ProfileChooser chooser;
    return chooser;
}

QString applicationTitle()
{
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Vellora for Outlook") : name;
}

// Any button not listed counts as Cancel. Escape gives the box's reject button: Cancel where there
// is one, Abort in askAbortRetryIgnore.
DialogAnswer toAnswer(int button)
{
    switch (button) {
    case QMessageBox::Retry:
        return DialogAnswer::Retry;
    case QMessageBox::Ignore:
        return DialogAnswer::Ignore;
    case QMessageBox::Abort:
        return DialogAnswer::Abort;
    case QMessageBox::Ok:
        return DialogAnswer::Ok;
    default:
        return DialogAnswer::Cancel;
    }
}

} // namespace

void QtDialogs::showMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

DialogAnswer QtDialogs::askCancelRetryIgnore(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption.isEmpty() ? applicationTitle() : caption, text,
        QMessageBox::Cancel | QMessageBox::Retry | QMessageBox::Ignore, QApplication::activeWindow());
    return toAnswer(box.exec());
}

DialogAnswer QtDialogs::askAbortRetryIgnore(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption.isEmpty() ? applicationTitle() : caption, text,
        QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QApplication::activeWindow());
    return toAnswer(box.exec());
}

DialogAnswer QtDialogs::askOkCancel(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption.isEmpty() ? applicationTitle() : caption, text,
        QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    // Enter pressed without reading must not confirm.
    box.setDefaultButton(QMessageBox::Cancel);
    return toAnswer(box.exec());
}

QString QtDialogs::chooseFolder(const QString& caption, const QString& startFolder)
{
    // Gives an empty string when the user cancels.
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, startFolder);
}

QString QtDialogs::chooseProfile(const QStringList& profiles)
{
    const ProfileChooser& chooser = installedChooser();
    // Calling an empty std::function would throw, hence the test.
    return chooser ? chooser(profiles) : QString();
}

// Replaces an earlier chooser; an empty function removes it.
void setProfileChooser(ProfileChooser chooser)
{
    installedChooser() = std::move(chooser);
}
