#pragma once

#include "sources/DesktopCalendars.h"
#include "sources/LiveCalendarSource.h"

#include <QGroupBox>
#include <functional>

class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TZUNMainForm;

// The "Source" group of the "Calendar" tab: where the calendar and the
// contacts are read from. Its controls hold the live settings as every other
// tab's do; the profile values name them.
class CalendarSourceGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit CalendarSourceGroup(QWidget* parent = nullptr);

    CalendarSourceKind kind() const;
    void setKind(int kind); // an unknown number is the folder

    // The calendar and address book chosen; an href, or empty for the first found.
    QString calendarHref() const;
    QString addressBookHref() const;
    void setCalendarHref(const QString& href);
    void setAddressBookHref(const QString& href);
    // The file where "Find calendars" keeps the names it found, so that a
    // stored choice is shown by its name; asked anew each time (it follows the
    // initials). Unset: a stored choice shows its address.
    void setNamesFile(std::function<QString()> file);
    QString namesFile() const;

    // The settings of a live source as the controls stand.
    LiveSourceSettings liveSettings() const;

    // What "Find calendars" does: asks the server (or, for this computer's
    // calendars, the desktop's calendar service), fills the two lists and
    // keeps the choice where it still exists, else the first found. A failure
    // is said in the message box.
    void findCalendars();

    // Asks the desktop's calendar service whether it can be reached and says
    // so beside its choice; with that choice made, lists its calendars and
    // address books. Returns whether the lists were filled.
    bool showDesktopCalendars();

    QRadioButton* FolderSource = nullptr;
    QRadioButton* AddressSource = nullptr;
    QRadioButton* ServerSource = nullptr;
    QRadioButton* DesktopSource = nullptr;
    QLabel* lbDesktopSource = nullptr;
    QLineEdit* edCalendarFolder = nullptr;
    QToolButton* BrowseCalendarFolder = nullptr;
    QLineEdit* edCalendarAddress = nullptr;
    QLineEdit* edContactsAddress = nullptr;
    QLineEdit* edSourceServer = nullptr;
    QLineEdit* edSourceUserName = nullptr;
    QLineEdit* edSourcePassword = nullptr;
    QPushButton* FindCalendars = nullptr;
    QComboBox* SourceCalendar = nullptr;
    QComboBox* SourceAddressBook = nullptr;
    QLineEdit* edSourceCAFile = nullptr;
    QToolButton* BrowseSourceCAFile = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyEnabling();
    void kindClicked(CalendarSourceKind chosen);
    void fillFromDesktop(const DesktopListing& listing);

    QButtonGroup* m_kinds = nullptr;
    // Whose names the two lists hold: the desktop's UIDs, or a server's addresses.
    bool m_listsHoldDesktop = false;
    bool m_shownOnce = false;
    std::function<QString()> m_namesFile;
};

// Makes the form's "Source" group and adds it to the column of the "Calendar" tab.
void addCalendarSourceGroup(TZUNMainForm& form, QBoxLayout* column);
