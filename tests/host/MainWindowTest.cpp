/*
 * Drives the host's main window through the shared fixture. It checks the image lists, the tool
 * and group bars before and after the snap-ins start, the session's settings, the splash text,
 * closing and cancelling a close, menu dispatch, the window menu, button search, navigator clicks,
 * size limits, the information panel's layout, and the open and save dialogs. Most tests call
 * start() first, because only then are the snap-ins loaded and the navigator built. The
 * unusable-folder case changes the settings before starting, to check that the folder problem is
 * reported once.
 */
#include "HostFixture.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include "framework/Application.h"
#include "framework/OvelSession.h"
#include "host/BrowserWindow.h"
#include "host/HostImages.h"
#include "host/HostToolBar.h"
#include "host/InformationPanel.h"
#include "host/MainMenu.h"
#include "host/SplashWindow.h"
#include "host/Twips.h"
#include "platform/ui/ExplorerBar.h"
#include "platform/ui/ImageList.h"
#include "platform/vb/Conversions.h"
#include "support/VbErrorOf.h"

using namespace host;

namespace {

// Button indices run from 0 to ButtonCount() minus one.
QStringList keysOf(const HostToolBar *bar)
{
    QStringList keys;
    for (qint32 i = 0; i < bar->ButtonCount(); ++i)
        keys.append(bar->ButtonKey(i));
    return keys;
}

BrowserWindow *activeBrowser(const MainWindow &main)
{
    // Null when no sub-window is active or the active one is not a browser.
    return qobject_cast<BrowserWindow *>(main.mdiArea()->activeSubWindow());
}

} // namespace

using MainWindowTest = HostFixture;

TEST_F(MainWindowTest, ImageListsAsDesigned)
{
    const ui::ImageList &tools = *main->toolBarImages();
    const ui::ImageList &groups = *main->groupBarImages();
    // Both lists hold 55 pictures, indexed from 1 as key(1) and key(55) show.
    ASSERT_EQ(tools.count(), 55);
    ASSERT_EQ(groups.count(), 55);
    EXPECT_EQ(tools.key(1), QStringLiteral("BACK"));
    EXPECT_EQ(tools.key(15), QStringLiteral("HELP WHAT'S THIS"));
    // indexOf ignores case: the stored key is upper case, yet "Exit" is found.
    EXPECT_EQ(tools.indexOf(QStringLiteral("Exit")), 55);
    // The two lists order their pictures differently: EXIT is 55th in the tool list but 54th in
    // the group list.
    EXPECT_EQ(groups.indexOf(QStringLiteral("EXIT")), 54);
    EXPECT_EQ(groups.key(55), QStringLiteral("ORDERS"));
    for (int i = 1; i <= tools.count(); ++i) {
        // Every stored key is upper case and every tool picture is 16 by 16 pixels.
        EXPECT_EQ(tools.key(i), tools.key(i).toUpper());
        EXPECT_EQ(tools.picture(i).size(), QSize(16, 16)) << qPrintable(tools.key(i));
    }
    EXPECT_EQ(main->menuImages()->count(), 5);
    EXPECT_EQ(main->menuImages()->picture(QStringLiteral("smlbook")).size(), QSize(13, 13));
    EXPECT_EQ(main->explorerImages()->count(), 0);

    ui::ImageList list;
    addDesignedPicture(list, QStringLiteral("EXIT"), ovelIcon());
    // A key that differs only in case from one already present raises the expected error, so keys
    // are unique regardless of case.
    EXPECT_EQ(errorOf([&] { addDesignedPicture(list, QStringLiteral("Exit"), ovelIcon()); }), 35602);
}

