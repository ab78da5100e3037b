#include "settings/ProfileRules.h"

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
