/*
 * Tests OvelInterface::Application against a recording host whose tool bar, group bar and main
 * form are test objects that the framework reaches by member name. Bar records each AddButton call
 * as one line and remembers its keys, and MainForm records the calls it gets. The fixture wires
 * these into the host. Tests that need a live application call initialise, which registers the
 * component files of the snap-in folder and then runs Init. The cases cover errors before Init,
 * prefixing of button keys, refused duplicate keys, forwarding to the main form, case-insensitive
 * global objects, snap-in lookup and image-list loading.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "RecordingHost.h"
#include "SnapInFolder.h"
#include "converter/QtTestPrinters.h"
#include "support/VbErrorOf.h"
#include "framework/Application.h"
#include "framework/IPlugin.h"
#include "platform/com/ComponentFiles.h"
#include "platform/com/ServerRegistration.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ScriptedPromptService.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

using OvelInterface::Application;

// A host bar as the framework reaches it: by name.
class Bar : public QObject
{
    Q_OBJECT

public:
    QStringList added;   // one line per AddButton: its arguments as VB writes them
    QHash<QString, bool> textVisible;

    // A missing `before` is shown as "<fehlt>" rather than as an empty string, so the tests can
    // tell a missing argument from an empty one.
    Q_INVOKABLE void AddButton(const vb::Variant &toolTip, const vb::Variant &image, const vb::Variant &before,
                               const vb::Variant &large, const vb::Variant &text, const vb::Variant &style,
                               const vb::Variant &key)
    {
        const QString shownBefore = before.isMissing() ? QStringLiteral("<fehlt>") : vb::CStr(before);
        added.append(QStringList{vb::CStr(toolTip), vb::CStr(image), shownBefore, vb::CStr(large), vb::CStr(text),
                                 vb::CStr(style), vb::CStr(key)}
                         .join(u'|'));
        m_keys.append(vb::CStr(key));
    }
    // Gives the 0-based position of the key in the order the buttons were added, or -1 for an
    // unknown key.
    Q_INVOKABLE qint32 ButtonIndex(const QString &key) const { return qint32(m_keys.indexOf(key)); }
    // An unknown key reads as false, because QHash::value falls back to a default-constructed
    // bool.
    Q_INVOKABLE bool ButtonTextVisible(const QString &key) const { return textVisible.value(key); }
    Q_INVOKABLE void setButtonTextVisible(const QString &key, bool visible) { textVisible.insert(key, visible); }

private:
    QStringList m_keys;
};

class MainForm : public QObject
{
    Q_OBJECT

public:
    QStringList calls;

    // Always answers 4, so a test can tell that the call reached this object and see which key
    // arrived.
    Q_INVOKABLE qint32 FindButton(const QString &key, const vb::Variant &)
    {
        calls.append(QStringLiteral("FindButton ") + key);
        return 4;
    }
    Q_INVOKABLE QString FileOpen(const QString &folder, const QString &title, const QString &, const QString &,
                                 const QString &)
    {
        calls.append(QStringLiteral("FileOpen ") + folder + u' ' + title);
        return QStringLiteral("projekt.cpf");
    }
};

class ApplicationTest : public ::testing::Test
{
protected:
    // The bars and main form are attached to the host before any test runs, so both initialise and
    // tests without Init see the same host.
    ApplicationTest()
    {
        host.toolBar = &toolBar;
        host.groupBar = &groupBar;
        host.mainForm = &mainForm;
    }

    void initialise()
    {
        // Each component file in the snap-in folder is registered, and its error text is ignored.
        for (const QString &name : com::componentFiles(folder.path())) {
            QString error;
            com::registerServer(folder.path() + name, error);
        }
        application.Init(folder.path(), &host, QStringLiteral("Ovel Management Console (OMC)"));
        // Clears the lines Init wrote, so that tests compare only the lines their own calls
        // produce.
        host.debugLines.clear();
    }

    fixtures::TemporaryClassRegistry registry;
    fixtures::SnapInFolder folder;
    fixtures::RecordingHost host;
    Bar toolBar;
    Bar groupBar;
    MainForm mainForm;
    // Declared last, so it is destroyed first, while the host, bars and main form it refers to
    // still exist.
    Application application;
};

// Without Init, every member that reaches the host raises VB error 91. The other members answer
// without raising.
TEST_F(ApplicationTest, BeforeInitNothingReachesTheHost)
{
    const std::function<void()> calls[] = {
        [&] { application.ToolBar(); },
        [&] { application.GroupBar(); },
        [&] { application.MainForm(); },
        [&] { application.ChildForm(); },
        [&] { application.Explorer(); },
        [&] { application.ToolBarImages(); },
        [&] { application.ActiveOvelForm(); },
        [&] { application.Reload(); },
        [&] { application.RefreshChildForm(); },
    };
    for (const auto &call : calls)
        EXPECT_EQ(errorOf(call), 91);
    // SnapIns gives Nothing, and AddButtonToToolbar returns -1 instead of raising.
    EXPECT_TRUE(application.SnapIns().isNothing());
    QString key = QStringLiteral("Neu");
    EXPECT_EQ(application.AddButtonToToolbar(QStringLiteral("drConverter"), {}, {}, key), -1);

    ui::ScriptedPromptService prompts;
    prompts.expectMessage(ui::vbOK, QStringLiteral("Object variable not set"));
    // SnapInsFind does not raise; it shows the error in a message box with a fixed title and only
    // an OK button, then returns nullptr.
    EXPECT_EQ(application.SnapInsFind(QStringLiteral("drConverter")), nullptr);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown().first().title, QStringLiteral("Fehler in OvelInterface.Application"));
    EXPECT_EQ(prompts.shown().first().style, ui::vbOKOnly);
}

TEST_F(ApplicationTest, GroupBarButtonsGetTheSnapInsKeyAndKeepTheirUserData)
{
    initialise();
    QString key = QStringLiteral("Property");
    // The arguments are: tool tip "Tipp", image 3, a missing `before`, large 1, text
    // "Eigenschaften", style 2, and false for showing text. The key is rewritten in place to
    // "drConverter.Property". The return value 0 is the new button's index.
    EXPECT_EQ(application.AddButtonToGroupbar(QStringLiteral("drConverter"), QStringLiteral("egal"), vb::Variant("Eigenschaften"),
                                              key, QStringLiteral("Tipp"), 3, vb::Variant::missing(), 1,
                                              QStringLiteral("Eigenschaften"), 2, false),
              0);
    EXPECT_EQ(key, QStringLiteral("drConverter.Property"));
    EXPECT_EQ(groupBar.added, QStringList{QStringLiteral("Tipp|3|<fehlt>|1|Eigenschaften|2|drConverter.Property")});
    // The default of true makes the check meaningful: only an explicit store of false passes.
    EXPECT_FALSE(groupBar.textVisible.value(key, true));
    // The user data is kept under "GROUP_" plus the upper-case key. A "TOOL_" key exists only for
    // tool bar buttons.
    EXPECT_EQ(vb::CStr(application.GetUserData(QStringLiteral("GROUP_DRCONVERTER.PROPERTY"))), QStringLiteral("Eigenschaften"));
    EXPECT_TRUE(application.GetUserData(QStringLiteral("TOOL_DRCONVERTER.PROPERTY")).isNothing());

    // A key that holds a "." stays as it is, whoever adds it.
    QString foreign = QStringLiteral("drConverterCTL.Jobs");
    // This is the group bar's second button, hence index 1. The dotted key is not prefixed, and no
    // debug line is written.
    EXPECT_EQ(application.AddButtonToGroupbar(QStringLiteral("drConverter"), {}, {}, foreign), 1);
    EXPECT_EQ(foreign, QStringLiteral("drConverterCTL.Jobs"));
    EXPECT_TRUE(host.debugLines.isEmpty());
}

TEST_F(ApplicationTest, ToolBarButtonsTakeTheDefaultsAndRefuseAKeyTwice)
{
    initialise();
    QString key = QStringLiteral("ProjectSave");
    // With only a key and user data given, the bar receives an empty tool tip, image 0, a missing
    // `before`, large 0, empty text and style 0.
    EXPECT_EQ(application.AddButtonToToolbar(QStringLiteral("drConverter"), {}, vb::Variant(qint32(1)), key), 0);
    EXPECT_EQ(toolBar.added, QStringList{QStringLiteral("|0|<fehlt>|0||0|drConverter.ProjectSave")});

    QString again = QStringLiteral("ProjectSave");
    // A repeated key returns -1, never reaches the bar, and writes one debug line. The user data
    // stays 1, the value from the first add.
    EXPECT_EQ(application.AddButtonToToolbar(QStringLiteral("drConverter"), {}, vb::Variant(qint32(2)), again), -1);
    EXPECT_EQ(toolBar.added.size(), 1);
    EXPECT_EQ(host.debugLines,
              QStringList{QStringLiteral("Fehler in  OvelInterface.Application.AddButtonToToolbar -> This key is already "
                                         "associated with an element of this collection >>> drConverter.ProjectSave <<<")});
    // A lower-case key finds the entry, so user-data lookup ignores case.
    EXPECT_EQ(vb::CLng(application.GetUserData(QStringLiteral("tool_drconverter.projectsave"))), 1);
}

TEST_F(ApplicationTest, RequestsGoToTheHostsMainWindowByName)
{
    initialise();
    EXPECT_EQ(application.FindButton(QStringLiteral("drConverter"), QStringLiteral("ProjectSave"), vb::Variant(&toolBar)), 4);
    // FindButton prefixes the snap-in name even onto a key that already holds a dot, unlike
    // AddButtonToGroupbar.
    application.FindButton(QStringLiteral("drConverter"), QStringLiteral("drConverterCTL.Jobs"), vb::Variant());
    EXPECT_EQ(application.FileOpen(QStringLiteral("/projekte"), QStringLiteral("Öffnen"), {}, {}, {}),
              QStringLiteral("projekt.cpf"));
    EXPECT_EQ(mainForm.calls,
              (QStringList{QStringLiteral("FindButton drConverter.ProjectSave"),
                           QStringLiteral("FindButton drConverter.drConverterCTL.Jobs"),
                           QStringLiteral("FileOpen /projekte Öffnen")}));
    // After Init, Reload raises 438 instead of the 91 it raises before Init.
    EXPECT_EQ(errorOf([&] { application.Reload(); }), 438);
    EXPECT_EQ(application.Name(), QStringLiteral("Ovel Management Console (OMC)"));
    EXPECT_EQ(application.Host(), &host);
}

// Runs without Init: global objects need no host.
TEST_F(ApplicationTest, GlobalObjectsAreFoundInAnyCaseAndRegisteredOnce)
{
    QObject converter;
    QObject other;
    application.AddGlobalObject(QStringLiteral("Converter"), &converter);
    EXPECT_EQ(application.GetGlobalObject(QStringLiteral("CONVERTER")), &converter);
    // Adding a second object under the same name in another case raises 457 and keeps the first
    // object.
    EXPECT_EQ(errorOf([&] { application.AddGlobalObject(QStringLiteral("converter"), &other); }), 457);
    EXPECT_EQ(application.GetGlobalObject(QStringLiteral("Converter")), &converter);
    EXPECT_EQ(application.GetGlobalObject(QStringLiteral("fehlt")), nullptr);
    application.RemoveGlobalObject(QStringLiteral("CONVERTER"));
    EXPECT_EQ(application.GetGlobalObject(QStringLiteral("Converter")), nullptr);
}

TEST_F(ApplicationTest, SnapInsFindComparesNamesIgnoringCaseButNotBlanks)
{
    folder.addFixture(QStringLiteral("fxAlpha"));
    initialise();
    QObject *found = application.SnapInsFind(QStringLiteral("FXALPHA"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(qobject_cast<OvelInterface::IPlugin *>(found)->Application(), &application);
    // The lookup ignores case but does not trim, so a leading blank finds nothing.
    EXPECT_EQ(application.SnapInsFind(QStringLiteral(" fxAlpha")), nullptr);
}

// Each picture's key is the snap-in name in upper case, then '_', then the file name in upper case
// cut at its first dot. So "btn_Save.gif.png" gives DRCONVERTER_BTN_SAVE. Indexes start at 1.
TEST_F(ApplicationTest, PicturesGoIntoAnImageListUnderTheirOwnNames)
{
    // A dot in the folder's name does not give every picture of it the same key.
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("bilder.v2")) + u'/';
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(folder + QStringLiteral("btn_Edit.png"));
    picture.save(folder + QStringLiteral("btn_Save.gif.png"));
    QObject notAList;
    // An object that is not an image list raises 13 before anything is loaded.
    EXPECT_EQ(errorOf([&] { application.LoadImmageList(folder, &notAList, QStringLiteral("drConverter")); }), 13);
    ui::ImageList list;
    application.LoadImmageList(folder, &list, QStringLiteral("drConverter"));
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.indexOf(QStringLiteral("DRCONVERTER_BTN_EDIT")), 1);
    EXPECT_EQ(list.indexOf(QStringLiteral("DRCONVERTER_BTN_SAVE")), 2);
}

} // namespace

#include "ApplicationTest.moc"