TEST_F(MainWindowTest, BarsBeforeAndAfterTheSnapInsStart)
{
    HostToolBar *tools = main->toolBar();
    HostToolBar *groups = main->groupBar();
    // Before the start the tool bar holds only the host's close button and the group bar only a
    // placeholder.
    EXPECT_EQ(keysOf(tools), QStringList {QStringLiteral("mnuFile_Close")});
    EXPECT_EQ(tools->ButtonCaption(0), QStringLiteral("Beenden"));
    EXPECT_EQ(tools->button(0)->toolTip(), QStringLiteral("Anwendung beenden"));
    EXPECT_FALSE(tools->button(0)->icon().isNull());
    EXPECT_EQ(keysOf(groups), QStringList {QStringLiteral("Dummy")});
    const QStringList menuLog = logLines().filter(QStringLiteral("frmMain.MDIForm_Load()"));
    // Four lines from the window's load are already in the log once it is shown.
    EXPECT_EQ(menuLog.size(), 4);

    start();

    // The snap-in's tool-bar button after the host's own; its hidden group button alone
    // is left after the placeholder went, so the group bar is gone.
    EXPECT_EQ(keysOf(tools), (QStringList {QStringLiteral("mnuFile_Close"), QStringLiteral("fxNavigator.Run")}));
    EXPECT_EQ(tools->ButtonCaption(1), QStringLiteral("ausführen"));
    EXPECT_EQ(keysOf(groups), QStringList {QStringLiteral("fxNavigator.Start")});
    EXPECT_TRUE(groups->ButtonChecked(0));
    // Passes if the group bar is either not at the top or hidden.
    EXPECT_FALSE(main->toolBarArea(groups) == Qt::TopToolBarArea && groups->isVisible());
    EXPECT_TRUE(tools->isVisible());

    // The group click built the navigator and opened its first entry: the start page.
    ASSERT_EQ(main->explorer()->barCount(), 1);
    // One navigator bar with two items; the first entry is open in a browser titled after the
    // start page.
    EXPECT_EQ(main->explorer()->bar(1)->itemCount(), 2);
    ASSERT_NE(activeBrowser(*main), nullptr);
    EXPECT_EQ(activeBrowser(*main)->windowTitle(), QStringLiteral("Willkommen"));
    EXPECT_EQ(main->informationPanel()->location(), QStringLiteral("Navigator / Projekt / Erste Schritte"));
    const QStringList reports = navigatorReports();
    EXPECT_TRUE(reports.contains(QStringLiteral("WindowEvent 3 - OnLoad")));
    EXPECT_TRUE(reports.contains(QStringLiteral("ClickEvent 1 FXNAVIGATOR.START")));
    EXPECT_EQ(reports.last(), QStringLiteral("WindowEvent 1 fxNavigator.frmStart fxNavigator"));

    // Saves an image of the window; the test fails if it cannot be written.
    EXPECT_TRUE(support::saveScreenshot(main.get(), QStringLiteral("main-window")));
}

TEST_F(MainWindowTest, SessionHoldsTheHostSettings)
{
    start();
    OvelInterface::OvelSession *session = application()->Session();
    // The session carries the values the fixture set: the working folder with its slash, the
    // snap-in folder and the display date format.
    EXPECT_EQ(vb::CStr(session->GetVariable(QStringLiteral("gszDIR_ApplicationPath"))), work.path() + u'/');
    EXPECT_EQ(vb::CStr(session->GetVariable(QStringLiteral("gszSnapInPath"))), snapInFolder.path());
    EXPECT_EQ(vb::CStr(session->GetVariable(QStringLiteral("gszDisplayDateFormat"))), QStringLiteral("dd.mm.yyyy"));
    // Keys are numbered from 1 and the first is upper case; ten variables in all.
    EXPECT_EQ(session->Key(vb::Variant(1)), QStringLiteral("GSZODBC_DATASOURCE"));
    EXPECT_EQ(session->Count(), 10);
}

TEST_F(MainWindowTest, RegistrationNamesTheFileOnTheSplash)
{
    // Held as a QPointer so the test can see it become null when the splash is unloaded.
    QPointer<SplashWindow> splash = SplashWindow::instance();
    start();
    ASSERT_TRUE(splash);
    // Two files are registered, one log line each, and the splash ends up naming fxNavigator's
    // file.
    EXPECT_EQ(splash->info(), QStringLiteral("Registriere fxNavigator.so ..."));
    EXPECT_EQ(logLines().filter(QStringLiteral("modSnapInHandler.Registriere : ")).size(), 2);
    SplashWindow::unloadInstance();
    EXPECT_FALSE(splash);
}

TEST_F(MainWindowTest, CloseButtonEndsTheSnapInsAndTheWindow)
{
    start();
    // Button 0 is the host's close button, keyed mnuFile_Close.
    main->toolBar()->button(0)->trigger();
    EXPECT_FALSE(main->isVisible());
    // Closing reaches the navigator as ApplicationEnd, its last report, and the handler logs that
    // it unloads the snap-ins.
    EXPECT_EQ(navigatorReports().last(), QStringLiteral("ApplicationEnd"));
    EXPECT_TRUE(logLines().contains(QStringLiteral("ClassName: modSnapInHandler.UnloadSnapIns : SnapIn-entladen ...")));
}

