/*
 * Turns the raw bytes of a server's listing into names, and tests or reshapes single names. The
 * three listing readers all split through lines() and drop what isDots() rejects, so an entry that
 * cannot be read disappears instead of raising an error. Names stay bytes while they are read,
 * because a server may send bytes that are not UTF-8.
 */
#include "net/ftp/FtpListing.h"

namespace {

QList<QByteArray> lines(const QByteArray& listing)
{
    QList<QByteArray> result;
    for (QByteArray line : listing.split('\n')) {
        // Chopped before the empty test, so a blank "\r\n" line gives no entry.
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            result.append(line);
    }
    return result;
}

bool isDots(const QByteArray& name)
{
    return name.isEmpty() || name == "." || name == "..";
}

// The text after the first `fields` runs of blanks and non-blanks.
QByteArray afterFields(const QByteArray& line, int fields)
{
    // Too few fields give an empty result, which isDots() then drops; blanks inside a name
    // survive, because the rest of the line is returned whole.
    qsizetype i = 0;
    for (int f = 0; f < fields; ++f) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i == line.size())
            return {};
        while (i < line.size() && line[i] != ' ')
            ++i;
    }
    while (i < line.size() && line[i] == ' ')
        ++i;
    return line.mid(i);
}

} // namespace

QList<QByteArray> listedNames(const QByteArray& listing)
{
    QList<QByteArray> names;
    for (const QByteArray& line : lines(listing)) {
        // Without a "/" lastIndexOf gives -1, so mid(0) keeps the whole line; "pub/a.htm" becomes
        // "a.htm".
        const QByteArray name = line.mid(line.lastIndexOf('/') + 1);
        if (!isDots(name))
            names.append(name);
    }
    return names;
}

QList<QByteArray> listedFolders(const QByteArray& listing)
{
    QList<QByteArray> folders;
    for (const QByteArray& line : lines(listing)) {
        QByteArray name;
        if (line.startsWith('d'))
            name = afterFields(line, 8);
        else if (afterFields(line, 2).startsWith("<DIR>"))
            name = afterFields(line, 3);
        if (!isDots(name))
            folders.append(name);
    }
    return folders;
}

QList<QByteArray> listedNamesIn(const QByteArray& listing, const QByteArray& folder)
{
    const QByteArray relative = folder.startsWith('/') ? folder.mid(1) : folder;
    QList<QByteArray> names;
    for (QByteArray name : lines(listing)) {
        // For the folder "/pub/", both "/pub/a" and "pub/a" become "a", while "/old/a" keeps its
        // slashes and isPlainName refuses it.
        if (name.startsWith(folder))
            name = name.mid(folder.size());
        else if (!relative.isEmpty() && name.startsWith(relative))
            name = name.mid(relative.size());
        if (!isDots(name))
            names.append(name);
    }
    return names;
}

bool isPlainName(const QByteArray& name)
{
    if (isDots(name) || name.contains('/') || name.contains('\\'))
        return false;
    // Where char is signed, bytes from 0x80 up would count as below 0x20 without the uchar.
    for (const char c : name)
        if (uchar(c) < 0x20 || uchar(c) == 0x7f)
            return false;
    // Bytes that are no UTF-8 would be sent as other bytes than were listed.
    return QString::fromUtf8(name).toUtf8() == name;
}

QString shownName(const QByteArray& name)
{
    QString shown;
    for (const QChar c : QString::fromUtf8(name)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || (c.unicode() >= 0x80 && c.unicode() < 0xa0))
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QString looseNameKey(const QString& name)
{
    // "Index.HTM " and "index.htm" get one key; leading blanks still count.
    qsizetype end = name.size();
    while (end > 0 && name[end - 1].isSpace())
        --end;
    return name.left(end).toCaseFolded();
}
