/*
 * Loads snap-in fixtures from a temporary folder through the application and checks three things:
 * the host's log lines, the list of loaded snap-ins, and which snap-ins still receive toolbar
 * clicks. The fixture class first registers every component file of the folder and then calls
 * Init. Tests compare the log lines added after a saved count, so each action's output can be
 * checked on its own. The scenarios cover load order and a failure at each step, and unloading in
 * load order past a failing end. They also cover a second Init that ends the loaded snap-ins
 * first, and an empty folder.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <memory>

#include "RecordingHost.h"
#include "SnapInFolder.h"
#include "converter/QtTestPrinters.h"
#include "framework/Application.h"
#include "framework/EventSource.h"
#include "framework/IPlugin.h"
#include "platform/com/ComponentFiles.h"
#include "platform/com/ServerRegistration.h"
#include "platform/vb/Error.h"

namespace {

using OvelInterface::Application;
using OvelInterface::IPlugin;

// The owner may read, write and run; group and others may only read and run. Adding WriteGroup to
// this set yields a copy that the loader refuses.
constexpr QFile::Permissions Trusted = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

class SnapInLoading : public ::testing::Test
{
protected:
    // What the host does before it loads: register every component file of the folder.
    void registerFolder()
    {
        // Registration errors land in a local string and are not checked, so files that fail to
        // register do not stop the setup.
        for (const QString &name : com::componentFiles(folder.path())) {
            QString error;
            com::registerServer(folder.path() + name, error);
        }
    }

    void initialise()
    {
        registerFolder();
        application->Init(folder.path(), &host, QStringLiteral("Test"));
    }

    QStringList loadedNames() const
    {
        QStringList names;
        // Names come from each entry's PlugInName, in the order SnapIns lists them.
        for (const vb::Variant &snapIn : application->SnapIns().arrayValue().toList())
            names.append(qobject_cast<IPlugin *>(snapIn.objectValue())->PlugInName());
        return names;
    }

    // Gives the log lines from index first onward, to isolate what one action wrote.
    QStringList linesSince(qsizetype first) const { return host.debugLines.mid(first); }

    void click(const QString &button)
    {
        bool cancel = false;
        vb::Variant userData;
        // Raises a toolbar click for the MDI parent with OnLoad as the target. The cancel flag and
        // user data are out values that the tests ignore.
        application->EventSource()->RaiseClickEvent(OvelInterface::teToolBarClicked, OvelInterface::wiMDIParent,
                                                    button, QStringLiteral("OnLoad"), cancel, userData);
    }

    fixtures::TemporaryClassRegistry registry;
    fixtures::SnapInFolder folder;
    fixtures::RecordingHost host;
    std::unique_ptr<Application> application = std::make_unique<Application>();
};

TEST_F(SnapInLoading, LoadsTheFolderInNameOrderAndLogsEveryStep)
{
    // The fixtures are added out of name order, and the loader still tries them sorted by file
    // name.
    folder.addFixture(QStringLiteral("fxBeta"));
    folder.addFixture(QStringLiteral("fxAlpha"));
    folder.addFixture(QStringLiteral("fxStartFails"));
    folder.addFixture(QStringLiteral("fxNameFails"));
    folder.addFixture(QStringLiteral("fxForeign"));
    // This is fxBeta's code under another file name. The class named after the file,
    // fxUnknown.Connector, cannot be created, so the load fails with 429.
    folder.addFixture(QStringLiteral("fxBeta"), QStringLiteral("fxUnknown.so"));
    // None of a.b.so, OvelInterface.so and liesmich.txt appears in the expected log, so each is
    // passed over without a line.
    folder.addFixture(QStringLiteral("fxAlpha"), QStringLiteral("a.b.so"));
    // A copy writable by its group is refused before any attempt to create it, and the message
    // names its canonical path.
    const QString writable = folder.addCopy(QStringLiteral("fxAlpha"), QStringLiteral("fxWritable.so"), Trusted | QFile::WriteGroup);
    folder.addTextFile(QStringLiteral("OvelInterface.so"), "the framework's own file");
    folder.addTextFile(QStringLiteral("liesmich.txt"), "text");
    // Before Init, SnapIns is Nothing.
    EXPECT_TRUE(application->SnapIns().isNothing());

    initialise();

    const QString p = folder.path();
    // For a good file, the log shows the attempt, Initialise, the snap-in's own ApplicationStart,
    // then success with name and version. fxNameFails fails with error 5 after a successful start,
    // so it also gets ApplicationEnd. fxStartFails fails inside start and does not. Only 2 of the
    // 7 files tried are counted.
    const QStringList expected = {
        QStringLiteral("SnapIn-Initialisierung ..."),
        QStringLiteral("Prüfe ") + p,
        QStringLiteral("Versuche das SnapIn %1fxAlpha.so [fxAlpha] zu laden").arg(p),
        QStringLiteral("Initialisiere [fxAlpha] "),
        QStringLiteral("fxAlpha: ApplicationStart"),
        QStringLiteral("SnapIn [fxAlpha] wurde erfolgreich geladen"),
        QStringLiteral("[fxAlpha] ist 'fxAlpha' Version 1.0"),
        QStringLiteral("Versuche das SnapIn %1fxBeta.so [fxBeta] zu laden").arg(p),
        QStringLiteral("Initialisiere [fxBeta] "),
        QStringLiteral("fxBeta: ApplicationStart"),
        QStringLiteral("SnapIn [fxBeta] wurde erfolgreich geladen"),
        QStringLiteral("[fxBeta] ist 'fxBeta' Version 1.0"),
        QStringLiteral("Versuche das SnapIn %1fxForeign.so [fxForeign] zu laden").arg(p),
        QStringLiteral("FEHLER: SnapIn [fxForeign] nicht korrekt registriert oder kein gültiges Plugin "),
        QStringLiteral("Beschreibung: [429]ActiveX component can't create object: 'fxForeign.Connector'"),
        QStringLiteral("Versuche das SnapIn %1fxNameFails.so [fxNameFails] zu laden").arg(p),
        QStringLiteral("Initialisiere [fxNameFails] "),
        QStringLiteral("fxNameFails: ApplicationStart"),
        QStringLiteral("FEHLER: SnapIn [fxNameFails] konnte nicht geladen werden. --> 5 / Kein Name"),
        QStringLiteral("fxNameFails: ApplicationEnd"),
        QStringLiteral("Versuche das SnapIn %1fxStartFails.so [fxStartFails] zu laden").arg(p),
        QStringLiteral("Initialisiere [fxStartFails] "),
        QStringLiteral("fxStartFails: ApplicationStart"),
        QStringLiteral("FEHLER: SnapIn [fxStartFails] konnte nicht geladen werden. --> 5 / Start abgelehnt"),
        QStringLiteral("Versuche das SnapIn %1fxUnknown.so [fxUnknown] zu laden").arg(p),
        QStringLiteral("FEHLER: SnapIn [fxUnknown] nicht korrekt registriert oder kein gültiges Plugin "),
        QStringLiteral("Beschreibung: [429]ActiveX component can't create object: 'fxUnknown.Connector'"),
        QStringLiteral("Versuche das SnapIn %1fxWritable.so [fxWritable] zu laden").arg(p),
        QStringLiteral("FEHLER: SnapIn [fxWritable] wird nicht geladen: Die Datei %1 ist für Gruppe oder andere beschreibbar.")
            .arg(QFileInfo(writable).canonicalFilePath()),
        QStringLiteral("SnapIn-Initialisierung abgeschlossen"),
        QStringLiteral("Es wurden 2 SnapIn erfolgreich geladen"),
    };
    EXPECT_EQ(host.debugLines, expected);
    EXPECT_EQ(loadedNames(), (QStringList{QStringLiteral("fxAlpha"), QStringLiteral("fxBeta")}));

    // The snap-ins that failed are gone, with their event sinks.
    const qsizetype before = host.debugLines.size();
    click(QStringLiteral("Knopf"));
    // The click reaches only the two loaded snap-ins, in load order, after the raiser's own line;
    // failed snap-ins no longer react.
    EXPECT_EQ(linesSince(before),
              (QStringList{QStringLiteral("OnLoad: Sending ToolbarEvent [Knopf] for Window 1 to OnLoad"),
                           QStringLiteral("fxAlpha: ClickEvent Knopf"), QStringLiteral("fxBeta: ClickEvent Knopf")}));
}

TEST_F(SnapInLoading, EndsInLoadOrderAndGoesOnPastAFailingEnd)
{
    folder.addFixture(QStringLiteral("fxAlpha"));
    // fxEndFails sorts between fxBeta and fxGamma, so its failure falls in the middle of
    // unloading.
    folder.addFixture(QStringLiteral("fxEndFails"));
    folder.addFixture(QStringLiteral("fxBeta"));
    folder.addFixture(QStringLiteral("fxGamma"));
    initialise();
    ASSERT_EQ(loadedNames().size(), 4);

    const qsizetype before = host.debugLines.size();
    application->Unload();
    // Every snap-in gets ApplicationEnd in name order. The error from fxEndFails is logged, and
    // fxGamma still ends after it.
    EXPECT_EQ(linesSince(before),
              (QStringList{QStringLiteral("fxAlpha: ApplicationEnd"), QStringLiteral("fxBeta: ApplicationEnd"),
                           QStringLiteral("fxEndFails: ApplicationEnd"),
                           QStringLiteral("FEHLER: SnapIn [fxEndFails] konnte nicht beendet werden. --> 5 / Ende abgelehnt"),
                           QStringLiteral("fxGamma: ApplicationEnd")}));
    // After Unload, no snap-in is listed any more.
    EXPECT_TRUE(loadedNames().isEmpty());
    const qsizetype afterUnload = host.debugLines.size();
    click(QStringLiteral("Nachher"));
    EXPECT_EQ(host.debugLines.size(), afterUnload + 1);   // only the raiser's own line
}

TEST_F(SnapInLoading, ASecondInitEndsTheLoadedSnapInsFirst)
{
    folder.addFixture(QStringLiteral("fxAlpha"));
    initialise();
    const qsizetype before = host.debugLines.size();
    // Init runs again without Unload, and the loaded snap-in must be ended before the new start
    // line.
    application->Init(folder.path(), &host, QStringLiteral("Test"));
    ASSERT_GE(host.debugLines.size(), before + 2);
    EXPECT_EQ(host.debugLines.at(before), QStringLiteral("fxAlpha: ApplicationEnd"));
    EXPECT_EQ(host.debugLines.at(before + 1), QStringLiteral("SnapIn-Initialisierung ..."));
    EXPECT_EQ(loadedNames(), QStringList{QStringLiteral("fxAlpha")});
    // One snap-in, one sink: the click reaches it once.
    const qsizetype beforeClick = host.debugLines.size();
    click(QStringLiteral("Einmal"));
    // A sink left over from the first Init would make this count 2.
    EXPECT_EQ(linesSince(beforeClick).count(QStringLiteral("fxAlpha: ClickEvent Einmal")), 1);
}

TEST_F(SnapInLoading, AnEmptyFolderLoadsNothing)
{
    initialise();
    EXPECT_EQ(host.debugLines,
              (QStringList{QStringLiteral("SnapIn-Initialisierung ..."), QStringLiteral("Prüfe ") + folder.path(),
                           QStringLiteral("SnapIn-Initialisierung abgeschlossen"),
                           QStringLiteral("Es wurden 0 SnapIn erfolgreich geladen")}));
    // After Init, SnapIns is an empty array instead of Nothing.
    ASSERT_TRUE(application->SnapIns().isArray());
    EXPECT_TRUE(loadedNames().isEmpty());
}

} // namespace
