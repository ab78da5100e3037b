#include "gui/tabs/CalendarSettingsTab.h"

#include "gui/mainform/TZUNMainForm.h"
#include "gui/tabs/CalendarSourceGroup.h"
#include "gui/tabs/ControlFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

QWidget* buildCalendarSettingsTab(TZUNMainForm& form)
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheetCalendar"));
    form.TabSheetCalendar = tab;

    auto* entries = new QGroupBox(tab);
    entries->setObjectName(QStringLiteral("CalendarEntriesGroup"));
    // On for a new profile: off, a series begun before the days published is
    // not found at all. A profile stored before the choice keeps it off.
    form.ShowAllOccurrences = makeCheckBox(entries, "ShowAllOccurrences", QStringLiteral("Show every occurrence"), true,
        QStringLiteral("Show recurring entries on each of their dates,\n"
                       "and entries of several days on every date they cover"));
    // The item's index is the stored value.
    form.PrivateEntries = makeDropDownList(
        entries, "PrivateEntries", QStringLiteral("How entries marked private or confidential are published"));
    form.PrivateEntries->addItems(
        { QStringLiteral("Publish as they are"), QStringLiteral("Show only as busy"), QStringLiteral("Leave out") });
    form.PrivateEntries->setCurrentIndex(0);

    // One row, so that the "Source" group below fits the window's size too.
    auto* grid = new QGridLayout(entries);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(2);
    grid->addWidget(form.ShowAllOccurrences, 0, 0);
    QLabel* privateCaption = makeLabel(entries, QStringLiteral("Private entries:"));
    privateCaption->setBuddy(form.PrivateEntries);
    grid->addWidget(privateCaption, 0, 2);
    grid->addWidget(form.PrivateEntries, 0, 3);
    grid->setColumnMinimumWidth(1, 12);
    grid->setColumnStretch(4, 1);

    // How the pages look, and the feed beside them. The item's index is the stored value.
    form.PageStyle = makeDropDownList(entries, "PageStyle",
        QStringLiteral("Classic: the pages as they always were\n"
                       "Modern: pages for phones, dark mode and screen readers"));
    form.PageStyle->addItems({ QStringLiteral("Classic"), QStringLiteral("Modern") });
    form.PageStyle->setCurrentIndex(1);
    form.PublishFeed = makeCheckBox(entries, "PublishFeed", QStringLiteral("Publish a calendar feed"), false,
        QStringLiteral("Publish the entries as an iCalendar file (.ics) that calendar programs can subscribe to"));
    QLabel* styleCaption = makeLabel(entries, QStringLiteral("Page style:"));
    styleCaption->setBuddy(form.PageStyle);
    grid->addWidget(form.PublishFeed, 1, 0);
    grid->addWidget(styleCaption, 1, 2);
    grid->addWidget(form.PageStyle, 1, 3);

    // One group box under the other; later groups go below these.
    auto* column = new QVBoxLayout(tab);
    column->setObjectName(QStringLiteral("CalendarTabColumn"));
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    column->addWidget(entries);
    addCalendarSourceGroup(form, column);
    column->addStretch(1);
    return tab;
}
