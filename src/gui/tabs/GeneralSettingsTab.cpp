/*
 * Builds the page for the user's initials, the password of the published pages and the start at
 * log-in, and stores its controls in the form. The page is returned without a parent, so the
 * caller has to take it over. Both text fields are held to lower case, and the password is also
 * shown as stars.
 */
#include "gui/mainform/TZUNMainForm.h"
#include "gui/tabs/ControlFactory.h"
#include "gui/tabs/FieldStyles.h"
#include "gui/tabs/SettingsTabs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

QWidget* buildGeneralSettingsTab(TZUNMainForm& form)
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheetUser"));
    form.TabSheetUser = tab;

    form.lbUserInfo = makeLabel(tab, QStringLiteral("User information for"), "lbUserInfo");
    form.lbUserInfo->setWordWrap(true);
    form.edInitials = makeEdit(tab, "edInitials",
        QStringLiteral("Type your initials, especially if others using this program.\n\n"
                       "A directory will be created on your FTP server with your initials.\n\n"
                       "ex. Jane Mary Doe = jmd"));
    forceLowerCase(form.edInitials);
    form.WebPassword = makeEdit(tab, "WebPassword",
        QStringLiteral("Enter the password you want to secure your website with\n"
                       "ex. calendar"));
    // The validator and the style work independently: the password is lower-cased as it is entered
    // although only stars are seen.
    forceLowerCase(form.WebPassword);
    showStarsForPassword(form.WebPassword);
    form.Autorun = makeCheckBox(tab, "Autorun", QStringLiteral("Run Vellora automatically when you log in"), false,
        QStringLiteral("Check if you want to start Vellora for Outlook when you log in"));

    auto* grid = new QGridLayout(tab);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->addWidget(form.lbUserInfo, 0, 0, 1, 2);
    grid->addWidget(makeLabel(tab, QStringLiteral("Initials")), 1, 0);
    grid->addWidget(form.edInitials, 1, 1);
    grid->addWidget(makeLabel(tab, QStringLiteral("Password for published information")), 2, 0);
    grid->addWidget(form.WebPassword, 2, 1);
    grid->addWidget(form.Autorun, 3, 0, 1, 2);
    // Row 4 is empty and takes all the spare height, which keeps the rows above together at the
    // top.
    grid->setRowStretch(4, 1);
    return tab;
}
