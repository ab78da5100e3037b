/*
 * Builds the server settings page: FTP login and port, proxy, file-server upload and upload
 * options. buildServerSettingsTab makes the page and calls one helper per group box; each helper
 * creates its controls, stores their pointers in the form's fields, lays them out and returns the
 * box for the page's grid. Qt's parent chain owns every widget, so the form's pointers only refer
 * to them. No signal is connected here and no stored setting is read: the controls leave with
 * their start values.
 */
#include "gui/mainform/TZUNMainForm.h"
#include "gui/tabs/ControlFactory.h"
#include "gui/tabs/FieldStyles.h"
#include "gui/tabs/SettingsTabs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Ports 1 to 65535 in one to five digits; leading zeros, as in a stored "08",
// are kept as typed.
const char* const kPortPattern
    = "(0*([1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5]))?";

// The login fields fill the two left columns; the proxy box, port and web address form a side
// column on the right. Unless a tab order is set elsewhere, Qt moves the focus in the order the
// widgets are created, not by their grid cells: edWebAddress is made before the proxy controls and
// so comes before them, though it is shown below.
QGroupBox* buildTcpIpGroup(TZUNMainForm& form, QWidget* tab)
{
    auto* group = new QGroupBox(QStringLiteral("TCP/IP settings"), tab);
    form.Upload = makeCheckBox(group, "Upload", QStringLiteral("Upload Calendar to FTP server"), false,
        QStringLiteral("Check if you want to upload the calendar to\nyour website"));
    form.edHostName = makeEdit(group, "edHostName");
    form.edUserName = makeEdit(group, "edUserName");
    form.edPassword = makeEdit(group, "edPassword");
    showStarsForPassword(form.edPassword);
    form.edUploadDir = makeEdit(group, "edUploadDir",
        QStringLiteral("Where on the FTP server to upload your files\n"
                       "ex. /public_html/calendar/"));
    auto* finalCaption = makeLabel(group, QStringLiteral("Final upload dir :"));
    finalCaption->setToolTip(QStringLiteral("UploadDir + Initials"));
    form.lbFinalUploadDir = makeLabel(group, QString(), "lbFinalUploadDir");
    form.lbFinalUploadDir->setToolTip(QStringLiteral("UploadDir + Initials"));
    // A fixed width keeps the column from changing with the length of the path.
    form.lbFinalUploadDir->setFixedWidth(140);
    makeMaroon(form.lbFinalUploadDir);
    form.edWebAddress = makeEdit(group, "edWebAddress",
        QStringLiteral("Where the uploaded pages are read on the web; \"Preview after upload\" opens it\n"
                       "ex. https://www.example.org/calendar/zun/ (empty: http:// + the FTP host)"));

    auto* proxy = new QGroupBox(QStringLiteral("Proxy server/ Firewall"), group);
    form.UseProxy = makeCheckBox(proxy, "UseProxy", QStringLiteral("Use a proxy server"), false,
        QStringLiteral("Check if your use a proxy server to communicate through"));
    form.edProxy = makeEdit(proxy, "edProxy",
        QStringLiteral("IP address or servername on Proxyserver\n"
                       "ex. squid if your are using Squid as proxy"));
    form.edProxy->setMinimumWidth(100);
    auto* proxyGrid = new QGridLayout(proxy);
    proxyGrid->setContentsMargins(6, 0, 6, 3);
    proxyGrid->setVerticalSpacing(1);
    proxyGrid->setHorizontalSpacing(4);
    proxyGrid->addWidget(form.UseProxy, 0, 0, 1, 2);
    proxyGrid->addWidget(makeLabel(proxy, QStringLiteral("Address :")), 1, 0);
    proxyGrid->addWidget(form.edProxy, 1, 1);
    // Row 2 is empty and takes the spare height, so the two rows above stay together at the top.
    proxyGrid->setRowStretch(2, 1);

    // The FTP server's port, with or without a proxy.
    form.ProxyPort = makeEdit(group, "ProxyPort",
        QStringLiteral("The FTP server's port\n"
                       "ex. 21 (FTP, TLS explicit), 990 (TLS implicit), 22 (SFTP)"));
    // Leading zeros count towards the five characters: "00021" fits, "000021" does not.
    form.ProxyPort->setMaxLength(5);
    // The validator matches the whole text, so the pattern needs no anchors. "65535" passes, while
    // the last digit of "65536" cannot be typed. The outer "?" accepts an empty field. A lone "0"
    // can be typed, as the start of "08", but does not count as acceptable input.
    form.ProxyPort->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(kPortPattern)), form.ProxyPort));
    form.ProxyPort->setText(QStringLiteral("21"));
    // Measured in the field's own font: six digits and 8 pixels, for at most five digits, leave
    // room for the frame and the cursor.
    form.ProxyPort->setFixedWidth(form.ProxyPort->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 8);
    // Under the proxy group and outside it: the server's port whether or not
    // a proxy is used, then the web address, the longest caption, over its field.
    auto* portRow = new QHBoxLayout;
    portRow->setSpacing(4);
    portRow->addWidget(makeLabel(group, QStringLiteral("Port :")));
    portRow->addWidget(form.ProxyPort);
    portRow->addStretch(1);
    // Like portRow, this layout is made without a parent; addLayout later hands each to the layout
    // around it, which then owns it. The widgets inside already belong to the group.
    auto* side = new QVBoxLayout;
    side->setSpacing(1);
    side->addWidget(proxy);
    side->addLayout(portRow);
    side->addWidget(makeLabel(group, QStringLiteral("Web address of the pages")));
    side->addWidget(form.edWebAddress);
    side->addStretch(1);

    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 0, 6, 3);
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(4);
    grid->addWidget(form.Upload, 0, 0, 1, 2);
    grid->addWidget(makeLabel(group, QStringLiteral("FTP Host address:")), 1, 0);
    grid->addWidget(form.edHostName, 1, 1);
    grid->addWidget(makeLabel(group, QStringLiteral("FTP site User Name :")), 2, 0);
    grid->addWidget(form.edUserName, 2, 1);
    grid->addWidget(makeLabel(group, QStringLiteral("FTP site Password :")), 3, 0);
    grid->addWidget(form.edPassword, 3, 1);
    grid->addWidget(makeLabel(group, QStringLiteral("Rootfolder :")), 4, 0);
    grid->addWidget(form.edUploadDir, 4, 1);
    grid->addWidget(finalCaption, 5, 0);
    grid->addWidget(form.lbFinalUploadDir, 5, 1);
    // Spans rows 0 to 6, so the tall side column does not stretch any single row on the left. Row
    // 6 has nothing else in it and is the only row with a stretch: extra height goes there, and
    // rows 0 to 5 stay packed.
    grid->addLayout(side, 0, 2, 7, 1);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    return group;
}

