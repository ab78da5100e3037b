#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// Hive texts and the controls' expected texts shared by the profile tests.

// The values of a profile in the order they are read.
inline const QStringList kReadOrder = { "FTPHostName", "FTPUserName", "FTPPassword", "FTPUploadDir", "UploadPreview",
    "IntranetServer", "UploadIntranet", "ProxyAddress", "ProxyPort", "Upload", "UseProxy", "DurationDay",
    "TimeInterval", "FromTime", "ToTime", "IncludeCalendar", "IncludeContacts", "Interval", "UseDefaultCalendar",
    "UseDefaultContacts", "OutlookCalendar", "OutlookCalendar.Text", "OutlookContacts", "OutlookContacts.Text",
    "AutoRun", "WebPassword", "UseAutoPublish", "FTPSecurity", "FTPServerKey", "FTPKeyFile", "FTPConnections",
    "ShowAllOccurrences", "PrivateEntries", "CalendarSource", "CalendarFolder", "CalendarAddress", "ContactsAddress",
    "SourceServer", "SourceUserName", "SourcePassword", "SourceCalendar", "SourceAddressBook", "SourceCAFile",
    "PageStyle", "PublishFeed", "WebAddress" };

// A profile "fs" as an earlier version stored it (its password still plain
// text), every value differing from what a new window's controls hold.
inline const QByteArray kStoredProfileValues = "\"FTPHostName\"=\"ftp.example.org\"\r\n"
                                               "\"FTPUserName\"=\"fred\"\r\n"
                                               "\"FTPPassword\"=\"plain-pw\"\r\n"
                                               "\"FTPUploadDir\"=\"/web/\"\r\n"
                                               "\"UploadPreview\"=dword:00000001\r\n"
                                               "\"IntranetServer\"=\"/srv/share/\"\r\n"
                                               "\"UploadIntranet\"=dword:00000001\r\n"
                                               "\"ProxyAddress\"=\"10.0.0.1\"\r\n"
                                               "\"ProxyPort\"=\"8080\"\r\n"
                                               "\"Upload\"=dword:00000001\r\n"
                                               "\"UseProxy\"=dword:00000001\r\n"
                                               "\"DurationDay\"=\"14\"\r\n"
                                               "\"TimeInterval\"=\"60\"\r\n"
                                               "\"FromTime\"=hex:00,00,00,00,00,00,d6,3f\r\n"
                                               "\"ToTime\"=hex:ab,aa,aa,aa,aa,aa,e8,3f\r\n"
                                               "\"IncludeCalendar\"=dword:00000000\r\n"
                                               "\"IncludeContacts\"=dword:00000000\r\n"
                                               "\"Interval\"=dword:0000000f\r\n"
                                               "\"UseDefaultCalendar\"=dword:00000000\r\n"
                                               "\"UseDefaultContacts\"=dword:00000000\r\n"
                                               "\"OutlookCalendar\"=\"Kalender,\\\"Privat Kalender\\\"\"\r\n"
                                               "\"OutlookCalendar.Text\"=\"Privat Kalender\"\r\n"
                                               "\"OutlookContacts\"=\"Kontakte\"\r\n"
                                               "\"OutlookContacts.Text\"=\"Kontakte\"\r\n"
                                               "\"AutoRun\"=dword:00000001\r\n"
                                               "\"WebPassword\"=\"geheim7\"\r\n"
                                               "\"UseAutoPublish\"=dword:00000001\r\n";

// What the controls show once that profile is loaded, in reading order: the
// values it was stored without take their start values.
inline const QStringList kStoredProfileShown = { "ftp.example.org", "fred", "plain-pw", "/web/", "1", "/srv/share/",
    "1", "10.0.0.1", "8080", "1", "1", "14", "60", "08:15:00.000", "18:30:00.000", "0", "0", "15", "0", "0",
    "Kalender|Privat Kalender", "Privat Kalender", "Kontakte", "Kontakte", "1", "geheim7", "1",
    // Stored before secure connections: plain FTP, no keys, two connections.
    "0", "", "", "2",
    // Stored before the calendar choices: every entry as the search returns it.
    "0", "0" };

inline QByteArray hiveText(const QByteArray& rootValues, const QByteArray& profileSections)
{
    return "Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora]\r\n"
        + rootValues + "\r\n" + profileSections;
}

inline QByteArray profileSection(const QByteArray& name, const QByteArray& values)
{
    return "[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora\\Profile\\" + name + "]\r\n" + values + "\r\n";
}

// The stored values with one line replaced ("" drops it).
inline QByteArray withValueLine(const QString& name, const QByteArray& replacement)
{
    QByteArray out;
    const QByteArray prefix = "\"" + name.toUtf8() + "\"=";
    for (const QByteArray& line : kStoredProfileValues.split('\n')) {
        if (line.isEmpty())
            continue;
        out += line.startsWith(prefix) ? (replacement.isEmpty() ? QByteArray() : replacement + "\r\n") : line + "\n";
    }
    return out;
}

inline bool writeHive(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

inline QByteArray hiveBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "name=shown" lines, for readable differences.
inline QStringList named(const QStringList& shown)
{
    QStringList lines;
    for (int i = 0; i < shown.size(); ++i)
        lines << kReadOrder.value(i) + "=" + shown[i];
    return lines;
}
