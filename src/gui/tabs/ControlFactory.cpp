/*
 * Creates the tabs' controls with their parent, object name and starting state, so that the tab
 * builders only place and connect them. The parent owns the control, and the pointer returned is
 * for use, not for deletion.
 */
#include "gui/tabs/ControlFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>

QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QString& caption, bool checked, const QString& hint)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    box->setToolTip(hint);
    return box;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& hint)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setToolTip(hint);
    return edit;
}

QSpinBox* makeSpinEdit(QWidget* parent, const char* name, int minimum, int maximum, int step, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    // The range comes before the value. A new QSpinBox runs from 0 to 99, so 120 set first would
    // be cut to 99 and stay so after the range was widened. A value outside the given range is
    // moved to its nearer end.
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    spin->setValue(value);
    return spin;
}

QTimeEdit* makeTimePicker(QWidget* parent, const char* name, int hour, int minute)
{
    auto* picker = new QTimeEdit(QTime(hour, minute), parent);
    picker->setObjectName(QLatin1String(name));
    picker->setDisplayFormat(QStringLiteral("HH:mm"));
    return picker;
}

QComboBox* makeDropDownList(QWidget* parent, const char* name, const QString& hint)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setEditable(false);
    list->setToolTip(hint);
    return list;
}

QLabel* makeLabel(QWidget* parent, const QString& caption, const char* name)
{
    auto* label = new QLabel(caption, parent);
    // Plain captions pass no name and keep an empty object name.
    if (name)
        label->setObjectName(QLatin1String(name));
    return label;
}

void makeMaroon(QLabel* label)
{
    label->setStyleSheet(QStringLiteral("color: #800000;"));
}