// The snap-ins are asked before the window closes; one that cancels keeps it open, with
// every snap-in still running.
TEST_F(MainWindowTest, ASnapInCanKeepTheWindowOpen)
{
    start();
    // Setting fxKeepOpen to "1" in the session makes the fixture snap-in cancel the close.
    application()->Session()->PutVariable(QStringLiteral("fxKeepOpen"), vb::Variant(QStringLiteral("1")));
    main->toolBar()->button(0)->trigger();
    EXPECT_TRUE(main->isVisible());
    // The navigator's last report is window event 5, and no ApplicationEnd follows.
    EXPECT_EQ(navigatorReports().last(), QStringLiteral("WindowEvent 5 - OnLoad"));
    EXPECT_FALSE(navigatorReports().contains(QStringLiteral("ApplicationEnd")));

    application()->Session()->PutVariable(QStringLiteral("fxKeepOpen"), vb::Variant(QStringLiteral("0")));
    // With the variable back at "0", a direct close() goes through the same question and now ends
    // the snap-ins.
    main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(navigatorReports().last(), QStringLiteral("ApplicationEnd"));
}

TEST_F(MainWindowTest, MenuDispatch)
{
    // Keys compare without case. mnuWin with or without an index, and mnuWindowTOP, give
    // WindowCommand; mnuHelpTOP, a snap-in key and the empty key fall through to SnapIn.
    const std::pair<const char *, MenuCommand> cases[] = {
        {"mnuWin(2)", MenuCommand::WindowCommand}, {"MNUWINDOWTOP", MenuCommand::WindowCommand},
        {"mnuwin", MenuCommand::WindowCommand},    {"mnuFile_Close", MenuCommand::Close},
        {"MNUFILE_CLOSE", MenuCommand::Close},     {"mnuHelp:About", MenuCommand::About},
        {"mnuHelpTOP", MenuCommand::SnapIn},       {"fxAlpha.Extra", MenuCommand::SnapIn},
        {"", MenuCommand::SnapIn},
    };
    for (const auto &[key, command] : cases)
        EXPECT_EQ(menuCommandOf(QString::fromUtf8(key)), command) << key;

    start();
    // Other keys reach the snap-ins upper-cased, when they name one.
    main->menuClick(QStringLiteral("fxNavigator.Extra"), 0);
    // The snap-in got the key upper-cased as click event 4, with 0 as the data value.
    EXPECT_EQ(navigatorReports().last(), QStringLiteral("ClickEvent 4 FXNAVIGATOR.EXTRA"));
    main->menuClick(QStringLiteral("mnuWin(3)"), -8004);
    // mnuWin(3) with -8004 is the same pair as the "Alle minimieren" entry, and it minimises the
    // browser.
    EXPECT_TRUE(activeBrowser(*main)->isMinimized());
    main->menuClick(QStringLiteral("MNUFILE_CLOSE"), 0);
    EXPECT_FALSE(main->isVisible());
}

TEST_F(MainWindowTest, WindowMenuIsRefilledEachTimeItOpens)
{
    QMenu *windowMenu = main->mainMenu()->item(QStringLiteral("mnuWindowTOP"))->menu();
    ASSERT_NE(windowMenu, nullptr);
    // Emitting aboutToShow twice checks that the entries are replaced rather than added again.
    for (int opened = 0; opened < 2; ++opened)
        Q_EMIT windowMenu->aboutToShow();
    QStringList entries;
    // Each entry is recorded as text, key and data, with "-" standing for a separator's text.
    for (QAction *entry : windowMenu->actions())
        entries.append(QStringLiteral("%1|%2|%3").arg(entry->isSeparator() ? QStringLiteral("-") : entry->text(),
                                                       main->mainMenu()->keyOf(entry))
                           .arg(main->mainMenu()->dataOf(entry)));
    // Four commands, then a separator keyed mnuWin(4) with data -1.
    EXPECT_EQ(entries, (QStringList {QStringLiteral("&Nebeneinander|mnuWin(0)|-8001"),
                                     QStringLiteral("&Schachteln|mnuWin(1)|-8002"),
                                     QStringLiteral("Alle maximieren|mnuWin(2)|-8003"),
                                     QStringLiteral("Alle minimieren|mnuWin(3)|-8004"),
                                     QStringLiteral("-|mnuWin(4)|-1")}));
    QStringList topLevel;
    for (QAction *menu : main->menuBar()->actions())
        topLevel.append(menu->text());
    // Exactly three top-level menus at this point.
    EXPECT_EQ(topLevel, (QStringList {QStringLiteral("&Datei"), QStringLiteral("&Fenster"), QStringLiteral("&Hilfe")}));
}

