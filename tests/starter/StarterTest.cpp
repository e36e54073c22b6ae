// The starter run as a user runs it, in a copy of the distribution tree, with the host
// replaced by a recorder of its arguments. Its messages come on stderr, as nobody can see
// the offscreen platform's message boxes.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>

#include "support/DistributionCopy.h"
#include "converter/QtTestPrinters.h"
#include "SnapInFolder.h"

namespace {

// exitCode stays -1 when the starter timed out or did not end normally.
struct StarterRun
{
    int exitCode = -1;
    QString messages;
};

// Runs the starter of tree with a class registry of its own folder.
StarterRun runStarter(const DistributionCopy &tree, const QString &registryFolder)
{
    QProcess starter;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Each run gets a class registry in a folder of its own, so registrations can be read back and
    // do not mix between runs.
    environment.insert(QStringLiteral("DRC_CLASS_REGISTRY_DIR"), registryFolder);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The tree must find its libraries by itself.
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    QTemporaryDir runtime;   // keeps Qt's note about a missing runtime folder off stderr
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    starter.setProcessEnvironment(environment);
    // With a temporary working folder, nothing can be found relative to the current folder rather
    // than the tree.
    starter.setWorkingDirectory(QDir::tempPath());
    starter.start(tree.starterProgram(), {});
    StarterRun run;
    // After 60 seconds the starter is killed, and the run is returned with exit code -1 and no
    // messages.
    if (!starter.waitForFinished(60000)) {
        starter.kill();
        starter.waitForFinished(5000);
        return run;
    }
    run.exitCode = starter.exitStatus() == QProcess::NormalExit ? starter.exitCode() : -1;
    run.messages = QString::fromUtf8(starter.readAllStandardError());
    return run;
}

// Finds progId case-insensitively as the last section of any key in classes.ini, for example
// "Classes/drConverter.CConverter", and returns "" when no key matches.
QString registeredLibrary(const QString &registryFolder, const QString &progId)
{
    QSettings registry(registryFolder + QStringLiteral("/classes.ini"), QSettings::IniFormat);
    for (const QString &key : registry.allKeys()) {
        if (key.section(u'/', -1).compare(progId, Qt::CaseInsensitive) == 0)
            return registry.value(key).toString();
    }
    return {};
}

// Copies a built fixture library into Lib as <name>.so with the given permissions. A failed ASSERT
// here ends only this helper, not the test.
void addFixture(const DistributionCopy &tree, const QString &fixture, QFile::Permissions permissions)
{
    const QString target = tree.libFolder() + u'/' + fixture + QStringLiteral(".so");
    ASSERT_TRUE(QFile::copy(fixtures::builtLibrary(fixture), target));
    ASSERT_TRUE(QFile::setPermissions(target, permissions));
}

// The owner may write; group and others may only read and execute.
constexpr QFile::Permissions Trusted = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                       | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

} // namespace

// Covers an empty registry and one naming a converter library that no longer exists; either way
// the starter must register the tree's own converter.
TEST(Starter, FreshTreeRegistersLibAndStartsTheHostWithOneArgument)
{
    // Nothing registered yet, or the converter of a tree that is gone.
    for (const QString &staleLibrary : {QString(), QStringLiteral("/nicht/mehr/da/drConverter.so")}) {
        SCOPED_TRACE(qPrintable(staleLibrary));
        QTemporaryDir registry;
        if (!staleLibrary.isEmpty()) {
            QSettings preset(registry.filePath(QStringLiteral("classes.ini")), QSettings::IniFormat);
            preset.setValue(QStringLiteral("Classes/drConverter.CConverter"), staleLibrary);
        }
        DistributionCopy tree;
        ASSERT_TRUE(tree.isValid());
        tree.replaceHostByRecorder();
        addFixture(tree, QStringLiteral("fxAlpha"), Trusted);
        // Anybody of the group could have put this one there: it is not run.
        addFixture(tree, QStringLiteral("fxBeta"), Trusted | QFile::WriteGroup);

        const StarterRun run = runStarter(tree, registry.path());
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.messages);
        EXPECT_EQ(run.messages, QString());

        // The recorder's arguments are awaited for up to 20 seconds. The host gets "1" and one
        // line of semicolon-separated key=value pairs, whose AppDir is the starter's folder.
        EXPECT_EQ(tree.recordedArguments(20000),
                  QStringLiteral("1\nAppName=drConvert;AppBuild=Version 2.5;AppDir=") + tree.starterFolder() + u'\n');
        EXPECT_EQ(registeredLibrary(registry.path(), QStringLiteral("drConverter.CConverter")),
                  tree.starterFolder() + QStringLiteral("/SnapIns/drConverter.so"));
        EXPECT_EQ(registeredLibrary(registry.path(), QStringLiteral("fxAlpha.Connector")),
                  tree.libFolder() + QStringLiteral("/fxAlpha.so"));
        // The group-writable fxBeta is left out of the registry.
        EXPECT_EQ(registeredLibrary(registry.path(), QStringLiteral("fxBeta.Connector")), QString());
    }
}