QGroupBox* buildIntranetGroup(TZUNMainForm& form, QWidget* tab)
{
    auto* group = new QGroupBox(QStringLiteral("Server/Intranet"), tab);
    form.UploadIntranet = makeCheckBox(group, "UploadIntranet", QStringLiteral("Upload to file server"), false);
    form.edIntranetServerRoot = makeEdit(group, "edIntranetServerRoot");
    form.BrowseIntranet = new QToolButton(group);
    form.BrowseIntranet->setObjectName(QStringLiteral("BrowseIntranet"));
    form.BrowseIntranet->setIcon(form.style()->standardIcon(QStyle::SP_DirOpenIcon));
    form.BrowseIntranet->setToolTip(QStringLiteral("Select folder"));
    form.lbFinalServerDir = makeLabel(group, QString(), "lbFinalServerDir");
    // The box is held to a narrow width by buildServerSettingsTab, so a long text has to grow
    // downwards; without wrapping, the label's least width would follow its text.
    form.lbFinalServerDir->setWordWrap(true);
    form.lbFinalServerDir->setToolTip(QStringLiteral("Server + Initials"));

    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 0, 6, 3);
    grid->setVerticalSpacing(1);
    grid->addWidget(form.UploadIntranet, 0, 0, 1, 2);
    grid->addWidget(form.edIntranetServerRoot, 1, 0);
    grid->addWidget(form.BrowseIntranet, 1, 1);
    grid->addWidget(form.lbFinalServerDir, 2, 0, 1, 2);
    return group;
}