TEST_F(MainWindowTest, FindButtonSearchesFromTheSecondButton)
{
    start();
    // The bar is passed as a Variant holding a QObject.
    const vb::Variant toolbar(static_cast<QObject *>(main->toolBar()));
    // Keys are trimmed and compared without case. Index 0 is never found, so the host's close
    // button gives -1, as does an unknown key.
    EXPECT_EQ(main->FindButton(QStringLiteral(" fxnavigator.RUN "), toolbar), 1);
    EXPECT_EQ(main->FindButton(QStringLiteral("mnuFile_Close"), toolbar), -1);
    EXPECT_EQ(main->FindButton(QStringLiteral("fxNavigator.Fehlt"), toolbar), -1);
    // The framework joins snap-in name and key and calls the window by name.
    EXPECT_EQ(application()->FindButton(QStringLiteral("fxNavigator"), QStringLiteral("Run"), toolbar), 1);
    // Nothing as the bar raises one error, an object that is not a bar another.
    EXPECT_EQ(errorOf([&] { main->FindButton(QStringLiteral("x"), vb::Variant::nothing()); }), 91);
    EXPECT_EQ(errorOf([&] { main->FindButton(QStringLiteral("x"), vb::Variant(static_cast<QObject *>(main.get()))); }), 13);
}

TEST_F(MainWindowTest, ItemClickComparesKeysExactlyAndReloadOpensTheFirstEntryAgain)
{
    start();
    QMdiArea *area = main->mdiArea();
    // After the start only the start page is open.
    ASSERT_EQ(area->subWindowList().size(), 1);

    // Item keys compare with case, so the upper-case snap-in name opens nothing new.
    application()->ItemClick(QStringLiteral("FXNAVIGATOR.frmPanel"));
    EXPECT_EQ(area->subWindowList().size(), 1);
    application()->ItemClick(QStringLiteral("fxNavigator.frmPanel"));
    EXPECT_EQ(area->subWindowList().size(), 2);
    // The location now ends with the panel's entry "Aufgaben".
    EXPECT_EQ(main->informationPanel()->location(), QStringLiteral("Navigator / Projekt / Aufgaben"));

    application()->Reload();
    // Windows closed by Reload leave the list only after deferred deletes run; one browser with
    // the first entry remains.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_NE(activeBrowser(*main), nullptr);
}

TEST_F(MainWindowTest, NavigatorWidthStaysWithinItsLimits)
{
    // showNormal undoes any maximised state so the resize takes effect.
    main->showNormal();
    // Sizes are given in twips and converted to whole pixels per axis.
    main->resize(pixelsFromTwipsX(10000), pixelsFromTwipsY(7000));
    QCoreApplication::processEvents();
    // The window is as near to 10000 twips as whole pixels come.
    const double windowWidth = twipsFromPixelsX(main->width());
    struct Case
    {
        double wanted;
        double granted;
    };
    // SizeControls takes the width by reference and writes back the granted one. Below 2500 it is
    // raised to 2500, and above the window width minus 1500 it is cut there, so a window of about
    // 10000 twips grants about 8500 for 9000.
    for (const Case c : {Case {0, 2500}, Case {3000, 3000}, Case {9000, windowWidth - 1500}, Case {2500, 2500}}) {
        double width = c.wanted;
        main->SizeControls(width);
        QCoreApplication::processEvents();
        EXPECT_EQ(width, c.granted) << c.wanted;
        // The drawn width may differ from the granted one by up to two pixels of rounding.
        EXPECT_NEAR(main->navigatorWidth(), c.granted, 2 * twipsPerPixelX()) << c.wanted;
    }

    // Too narrow and too low: back to the least size the window takes.
    main->resize(pixelsFromTwipsX(8000), pixelsFromTwipsY(5000));
    QCoreApplication::processEvents();
    // A resize to 8000 by 5000 twips is raised to the least size, 10000 by 6000 twips.
    EXPECT_EQ(main->size(), QSize(pixelsFromTwipsX(10000), pixelsFromTwipsY(6000)));
}

TEST_F(MainWindowTest, ExtendedInformationEndsOneIconWidthBeforeTheIcon)
{
    InformationPanel *panel = main->informationPanel();
    for (const QString &info : {QStringLiteral("kurz"), QStringLiteral("Projekt : Kunden (3 / 7 Aufgaben )")}) {
        main->SetExtendedInfo(info);
        QCoreApplication::processEvents();
        const QRect label = panel->extendedInfoLabel()->geometry();
        const QRect icon = panel->categoryLabel()->geometry();
        EXPECT_EQ(panel->extendedInfo(), info);
        // The gap between the label's end and the icon's start equals the icon's width, for short
        // and long text alike; right() is inclusive, hence the +1.
        EXPECT_EQ(icon.left() - (label.right() + 1), icon.width());
        // The icon ends about 100 twips before the panel's right edge, to within one pixel.
        EXPECT_NEAR(panel->width() - (icon.right() + 1), pixelsFromTwipsX(100), 1);
    }
}

