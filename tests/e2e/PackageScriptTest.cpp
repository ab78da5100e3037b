// scripts/package on a fresh machine: it installs what is missing first, as
// scripts/run and scripts/test do, and its standard output stays the package's
// path alone (scripts/check-package reads it).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "QtPrinters.h"
#include <gtest/gtest.h>

namespace {

// A copy of scripts/package beside an install-deps that notes that it ran,
// says something on its standard output, and ends with the status given.
void prepare(const QTemporaryDir& dir, int installStatus)
{
    QDir(dir.path()).mkpath("scripts");
    const QString package = dir.filePath("scripts/package");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELLORA_SOURCE_DIR "/scripts/package"), package));
    QFile deps(dir.filePath("scripts/install-deps"));
    ASSERT_TRUE(deps.open(QIODevice::WriteOnly));
    deps.write("#!/usr/bin/env bash\n"
               "echo ran >\"$(dirname \"$0\")/../install-deps-ran\"\n"
               "echo 'Setting up a package'\n"
               "exit "
        + QByteArray::number(installStatus) + "\n");
    deps.close();
    for (const QString& script : { package, deps.fileName() })
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

TEST(PackageScript, InstallsTheDependenciesFirst)
{
    const struct {
        int installStatus;
        bool cmakeRan;
    } cases[] = {
        { 3, false }, // install-deps failed: nothing is built
        { 0, true }, // then CMake runs (and fails here: the copy has no sources)
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        prepare(dir, c.installStatus);
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("VELLORA_PACKAGE_BUILD_DIR", dir.filePath("build-package"));
        p.setProcessEnvironment(e);
        p.start(dir.filePath("scripts/package"), {});
        ASSERT_TRUE(p.waitForFinished(60000)) << c.installStatus;
        EXPECT_NE(p.exitCode(), 0) << c.installStatus;
        if (c.installStatus != 0) {
            EXPECT_EQ(p.exitCode(), c.installStatus);
        }
        EXPECT_TRUE(QFileInfo::exists(dir.filePath("install-deps-ran"))) << c.installStatus;
        // What the installer says goes to standard error.
        EXPECT_EQ(p.readAllStandardOutput(), QByteArray()) << c.installStatus;
        const QByteArray said = p.readAllStandardError();
        EXPECT_TRUE(said.contains("Setting up a package")) << c.installStatus;
        EXPECT_EQ(said.contains("CMakeLists.txt"), c.cmakeRan) << said.toStdString();
    }
}
