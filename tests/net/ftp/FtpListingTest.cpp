#include "net/ftp/FtpListing.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

// Names from NLST as servers send them: CR LF or LF, with or without the
// folder in front, the dot entries left out.
TEST(FtpListing, NamesOfANameListing)
{
    EXPECT_EQ(listedNames("a.htm\r\n/zun/ab/.in.b.htm\r\n.\r\n..\r\nc d.gif\n"),
        (QList<QByteArray> { "a.htm", ".in.b.htm", "c d.gif" }));
    EXPECT_TRUE(listedNames("").isEmpty());
}

// Folders in long listings of the two styles servers use; files, links and
// lines of another form name none.
TEST(FtpListing, FoldersOfALongListing)
{
    const QByteArray unixStyle = "drwxr-xr-x   2 ftp ftp  4096 Dec 22 07:00 .\r\n"
                                 "drwxr-xr-x   2 ftp ftp  4096 Dec 22 07:00 ..\r\n"
                                 "-rw-r--r--   1 ftp ftp  8192 Dec 22 07:00 pw_today.htm\r\n"
                                 "drwxr-xr-x   2 ftp ftp  4096 Dec 22 07:00 old pages\r\n"
                                 "lrwxrwxrwx   1 ftp ftp     3 Dec 22 07:00 link -> sub\r\n"
                                 "total 12\r\n";
    EXPECT_EQ(listedFolders(unixStyle), QList<QByteArray> { "old pages" });
    const QByteArray dosStyle = "12-22-26  07:00AM       <DIR>          sub\r\n"
                                "12-22-26  07:00AM                 8192 pw_today.htm\r\n";
    EXPECT_EQ(listedFolders(dosStyle), QList<QByteArray> { "sub" });
}

// Only a name that stays in the folder it was listed in, and goes back to
// the server as the bytes it came as, may be deleted.
TEST(FtpListing, OnlyPlainNamesMayBeDeleted)
{
    const struct {
        QByteArray name;
        bool plain;
    } cases[] = {
        { "pw_today.htm", true }, { ".in.ab.pw_today.htm", true }, { "caf\xc3\xa9.htm", true }, // UTF-8
        { "with blank .htm", true }, { "..\\index.htm", false }, { "sub/x", false }, { "/etc/x", false },
        { "..", false }, { ".", false }, { "", false }, { "a\x01z.htm", false }, { "a\x7fz.htm", false },
        { "\x1b]0;title\x07", false }, { QByteArray("a\0b.htm", 7), false },
        { "caf\xe9.htm", false }, // Latin-1: not the bytes a UTF-8 name would send back
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPlainName(c.name), c.plain) << c.name.toHex().constData();
}

// Two names are one to a server that ignores case or trims trailing blanks.
TEST(FtpListing, NamesOneToAServerIgnoringCaseOrTrailingBlanks)
{
    const struct {
        const char* listed;
        const char* inTheSet;
        bool same;
    } cases[] = {
        { "PW_TODAY.HTM", "pw_today.htm", true },
        { "Today.gif", "today.gif", true },
        { "pw_today.htm ", "pw_today.htm", true },
        { "pw_today.htm\t ", "pw_today.htm", true },
        { " pw_today.htm", "pw_today.htm", false }, // a leading blank stays
        { "pw_today.html", "pw_today.htm", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(looseNameKey(QString::fromUtf8(c.listed)) == looseNameKey(QString::fromUtf8(c.inTheSet)), c.same)
            << c.listed;
}

TEST(FtpListing, ControlCharactersOfANameAreShownEscaped)
{
    EXPECT_EQ(shownName("\x1b]0;title\x07"), "\\x1b]0;title\\x07");
    EXPECT_EQ(shownName("a\rb\tc.htm"), "a\\x0db\\x09c.htm");
    EXPECT_EQ(shownName("caf\xc3\xa9.htm"), QString::fromUtf8("caf\xc3\xa9.htm"));
}
