/*
 * Turns the raw bytes of a server's listing into lists of names. Both public functions take their
 * lines from one splitter and pass each name through one filter, which also drops the empty names
 * that lines without a usable one give. Order and duplicates stay as the server sent them.
 */
#include "platform/FtpListing.h"

namespace {

QList<QByteArray> lines(const QByteArray& listing)
{
    QList<QByteArray> result;
    for (QByteArray line : listing.split('\n')) {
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
        // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole line.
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
        // From "drwxr-xr-x 2 u g 4096 Dec 22 07:00 My docs" eight fields are skipped, leaving "My
        // docs" with its inner blank.
        if (line.startsWith('d'))
            name = afterFields(line, 8);
        else if (afterFields(line, 2).startsWith("<DIR>"))
            name = afterFields(line, 3);
        if (!isDots(name))
            folders.append(name);
    }
    return folders;
}
