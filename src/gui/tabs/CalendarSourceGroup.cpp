/*
 * Lets the user choose between a folder, an iCalendar address, a CalDAV server and the desktop's
 * calendars, and hands the choice on as settings. One button group holds the kind, and the
 * enabling of the fields follows it. The two lists serve both the server and the desktop, with a
 * name as the item's text and the href or UID as its data, so m_listsHoldDesktop records whose
 * entries they hold. A search or a desktop listing refills them and keeps the former choice if it
 * is still there. Stored choices are put in by the setters without asking the source.
 */
#include "gui/tabs/CalendarSourceGroup.h"

#include "base/Dialogs.h"
#include "gui/mainform/TZUNMainForm.h"
#include "gui/tabs/ControlFactory.h"
#include "gui/tabs/FieldStyles.h"
#include "net/http/SourceError.h"
#include "sources/CollectionNames.h"
#include "sources/DesktopCalendarSource.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString hrefOf(const QComboBox* list)
{
    return list->currentIndex() < 0 ? QString() : list->currentData().toString();
}

// A stored choice shows the name "Find calendars" last found for it, else its address.
void setHref(QComboBox* list, const QString& href, const QHash<QString, QString>& names)
{
    // An empty href selects nothing, so that reading the list back gives an empty string again and
    // not the first item's href.
    if (href.isEmpty()) {
        list->setCurrentIndex(-1);
        return;
    }
    // A stored href the list does not hold is appended, so the choice survives without a search.
    // With an empty list, findData() gives -1, the item is added, the count is 1 and index 0 is
    // selected.
    int index = list->findData(href);
    if (index < 0) {
        const QString name = names.value(href);
        list->addItem(name.isEmpty() ? href : name, href);
        index = list->count() - 1;
    }
    list->setCurrentIndex(index);
}

void fill(QComboBox* list, const QList<DavCollection>& found, QHash<QString, QString>& names)
{
    // Read before clear(), which drops the item data along with the items.
    const QString chosen = hrefOf(list);
    list->clear();
    for (const DavCollection& c : found) {
        const QString href = c.url.path(QUrl::FullyEncoded);
        list->addItem(c.displayName.isEmpty() ? href : c.displayName, href);
        if (!c.displayName.isEmpty())
            names.insert(href, c.displayName);
    }
    const int kept = list->findData(chosen);
    // The former choice wins, then the first entry. If three calendars are found and the old one
    // is gone, index 0 is taken; if none is found, the index is -1.
    list->setCurrentIndex(kept >= 0 ? kept : (list->count() > 0 ? 0 : -1));
}

// The desktop's names, its UIDs behind them; the birthdays calendar is never
// the one taken when nothing else was chosen.
void fill(QComboBox* list, const QList<DesktopCollection>& found)
{
    const QString chosen = hrefOf(list);
    list->clear();
    // Index of the first entry that is not a birthdays calendar. For birthdays, Personal and Work
    // in that order it becomes 1; with birthdays alone it stays -1.
    int first = -1;
    for (const DesktopCollection& c : found) {
        list->addItem(c.displayName.isEmpty() ? c.uid : c.displayName, c.uid);
        if (first < 0 && !c.birthdays)
            first = list->count() - 1;
    }
    const int kept = list->findData(chosen);
    // An empty combo box selects the first item added to it by itself, so -1 has to be set here to
    // leave a lone birthdays calendar unselected. A birthdays calendar that was chosen before is
    // kept.
    list->setCurrentIndex(kept >= 0 ? kept : first);
}

const QString kDesktopNotInstalled = QStringLiteral("Not installed: the package vellora-eds adds this choice");

} // namespace

