/*
 * Translates a mask into a regular expression once, so that matches() only has to run it.
 */
#include "base/fs/FileMask.h"

FileMask::FileMask(const QString& pattern)
    : m_all(pattern == QStringLiteral("*.*") || pattern == QStringLiteral("*"))
{
    // matches() tests m_all first, so the expression can stay unset.
    if (m_all)
        return;
    QString rx;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    // Anchored so that the whole name must fit: "a*.t?t" takes "AB.TXT" but not "ab.txt.bak".
    m_expression = QRegularExpression(QRegularExpression::anchoredPattern(rx),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

bool FileMask::matches(const QString& name) const
{
    return m_all || m_expression.match(name).hasMatch();
}
