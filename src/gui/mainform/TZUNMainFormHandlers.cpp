// The settings controls' event handlers and their wiring.
#include "gui/dialogs/ApplicationErrorReport.h"
#include "gui/dialogs/TAboutBox.h"
#include "gui/mainform/TZUNMainForm.h"
#include "gui/profile/SettingsRules.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QUrl>

// Wires the settings controls to their handlers, through signals where one fits and otherwise
// through eventFilter. The controls must exist by then, as their pointers are used at once. Run it
// once only: a second call would connect each lambda again, and one toggle would then run its
// handler twice.
void TZUNMainForm::connectHandlers()
{
    // toggled fires exactly when the state changes, whether the user or code set it.
    const struct {
        QCheckBox* box;
        void (TZUNMainForm::*handler)();
    } boxes[] = {
        { Upload, &TZUNMainForm::UploadClick },
        { UseProxy, &TZUNMainForm::UseProxyClick },
        { UploadIntranet, &TZUNMainForm::UploadIntranetClick },
        { UseAutoPublish, &TZUNMainForm::UseAutoPublishClick },
        { Autorun, &TZUNMainForm::AutorunClick },
        { IncludeCalendar, &TZUNMainForm::IncludeCalendarClick },
        { IncludeToday, &TZUNMainForm::IncludeCalendarClick },
        { IncludeContacts, &TZUNMainForm::IncludeContactsClick },
        { UseDefaultCalendar, &TZUNMainForm::UseDefaultCalendarClick },
        { UseDefaultContacts, &TZUNMainForm::UseDefaultContactsClick },
    };
    for (const auto& b : boxes) {
        // Copied out of the table because the lambda outlives it: boxes is a local array, gone
        // when this method returns, while the connection stays.
        const auto handler = b.handler;
        connect(b.box, &QCheckBox::toggled, this, [this, handler] { runReportingErrors([&] { (this->*handler)(); }); });
    }
    // textChanged follows the text in the box, so the handler runs during typing and not just when
    // the field is left.
    connect(Interval, &QSpinBox::textChanged, this, [this] { runReportingErrors([this] { IntervalChange(); }); });
    connect(
        BrowseIntranet, &QToolButton::clicked, this, [this] { runReportingErrors([this] { BrowseIntranetClick(); }); });

    // Chosen by the user, not loaded: a stored profile keeps its port.
    connect(cbSecureConnection, &QComboBox::activated, this,
        [this] { runReportingErrors([this] { cbSecureConnectionChange(); }); });

    // Leaving a field, and clicking a time picker, arrive through the event filter.
    for (QWidget* watched :
        { static_cast<QWidget*>(edHostName), static_cast<QWidget*>(edUploadDir), static_cast<QWidget*>(edInitials),
            static_cast<QWidget*>(WebPassword), static_cast<QWidget*>(edIntranetServerRoot),
            static_cast<QWidget*>(FromTime), static_cast<QWidget*>(ToTime) })
        watched->installEventFilter(this);
    // A mouse release over the digits goes to the line edit inside the picker, not to the picker
    // itself, so watching the picker alone would miss those clicks.
    for (QTimeEdit* picker : { FromTime, ToTime }) {
        if (auto* inner = picker->findChild<QLineEdit*>())
            inner->installEventFilter(this);
    }
}