CalendarSourceGroup::CalendarSourceGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("Source"), parent)
{
    setObjectName(QStringLiteral("SourceGroup"));
    FolderSource = new QRadioButton(QStringLiteral("Calendar files in a folder"), this);
    FolderSource->setObjectName(QStringLiteral("FolderSource"));
    AddressSource = new QRadioButton(QStringLiteral("iCalendar address"), this);
    AddressSource->setObjectName(QStringLiteral("AddressSource"));
    ServerSource = new QRadioButton(QStringLiteral("CalDAV / CardDAV server"), this);
    ServerSource->setObjectName(QStringLiteral("ServerSource"));
    DesktopSource = new QRadioButton(QStringLiteral("This computer's calendars (Evolution Data Server)"), this);
    DesktopSource->setObjectName(QStringLiteral("DesktopSource"));
    lbDesktopSource = makeLabel(this, QString(), "lbDesktopSource");
    lbDesktopSource->setWordWrap(true);
    // The button ids are the numbers of CalendarSourceKind. kind() casts the checked id back and
    // setKind() finds the button by it, so a new kind needs its button added here under its own
    // number.
    m_kinds = new QButtonGroup(this);
    m_kinds->addButton(FolderSource, int(CalendarSourceKind::Folder));
    m_kinds->addButton(AddressSource, int(CalendarSourceKind::Address));
    m_kinds->addButton(ServerSource, int(CalendarSourceKind::CalDav));
    m_kinds->addButton(DesktopSource, int(CalendarSourceKind::Desktop));
    // Checked before the signals are connected, so no handler runs on a half-built group; the
    // applyEnabling() at the end sets the first state.
    FolderSource->setChecked(true);

    edCalendarFolder = makeEdit(this, "edCalendarFolder",
        QStringLiteral(
            "The folder holding calendar.ics and contacts.vcf.\nLeft empty: the program's own data folder."));
    auto* browse = BrowseCalendarFolder = new QToolButton(this);
    browse->setObjectName(QStringLiteral("BrowseCalendarFolder"));
    browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    browse->setToolTip(QStringLiteral("Select folder"));
    edCalendarAddress = makeEdit(this, "edCalendarAddress",
        QStringLiteral("The address of the calendar file (.ics): https://, http:// or webcal://"));
    edContactsAddress = makeEdit(
        this, "edContactsAddress", QStringLiteral("Optional: the address of a vCard file (.vcf) of contacts"));
    edSourceServer = makeEdit(this, "edSourceServer",
        QStringLiteral("Any address on the CalDAV server, its root will do\nex. https://cloud.example.org/"));
    edSourceUserName = makeEdit(this, "edSourceUserName", QStringLiteral("User name on the calendar server"));
    edSourcePassword
        = makeEdit(this, "edSourcePassword", QStringLiteral("Password (or app password) on the calendar server"));
    edSourcePassword->setEchoMode(QLineEdit::Password);
    FindCalendars = new QPushButton(QStringLiteral("Find calendars"), this);
    FindCalendars->setObjectName(QStringLiteral("FindCalendars"));
    SourceCalendar = makeDropDownList(this, "SourceCalendar", QStringLiteral("The calendar to publish"));
    SourceAddressBook = makeDropDownList(this, "SourceAddressBook", QStringLiteral("The address book to publish"));
    edSourceCAFile = makeEdit(this, "edSourceCAFile",
        QStringLiteral("Optional: a file of certificates (PEM) to trust beside the system's,\n"
                       "for a server with a certificate of its own"));
    BrowseSourceCAFile = new QToolButton(this);
    BrowseSourceCAFile->setObjectName(QStringLiteral("BrowseSourceCAFile"));
    BrowseSourceCAFile->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    BrowseSourceCAFile->setToolTip(QStringLiteral("Select file"));

    // Each choice stands beside its first field, as its caption, and the
    // server's lists and log-in share rows, so that the group fits the tab
    // under the entries' choices at the window's size.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(4);
    // Puts two controls in one row with a caption between them; the equal stretch gives both the
    // same share of the width.
    const auto pair = [this](QWidget* first, const QString& caption, QWidget* second) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        row->addWidget(first, 1);
        row->addWidget(makeLabel(this, caption));
        row->addWidget(second, 1);
        return row;
    };
    // The last widget of each row advances the counter with row++, so a new row can be put in
    // without renumbering those after it.
    int row = 0;
    grid->addWidget(FolderSource, row, 0);
    grid->addWidget(edCalendarFolder, row, 1);
    grid->addWidget(browse, row++, 2);
    grid->addWidget(AddressSource, row, 0);
    grid->addWidget(edCalendarAddress, row++, 1, 1, 2);
    grid->addWidget(makeLabel(this, QStringLiteral("Contacts address")), row, 0);
    grid->addWidget(edContactsAddress, row++, 1, 1, 2);
    // Its calendar and address book are chosen in the lists below the server's.
    grid->addWidget(DesktopSource, row, 0);
    grid->addWidget(lbDesktopSource, row++, 1, 1, 2);
    grid->addWidget(ServerSource, row, 0);
    grid->addWidget(edSourceServer, row, 1);
    grid->addWidget(FindCalendars, row++, 2);
    grid->addWidget(makeLabel(this, QStringLiteral("Calendar")), row, 0);
    grid->addLayout(pair(SourceCalendar, QStringLiteral("Address book"), SourceAddressBook), row++, 1, 1, 2);
    grid->addWidget(makeLabel(this, QStringLiteral("User name")), row, 0);
    grid->addLayout(pair(edSourceUserName, QStringLiteral("Password"), edSourcePassword), row++, 1, 1, 2);
    grid->addWidget(makeLabel(this, QStringLiteral("Certificates (CA file)")), row, 0);
    grid->addWidget(edSourceCAFile, row, 1);
    grid->addWidget(BrowseSourceCAFile, row++, 2);
    grid->setColumnStretch(1, 1);

    // idToggled also comes when the code checks a button, so loading a profile updates the
    // enabling as well. One change sends it twice, for the button going off and the one going on,
    // which does no harm since applyEnabling() works from the current kind alone.
    connect(m_kinds, &QButtonGroup::idToggled, this, [this] { applyEnabling(); });
    // idClicked comes only from the user. Emptying the lists hangs on it, so setKind() does not
    // wipe hrefs that a profile has put there.
    connect(m_kinds, &QButtonGroup::idClicked, this, [this](int id) { kindClicked(CalendarSourceKind(id)); });
    connect(FindCalendars, &QPushButton::clicked, this, [this] { findCalendars(); });
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString folder = dialogs().chooseFolder(QStringLiteral("Calendar files"), edCalendarFolder->text());
        if (!folder.isEmpty())
            edCalendarFolder->setText(folder);
    });
    connect(BrowseSourceCAFile, &QToolButton::clicked, this, [this] {
        const QString file = dialogs().chooseFile(QStringLiteral("Certificates (CA file)"),
            edSourceCAFile->text().trimmed(), QStringLiteral("PEM files (*.pem *.crt *.cer);;All files (*)"));
        if (!file.isEmpty())
            edSourceCAFile->setText(file);
    });
    applyEnabling();
}

