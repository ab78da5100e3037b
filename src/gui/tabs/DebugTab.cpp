/*
 * Builds the debug page, two lists side by side with a check box below that spans both columns,
 * and stores each control in the form so that other code can reach it.
 */
#include "gui/mainform/TZUNMainForm.h"
#include "gui/tabs/ControlFactory.h"
#include "gui/tabs/FileListWidget.h"
#include "gui/tabs/SettingsTabs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QListWidget>

QWidget* buildDebugTab(TZUNMainForm& form)
{
    // Made without a parent, so the caller has to take it over; the controls are its children and
    // are deleted with it.
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheetDebug"));
    form.TabSheetDebug = tab;
    form.DebugListBox = new QListWidget(tab);
    form.DebugListBox->setObjectName(QStringLiteral("DebugListBox"));
    form.FileListBox = new FileListWidget(tab);
    form.FileListBox->setObjectName(QStringLiteral("FileListBox"));
    form.AllDayEvent = makeCheckBox(tab, "AllDayEvent", QStringLiteral("Include Alldayevent"), false);

    auto* grid = new QGridLayout(tab);
    grid->addWidget(form.DebugListBox, 0, 0);
    grid->addWidget(form.FileListBox, 0, 1);
    grid->addWidget(form.AllDayEvent, 1, 0, 1, 2);
    return tab;
}