// Turns two raw events into handler calls. The handler runs before the control has processed the
// event.
bool TZUNMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // Qt also sends FocusOut when the whole window loses activation or a popup opens, so an exit
    // handler can run several times without any edit in between.
    const bool leaving = event->type() == QEvent::FocusOut;
    const bool clicked = event->type() == QEvent::MouseButtonRelease;
    if (leaving || clicked) {
        QObject* control = watched;
        // Maps a picker's inner line edit back to the picker. A click on the digits of FromTime
        // arrives with the line edit as watched; control becomes FromTime, and FromTimeClick is
        // chosen below.
        if (watched->parent() == FromTime || watched->parent() == ToTime)
            control = watched->parent();
        // Stays null where the event means nothing for the control, such as a mouse release over
        // edInitials, which reacts only to being left.
        void (TZUNMainForm::*handler)() = nullptr;
        if (leaving && control == edHostName)
            handler = &TZUNMainForm::edHostNameExit;
        else if (leaving && control == edUploadDir)
            handler = &TZUNMainForm::edUploadDirExit;
        else if (leaving && control == edInitials)
            handler = &TZUNMainForm::edInitialsExit;
        else if (leaving && control == WebPassword)
            handler = &TZUNMainForm::WebPasswordExit;
        else if (leaving && control == edIntranetServerRoot)
            handler = &TZUNMainForm::edIntranetServerRootExit;
        else if (control == FromTime)
            handler = leaving ? &TZUNMainForm::FromTimeExit : &TZUNMainForm::FromTimeClick;
        else if (control == ToTime)
            handler = leaving ? &TZUNMainForm::ToTimeExit : &TZUNMainForm::ToTimeClick;
        if (handler)
            runReportingErrors([&] { (this->*handler)(); });
    }
    // The handler's run does not consume the event: the base class decides, so the control still
    // gets its focus change or click.
    return QMainWindow::eventFilter(watched, event);
}

// Runs for changes made by code too, such as a profile load. The intranet rule is applied here as
// well as in UploadIntranetClick, so a toggle of either box brings it up to date.
void TZUNMainForm::UploadClick()
{
    applyUploadFieldsRule(*this);
    UploadMenu->setEnabled(Upload->isChecked());
    applyUploadIntranetRule(*this);
    refreshFinalUploadDir(*this);
}

void TZUNMainForm::edHostNameExit()
{
    cleanUpHostName(*this);
}

void TZUNMainForm::cbSecureConnectionChange()
{
    applySecurityPort(*this);
}

void TZUNMainForm::UseProxyClick()
{
    applyUseProxyRule(*this);
}

void TZUNMainForm::UploadIntranetClick()
{
    applyUploadIntranetRule(*this);
}

void TZUNMainForm::UseAutoPublishClick()
{
    RefreshSchedule();
}

void TZUNMainForm::IntervalChange()
{
    RefreshSchedule();
}

// Both pickers run the same check, on click and on leaving; a time typed without the mouse is
// caught when the focus goes.
void TZUNMainForm::FromTimeClick()
{
    guardFromTo(*this);
}

void TZUNMainForm::FromTimeExit()
{
    guardFromTo(*this);
}

void TZUNMainForm::ToTimeClick()
{
    guardFromTo(*this);
}

void TZUNMainForm::ToTimeExit()
{
    guardFromTo(*this);
}

void TZUNMainForm::edUploadDirExit()
{
    cleanUpUploadDir(*this);
}

void TZUNMainForm::edInitialsExit()
{
    cleanUpInitials(*this);
}

void TZUNMainForm::WebPasswordExit()
{
    cleanUpWebPassword(*this);
}

void TZUNMainForm::edIntranetServerRootExit()
{
    cleanUpServerRoot(*this);
}

void TZUNMainForm::BrowseIntranetClick()
{
    chooseServerRoot(*this);
}

// The fixed check boxes change only when a profile is loaded; nothing reacts.
void TZUNMainForm::IncludeCalendarClick()
{
}
void TZUNMainForm::IncludeContactsClick()
{
}
void TZUNMainForm::UseDefaultCalendarClick()
{
}
void TZUNMainForm::UseDefaultContactsClick()
{
}

void TZUNMainForm::Exit1Click()
{
    closeForReal();
}

void TZUNMainForm::About1Click()
{
    // exec blocks this call until the box is closed, but its own event loop keeps timers and other
    // events running meanwhile.
    AboutBox->exec();
}

void TZUNMainForm::openHelpPage(const QString& address)
{
    runReportingErrors([&] {
        // Saved before the browser is asked for: if saving throws, the page is not opened.
        SaveProfile();
        QDesktopServices::openUrl(QUrl(address));
    });
}