CalendarSourceKind CalendarSourceGroup::kind() const
{
    // checkedId() is -1 when no button is checked, which counts as the folder.
    const int id = m_kinds->checkedId();
    return id < 0 ? CalendarSourceKind::Folder : CalendarSourceKind(id);
}

void CalendarSourceGroup::setKind(int kind)
{
    // button() gives null for a number without a button, and the folder is then checked instead.
    QAbstractButton* button = m_kinds->button(kind);
    (button ? button : FolderSource)->setChecked(true);
    // Checking a button from code does not run kindClicked(), so the flag is set here to match the
    // kind just loaded. It is read from kind() and not from the argument, which may be an unknown
    // number.
    m_listsHoldDesktop = this->kind() == CalendarSourceKind::Desktop;
}

QString CalendarSourceGroup::calendarHref() const
{
    return hrefOf(SourceCalendar);
}

QString CalendarSourceGroup::addressBookHref() const
{
    return hrefOf(SourceAddressBook);
}

void CalendarSourceGroup::setCalendarHref(const QString& href)
{
    // The names are read again on each call, because the path may have changed since the last one.
    setHref(SourceCalendar, href, readCollectionNames(namesFile()));
}

void CalendarSourceGroup::setAddressBookHref(const QString& href)
{
    setHref(SourceAddressBook, href, readCollectionNames(namesFile()));
}

