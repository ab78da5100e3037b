// The files delivered beside the executable: the pages name the images by
// bare name and fixed size, the tray shows the icon, and the two template
// pages are copied unchanged to every server.

#include "QtPrinters.h"
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <gtest/gtest.h>

namespace {

QString assetPath(const char* name)
{
    return QStringLiteral(VELLORA_SOURCE_DIR "/assets/") + QLatin1String(name);
}

struct ImageCase {
    const char* name;
    const char* format;
    int width;
    int height;
};

const ImageCase kImages[] = {
    { "webcalendar.gif", "gif", 144, 84 },
    { "webtoday.gif", "gif", 144, 84 },
    { "webcontacts.gif", "gif", 144, 84 },
    { "today.gif", "gif", 35, 35 },
    { "calendar.gif", "gif", 35, 35 },
    { "contacts.gif", "gif", 35, 35 },
    { "vellora.png", "png", 16, 16 },
    { "vellora-64.png", "png", 64, 64 },
    { "vellora-128.png", "png", 128, 128 },
};

TEST(AssetsTest, ImagesAreReadableInTheirFormatAndSize)
{
    for (const ImageCase& c : kImages) {
        SCOPED_TRACE(c.name);
        QImageReader reader(assetPath(c.name));
        // The content decides, not the file name: a PNG renamed to .gif would
        // still be shown by some browsers and not by others.
        EXPECT_EQ(reader.format(), QByteArray(c.format));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
    }
}

struct PageCase {
    const char* name;
    const char* mustContain; // what makes the page do its one job
};

const PageCase kPages[] = {
    { "zun/index.htm", "_today.htm" },
    { "zunlocal/index.htm", "href=\"../index.htm\"" },
};

TEST(AssetsTest, TemplatePagesArePlainAsciiSelfContainedAndDeclareTheirCharset)
{
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        QFile file(assetPath(c.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        ASSERT_FALSE(text.isEmpty());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text.at(i));
            ASSERT_TRUE(byte == '\n' || byte == '\r' || byte == '\t' || (byte >= 0x20 && byte < 0x7f))
                << "byte " << int(byte) << " at offset " << i;
        }
        const QByteArray lower = text.toLower();
        EXPECT_TRUE(lower.contains("<meta charset=\"utf-8\">"));
        EXPECT_TRUE(lower.contains("name=\"viewport\""));
        // Opened from a file server without a network, nothing may be fetched.
        EXPECT_FALSE(lower.contains("http:"));
        EXPECT_FALSE(lower.contains("https:"));
        EXPECT_FALSE(lower.contains("src=\"//"));
        EXPECT_TRUE(text.contains(c.mustContain));
    }
}

} // namespace
