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
