/*
 * Builds the page without a parent, so whoever receives it must give it an owner.
 */
#include "app/CalendarSettingsTab.h"

#include "app/CalendarSourceGroup.h"
#include "app/TZUNMainForm.h"

#include <QVBoxLayout>

QWidget* buildCalendarSettingsTab(TZUNMainForm& form)
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheetCalendar"));
    form.TabSheetCalendar = tab;

    auto* column = new QVBoxLayout(tab);
    column->setObjectName(QStringLiteral("CalendarTabColumn"));
    column->setContentsMargins(6, 6, 6, 6);
    addCalendarSourceGroup(form, column);
    // Takes up the spare height, so the group stays at the top.
    column->addStretch(1);
    return tab;
}
