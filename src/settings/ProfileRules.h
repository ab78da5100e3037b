#pragma once

#include "settings/Profile.h"

#include <QString>
#include <optional>

// The settings rules that keep placeholders from being published.
enum class ValidationScope {
    AllRules, // the scheduler: initials, then the server rules
    ServerRules, // the publish pass: the server rules only
};

// The value at fault, by its stored name ("Initials" for the initials), and
// the message that says what to fill in.
struct ProfileFault {
    QString field {};
    QString message {};
};

// The name ProfileFault gives the initials, which are the profile's name
// rather than one of its stored values.
inline QString initialsFieldName()
{
    return QStringLiteral("Initials");
}

// The first rule that fails, in order; nothing when all pass. The server rules
// apply only while "Upload" is on; empty values pass every rule.
std::optional<ProfileFault> findProfileFault(const Profile& profile, ValidationScope scope);

// A host typed as "host:port" (also "[v6 address]:port"): the two parts, the
// port without leading zeros; nothing for any other text.
struct HostAndPort {
    QString host;
    QString port;
};
std::optional<HostAndPort> splitHostAndPort(const QString& text);
