/*
 * Builds the page for the published time range, the parts to include and the automatic upload, and
 * stores its controls in the form. The controls are made first with their starting values, then
 * laid out in three group boxes, and these in turn in the page's own grid. Nothing is connected
 * here, so reactions to changes have to come from elsewhere. The page is returned without a
 * parent, so the caller has to take it over.
 */
#include "gui/mainform/TZUNMainForm.h"
#include "gui/tabs/ControlFactory.h"
#include "gui/tabs/SettingsTabs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimeEdit>

QWidget* buildPublishSettingsTab(TZUNMainForm& form)
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheetSettings"));
    form.TabSheetSettings = tab;
    const QString folderHint = QStringLiteral("Select your personal folder");

    form.FromTime = makeTimePicker(tab, "FromTime", 9, 30);
    form.ToTime = makeTimePicker(tab, "ToTime", 17, 0);
    form.DayDuration = makeSpinEdit(tab, "DayDuration", 1, 365, 1, 31);
    // From 30 the arrows give 60, 90 and 120. The step binds the arrows only, while the range
    // binds typed numbers too.
    form.TimeInterval = makeSpinEdit(tab, "TimeInterval", 30, 120, 30, 30);

    // Fixed for now: carried through the profile, publishing always takes the default folders.
    form.IncludeToday = makeCheckBox(tab, "IncludeToday", QStringLiteral("Today"), true);
    form.IncludeCalendar = makeCheckBox(tab, "IncludeCalendar", QStringLiteral("Calendar"), true);
    form.OutlookCalendar = makeDropDownList(tab, "OutlookCalendar", folderHint);
    form.UseDefaultCalendar = makeCheckBox(tab, "UseDefaultCalendar", QStringLiteral("Use default calendar"), true);
    form.IncludeContacts = makeCheckBox(tab, "IncludeContacts", QStringLiteral("Contacts"), true);
    form.OutlookContacts = makeDropDownList(tab, "OutlookContacts", folderHint);
    form.UseDefaultContacts = makeCheckBox(tab, "UseDefaultContacts", QStringLiteral("Use default contacts"), true);
    // The casts give the list one element type; check boxes and combo boxes have different pointer
    // types, from which the loop could not deduce one.
    for (QWidget* fixed : { static_cast<QWidget*>(form.IncludeToday), static_cast<QWidget*>(form.IncludeCalendar),
             static_cast<QWidget*>(form.OutlookCalendar), static_cast<QWidget*>(form.UseDefaultCalendar),
             static_cast<QWidget*>(form.IncludeContacts), static_cast<QWidget*>(form.OutlookContacts),
             static_cast<QWidget*>(form.UseDefaultContacts) })
        fixed->setEnabled(false);

    form.UseAutoPublish = makeCheckBox(tab, "UseAutoPublish", QStringLiteral("Automatic upload"), false,
        QStringLiteral("Check if you want to publish and upload automatic"));
    form.Interval = makeSpinEdit(tab, "Interval", 1, 256, 1, 60);
    form.Interval->setEnabled(false); // the scheduler enables it with "Automatic upload"
    // One fixed width lines the fields up, although they stand in two different group boxes.
    for (QWidget* field : { static_cast<QWidget*>(form.FromTime), static_cast<QWidget*>(form.ToTime),
             static_cast<QWidget*>(form.DayDuration), static_cast<QWidget*>(form.TimeInterval),
             static_cast<QWidget*>(form.Interval) })
        field->setFixedWidth(62);
    // Shows a dash until a text for the next update is set.
    form.lbNextUpdate = makeLabel(tab, QStringLiteral("-"), "lbNextUpdate");
    makeMaroon(form.lbNextUpdate);

    // The fields were made as children of the page. Adding them to a group's grid makes them
    // children of that group box, so they move, hide and are disabled with it.
    auto* range = new QGroupBox(QStringLiteral("Calendar time range:"), tab);
    auto* rangeGrid = new QGridLayout(range);
    rangeGrid->addWidget(makeLabel(range, QStringLiteral("From :")), 0, 0);
    rangeGrid->addWidget(form.FromTime, 0, 1);
    rangeGrid->addWidget(makeLabel(range, QStringLiteral("To :")), 1, 0);
    rangeGrid->addWidget(form.ToTime, 1, 1);
    rangeGrid->addWidget(makeLabel(range, QStringLiteral("Days to publish:")), 2, 0);
    rangeGrid->addWidget(form.DayDuration, 2, 1);
    rangeGrid->addWidget(makeLabel(range, QStringLiteral("Dailyview timeinterval")), 3, 0);
    rangeGrid->addWidget(form.TimeInterval, 3, 1);

    auto* include = new QGroupBox(QStringLiteral("Include:"), tab);
    auto* includeGrid = new QGridLayout(include);
    includeGrid->setVerticalSpacing(3);
    includeGrid->addWidget(form.IncludeToday, 0, 0, 1, 2);
    includeGrid->addWidget(form.IncludeCalendar, 1, 0, 1, 2);
    includeGrid->addWidget(form.OutlookCalendar, 2, 1);
    includeGrid->addWidget(form.UseDefaultCalendar, 3, 1);
    includeGrid->addWidget(form.IncludeContacts, 4, 0, 1, 2);
    includeGrid->addWidget(form.OutlookContacts, 5, 1);
    includeGrid->addWidget(form.UseDefaultContacts, 6, 1);
    // The check boxes start in column 0 and span both columns, while the lists and the "default"
    // boxes start in column 1. The 12 pixels of column 0 thus indent them under the part they
    // belong to.
    includeGrid->setColumnMinimumWidth(0, 12);
    includeGrid->setColumnStretch(1, 1);
    // Row 7 is empty and takes up the spare height, so that the rows above stay close together.
    includeGrid->setRowStretch(7, 1);

    auto* automatic = new QGroupBox(tab);
    auto* autoGrid = new QGridLayout(automatic);
    autoGrid->addWidget(form.UseAutoPublish, 0, 0, 1, 3);
    autoGrid->addWidget(makeLabel(automatic, QStringLiteral("Update Interval")), 1, 0);
    autoGrid->addWidget(form.Interval, 1, 1);
    autoGrid->addWidget(makeLabel(automatic, QStringLiteral("minutes")), 1, 2);
    autoGrid->addWidget(form.lbNextUpdate, 2, 0, 1, 3);
    // The last column gets the spare width, which keeps "minutes" right beside its field.
    autoGrid->setColumnStretch(2, 1);

    auto* grid = new QGridLayout(tab);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(range, 0, 0);
    grid->addWidget(automatic, 1, 0);
    // Spans both rows of the right column, beside the time range and the automatic upload on the
    // left.
    grid->addWidget(include, 0, 1, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Row 2 is empty and takes the height left over, so the groups are not stretched when the
    // window grows.
    grid->setRowStretch(2, 1);
    return tab;
}
