#include "desktop/DesktopEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Characters that make an argument need quotes in Exec.
bool isReserved(QChar c)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

QString quotedArgument(const QString& argument)
{
    QString text;
    text.reserve(argument.size() + 2);
    text += QLatin1Char('"');
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            text += QLatin1Char('\\');
        text += c;
    }
    text += QLatin1Char('"');
    return text;
}

QString execArgument(const QString& argument, bool alwaysQuote)
{
    bool quote = alwaysQuote || argument.isEmpty();
    for (qsizetype i = 0; !quote && i < argument.size(); ++i)
        quote = isReserved(argument[i]);
    QString text = quote ? quotedArgument(argument) : argument;
    // '%' starts a field code anywhere in Exec.
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return text;
}

} // namespace

QString execCommandLine(const QString& program, const QStringList& arguments)
{
    QString line = execArgument(program, true);
    for (const QString& argument : arguments)
        line += QLatin1Char(' ') + execArgument(argument, false);
    return line;
}

QString escapeDesktopValue(const QString& value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\'))
            text += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            text += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            text += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            text += QStringLiteral("\\t");
        else if (c == QLatin1Char(' ') && i == 0)
            text += QStringLiteral("\\s");
        else
            text += c;
    }
    return text;
}

QByteArray DesktopEntry::text() const
{
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=")
        + escapeDesktopValue(name) + QStringLiteral("\nExec=") + escapeDesktopValue(execCommandLine(program, arguments))
        + QLatin1Char('\n');
    if (!workingFolder.isEmpty())
        text += QStringLiteral("Path=") + escapeDesktopValue(workingFolder) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (permissions != QFileDevice::Permissions() && !file.setPermissions(permissions)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
