/*
 * Builds the menu, tool bar and status bar of the main window and stores the created items in the
 * form's public fields, where the form reaches them later. Menu items and tool buttons hold no
 * logic: their signals call the form's methods, so upload and preview run the same code from
 * either place. The status bar gets two sunken labels that the form fills with text. The four help
 * pages share one handler that differs just in its address.
 */
#include "gui/mainform/MainFormFrame.h"

#include "gui/mainform/HelpAddresses.h"
#include "gui/mainform/MenuShortcutPriority.h"
#include "gui/mainform/TZUNMainForm.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// An item without a shortcut argument gets an empty key sequence, which means no key at all. The
// menu owns the action.
QAction* addItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    return action;
}

// Panels line up from the left in the order of the calls. The fixed width keeps a long text from
// pushing the next panel aside; it is cut instead.
QLabel* addPanel(QStatusBar* bar, const char* name, int width)
{
    auto* panel = new QLabel(bar);
    panel->setObjectName(QLatin1String(name));
    panel->setFixedWidth(width);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    bar->addWidget(panel);
    return panel;
}

} // namespace

void buildMainMenu(TZUNMainForm& form)
{
    QMenuBar* bar = form.menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("File1"));
    form.UploadMenu = addItem(file, "UploadMenu", QStringLiteral("Upload"), QKeySequence(QStringLiteral("Ctrl+U")));
    form.PreviewMenu = addItem(file, "PreviewMenu", QStringLiteral("Preview"));
    form.ExitMenu = addItem(file, "ExitMenu", QStringLiteral("Exit"), QKeySequence(QStringLiteral("Ctrl+E")));

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help1"));
    form.CommonQuestionsMenu = addItem(help, "CommonQuestionsMenu", QStringLiteral("Common Questions"));
    form.ProductFeedbackMenu = addItem(help, "ProductFeedbackMenu", QStringLiteral("Product Feedback"));
    // "&&" shows as one ampersand, as it always did.
    form.ServiceSupportMenu = addItem(help, "ServiceSupportMenu", QStringLiteral("Service && Support"));
    form.HomePageMenu = addItem(help, "HomePageMenu", QStringLiteral("Vellora Home Page"));
    form.AboutMenu = addItem(help, "AboutMenu", QStringLiteral("About..."));

    // The form is the context object of these connections, so Qt drops them when the form goes and
    // the captured reference is not used afterwards.
    QObject::connect(form.UploadMenu, &QAction::triggered, &form, [&form] { form.PublishNow(); });
    QObject::connect(form.PreviewMenu, &QAction::triggered, &form, [&form] { form.PreviewNow(); });
    QObject::connect(form.ExitMenu, &QAction::triggered, &form, [&form] { form.Exit1Click(); });
    QObject::connect(form.AboutMenu, &QAction::triggered, &form, [&form] { form.About1Click(); });
    // Just the two commands that have a shortcut are listed; an action with an empty one would
    // match no key.
    giveMenuShortcutsPriority(form, { form.UploadMenu, form.ExitMenu });
    // A new help page needs its action created above and one row here; the loop makes the
    // connection.
    const struct {
        QAction* action;
        const char* address;
    } pages[] = {
        { form.CommonQuestionsMenu, VELLORA_URL_COMMON_QUESTIONS },
        { form.ProductFeedbackMenu, VELLORA_URL_PRODUCT_FEEDBACK },
        { form.ServiceSupportMenu, VELLORA_URL_SERVICE_SUPPORT },
        { form.HomePageMenu, VELLORA_URL_HOME_PAGE },
    };
    for (const auto& page : pages) {
        // The lambda takes its own copy of the string. The table is local to this function, so a
        // captured reference to the row would dangle by the time the item is clicked.
        const QString address = QString::fromLatin1(page.address);
        QObject::connect(page.action, &QAction::triggered, &form, [&form, address] { form.openHelpPage(address); });
    }
}

void buildToolBar(TZUNMainForm& form)
{
    form.ToolBar = form.addToolBar(QStringLiteral("ToolBar"));
    form.ToolBar->setObjectName(QStringLiteral("ToolBar"));
    form.ToolBar->setMovable(false);
    form.ToolBar->setFloatable(false);
    // Takes the tool bar out of the menu in which QMainWindow offers to hide its bars; the policy
    // set next keeps a right-click on the bar from opening that menu.
    form.ToolBar->toggleViewAction()->setVisible(false);
    form.ToolBar->setContextMenuPolicy(Qt::PreventContextMenu);

    // Buttons appear in the order of the calls. They are separate from the menu actions, so
    // disabling an action leaves its button enabled and the other way round.
    const auto makeButton = [&form](const char* name, QStyle::StandardPixmap icon, const QString& hint) {
        auto* button = new QToolButton(form.ToolBar);
        button->setObjectName(QLatin1String(name));
        button->setAutoRaise(true); // flat
        button->setIcon(form.style()->standardIcon(icon));
        button->setToolTip(hint);
        form.ToolBar->addWidget(button);
        return button;
    };
    form.SpeedButtonPublishFTP = makeButton(
        "SpeedButtonPublishFTP", QStyle::SP_DriveNetIcon, QStringLiteral("Publish and upload to FTP server"));
    form.SpeedButtonBrowseLocal = makeButton("SpeedButtonBrowseLocal", QStyle::SP_FileDialogContentsView,
        QStringLiteral("Preview in your favorite browser"));
    QObject::connect(form.SpeedButtonPublishFTP, &QToolButton::clicked, &form, [&form] { form.PublishNow(); });
    QObject::connect(form.SpeedButtonBrowseLocal, &QToolButton::clicked, &form, [&form] { form.PreviewNow(); });
}

void buildStatusBar(TZUNMainForm& form)
{
    // QMainWindow creates the bar on the first call and owns it; the field is a second pointer to
    // it.
    form.StatusBar = form.statusBar();
    form.StatusBar->setObjectName(QStringLiteral("StatusBar"));
    form.StatusBar->setSizeGripEnabled(false);
    form.StatusPanel0 = addPanel(form.StatusBar, "StatusPanel0", 230);
    form.StatusPanel1 = addPanel(form.StatusBar, "StatusPanel1", 50);
}
