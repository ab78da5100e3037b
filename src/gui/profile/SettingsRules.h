#pragma once

#include "settings/ProfileRules.h"

#include <QString>
#include <optional>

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
// The proxy's address with "Use a proxy server".
void applyUseProxyRule(TZUNMainForm& form);
// The FTP fields, the server's port among them, with "Upload Calendar to FTP
// server" (start-up leaves the menu item as it is).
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

// Leaving the host field: "host:port" goes into the host and the port fields.
void cleanUpHostName(TZUNMainForm& form);
// Choosing a secure connection while the port is a usual one (21, 990, 22) sets
// the usual port of the choice: 990 for "FTP over TLS (implicit)", 22 for "SFTP
// (SSH)", else 21. Another port, typed for a server of its own, stays.
void applySecurityPort(TZUNMainForm& form);

// ToTime never earlier than FromTime.
void guardFromTo(TZUNMainForm& form);
// The folder-browse dialog for the file-server root.
void chooseServerRoot(TZUNMainForm& form);
