#pragma once

#include <QRegularExpression>
#include <QString>

// A file-name mask of "*" and "?", letter case ignored as the masks always did;
// "*.*" (and "*") match every name, dotless ones too. Every other character
// stands for itself.
class FileMask {
public:
    explicit FileMask(const QString& pattern);
    bool matches(const QString& name) const;

private:
    bool m_all = false;
    QRegularExpression m_expression;
};
