#pragma once

#include "gui/mainform/TZUNMainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>
#include <QTimeEdit>

// What the window's profile controls show, for the tests of loading and saving
// through the window (the store's own tests need no window: settings/ProfileHive.h).

inline QString flagText(const QCheckBox* box)
{
    return box->isChecked() ? "1" : "0";
}

inline QString itemsText(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items.join('|');
}

// The controls of every stored value, in reading order.
inline QStringList controlsShown(const TZUNMainForm& f)
{
    return { f.edHostName->text(), f.edUserName->text(), f.edPassword->text(), f.edUploadDir->text(),
        flagText(f.UploadPreview), f.edIntranetServerRoot->text(), flagText(f.UploadIntranet), f.edProxy->text(),
        f.ProxyPort->text(), flagText(f.Upload), flagText(f.UseProxy), f.DayDuration->text(), f.TimeInterval->text(),
        f.FromTime->time().toString("HH:mm:ss.zzz"), f.ToTime->time().toString("HH:mm:ss.zzz"),
        flagText(f.IncludeCalendar), flagText(f.IncludeContacts), QString::number(f.Interval->value()),
        flagText(f.UseDefaultCalendar), flagText(f.UseDefaultContacts), itemsText(f.OutlookCalendar),
        f.OutlookCalendar->currentText(), itemsText(f.OutlookContacts), f.OutlookContacts->currentText(),
        flagText(f.Autorun), f.WebPassword->text(), flagText(f.UseAutoPublish),
        QString::number(f.cbSecureConnection->currentIndex()), f.edServerKey->text(), f.edKeyFile->text(),
        QString::number(f.seConnections->value()), flagText(f.ShowAllOccurrences),
        QString::number(f.PrivateEntries->currentIndex()) };
}