TEST_F(MainWindowTest, OpenAndSaveDialogs)
{
    // writeFile returns the full path, which the scripted open dialog answers with.
    const QString project = writeFile(QStringLiteral("Kunden.CPF"), "<x/>");
    const QString filter = QStringLiteral("Projekte|*.CPF");
    // Cancelled: "" whatever name was preset.
    prompts.expectOpenFile(QString(), QStringLiteral("Projekt öffnen"));
    // A cancelled dialog returns an empty string even when a name was preset.
    EXPECT_EQ(main->FileOpen(work.path(), QStringLiteral("Projekt öffnen"), QStringLiteral("Kunden.CPF"), filter,
                             QStringLiteral("Datei nicht gefunden")),
              QString());
    prompts.expectOpenFile(project);
    EXPECT_EQ(main->FileOpen(work.path(), QStringLiteral("Projekt öffnen"), QString(), filter, QStringLiteral("x")), project);
    // A typed name of a file that does not exist: the caller's message, then "".
    prompts.expectOpenFile(work.path() + QStringLiteral("/Fehlt.CPF")).expectMessage(ui::vbOK, QStringLiteral("Datei nicht gefunden"));
    // Prompts are scripted in order: first the typed file name, then an OK message with the
    // caller's text.
    EXPECT_EQ(main->FileOpen(work.path(), QStringLiteral("Projekt öffnen"), QString(), filter, QStringLiteral("Datei nicht gefunden")),
              QString());

    // The save dialog is the one that asks before replacing; a new name is fine, a
    // pattern is not.
    prompts.expectSaveFile(project);
    // An existing file is returned with no further message.
    EXPECT_EQ(main->FileSave(work.path(), QStringLiteral("Speichern"), QString(), filter, QStringLiteral("x")), project);
    prompts.expectSaveFile(work.path() + QStringLiteral("/Neu.CPF"));
    EXPECT_EQ(main->FileSave(work.path(), QStringLiteral("Speichern"), QString(), filter, QStringLiteral("x")),
              work.path() + QStringLiteral("/Neu.CPF"));
    // A name with a wildcard shows the caller's message and returns an empty string.
    prompts.expectSaveFile(work.path() + QStringLiteral("/*.CPF")).expectMessage(ui::vbOK, QStringLiteral("Ungültiger Name"));
    EXPECT_EQ(main->FileSave(work.path(), QStringLiteral("Speichern"), QString(), filter, QStringLiteral("Ungültiger Name")),
              QString());
    // The first dialog got the "Name|pattern" filter as "Name (pattern)", and the folder joined
    // with the preset name as its start path.
    EXPECT_EQ(prompts.shown().first().filter, QStringLiteral("Projekte (*.CPF)"));
    EXPECT_EQ(prompts.shown().first().startPath, work.path() + QStringLiteral("/Kunden.CPF"));
    // Every scripted answer was used.
    EXPECT_EQ(prompts.pendingCount(), 0);
}

class UnusableSnapInFolderTest : public HostFixture
{
protected:
    // No fixture snap-ins are put into the folder.
    UnusableSnapInFolderTest() : HostFixture({}) {}
};

TEST_F(UnusableSnapInFolderTest, IsReportedOnceAndTheHostStaysUsable)
{
    // The working folder is a file: no snap-in folder can be made under it.
    host::HostSettings &settings = host::hostSettings();
    // A file as working folder makes InitGlobals record a problem text for the snap-in folder.
    settings.workingFolder = writeFile(QStringLiteral("kein-Ordner"), "x");
    InitGlobals(settings);
    ASSERT_FALSE(settings.snapInFolderProblem.isEmpty());

    // The problem is shown once, as an OK message during the start; the host then runs with no
    // snap-ins and only its close button.
    prompts.expectMessage(ui::vbOK, QStringLiteral("Der Ordner für die SnapIns konnte nicht angelegt werden"));
    start();
    EXPECT_EQ(prompts.pendingCount(), 0);
    EXPECT_EQ(prompts.shown().size(), 1);
    ASSERT_NE(application(), nullptr);
    EXPECT_TRUE(application()->SnapIns().arrayValue().size() == 0);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->toolBar()->ButtonCount(), 1);
}
