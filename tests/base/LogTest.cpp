/*
 * Checks what LogMessage writes, where it goes and what happens when it cannot be written, by
 * reading back the files it leaves. The fixture fixes the clock, the date and time formats and
 * both log paths before each test and resets them afterwards, so whole lines can be compared byte
 * for byte. These are process-wide values, which a test changes further to steer a line to the
 * log, to the fallback or nowhere. The last test calls escapedControls directly and needs none of
 * this.
 */
#include "base/Log.h"
#include "base/DateTime.h"
#include "base/text/FormatSettings.h"

#include "QtPrinters.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, so tests that care whether it exists ask
// QFile::exists as well. The file is opened without QIODevice::Text, which keeps the "\r\n"
// endings visible to the comparison.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A fixed clock, dd.mm.yyyy dates, and the log pointed into a temporary folder.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Taken before the assignment through the same reference below overwrites the settings.
        saved = processFormatSettings();
        FormatSettings s;
        // The slash stands for dateSeparator, so with '.' the fixed clock gives 21.12.2026.
        s.shortDateFormat = QStringLiteral("dd/mm/yyyy");
        s.longTimeFormat = QStringLiteral("hh:nn:ss");
        s.dateSeparator = QLatin1Char('.');
        s.timeSeparator = QLatin1Char(':');
        processFormatSettings() = s;
        setClockForTesting([] { return encodeDateTime(2026, 12, 21, 9, 14, 5); });
        LogFile = dir.filePath(QStringLiteral("Log.txt"));
        LogEnabled = true;
        // Only the path is set here. The folder is not made, so a test that expects a line in the
        // fallback must create it first.
        setFallbackLogPathForTesting(dir.filePath(QStringLiteral("fallback/Log.txt")));
    }
    // The globals outlive the fixture, whose temporary folder is deleted with it. Left as they
    // were, they would point later tests at a folder that is gone.
    void TearDown() override
    {
        processFormatSettings() = saved;
        setClockForTesting(nullptr);
        setFallbackLogPathForTesting(QString());
        LogFile.clear();
        LogEnabled = false;
    }

    QTemporaryDir dir;
    FormatSettings saved;
};

} // namespace

TEST_F(LogTest, LinesCarryDateTimeAndLevelPrefix)
{
    // The marker is the number written after '#', here "#1".
    StepMarker = 1;
    LogExceptionLocation();
    LogMessage(QStringLiteral("careful"), LogWarning);
    LogMessage(QStringLiteral("hello"), LogInfo);
    // A level without a prefix of its own still gets its line: the text follows the time directly.
    LogMessage(QStringLiteral("no prefix"), 7);
    EXPECT_EQ(readAll(LogFile),
        QByteArray("21.12.2026 09:14:05 Error: ExceptionLocation : #1\r\n"
                   "21.12.2026 09:14:05 Warning: careful\r\n"
                   "21.12.2026 09:14:05 Info: hello\r\n"
                   "21.12.2026 09:14:05 no prefix\r\n"));
}

TEST_F(LogTest, AppendsToAnExistingFile)
{
    {
        QFile f(LogFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier run\r\n");
    }
    LogMessage(QStringLiteral("again"), LogError);
    EXPECT_EQ(readAll(LogFile), QByteArray("earlier run\r\n21.12.2026 09:14:05 Error: again\r\n"));
}

// A pass holds the log open: its lines go to the file opened at its start, even
// when the file is moved away meanwhile; after the pass a line opens the log again.
TEST_F(LogTest, ASessionOpensTheLogOnceForAllItsLines)
{
    const QString moved = dir.filePath(QStringLiteral("Log.old"));
    {
        // The inner block ends the session before the third message. A rename leaves an open file
        // open, so "second" still lands in Log.old; opening by name for each line would have made
        // LogFile again.
        const LogSession pass;
        LogMessage(QStringLiteral("first"), LogInfo);
        ASSERT_TRUE(QFile::rename(LogFile, moved));
        LogMessage(QStringLiteral("second"), LogInfo);
        EXPECT_FALSE(QFile::exists(LogFile));
    }
    LogMessage(QStringLiteral("after the pass"), LogInfo);
    EXPECT_EQ(readAll(moved),
        QByteArray("21.12.2026 09:14:05 Info: first\r\n"
                   "21.12.2026 09:14:05 Info: second\r\n"));
    EXPECT_EQ(readAll(LogFile), QByteArray("21.12.2026 09:14:05 Info: after the pass\r\n"));
}

TEST_F(LogTest, FallsBackWhenTheProgramFolderCannotBeWritten)
{
    // A file standing where the folder must be: no user can create the log there.
    QFile blocker(dir.filePath(QStringLiteral("program")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogFile = dir.filePath(QStringLiteral("program/Log.txt"));
    // Needed for the line to arrive: the logger does not make this folder, as the next test shows.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("fallback")));

    LogMessage(QStringLiteral("to the fallback"), LogError);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("fallback/Log.txt"))),
        QByteArray("21.12.2026 09:14:05 Error: to the fallback\r\n"));
}