void CalendarSourceGroup::setNamesFile(std::function<QString()> file)
{
    m_namesFile = std::move(file);
}

QString CalendarSourceGroup::namesFile() const
{
    return m_namesFile ? m_namesFile() : QString();
}

// Copies every field whatever the kind, disabled ones included, so a reader has to go by s.kind to
// know which of them count.
LiveSourceSettings CalendarSourceGroup::liveSettings() const
{
    LiveSourceSettings s;
    s.kind = kind();
    s.calendarAddress = edCalendarAddress->text();
    s.contactsAddress = edContactsAddress->text();
    s.server = edSourceServer->text();
    s.calendar = calendarHref();
    s.addressBook = addressBookHref();
    s.userName = edSourceUserName->text();
    s.password = edSourcePassword->text();
    s.caFile = edSourceCAFile->text().trimmed();
    // Handles pending window events when called, so other slots of this group can run before a
    // request that uses these settings has returned.
    s.http.whileWaiting = [] { QCoreApplication::processEvents(); };
    return s;
}

void CalendarSourceGroup::findCalendars()
{
    if (kind() == CalendarSourceKind::Desktop) {
        try {
            fillFromDesktop(listDesktopCalendars());
            // No selection after filling means that the listing was empty or held only birthdays
            // calendars.
            if (SourceCalendar->currentIndex() < 0)
                dialogs().showMessage(QStringLiteral("This computer has no calendar but the birthdays"));
        } catch (const SourceError& e) {
            lbDesktopSource->setText(e.message());
            dialogs().showMessage(e.message());
        }
        return;
    }
    // Disabled for the length of the search, so that a click handled while waiting cannot start a
    // second one inside the first. Both the normal path and the SourceError path enable it again
    // before a message box opens.
    FindCalendars->setEnabled(false);
    try {
        // The leading :: picks the free function; without it the member of the same name would be
        // found.
        const DavDiscovery found = ::findCalendars(liveSettings());
        // Both lists add to one hash, so calendar and address book names go to the file in a
        // single write.
        QHash<QString, QString> names;
        fill(SourceCalendar, found.calendars, names);
        fill(SourceAddressBook, found.addressBooks, names);
        writeCollectionNames(namesFile(), names);
        m_listsHoldDesktop = false;
        FindCalendars->setEnabled(true);
        if (found.calendars.isEmpty())
            dialogs().showMessage(QStringLiteral("The server holds no calendar with events for this user"));
    } catch (const SourceError& e) {
        FindCalendars->setEnabled(true);
        dialogs().showMessage(e.message());
    }
}

// Takes a listing that has already been fetched. If the fetch throws, this is not entered, and the
// lists and the flag stay as they were.
void CalendarSourceGroup::fillFromDesktop(const DesktopListing& listing)
{
    fill(SourceCalendar, listing.calendars);
    fill(SourceAddressBook, listing.addressBooks);
    m_listsHoldDesktop = true;
    // Removes an earlier failure text, since the service has now answered.
    lbDesktopSource->clear();
}

bool CalendarSourceGroup::showDesktopCalendars()
{
    // The checks run from the most basic on: no service, a service that gives a reason for being
    // unavailable, then a choice other than the desktop. Only after these are the calendars
    // listed.
    DesktopCalendarService* service = desktopCalendarService();
    if (!service) {
        lbDesktopSource->setText(kDesktopNotInstalled);
        return false;
    }
    const QString reason = service->unavailableReason();
    if (!reason.isEmpty()) {
        lbDesktopSource->setText(QStringLiteral("Not available: ") + reason);
        return false;
    }
    lbDesktopSource->clear();
    // The service can be reached but is not the chosen source, so the lists are left alone; they
    // may hold a server's entries.
    if (kind() != CalendarSourceKind::Desktop)
        return false;
    try {
        fillFromDesktop(listDesktopCalendars());
        return true;
    } catch (const SourceError& e) {
        lbDesktopSource->setText(e.message());
        return false;
    }
}

