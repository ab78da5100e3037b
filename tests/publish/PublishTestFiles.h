#pragma once

#include "base/Log.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Small file helpers for the publishing tests.
namespace publishtest {

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The names of the regular files in a folder, sorted.
inline QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The log's lines without their date and time: "Error: text", "Warning: text".
inline QStringList logLines()
{
    QStringList lines;
    const QString text = QString::fromLocal8Bit(readFile(LogFile));
    if (text == QLatin1String("<missing>"))
        return lines;
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        qsizetype at = line.indexOf(QStringLiteral("Error: "));
        const qsizetype warning = line.indexOf(QStringLiteral("Warning: "));
        if (warning >= 0 && (at < 0 || warning < at))
            at = warning;
        lines.append(at < 0 ? line : line.mid(at));
    }
    return lines;
}

} // namespace publishtest
