// The FTP server's port on "Server settings": its field, the
// usual port of each secure connection, a "host:port" typed into the host.
#include "gui/profile/SettingsRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "MainFormFixture.h"
#include "QtPrinters.h"
#include "settings/ProfileHive.h"

namespace {

using ServerSettings = MainFormFixture;

} // namespace

TEST(SplitHostAndPort, ANameOrAddressThenAPort)
{
    const struct {
        const char* typed;
        std::optional<HostAndPort> split;
    } cases[] = {
        { "ftp.example.org:2121", HostAndPort { "ftp.example.org", "2121" } },
        { " ftp.example.org:990 ", HostAndPort { "ftp.example.org", "990" } },
        { "192.0.2.7:21", HostAndPort { "192.0.2.7", "21" } },
        { "[2001:db8::7]:990", HostAndPort { "[2001:db8::7]", "990" } },
        { "host:0021", HostAndPort { "host", "21" } },
        { "host:65535", HostAndPort { "host", "65535" } },
        // Left as typed: no port, a port out of range, a bare IPv6 address, an address with a path.
        { "ftp.example.org", std::nullopt },
        { "host:", std::nullopt },
        { "host:0", std::nullopt },
        { "host:65536", std::nullopt },
        { "host:21a", std::nullopt },
        { "2001:db8::7", std::nullopt },
        { "ftp://host:21", std::nullopt },
        { "host:21:22", std::nullopt },
    };
    for (const auto& c : cases) {
        const std::optional<HostAndPort> got = splitHostAndPort(QString::fromUtf8(c.typed));
        ASSERT_EQ(got.has_value(), c.split.has_value()) << c.typed;
        if (got) {
            EXPECT_EQ(got->host, c.split->host) << c.typed;
            EXPECT_EQ(got->port, c.split->port) << c.typed;
        }
    }
}

// Without a proxy the port field is the server's and can be typed: leaving the
// host field with "host:port" in it fills both.
TEST_F(ServerSettings, AHostTypedWithItsPortIsSplitWhenTheFieldIsLeft)
{
    TZUNMainForm& f = startQuietly();
    f.Upload->setChecked(true);
    ASSERT_FALSE(f.UseProxy->isChecked());
    EXPECT_TRUE(f.ProxyPort->isEnabled());
    clearAndType(f.edHostName, "ftp.example.org:2121");
    leave(f.edHostName);
    EXPECT_EQ(f.edHostName->text(), "ftp.example.org");
    EXPECT_EQ(f.ProxyPort->text(), "2121");
    // A host without a port leaves the port as it is.
    clearAndType(f.edHostName, "ftp2.example.org");
    leave(f.edHostName);
    EXPECT_EQ(f.edHostName->text(), "ftp2.example.org");
    EXPECT_EQ(f.ProxyPort->text(), "2121");
}

// Choosing implicit TLS or SFTP moves a usual port to theirs, and back; a port
// typed stays, and a stored profile loads with the port it has.
TEST_F(ServerSettings, ChoosingASecureConnectionSetsItsUsualPort)
{
    TZUNMainForm& f = startQuietly();
    const auto choose = [&f](int index) {
        f.cbSecureConnection->setCurrentIndex(index);
        Q_EMIT f.cbSecureConnection->activated(index);
    };
    const struct {
        const char* before;
        int choice;
        const char* after;
    } cases[] = {
        { "21", 2, "990" }, // FTP over TLS (implicit)
        { "21", 3, "22" }, // SFTP (SSH)
        { "21", 1, "21" }, // FTP over TLS (explicit)
        { "21", 0, "21" }, // None (FTP)
        // One usual port gives way to another: a choice corrected is not left on the wrong port.
        { "990", 3, "22" },
        { "22", 1, "21" },
        { "990", 0, "21" },
        { " 21 ", 2, "990" },
        // A port of the server's own stays, whatever the choice.
        { "2121", 2, "2121" },
        { "2121", 3, "2121" },
        { "0021", 2, "0021" },
        { "", 3, "" },
    };
    for (const auto& c : cases) {
        f.ProxyPort->setText(QString::fromUtf8(c.before));
        choose(c.choice);
        EXPECT_EQ(f.ProxyPort->text(), QString::fromUtf8(c.after)) << c.before << " " << c.choice;
    }

    // Loaded, not chosen: "FTPSecurity" 2 with "ProxyPort" "21" stays 21, and
    // the port's text comes back as stored.
    for (const char* stored : { "21", "08" }) {
        ASSERT_TRUE(writeHive(path("program/registry/HKLM.reg"),
            hiveText("",
                profileSection("fs",
                    withValueLine("ProxyPort", "\"ProxyPort\"=\"" + QByteArray(stored) + "\"")
                        + "\"FTPSecurity\"=dword:00000002\r\n"))));
        f.LoadProfile("fs");
        EXPECT_EQ(f.cbSecureConnection->currentIndex(), 2);
        EXPECT_EQ(f.ProxyPort->text(), QString::fromUtf8(stored));
    }
}