QGroupBox* buildUploadOptionGroup(TZUNMainForm& form, QWidget* tab)
{
    auto* group = new QGroupBox(QStringLiteral("Upload option"), tab);
    form.UploadPreview = makeCheckBox(group, "UploadPreview", QStringLiteral("Preview after upload"), false,
        QStringLiteral("Check if you want to look at the final pages on the web or your server.\n"
                       "Please disable if you using AutoPublish"));
    form.cbSecureConnection = makeDropDownList(
        group, "cbSecureConnection", QStringLiteral("How the password and the pages travel to the server"));
    // The entries stand in the same order as the scheme table in FtpClient::urlFor (ftp, ftp,
    // ftps, sftp), so a change of order here has to be checked against it. They are added before
    // the index is set, because an empty list has no entry 1 to select.
    form.cbSecureConnection->addItems({ QStringLiteral("None (FTP)"), QStringLiteral("FTP over TLS (explicit)"),
        QStringLiteral("FTP over TLS (implicit)"), QStringLiteral("SFTP (SSH)") });
    // A new profile travels encrypted; a stored one keeps what it had.
    form.cbSecureConnection->setCurrentIndex(1);
    // The two forms are those that tlsPublicKeyPin and sshHostKeyFingerprint produce. In FtpClient
    // a key given for TLS replaces the check by authority and host name. The empty case in the
    // hint is for TLS: with SFTP, FtpClient::onSshKey rejects the server when no key is set.
    form.edServerKey = makeEdit(group, "edServerKey",
        QStringLiteral("The server's trusted key: sha256//... (TLS) or SHA256:... (SSH).\n"
                       "Empty: the certificate must be signed by a known authority"));
    // FtpClient uses a key file only for SFTP: with one it logs in by public key alone, without
    // one by password.
    form.edKeyFile = makeEdit(group, "edKeyFile", QStringLiteral("An SSH private key file (ed25519) to log in with"));
    form.seConnections = makeSpinEdit(group, "seConnections", 1, 8, 1, 2);
    form.seConnections->setToolTip(QStringLiteral("Logged-in connections that send files at the same time"));
    // Three rows, so that the group fits under the TCP/IP group: the number of
    // connections beside the preview, the two keys side by side.
    auto* previewRow = new QHBoxLayout;
    previewRow->setSpacing(4);
    previewRow->addWidget(form.UploadPreview);
    previewRow->addStretch(1);
    previewRow->addWidget(makeLabel(group, QStringLiteral("Connections")));
    previewRow->addWidget(form.seConnections);
    auto* keyRow = new QHBoxLayout;
    keyRow->setSpacing(4);
    keyRow->addWidget(makeLabel(group, QStringLiteral("Server key")));
    // Both key fields have stretch 1, so they share the spare width equally.
    keyRow->addWidget(form.edServerKey, 1);
    keyRow->addWidget(makeLabel(group, QStringLiteral("SSH key file")));
    keyRow->addWidget(form.edKeyFile, 1);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 0, 6, 3);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(4);
    grid->addLayout(previewRow, 0, 0, 1, 2);
    grid->addWidget(makeLabel(group, QStringLiteral("Secure connection")), 1, 0);
    grid->addWidget(form.cbSecureConnection, 1, 1);
    // Spans both columns, so the key captions do not widen the caption column of the row above.
    grid->addLayout(keyRow, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    return group;
}

} // namespace

// Sets the form's pointers for all three groups before it returns. Call it once per form: a second
// call would point the fields at new controls while the old ones live on under the window.
QWidget* buildServerSettingsTab(TZUNMainForm& form)
{
    // Made inside the window, so that sizes measured here are in its font;
    // adding the tab to the tab control moves it there.
    auto* tab = new QWidget(&form);
    tab->setObjectName(QStringLiteral("TabSheetTCPIP"));
    form.TabSheetTCPIP = tab;
    auto* grid = new QGridLayout(tab);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setSpacing(3);
    grid->addWidget(buildTcpIpGroup(form, tab), 0, 0, 1, 2);
    // The file-server group takes its least width, the upload options the rest.
    QGroupBox* intranet = buildIntranetGroup(form, tab);
    intranet->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // Measured only after the group is filled, since the hint comes from its layout.
    // lbFinalServerDir is still empty at this point, so the limit does not follow a path shown
    // later.
    intranet->setMaximumWidth(intranet->minimumSizeHint().width());
    grid->addWidget(intranet, 1, 0);
    grid->addWidget(buildUploadOptionGroup(form, tab), 1, 1);
    grid->setColumnStretch(1, 1);
    return tab;
}
