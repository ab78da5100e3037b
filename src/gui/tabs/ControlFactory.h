#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTimeEdit;
class QWidget;

// Small makers for the tabs' controls: each names the control (its Qt object
// name is the name code uses) and sets what every control of its kind needs.
QCheckBox* makeCheckBox(
    QWidget* parent, const char* name, const QString& caption, bool checked, const QString& hint = {});
QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& hint = {});
QSpinBox* makeSpinEdit(QWidget* parent, const char* name, int minimum, int maximum, int step, int value);
QTimeEdit* makeTimePicker(QWidget* parent, const char* name, int hour, int minute);
QComboBox* makeDropDownList(QWidget* parent, const char* name, const QString& hint);
QLabel* makeLabel(QWidget* parent, const QString& caption, const char* name = nullptr);
// The dark red of the derived labels.
void makeMaroon(QLabel* label);
