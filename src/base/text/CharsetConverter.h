#pragma once

#include <QByteArray>
#include <QString>

// Text of a named character set (CHARSET of a vCard value) into Unicode, with
// iconv. No name means UTF-8, or Windows-1252 for bytes that are not valid UTF-8,
// as older address books write; an unknown name is treated the same way.
class CharsetConverter {
public:
    static QString toUnicode(const QByteArray& bytes, const QString& charset = QString());
};
