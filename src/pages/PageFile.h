#pragma once

#include <QString>
#include <QStringList>

// Saves a page: every line followed by CR LF, Windows-1252 without a byte-order
// mark, characters outside it as numeric character references. An existing
// file is replaced in one step after the new text is complete, so a failed
// write never leaves a truncated page behind. Throws Error("Cannot create file
// " + path) when the file cannot be written.
void savePageFile(const QString& path, const QStringList& lines);
// The same for the bytes appendPageLine made.
void savePageBytes(const QString& path, const QByteArray& bytes);

// The bytes savePageFile writes.
QByteArray pageFileBytes(const QStringList& lines);
// Appends one line as savePageFile writes it, so that a page can be made in its
// bytes alone.
void appendPageLine(QByteArray& bytes, QStringView line);
