/*
 * Keeps the settings window's controls in step with one another after a change. The functions that
 * take the form read its controls and write the result back into them, so no state is held here. A
 * clean-up that affects the labels rewrites its field first and refreshes them afterwards, because
 * the label texts are worked out from the fields as they stand.
 */
#include "app/SettingsRules.h"

#include "app/ProgramValues.h"
#include "app/TZUNMainForm.h"
#include "platform/Dialogs.h"
#include "platform/FolderPath.h"
#include "settings/NameRule.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QToolButton>

QString finalUploadDirText(const QString& uploadDir, const QString& initials)
{
    // The root is joined as it is, so it must already end in "/": "/" with initials "ab" gives
    // "/zun/ab/". cleanUpUploadDir sees to that when the field is left.
    return EnsureTrailingSlash(uploadDir + QStringLiteral("zun/") + initials);
}

QString finalServerDirText(const QString& serverRoot, const QString& initials)
{
    return AddTrailingBackslash(serverRoot + initials);
}

void applyUseProxyRule(TZUNMainForm& form)
{
    const bool on = form.UseProxy->isChecked();
    form.edProxy->setEnabled(on);
    form.ProxyPort->setEnabled(on);
}

void applyUploadFieldsRule(TZUNMainForm& form)
{
    const bool on = form.Upload->isChecked();
    for (QLineEdit* field : { form.edHostName, form.edUserName, form.edPassword, form.edUploadDir })
        field->setEnabled(on);
}

void applyUploadIntranetRule(TZUNMainForm& form)
{
    const bool on = form.UploadIntranet->isChecked();
    form.edIntranetServerRoot->setEnabled(on);
    form.BrowseIntranet->setEnabled(on);
}

void refreshFinalUploadDir(TZUNMainForm& form)
{
    form.lbFinalUploadDir->setText(finalUploadDirText(form.edUploadDir->text(), form.passNames().initials));
}

void refreshFinalServerDir(TZUNMainForm& form)
{
    form.lbFinalServerDir->setText(finalServerDirText(form.edIntranetServerRoot->text(), form.passNames().initials));
}

void cleanUpUploadDir(TZUNMainForm& form)
{
    form.edUploadDir->setText(EnsureTrailingSlash(form.edUploadDir->text()));
    refreshFinalUploadDir(form);
}

void cleanUpInitials(TZUNMainForm& form)
{
    // Must come first: passNames() reads the field anew, and both the folder made below and the
    // two labels depend on the cleaned initials.
    form.edInitials->setText(applyNameRule(form.edInitials->text()));
    // The staging folder is made again when a publish pass needs it; a failure here says nothing.
    QDir().mkpath(form.passNames().stagingFolder);
    refreshFinalUploadDir(form);
    refreshFinalServerDir(form);
}

void cleanUpWebPassword(TZUNMainForm& form)
{
    form.WebPassword->setText(applyNameRule(form.WebPassword->text()));
}

void cleanUpServerRoot(TZUNMainForm& form)
{
    // An empty root names no folder to copy to, so the intranet copy is switched off and no folder
    // is made.
    if (form.edIntranetServerRoot->text().isEmpty()) {
        form.UploadIntranet->setChecked(false);
        return;
    }
    form.edIntranetServerRoot->setText(AddTrailingBackslash(form.edIntranetServerRoot->text()));
    refreshFinalUploadDir(form);
    refreshFinalServerDir(form);
    // mkpath also makes missing parent folders and succeeds when the folder already exists, so the
    // message appears only when the folder can't be had.
    if (!QDir().mkpath(form.edIntranetServerRoot->text())) {
        dialogs().showMessage(QStringLiteral("Unable to create directory"));
        form.UploadIntranet->setChecked(false);
    }
}

void guardFromTo(TZUNMainForm& form)
{
    // Only ToTime gives way: with From 09:00 and To 08:30, To becomes 09:00. Equal times are left
    // alone.
    if (form.ToTime->time() < form.FromTime->time())
        form.ToTime->setTime(form.FromTime->time());
}

void chooseServerRoot(TZUNMainForm& form)
{
    const QString folder = dialogs().chooseFolder(QStringLiteral("Select folder"), QString());
    if (folder.isEmpty())
        return;
    // setText doesn't raise editingFinished, so the separator and the labels are dealt with here.
    form.edIntranetServerRoot->setText(AddTrailingBackslash(folder));
    refreshFinalUploadDir(form);
    refreshFinalServerDir(form);
}
