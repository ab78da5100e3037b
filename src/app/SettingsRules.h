#pragma once

#include <QString>

class TZUNMainForm;

// The settings window's own rules: which controls are enabled, the two labels
// that show where the pages will go, the clean-up of a field when it is left,
// the From/To guard and the folder choice.

// The remote folder shown by lbFinalUploadDir: root + "zun/" + initials, with a
// trailing "/".
QString finalUploadDirText(const QString& uploadDir, const QString& initials);
// The file-server folder shown by lbFinalServerDir: root + initials, with a
// trailing folder separator (none when both are empty).
QString finalServerDirText(const QString& serverRoot, const QString& initials);

// Enabling rules.
void applyUseProxyRule(TZUNMainForm& form);
// The four FTP fields only (start-up leaves the menu item as it is).
void applyUploadFieldsRule(TZUNMainForm& form);
void applyUploadIntranetRule(TZUNMainForm& form);

// Derived labels.
void refreshFinalUploadDir(TZUNMainForm& form);
void refreshFinalServerDir(TZUNMainForm& form);

// Clean-ups when a field is left.
void cleanUpUploadDir(TZUNMainForm& form);
void cleanUpInitials(TZUNMainForm& form);
void cleanUpWebPassword(TZUNMainForm& form);
void cleanUpServerRoot(TZUNMainForm& form);

// ToTime never earlier than FromTime.
void guardFromTo(TZUNMainForm& form);
// The folder-browse dialog for the file-server root.
void chooseServerRoot(TZUNMainForm& form);
