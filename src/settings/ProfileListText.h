#pragma once

#include <QString>
#include <QStringList>

// The comma-separated text in which the store keeps a list of names ("Profiles",
// the item lists of the Outlook folder boxes). An entry holding a blank, a
// control character, a comma or a double quote is enclosed in double quotes with
// each inner double quote doubled; a list of one empty entry is written as "".
QString toProfileListText(const QStringList& names);

// Reads that text back: entries are separated by commas, blanks around an entry
// are skipped and quoted entries are unquoted. A quote left open takes the rest
// of the text; a comma at the end gives a last, empty entry.
QStringList fromProfileListText(const QString& text);
