#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The whole file, or nothing when it does not exist; a file that exists but
// cannot be read throws Error("Cannot read <path>: <reason>").
std::optional<QByteArray> readFileIfPresent(const QString& path);
