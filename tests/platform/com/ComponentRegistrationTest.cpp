/*
 * Tests registering shared libraries as servers: registerServer writes the ProgIDs of a library's
 * own classes, with its path, into the class registry file, and removes them when its third
 * argument is false. Each test gets a fresh temporary registry and snap-in folder, so it starts
 * with no entries. The cases cover files it must refuse, entry points that fail or block, a
 * separate probe process creating a registered class, the system's own libraries, and how
 * component files in a folder are listed.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <memory>

#include <dlfcn.h>
#include <sys/stat.h>

#include "SnapInFolder.h"
#include "converter/QtTestPrinters.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/ComponentFiles.h"
#include "platform/com/ServerRegistration.h"
#include "platform/vb/Error.h"

namespace {

using fixtures::SnapInFolder;
using fixtures::TemporaryClassRegistry;

// Owner has full rights and group and others may read and execute but not write; tests add one
// write bit to this to make a file or folder that registration must refuse.
constexpr QFile::Permissions Trusted = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// Reads the Classes group of the registry file directly, as a map from ProgID to library path, so
// tests check what was written rather than what the API reports.
QMap<QString, QString> registryContents()
{
    QSettings settings(com::ClassRegistry::fileName(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Classes"));
    QMap<QString, QString> contents;
    for (const QString &key : settings.childKeys())
        contents.insert(key, settings.value(key).toString());
    return contents;
}

// Compares device and inode, so a canonical or symlinked path still matches the fixture's path; if
// either stat fails the result is false.
bool sameFile(const QString &a, const QString &b)
{
    struct stat first {}, second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0
        && first.st_ino == second.st_ino && first.st_dev == second.st_dev;
}

// With RTLD_NOLOAD, dlopen only finds a library already loaded in this process and never loads it;
// the extra reference it takes is dropped again at once.
bool isLoaded(const QString &file)
{
    void *handle = ::dlopen(QFile::encodeName(file).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

class ComponentRegistration : public ::testing::Test
{
protected:
    TemporaryClassRegistry registry;
    SnapInFolder folder;
};

TEST_F(ComponentRegistration, WritesAndRemovesTheLibrarysProgIdsWithItsOwnPath)
{
    const QString file = folder.addFixture(QStringLiteral("fxAlpha"));
    // Filled in beforehand so the test shows that a successful call clears the error text.
    QString error = QStringLiteral("alt");
    ASSERT_TRUE(com::registerServer(file, error));
    EXPECT_TRUE(error.isEmpty());

    QMap<QString, QString> contents = registryContents();
    // Only this library's classes: not those of the framework that it links.
    ASSERT_EQ(contents.keys(), QStringList{QStringLiteral("fxAlpha.Connector")});
    EXPECT_TRUE(sameFile(contents.value(QStringLiteral("fxAlpha.Connector")), file));
    EXPECT_TRUE(QFileInfo(contents.value(QStringLiteral("fxAlpha.Connector"))).isAbsolute());

    // Another library took over a ProgID meanwhile: unregistering leaves that entry alone.
    com::ClassRegistry::add({QStringLiteral("FXALPHA.Other")}, QStringLiteral("/opt/elsewhere/fxAlpha.so"));
    // False as the third argument unregisters: this library's own entry goes, while the entry
    // pointing at another path stays.
    ASSERT_TRUE(com::registerServer(file, error, false));
    contents = registryContents();
    EXPECT_FALSE(contents.contains(QStringLiteral("fxAlpha.Connector")));
    EXPECT_EQ(contents.value(QStringLiteral("FXALPHA.Other")), QStringLiteral("/opt/elsewhere/fxAlpha.so"));
}

TEST_F(ComponentRegistration, RefusesWhatItMustNotRunAndCountsOnlySuccess)
{
    const QString foreign = folder.addFixture(QStringLiteral("fxForeign"));
    const QString failing = folder.addFixture(QStringLiteral("fxRegisterFails"));
    const QString text = folder.addTextFile(QStringLiteral("readme.so"), "kein Programm");
    const QString writable = folder.addCopy(QStringLiteral("fxBeta"), QStringLiteral("fxWritable.so"),
                                            Trusted | QFile::WriteGroup);

    struct Case
    {
        QString file;
        bool errorExpected;
        const char *errorContains;
    };
    // Every case must fail; only the failing entry point and the group-writable copy report an
    // error, the others fail with empty text. An empty errorContains is found in any string.
    const Case cases[] = {
        {foreign, false, ""},
        {text, false, ""},
        {folder.path() + QStringLiteral("fehlt.so"), false, ""},
        {failing, true, "0x80040201"},
        {writable, true, "beschreibbar"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QString error;
        EXPECT_FALSE(com::registerServer(c.file, error));
        EXPECT_EQ(!error.isEmpty(), c.errorExpected) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.errorContains)));
    }
    EXPECT_FALSE(QFileInfo::exists(registry.folder() + QStringLiteral("/foreign-entry-ran")));
    // The writable copy is refused without being loaded into this process.
    EXPECT_FALSE(isLoaded(writable));
    EXPECT_TRUE(registryContents().isEmpty());
}

TEST_F(ComponentRegistration, RefusesALibraryInAFolderThatOthersMayWriteTo)
{
    SnapInFolder shared;
    const QString file = shared.addCopy(QStringLiteral("fxBeta"), QStringLiteral("fxShared.so"), Trusted);
    // The library file keeps the Trusted permissions; only its folder becomes writable by others,
    // and that alone must make registration fail with a message about the folder.
    ASSERT_TRUE(shared.setFolderPermissions(Trusted | QFile::WriteOther));
    QString error;
    EXPECT_FALSE(com::registerServer(file, error));
    EXPECT_TRUE(error.contains(QStringLiteral("Ordner")));
    EXPECT_FALSE(isLoaded(file));
}

TEST_F(ComponentRegistration, GivesUpOnAnEntryThatOutlastsTheLimitAndGoesOn)
{
    const QString blocking = folder.addFixture(QStringLiteral("fxRegisterBlocks"));
    const QString next = folder.addFixture(QStringLiteral("fxBeta"));
    QElapsedTimer timer;
    timer.start();
    QString error;
    // The fourth argument sets the time limit; an entry that outlasts it makes the call fail with
    // no error text.
    EXPECT_FALSE(com::registerServer(blocking, error, true, 200));
    EXPECT_TRUE(error.isEmpty());
    // The entry sleeps 20 s; the caller is back long before.
    EXPECT_LT(timer.elapsed(), 10000);
    // The next library gets the usual limit: on a busy machine loading it alone may take
    // longer than the short one that cut the blocking entry off.
    EXPECT_TRUE(com::registerServer(next, error));
    EXPECT_TRUE(registryContents().contains(QStringLiteral("fxBeta.Connector")));
}

TEST_F(ComponentRegistration, AFreshProcessCreatesARegisteredClassFromItsLibrary)
{
    const QString file = folder.addFixture(QStringLiteral("fxAlpha"));
    QString error;
    ASSERT_TRUE(com::registerServer(file, error));

    // Runs the separate probe program with this test's registry folder in its environment, so it
    // can only find the class through the registry file just written; its trimmed output is the
    // object's name or an error number and text.
    const auto probe = [&](const QString &progId) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DRC_CLASS_REGISTRY_DIR"), registry.folder());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(DRC_REGISTRY_PROBE), {progId});
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    };
    EXPECT_EQ(probe(QStringLiteral("FXALPHA.connector")), QStringLiteral("Connector"));
    // An unknown class name of a registered library still gives 429, like an unknown ProgID.
    EXPECT_TRUE(probe(QStringLiteral("fxAlpha.Fehlt")).startsWith(QStringLiteral("429 ")));

    // A registered library that others may now write to is not loaded.
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(file).canonicalFilePath(), Trusted | QFile::WriteOther));
    const QString refused = probe(QStringLiteral("fxAlpha.Connector"));
    // Permissions are restored before the checks, so a failing expectation does not leave the
    // fixture writable by others.
    QFile::setPermissions(QFileInfo(file).canonicalFilePath(), Trusted);
    EXPECT_TRUE(refused.startsWith(QStringLiteral("429 "))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("beschreibbar"))) << refused.toStdString();
}

TEST_F(ComponentRegistration, TheSystemsLibrariesRegisterTheirOwnClasses)
{
    struct Case
    {
        const char *file;
        const char *progId;
        const char *foreignProgId;
    };
    // Each library must be registered under its own ProgID at its canonical path.
    const Case cases[] = {
        {DRC_FRAMEWORK_LIBRARY, "OvelInterface.Application", "vkToolbarButton.vkButton"},
        {DRC_BUTTON_LIBRARY, "vkToolbarButton.vkButton", "OvelInterface.Application"},
        {DRC_CONVERTER_LIBRARY, "drConverter.CConverter", "vkToolbarButton.vkButton"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = QString::fromUtf8(c.file);
        QString error;
        ASSERT_TRUE(com::registerServer(file, error)) << error.toStdString();
        const QMap<QString, QString> contents = registryContents();
        EXPECT_EQ(contents.value(QString::fromLatin1(c.progId)), QFileInfo(file).canonicalFilePath());
        // A library it links registers itself, not through it.
        EXPECT_NE(contents.value(QString::fromLatin1(c.foreignProgId)), QFileInfo(file).canonicalFilePath());
    }
}

// The expected list shows the rules: the text after the first dot must be "so" in any case, so
// a.b.so, x.so.1, .hidden.so and notes.txt drop out; names sort by byte, so upper case comes
// before lower.
TEST(ComponentFiles, ListsSharedObjectsByNameWithTheExtensionAfterTheFirstDot)
{
    SnapInFolder folder;
    for (const char *name : {"drConverterCTL.so", "drConverter.so", "a.b.so", "Upper.SO", "x.so.1", "notes.txt",
                             "OvelInterface.so", ".hidden.so"}) {
        folder.addTextFile(QString::fromLatin1(name), "");
    }
    EXPECT_EQ(com::componentFiles(folder.path()),
              (QStringList{QStringLiteral("OvelInterface.so"), QStringLiteral("Upper.SO"),
                           QStringLiteral("drConverter.so"), QStringLiteral("drConverterCTL.so")}));
}

} // namespace