void CalendarSourceGroup::kindClicked(CalendarSourceKind chosen)
{
    // Folder and address do not use the lists, so a click on them leaves lists and flag untouched.
    // Going from server to folder and back to server keeps the found calendars, while going from
    // server through folder to desktop empties them, as the flag still says server.
    const bool desktop = chosen == CalendarSourceKind::Desktop;
    // A server's address is no UID of the desktop's, nor the other way round:
    // the lists start anew when the choice changes between the two.
    if ((desktop || chosen == CalendarSourceKind::CalDav) && desktop != m_listsHoldDesktop) {
        SourceCalendar->clear();
        SourceAddressBook->clear();
        // Set even if the listing that follows fails, because the emptied lists now belong to the
        // chosen side.
        m_listsHoldDesktop = desktop;
    }
    if (desktop)
        showDesktopCalendars();
}

void CalendarSourceGroup::showEvent(QShowEvent* event)
{
    QGroupBox::showEvent(event);
    // Asked once, when the window first shows it: a headless pass never does.
    if (!m_shownOnce && desktopCalendarService()) {
        // Show events come again, for example when a minimized window is restored, and the flag
        // keeps those from asking the service anew. It is set only when a service exists, so
        // without one each show event tests again.
        m_shownOnce = true;
        showDesktopCalendars();
    }
}

// Derives all enabling and visibility from the current kind, so it may be called at any time and
// any number of times. Disabled fields keep their text, and switching back finds them filled.
void CalendarSourceGroup::applyEnabling()
{
    const CalendarSourceKind k = kind();
    const bool folder = k == CalendarSourceKind::Folder;
    const bool address = k == CalendarSourceKind::Address;
    const bool server = k == CalendarSourceKind::CalDav;
    const bool desktop = k == CalendarSourceKind::Desktop;
    // Without its plugin the choice is offered to nobody, yet a profile that
    // made it still shows it, and says why its passes fail.
    DesktopSource->setVisible(desktopCalendarService() || desktop);
    // isVisibleTo() tells whether the button would show if the group did. isVisible() would be
    // false as long as the window is not on screen, as during construction, and the label would
    // then be hidden.
    lbDesktopSource->setVisible(DesktopSource->isVisibleTo(this));
    if (!desktopCalendarService())
        lbDesktopSource->setText(kDesktopNotInstalled);
    edCalendarFolder->setEnabled(folder);
    BrowseCalendarFolder->setEnabled(folder);
    edCalendarAddress->setEnabled(address);
    edContactsAddress->setEnabled(address);
    edSourceServer->setEnabled(server);
    // The desktop uses the search button and both lists as the server does, but has no use for the
    // log-in and certificate fields below.
    for (QWidget* w : std::initializer_list<QWidget*> { FindCalendars, SourceCalendar, SourceAddressBook })
        w->setEnabled(server || desktop);
    for (QWidget* w :
        std::initializer_list<QWidget*> { edSourceUserName, edSourcePassword, edSourceCAFile, BrowseSourceCAFile })
        w->setEnabled(address || server);
}

// The column must already belong to a widget for the group to get its parent at once. The path
// function holds the form by reference, so the form has to be alive whenever the group asks for
// its names file.
void addCalendarSourceGroup(TZUNMainForm& form, QBoxLayout* column)
{
    form.SourceGroup = new CalendarSourceGroup(column->parentWidget());
    // Beside the profile's downloads: the initials name the folder.
    form.SourceGroup->setNamesFile(
        [&form]() -> QString { return form.sourceCacheFolder() + QStringLiteral("/collection-names.json"); });
    column->addWidget(form.SourceGroup);
}
