#include "PublishFixture.h"

#include "settings/registry/RegistryKey.h"
#include "support/SecureTestServers.h"

#include <QComboBox>

#include <gtest/gtest.h>

using namespace publishtest;

namespace {
class SecurePass : public PublishFixture { };
} // namespace

// A window's pass to a server over TLS whose self-signed certificate no
// authority vouches for: the window shows the key and asks; Cancel sends
// nothing, OK pins the key in the profile and the pass goes on, and the next
// pass asks no more.
TEST_F(SecurePass, AnUnverifiedServerIsTrustedOnlyWhenTheUserSaysSo)
{
    ProftpdServer server({ ProftpdServer::ExplicitTls });
    if (!server.skipReason().isEmpty())
        GTEST_SKIP() << server.skipReason().toStdString();
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    TZUNMainForm& f = ready();
    f.Upload->setChecked(true);
    f.edHostName->setText(server.host());
    f.edUserName->setText(server.userName());
    f.edPassword->setText(server.password());
    f.ProxyPort->setText(QString::number(server.port()));
    f.cbSecureConnection->setCurrentIndex(1);
    f.seConnections->setValue(2);

    f.PublishNow(); // the scripted boxes answer Cancel
    EXPECT_EQ(f.lastPassEnd(), PassEnd::ServerUnverified);
    ASSERT_EQ(scripted.shown().size(), 1);
    EXPECT_EQ(scripted.shown()[0].kind, "ok-cancel");
    EXPECT_EQ(scripted.shown()[0].caption, "Secure connection");
    EXPECT_TRUE(scripted.shown()[0].text.contains(server.pin())) << scripted.shown()[0].text.toStdString();
    EXPECT_EQ(f.edServerKey->text(), "");
    EXPECT_FALSE(QFileInfo::exists(server.localPath("/zun")));

    scripted.clear();
    scripted.queueAnswer(DialogAnswer::Ok);
    f.PublishNow();
    EXPECT_EQ(f.lastPassEnd(), PassEnd::Normal);
    EXPECT_EQ(f.panelText(0), "Upload successful");
    EXPECT_EQ(f.edServerKey->text(), server.pin());
    const auto key = RegistryKey::open(f.localMachine(), "Software\\Brambleton\\Vellora\\Profile\\ab");
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->value("FTPServerKey").value_or(RegistryValue()).text, server.pin());
    // Stored after every older value, the transport by its number.
    EXPECT_EQ(key->value("FTPSecurity").value_or(RegistryValue()).integer, 1);
    EXPECT_EQ(key->value("FTPConnections").value_or(RegistryValue()).integer, 2);
    // (The calendar choices, added later still, follow them.)
    const QStringList names = key->valueNames();
    EXPECT_EQ(names.mid(names.indexOf("WebPassword") + 1, 4),
        (QStringList { "FTPSecurity", "FTPServerKey", "FTPKeyFile", "FTPConnections" }));
    EXPECT_EQ(filesIn(server.localPath("/zun/ab")), expectedUserFolder());

    scripted.clear();
    f.PublishNow();
    EXPECT_EQ(f.lastPassEnd(), PassEnd::Normal);
    EXPECT_TRUE(scripted.shown().isEmpty());
    EXPECT_EQ(server.loginCount(), 4); // two connections for each of the two passes
}
