/*
 * Turns what is typed in the settings window into usable values and keeps dependent controls in
 * step with it. The functions read and write the form's controls directly and keep no state
 * between calls, so the order within a call matters: a field's text is normalised first, then the
 * labels derived from it are rebuilt. The two text functions at the top do the joining for those
 * labels and touch no control.
 */
#include "gui/profile/SettingsRules.h"

#include "base/Dialogs.h"
#include "base/fs/FolderPath.h"
#include "gui/mainform/TZUNMainForm.h"
#include "settings/NameRule.h"
#include "settings/ProgramValues.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTimeEdit>
#include <QToolButton>

QString finalUploadDirText(const QString& uploadDir, const QString& initials)
{
    // Nothing is put between uploadDir and "zun/", so the folder must already end in a slash:
    // "www/" with "ab" gives "www/zun/ab/", but "www" would give "wwwzun/ab/". cleanUpUploadDir()
    // adds that slash when the field is left.
    return EnsureTrailingSlash(uploadDir + QStringLiteral("zun/") + initials);
}

QString finalServerDirText(const QString& serverRoot, const QString& initials)
{
    // The root and the initials are joined as they stand; cleanUpServerRoot() and
    // chooseServerRoot() end the root with a separator beforehand.
    return AddTrailingBackslash(serverRoot + initials);
}

void applyUseProxyRule(TZUNMainForm& form)
{
    form.edProxy->setEnabled(form.UseProxy->isChecked());
}

void applyUploadFieldsRule(TZUNMainForm& form)
{
    const bool on = form.Upload->isChecked();
    // The port is the server's, proxy or not.
    for (QLineEdit* field :
        { form.edHostName, form.ProxyPort, form.edUserName, form.edPassword, form.edUploadDir, form.edWebAddress })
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
    // An empty root switches the intranet upload off and ends here, so no folder is created for
    // it.
    if (form.edIntranetServerRoot->text().isEmpty()) {
        form.UploadIntranet->setChecked(false);
        return;
    }
    form.edIntranetServerRoot->setText(AddTrailingBackslash(form.edIntranetServerRoot->text()));
    refreshFinalUploadDir(form);
    refreshFinalServerDir(form);
    // mkpath() also succeeds when the folder already exists. On failure the typed root stays in
    // its field for correction, and only the upload is switched off.
    if (!QDir().mkpath(form.edIntranetServerRoot->text())) {
        dialogs().showMessage(QStringLiteral("Unable to create directory"));
        form.UploadIntranet->setChecked(false);
    }
}

void cleanUpHostName(TZUNMainForm& form)
{
    // Without a result from the split, both fields keep their text.
    if (const std::optional<HostAndPort> split = splitHostAndPort(form.edHostName->text())) {
        form.edHostName->setText(split->host);
        form.ProxyPort->setText(split->port);
    }
}

void applySecurityPort(TZUNMainForm& form)
{
    // The usual port of each choice, in the order of the list: None (FTP), FTP
    // over TLS (explicit), FTP over TLS (implicit), SFTP (SSH).
    static const QStringList usual
        = { QStringLiteral("21"), QStringLiteral("21"), QStringLiteral("990"), QStringLiteral("22") };
    // The index is -1 when nothing is chosen, and the port is then left alone. With index 2, "21"
    // becomes "990", while "2121" or an empty port stays.
    const int choice = form.cbSecureConnection->currentIndex();
    if (choice < 0 || choice >= usual.size())
        return;
    // Only a port that is some choice's usual one follows the choice; a port typed stays.
    if (usual.contains(form.ProxyPort->text().trimmed()))
        form.ProxyPort->setText(usual[choice]);
}

void guardFromTo(TZUNMainForm& form)
{
    // Only ToTime moves: 09:00 to 08:00 becomes 09:00 to 09:00. Equal times are accepted.
    if (form.ToTime->time() < form.FromTime->time())
        form.ToTime->setTime(form.FromTime->time());
}

void chooseServerRoot(TZUNMainForm& form)
{
    const QString folder = dialogs().chooseFolder(QStringLiteral("Select folder"), QString());
    // An empty result leaves the root and both labels unchanged.
    if (folder.isEmpty())
        return;
    form.edIntranetServerRoot->setText(AddTrailingBackslash(folder));
    refreshFinalUploadDir(form);
    refreshFinalServerDir(form);
}
