/*
 * Holds the names of the fixture files and delivers their contents in two ways: seed() uploads
 * each file as its own resource, while writeFolder() joins them into one file per kind. Both go
 * through the same name lists and read(), so a name added to a list reaches both.
 */
#include "LiveFixture.h"

#include "RadicaleTestServer.h"

#include <QDir>
#include <QFile>

namespace livefixture {

QStringList calendarFiles()
{
    return { QStringLiteral("weekly.ics"), QStringLiteral("allday.ics"), QStringLiteral("private.ics"),
        QStringLiteral("old.ics") };
}

QStringList cardFiles()
{
    return { QStringLiteral("anna.vcf"), QStringLiteral("jo.vcf"), QStringLiteral("bo.vcf") };
}

// A file that cannot be opened reads as an empty array.
QByteArray read(const QString& name)
{
    QFile f(QStringLiteral(VELLORA_TEST_SUPPORT_DIR "/../fixtures/live/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool seed(RadicaleTestServer& server)
{
    // The collections come first, since the files are put inside them. The first failing request
    // ends the seeding, and what was made before it stays on the server.
    if (!server.setDisplayName(QStringLiteral("/alice/"), QStringLiteral("Alice Arden"))
        || !server.makeCalendar(QStringLiteral("/alice/work/"), QStringLiteral("Work"))
        || !server.makeAddressBook(QStringLiteral("/alice/people/"), QStringLiteral("People")))
        return false;
    for (const QString& name : calendarFiles())
        if (!server.put(QStringLiteral("/alice/work/") + name, "text/calendar; charset=utf-8", read(name)))
            return false;
    for (const QString& name : cardFiles())
        if (!server.put(QStringLiteral("/alice/people/") + name, "text/vcard; charset=utf-8", read(name)))
            return false;
    return true;
}

void writeFolder(const QString& folder)
{
    QDir().mkpath(folder);
    const auto join = [](const QStringList& names) {
        QByteArray text;
        for (const QString& name : names)
            text += read(name);
        return text;
    };
    // Opening truncates, so a repeated call replaces the old contents.
    QFile calendar(folder + QStringLiteral("/calendar.ics"));
    calendar.open(QIODevice::WriteOnly);
    calendar.write(join(calendarFiles()));
    QFile contacts(folder + QStringLiteral("/contacts.vcf"));
    contacts.open(QIODevice::WriteOnly);
    contacts.write(join(cardFiles()));
}

} // namespace livefixture
