#include "pages/ModernCalendarPages.h"
#include "pages/ModernContactsPage.h"
#include "pages/ModernPageFrame.h"
#include "pages/ModernTodayPage.h"

#include "ModernPageData.h"
#include "QtPrinters.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pagetest;

namespace {

const QString kBrowserTests = QStringLiteral(VELLORA_SOURCE_DIR "/tests/browser");

// The modern set with what strains a narrow screen: a subject and an address
// without a break, many entries in one slot, a long location.
void addStrain(ModernSet& set)
{
    const QString unbroken(90, QLatin1Char('W'));
    addEntry(set.appointments, 22, 11, 0, unbroken, 240, QStringLiteral("Conference centre, hall B, second floor"));
    for (int i = 0; i < 5; ++i)
        addEntry(set.appointments, 22, 15, 0, QStringLiteral("Parallel session %1").arg(i + 1), 60);
    addContact(set.contacts, QStringLiteral("Longnames Incorporated"), QStringLiteral("Maximiliana Wolkenstein"),
        &TContact::Email1Address, unbroken.toLower() + QStringLiteral("@example.org"));
}

} // namespace

// The entry, day, today and contacts pages in Debian's chromium, driven by
// puppeteer-core: no serious or critical axe violation in light and in dark,
// and at 360 and 390 pixels laid out at that width with nothing wider.
TEST(BrowserPages, AccessibleAndNarrowInLightAndDark)
{
    // scripts/install-deps puts the two npm packages here; where it has run the
    // test must run, anywhere else it is skipped.
    if (!QFileInfo::exists(kBrowserTests + "/node_modules/puppeteer-core/package.json"))
        GTEST_SKIP() << "the browser tests' npm packages are missing: run scripts/install-deps";
    const QString node = QStandardPaths::findExecutable("node");
    ASSERT_FALSE(node.isEmpty()) << "node is missing (scripts/install-deps installs it)";
    ASSERT_FALSE(QStandardPaths::findExecutable("chromium").isEmpty() && !qEnvironmentVariableIsSet("VELLORA_CHROMIUM"))
        << "chromium is missing (scripts/install-deps installs it)";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    setClockForTesting([] { return encodeDateTime(2000, 12, 21, 14, 37, 12); });
    ModernSet set;
    fillModernSet(set, dir.path() + '/');
    addStrain(set);
    RecordingStatusSink sink;
    WriteModernCalendarPages(set.inputs, sink);
    WriteModernTodayPage(set.inputs, sink);
    WriteModernContactsPage(set.inputs, sink);
    setClockForTesting(nullptr);
    ASSERT_TRUE(QFile::copy(VELLORA_SOURCE_DIR "/assets/" + QLatin1String(kModernStylesheetName),
        dir.path() + '/' + QLatin1String(kModernStylesheetName)));
    ASSERT_TRUE(QFile::copy(VELLORA_SOURCE_DIR "/assets/" + QLatin1String(kModernScriptName),
        dir.path() + '/' + QLatin1String(kModernScriptName)));
    ASSERT_TRUE(QFile::copy(VELLORA_SOURCE_DIR "/assets/zun/index.htm", dir.path() + "/index.htm"));

    const QStringList pages
        = { "index.htm", "team_calendar.htm", "team_2000-12-22.htm", "team_today.htm", "team_contacts.htm" };
    QStringList args = QStringList { kBrowserTests + "/check-pages.js", dir.path() } + pages;
    // The pictures of the README: VELLORA_SCREENSHOT_DIR=$PWD/docs.
    const QString shots = qEnvironmentVariable("VELLORA_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        args << "--screenshots" << shots << "team_calendar.htm"
             << "modern-day-page"
             << "--screenshots" << shots << "team_today.htm"
             << "modern-today-page";
    QProcess check;
    check.start(node, args);
    ASSERT_TRUE(check.waitForFinished(240000));
    ASSERT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    const QJsonObject report = QJsonDocument::fromJson(check.readAllStandardOutput()).object();
    ASSERT_EQ(report.size(), pages.size() + 1); // and the empty list of viewer times
    for (const QString& name : pages) {
        SCOPED_TRACE(name.toStdString());
        const QJsonObject entry = report.value(name).toObject();
        for (const char* scheme : { "light", "dark" }) {
            const QJsonArray violations = entry.value("axe").toObject().value(scheme).toArray();
            EXPECT_TRUE(violations.isEmpty()) << scheme << ": " << QJsonDocument(violations).toJson().toStdString();
            for (int width : { 360, 390 }) {
                const QJsonObject w
                    = entry.value("widths").toObject().value(QString("%1-%2").arg(scheme).arg(width)).toObject();
                EXPECT_EQ(w.value("innerWidth").toInt(), width) << scheme << " at " << width;
                EXPECT_LE(w.value("scrollWidth").toInt(), w.value("innerWidth").toInt()) << scheme << " at " << width;
            }
        }
    }
}

// The optional script, for a reader in another zone: the times on the
// reader's clock beside the page's; none for a reader in the page's zone. On
// a web server the feed's link is a webcal: link.
TEST(BrowserPages, TheReadersOwnZoneAndTheSubscribeLink)
{
    if (!QFileInfo::exists(kBrowserTests + "/node_modules/puppeteer-core/package.json"))
        GTEST_SKIP() << "the browser tests' npm packages are missing: run scripts/install-deps";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ModernSet set;
    fillModernSet(set, dir.path() + '/');
    RecordingStatusSink sink;
    WriteModernCalendarPages(set.inputs, sink);
    WriteModernTodayPage(set.inputs, sink);
    for (const char* name : { kModernStylesheetName, kModernScriptName })
        ASSERT_TRUE(QFile::copy(VELLORA_SOURCE_DIR "/assets/" + QLatin1String(name), dir.path() + '/' + name));
    QProcess check;
    check.start(QStandardPaths::findExecutable("node"),
        { kBrowserTests + "/check-pages.js", dir.path(), "--viewer-zone", "America/New_York", "team_2000-12-22.htm",
            "--viewer-zone", "Europe/Berlin", "team_2000-12-22.htm", "--viewer-zone", "Asia/Tokyo", "team_today.htm",
            "--served", "team_today.htm" });
    ASSERT_TRUE(check.waitForFinished(120000));
    ASSERT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    const QJsonObject report = QJsonDocument::fromJson(check.readAllStandardOutput()).object();
    const QJsonArray viewer = report.value("viewer").toArray();
    ASSERT_EQ(viewer.size(), 3);
    const auto texts = [&](int i) {
        QStringList list;
        for (const QJsonValue& v : viewer[i].toObject().value("texts").toArray())
            list << v.toString();
        return list;
    };
    // 14:00-14:30 in Berlin in winter is 08:00-08:30 in New York.
    ASSERT_EQ(texts(0).size(), 1);
    EXPECT_TRUE(texts(0)[0].contains("08:00")) << texts(0)[0].toStdString();
    EXPECT_TRUE(texts(0)[0].contains("08:30")) << texts(0)[0].toStdString();
    EXPECT_TRUE(texts(0)[0].contains("your time")) << texts(0)[0].toStdString();
    EXPECT_TRUE(texts(1).isEmpty());
    // Every timed entry of the agenda: 09:00 in Berlin is 17:00 in Tokyo.
    ASSERT_EQ(texts(2).size(), 7);
    EXPECT_TRUE(texts(2)[0].contains("17:00")) << texts(2)[0].toStdString();
    const QString link = report.value("served").toString();
    EXPECT_TRUE(link.startsWith("webcal://127.0.0.1:")) << link.toStdString();
    EXPECT_TRUE(link.endsWith("/team_calendar.ics")) << link.toStdString();
}