// One way of spoiling a tree, with the parts its message must contain.
struct FailureCase
{
    const char *name;
    // The name of the folder the starter sits in, so folder names with ";" or "=" can be tried.
    const char *starterFolder;
    std::function<void(DistributionCopy &)> spoil;
    QStringList messageParts;   // "<tree>" stands for the copy's root
    bool libRegistered = false; // the failure comes only after Lib/ was registered
};

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class StarterFailure : public ::testing::TestWithParam<FailureCase>
{
};

// Every failure must exit with 1 and start its message with the product's prefix. The message must
// contain each expected part, with <tree> replaced by the copy's root. No host may start, which is
// checked by waiting 500 ms for recorded arguments. Lib/ may be registered only where
// libRegistered says so.
TEST_P(StarterFailure, SaysWhatIsWrongAndStartsNothing)
{
    const FailureCase &c = GetParam();
    QTemporaryDir registry;
    DistributionCopy tree(QString::fromUtf8(c.starterFolder));
    ASSERT_TRUE(tree.isValid());
    tree.replaceHostByRecorder();
    c.spoil(tree);

    const StarterRun run = runStarter(tree, registry.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.messages.startsWith(QStringLiteral("Dralen - Converter: "))) << qPrintable(run.messages);
    for (QString part : c.messageParts) {
        part.replace(QStringLiteral("<tree>"), tree.root());
        EXPECT_TRUE(run.messages.contains(part)) << qPrintable(run.messages) << "\nlacks: " << qPrintable(part);
    }
    EXPECT_EQ(tree.recordedArguments(500), QString());
    // OvelInterface.Application is the registration that shows Lib/ was registered.
    EXPECT_EQ(registeredLibrary(registry.path(), QStringLiteral("OvelInterface.Application")).isEmpty(), !c.libRegistered);
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, StarterFailure,
    ::testing::Values(
        FailureCase{"HostMissing", "drConvert", [](DistributionCopy &tree) { QFile::remove(tree.hostProgram()); },
                    {QStringLiteral("Das Hauptprogramm konnte nicht gefunden werden !\n>>> <tree>/Lib/Ovel <<<")}},
        FailureCase{"HostNotStartable", "drConvert",
                    [](DistributionCopy &tree) { QFile::setPermissions(tree.hostProgram(), QFile::ReadOwner); },
                    {QStringLiteral("Das Hauptprogramm konnte nicht gestartet werden !\n>>> <tree>/Lib/Ovel <<<")}, true},
        FailureCase{"ConverterMissing", "drConvert",
                    [](DistributionCopy &tree) {
                        // Removes the converter library from SnapIns, so the converter cannot be
                        // opened.
                        QFile::remove(tree.starterFolder() + QStringLiteral("/SnapIns/drConverter.so"));
                    },
                    {QStringLiteral("Der Converter konnte nicht geöffnet werden !\n"),
                     QStringLiteral("drConverter.CConverter")}},
        FailureCase{"SemicolonInFolder", "dr;Convert", [](DistributionCopy &) {},
                    {QStringLiteral("Der Programmordner darf weder \";\" noch \"=\" enthalten !\n>>> <tree>/dr;Convert <<<")}},
        FailureCase{"EqualsSignInFolder", "a=b", [](DistributionCopy &) {},
                    {QStringLiteral(">>> <tree>/a=b <<<")}}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

// The installed tree stands on its own: its libraries find each other through their own
// folders, and its demo project names the installed databases.
TEST(Starter, InstalledTreeStartsWithoutTheBuildTree)
{
    QString installLog;
    // installed builds the tree by installing it; its log explains a failure.
    DistributionCopy tree = DistributionCopy::installed(installLog);
    ASSERT_TRUE(tree.isValid()) << qPrintable(installLog);
    tree.replaceHostByRecorder();
    QTemporaryDir registry;

    const StarterRun run = runStarter(tree, registry.path());
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.messages);
    EXPECT_EQ(tree.recordedArguments(20000),
              QStringLiteral("1\nAppName=drConvert;AppBuild=Version 2.5;AppDir=") + tree.starterFolder() + u'\n');
    EXPECT_EQ(registeredLibrary(registry.path(), QStringLiteral("drConverter.CConverter")),
              tree.starterFolder() + QStringLiteral("/SnapIns/drConverter.so"));
    EXPECT_FALSE(registeredLibrary(registry.path(), QStringLiteral("OvelInterface.Application")).isEmpty());
    EXPECT_TRUE(QFile::exists(tree.starterFolder() + QStringLiteral("/HTMRoot/index.HTM")));

    QFile project(tree.starterFolder() + QStringLiteral("/Projects/Beispiel.CPF"));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    // The demo project must name the source database by its path in the installed tree.
    EXPECT_TRUE(QString::fromUtf8(project.readAll()).contains(tree.starterFolder() + QStringLiteral("/Projects/Beispiel-Quelle.mdb")));
}
