#include "app/CalendarSourceGroup.h"
#include "app/SettingsTabs.h"
#include "app/TZUNMainForm.h"

#include <QVBoxLayout>

QWidget* buildCalendarSettingsTab(TZUNMainForm& form)
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheetCalendar"));
    form.TabSheetCalendar = tab;
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(10, 10, 10, 10);
    addCalendarSourceGroup(form, column);
    column->addStretch(1);
    return tab;
}

void addCalendarSourceGroup(TZUNMainForm& form, QBoxLayout* layout)
{
    form.SourceGroup = new CalendarSourceGroup(layout->parentWidget());
    layout->addWidget(form.SourceGroup);
}
