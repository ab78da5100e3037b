#include "settings/ProfileRules.h"

#include <QRegularExpression>

std::optional<ProfileFault> findProfileFault(const Profile& profile, ValidationScope scope)
{
    if (scope == ValidationScope::AllRules && profile.initials.toLower() == QLatin1String("default"))
        return ProfileFault { initialsFieldName(), QStringLiteral("Please type your initials") };
    if (!profile.upload)
        return std::nullopt;
    if (profile.hostName.toLower() == placeholderHost().toLower())
        return ProfileFault { QStringLiteral("FTPHostName"), QStringLiteral("Please type a valid FTP Host Address") };
    if (profile.userName == QLatin1String("UserName"))
        return ProfileFault { QStringLiteral("FTPUserName"), QStringLiteral("Please type a valid FTP site User name") };
    if (profile.password == QLatin1String("Password"))
        return ProfileFault { QStringLiteral("FTPPassword"), QStringLiteral("Please type a valid FTP site Password") };
    if (profile.useProxy && profile.proxyAddress == QLatin1String("000.000.000.000"))
        return ProfileFault { QStringLiteral("ProxyAddress"),
            QStringLiteral("Please type a valid Proxy server address") };
    return std::nullopt;
}

std::optional<HostAndPort> splitHostAndPort(const QString& text)
{
    // A name, an IPv4 address or a bracketed IPv6 address, then ":" and a port;
    // a bare IPv6 address has colons of its own and is left whole.
    static const QRegularExpression pattern(QStringLiteral("^(\\[[^\\]\\s]+\\]|[^:\\s\\[\\]/]+):([0-9]{1,5})$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int port = m.captured(2).toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return HostAndPort { m.captured(1), QString::number(port) };
}
