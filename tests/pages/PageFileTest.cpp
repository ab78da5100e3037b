/*
 * Saves pages where symbolic links stand in the way, at the temporary name, the page's own name or
 * the folder, and then looks at both the page and the place the link leads to. All of it happens
 * in a QTemporaryDir, which removes itself at the end.
 */
#include "pages/PageFile.h"

#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Someone plants a link at the page's temporary name before every pass, and at
// the page's own name: the pages are written, the links' target never.
TEST(PageFile, APlantedLinkIsNeverWrittenThrough)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("secret.txt"));
    {
        // The block closes the file, so the text is on disk before the first pass.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's secret");
    }
    const QString page = dir.filePath(QStringLiteral("pw_today.htm"));
    const QString temporary = dir.filePath(QStringLiteral(".pw_today.htm.part"));
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        // QFile::link fails on a name already taken, so from the second pass on this also shows
        // that the last save left nothing at the temporary name.
        ASSERT_TRUE(QFile::link(target, temporary));
        // Later passes find the regular page of the pass before at this name, where a link could
        // not be created.
        if (pass == 0) {
            ASSERT_TRUE(QFile::link(target, page));
        }
        savePageFile(page, { QStringLiteral("<html>"), QStringLiteral("pass ") + QString::number(pass) });
        // Every line ends in CR LF, the last one too.
        EXPECT_EQ(readAll(page), QByteArray("<html>\r\npass ") + QByteArray::number(pass) + "\r\n");
        EXPECT_FALSE(QFileInfo(page).isSymLink());
        EXPECT_EQ(readAll(target), QByteArray("the user's secret"));
        // Hidden entries are listed, so a leftover .part file would appear as a third name.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            (QStringList { QStringLiteral("pw_today.htm"), QStringLiteral("secret.txt") }));
    }
}

// A page whose folder is a link, or cannot be a folder, is not written.
TEST(PageFile, AFolderThatIsALinkIsNotWrittenInto)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("ab"))));
    const QString page = dir.filePath(QStringLiteral("ab/pw_today.htm"));
    try {
        savePageFile(page, { QStringLiteral("x") });
        ADD_FAILURE() << "written into a link";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot create file ") + page);
    }
    // The error alone is not enough: the folder behind the link must also have stayed empty.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("real")))
                    .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}
