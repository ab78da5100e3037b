#include "DesktopData.h"
#include "PrivateBus.h"
#include "sources/DesktopCalendars.h"

#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(VELLORA_FIXTURES_DIR "/eds/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void seed(const QString& home)
{
    if (!desktopdata::writeSources(home, fixture("calendar.ics")))
        std::fprintf(stderr, "the desktop calendars' sources could not be written below %s\n", qPrintable(home));
}

// The cards go in through the running service, before the first test.
class Cards : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QString failure = desktopdata::addCards(desktopdata::kAddressBookUid, fixture("contacts.vcf"));
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
};

} // namespace

// One private bus and one scratch home for every test of this binary, as the
// service's own tests run; CTest runs the binary as one test.
int main(int argc, char** argv)
{
    const int outside = privatebus::runInside(argc, argv, seed);
    if (outside >= 0)
        return outside;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Cards);
    if (!loadDesktopCalendarsPlugin(QStringLiteral(VELLORA_BUILD_DIR "/plugins/"))) {
        std::fprintf(stderr, "the plugin %s is not in %s/plugins\n", kDesktopCalendarsPluginName, VELLORA_BUILD_DIR);
        return 1;
    }
    // Built against the service's libraries, yet without the service itself.
    const QString unavailable = desktopCalendarService()->unavailableReason();
    if (!unavailable.isEmpty()) {
        std::fprintf(stderr, "skipped: %s\n", qPrintable(unavailable));
        return privatebus::kSkipped;
    }
    return RUN_ALL_TESTS();
}
