#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

// The text of the desktop's ".desktop" launcher files, which stand in for the
// log-on entry and the shell links here.
struct DesktopEntry {
    QString name;
    QString program; // full path; always quoted in Exec
    QStringList arguments; // quoted only where the Exec rules need it
    QString workingFolder; // empty: no Path key

    // The UTF-8 file text, one key per line ending in "\n".
    QByteArray text() const;
};

// The Exec value for a program and its arguments, before the escaping that
// every string value of the file gets: the program in double quotes, with '"',
// '`', '$' and '\' escaped by a backslash inside quotes and '%' doubled.
QString execCommandLine(const QString& program, const QStringList& arguments);

// Escapes a string value for the file: '\' doubled, line breaks and tabs as
// \n, \r, \t, a leading blank as \s.
QString escapeDesktopValue(const QString& value);

// Writes the file through a temporary file in the same folder and a rename, so
// an earlier file is either kept whole or replaced whole. Creates the folder.
// False when the folder cannot be made or the file cannot be written.
bool writeFileAtomically(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions = {});
