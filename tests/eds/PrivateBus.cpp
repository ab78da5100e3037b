/*
 * Runs the program a second time under dbus-run-session, with its home and XDG folders moved into
 * a scratch folder, and writes the key files of local sources there. An environment variable
 * holding the folder's path tells the two runs apart: where it is set, runInside() returns at once
 * and home() gives the path. The environment is changed before seeding and forking, so both work
 * with the scratch folders.
 */
#include "PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace privatebus {

namespace {

const char* const kInside = "VELLORA_PRIVATE_BUS_HOME";

} // namespace

QString sourcesFolder(const QString& home)
{
    return home + QStringLiteral("/.config/evolution/sources/");
}

QString calendarFolder(const QString& home, const QString& uid)
{
    return home + QStringLiteral("/.local/share/evolution/calendar/") + uid + QLatin1Char('/');
}

bool addLocalSource(const QString& home, const QString& uid, const QString& displayName, bool addressBook)
{
    QDir().mkpath(sourcesFolder(home));
    QFile file(sourcesFolder(home) + uid + QStringLiteral(".source"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = "[Data Source]\nDisplayName=" + displayName.toUtf8()
        + "\nEnabled=true\nParent=local-stub\n\n" + (addressBook ? "[Address Book]" : "[Calendar]")
        + "\nBackendName=local\n";
    return file.write(text) == text.size();
}

QString home()
{
    return qEnvironmentVariable(kInside);
}

int runInside(int argc, char** argv, void (*seed)(const QString& home))
{
    if (!qEnvironmentVariableIsEmpty(kInside))
        return -1;
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty()) {
        std::fprintf(stderr, "skipped: dbus-run-session is missing (the package dbus-daemon)\n");
        return kSkipped;
    }
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/vellora-eds-XXXXXX"));
    if (!scratch.isValid()) {
        std::fprintf(stderr, "no scratch folder for the private bus\n");
        return 1;
    }
    const QString h = scratch.path();
    for (const char* sub : { "/.config", "/.local/share", "/.cache", "/runtime" })
        QDir().mkpath(h + QLatin1String(sub));
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(h + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto set = [](const char* name, const QString& value) { qputenv(name, QFile::encodeName(value)); };
    set("HOME", h);
    set("XDG_CONFIG_HOME", h + QStringLiteral("/.config"));
    set("XDG_DATA_HOME", h + QStringLiteral("/.local/share"));
    set("XDG_CACHE_HOME", h + QStringLiteral("/.cache"));
    set("XDG_RUNTIME_DIR", h + QStringLiteral("/runtime"));
    set("GSETTINGS_BACKEND", QStringLiteral("memory"));
    set("GIO_USE_VFS", QStringLiteral("local"));
    set(kInside, h);
    // Keeps `seed` and the child from inheriting the address of the session bus the tests were
    // started from.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (seed)
        seed(h);

    // The "--" ends the options of dbus-run-session, so the program's own arguments pass through
    // untouched; execvp() needs the null at the end.
    std::vector<char*> command { const_cast<char*>("dbus-run-session"), const_cast<char*>("--") };
    for (int i = 0; i < argc; ++i)
        command.push_back(argv[i]);
    command.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command.data());
        std::perror("dbus-run-session (the package dbus)");
        // _exit() skips destructors. A plain return in the child would destroy its copy of
        // `scratch` and delete the folder under the parent.
        _exit(127);
    }
    int status = 0;
    // Waiting here also keeps the scratch folder in place until the inner run is over.
    if (child < 0 || waitpid(child, &status, 0) != child)
        return 1;
    // A run ended by a signal is reported as shells do it: signal 11 gives 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace privatebus