TEST_F(LogTest, NeverFailsWhenNothingCanBeWritten)
{
    LogFile = dir.filePath(QStringLiteral("missing/Log.txt"));
    // The fallback folder does not exist either.
    EXPECT_NO_THROW(LogMessage(QStringLiteral("dropped"), LogError));
    EXPECT_FALSE(QFile::exists(LogFile));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("fallback/Log.txt"))));

    LogFile.clear();
    EXPECT_NO_THROW(LogMessage(QStringLiteral("no file at all"), LogError));
}

// The link dangles, as "victim" is never made. Opening it for writing with creation would make the
// target, so its absence shows that the link was not followed.
TEST_F(LogTest, NeverFollowsALinkAtTheFallback)
{
    const QString target = dir.filePath(QStringLiteral("victim"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("fallback")));
    ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("fallback/Log.txt"))));
    LogFile = dir.filePath(QStringLiteral("missing/Log.txt"));
    LogMessage(QStringLiteral("not through the link"), LogError);
    EXPECT_FALSE(QFile::exists(target));
}

// A listed file name or a calendar's subject that sets the terminal's title,
// clears it or starts a line of its own.
TEST_F(LogTest, ControlCharactersInATextAreWrittenEscaped)
{
    QString seen;
    setLogListener([&seen](const QString& line, int, bool) { seen = line; });
    LogMessage(QStringLiteral("name \x1b]0;owned\x07\tand\x1b[2J\r\n21.12.2026 09:14:05 Info: forged"), LogWarning);
    // The listener holds a reference to the local variable, so it is removed before any check and
    // before that variable goes.
    setLogListener({});
    // CR and LF become the visible text \x0d\x0a, so the forged entry stays within the warning's
    // own line. The tab passes through.
    const QByteArray expected = "21.12.2026 09:14:05 Warning: name \\x1b]0;owned\\x07\tand\\x1b[2J\\x0d\\x0a"
                                "21.12.2026 09:14:05 Info: forged";
    EXPECT_EQ(readAll(LogFile), expected + "\r\n");
    // The listener gets the line without the "\r\n" that ends it in the file.
    EXPECT_EQ(seen, QString::fromLatin1(expected)) << "what is said on standard error comes from the same line";
}

TEST(ControlTextTest, EscapesEveryControlCharacterButTab)
{
    // The cases sit on the edges of the ranges: 0x1f, 0x7f, 0x80 and 0x9f are escaped, while 0xa0
    // is kept. The zero character is built from QChar, since a C string would end at it.
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        { QStringLiteral("plain text, Ærø, \\x1b as typed"), QStringLiteral("plain text, Ærø, \\x1b as typed") },
        { QStringLiteral("a\tb"), QStringLiteral("a\tb") },
        { QString::fromUtf8("\x01\x08\x0b\x1f\x7f"), QStringLiteral("\\x01\\x08\\x0b\\x1f\\x7f") },
        { QString(QChar(0x9b)) + QStringLiteral("2J") + QChar(0x80) + QChar(0x9f) + QChar(0xa0),
            QStringLiteral("\\x9b2J\\x80\\x9f") + QChar(0xa0) },
        { QString(QChar(0)) + QStringLiteral("x"), QStringLiteral("\\x00x") },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapedControls(c.text), c.shown);
        // This holds because a backslash is not escaped itself. The price is that a typed "\x1b"
        // looks the same as an escaped one.
        EXPECT_EQ(escapedControls(c.shown), c.shown) << "escaped once is escaped for good";
    }
}
