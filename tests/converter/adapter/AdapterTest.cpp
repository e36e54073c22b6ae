// The converter's two snap-ins in the real host: started from the build's snap-in folder,
// driven through the host's own bars, navigator and windows.
#include "host/HostFixture.h"

#include <QDirIterator>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>

#include "button/vkButton.h"
#include "converter/adapter/ClickDispatch.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobs.h"
#include "converter/model/CLog.h"
#include "converter/model/CLogs.h"
#include "converter/model/CScriptModule.h"
#include "converter/model/CScriptModules.h"
#include "converter/model/ConverterTypes.h"
#include "framework/EventSource.h"
#include "framework/OvelForm.h"
#include "framework/OvelForms.h"
#include "framework/OvelSession.h"
#include "host/HostToolBar.h"
#include "host/InformationPanel.h"
#include "host/SnapInWindow.h"
#include "panels/ucJobs.h"
#include "panels/ucLogs.h"
#include "panels/ucScriptEditor.h"
#include "platform/ui/ExplorerBar.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "support/ScriptedConverterWindows.h"

namespace {

// The five tool-bar keys the converter adds. Tests loop over them to check enabled state: New and
// Open are enabled with no project, and all five are enabled once a project is open or made.
const QStringList ProjectButtons {QStringLiteral("drConverter.ProjectNew"), QStringLiteral("drConverter.ProjectOpen"),
                                  QStringLiteral("drConverter.ProjectEdit"), QStringLiteral("drConverter.ProjectSave"),
                                  QStringLiteral("drConverter.ProjectRun")};

// Uses CRLF line ends, and its first line raises error 513. Any run of it would add a log entry,
// which the open test treats as a failure. The script editor shows it with LF and writes edits
// back with CRLF.
const QString StartScript = QStringLiteral("Err.Raise 513, \"Start\", \"lief beim Öffnen\"\r\n"
                                          "Function drOnStart()\r\n    drOnStart = True\r\nEnd Function");

// The dialogs of the new-project flow answered by the test: the project options, and the
// store dialog, which answers for a store it was shown.
class ScriptedNewProject : public ScriptedConverterWindows
{
public:
    // Sets the hooks of ScriptedConverterWindows that answer the project-options and store
    // dialogs. Tests keep each instance in its own block or loop pass, around only the clicks it
    // should answer.
    explicit ScriptedNewProject(std::function<bool(CConverter &)> options, std::function<bool(CDatabase &)> chosen = {})
    {
        // Returning false from this hook stands for a dialog left without OK, and throwing a
        // vb::Error stands for a failing one. ANewProjectThatFailsOrIsCancelledIsNone uses both.
        projectOptions = std::move(options);
        // Left empty when no store answer is given. The "Quelle abgebrochen" case passes it empty
        // and expects the new project to stay in place regardless.
        store = std::move(chosen);
    }
};

// Host fixture with no extra arguments. The constructor prepares settings and files that start()
// needs, so every test calls start() first.
class AdapterTest : public HostFixture
{
protected:
    AdapterTest()
        : HostFixture(QStringList {})
    {
        // Must be set before start(), so the host loads the snap-ins of this build; the first test
        // expects exactly two loaded.
        host::hostSettings().snapInFolder = QStringLiteral(DRC_SNAPIN_DIR);
        // The pictures that the distribution's working folder holds.
        QDir().mkpath(work.filePath(QStringLiteral("Images")));
        // DRC_APP_DIR is joined to "/Images" by literal concatenation. Only files are copied, not
        // subfolders, and copy results are not checked.
        QDirIterator pictures(QStringLiteral(DRC_APP_DIR "/Images"), QDir::Files);
        while (pictures.hasNext()) {
            const QString file = pictures.next();
            QFile::copy(file, work.filePath(QStringLiteral("Images/")) + QFileInfo(file).fileName());
        }
    }

    CConverter *converter() const
    {
        // qobject_cast gives nullptr when the global "Converter" is missing or of another class.
        // BothSnapInsStartInTheHost asserts against that, and TearDown guards on it.
        return qobject_cast<CConverter *>(application()->GetGlobalObject(QStringLiteral("Converter")));
    }

    // A project "Demo" of three jobs, two of them enabled, whose scripts would fail loudly
    // if anything ran them.
    QString writeDemoProject(const QString &name = QStringLiteral("Demo.CPF"))
    {
        // A separate CConverter, not the console's. The project reaches the console only through
        // the file and the Open button, so the load path is exercised.
        CConverter project;
        project.ProjectName = QStringLiteral("Demo");
        // Two stores that open: an SQLite file, and a new Access file, which becomes one.
        createSqliteFile(work.filePath(QStringLiteral("Quelle.mdb")));
        project.SourceDataBase()->setDatabaseType(dbtAccess);
        project.SourceDataBase()->DatabaseFileName = work.filePath(QStringLiteral("Quelle.mdb"));
        project.DestDataBase()->setDatabaseType(dbtAccess);
        project.DestDataBase()->DatabaseFileName = work.filePath(QStringLiteral("Ziel.mdb"));
        // Jobs 1 and 3 are enabled and job 2 is not, which gives the status text "(2 / 3 Aufgaben
        // )" after opening.
        for (int i = 1; i <= 3; ++i) {
            CJob *job = project.Jobs()->Add();
            job->Caption = QStringLiteral("Aufgabe %1").arg(i);
            job->Enabled = i != 2;
        }
        // Called after all Add calls and before saving.
        project.Jobs()->RenumberJobs();
        project.ScriptOnStart = StartScript;
        // A module script that would also raise (514) if run, so opening a project must run
        // neither script.
        project.ScriptModules()->Add()->ScriptText = QStringLiteral("Err.Raise 514, \"Modul\", \"lief beim Öffnen\"");
        const QString file = work.filePath(name);
        // SaveProject reports success as an empty string, as LoadProject does further on. EXPECT
        // lets the helper return the path even on failure.
        EXPECT_EQ(project.SaveProject(file), QString());
        return file;
    }

    static void createSqliteFile(const QString &file, bool withTable = true)
    {
        {
            // The inner block destroys this handle before removeDatabase runs, so the connection
            // is no longer in use when it is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open());
            QSqlQuery(db).exec(withTable ? QStringLiteral("CREATE TABLE Kunden (Nr INTEGER PRIMARY KEY, Name TEXT)")
                                         : QStringLiteral("PRAGMA user_version = 1"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    }

    void clickToolButton(const QString &key)
    {
        // Lookup by key each time, because the index depends on the order in which buttons were
        // added to the host bar.
        const qint32 index = main->toolBar()->ButtonIndex(key);
        ASSERT_GE(index, 0) << qPrintable(key);
        main->toolBarClick(index);
        // Lets queued work from the click run before the test looks at windows, buttons or the
        // log.
        QCoreApplication::processEvents();
    }

    bool buttonEnabled(const QString &key) const
    {
        // The index from ButtonIndex is passed straight through, so callers use keys that the
        // first test asserts exist.
        return main->toolBar()->ButtonEnabled(main->toolBar()->ButtonIndex(key));
    }

    void raiseClick(OvelInterface::ClickEvents code, OvelInterface::WindowTypes type, const QString &button,
                    const QString &snapIn)
    {
        bool cancel = false;
        vb::Variant userData;
        // Goes directly to the event source, bypassing the bars. This lets tests send codes,
        // window types and snap-in names that no real button would. The cancel flag and user data
        // are thrown away.
        application()->EventSource()->RaiseClickEvent(code, type, button, snapIn, cancel, userData);
    }

    QMdiSubWindow *window(const QString &tag) const
    {
        // Skips sub-windows that are not snap-in windows or are already closed, and returns the
        // first tag match. nullptr means "not shown", which several tests assert.
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList()) {
            auto *snapInWindow = qobject_cast<host::SnapInWindow *>(sub);
            if (snapInWindow && !snapInWindow->isClosed() && snapInWindow->tag() == tag)
                return sub;
        }
        return nullptr;
    }

    template<typename Control>
    Control *control(const QString &tag) const
    {
        QMdiSubWindow *sub = window(tag);
        // findChild searches the whole window tree and returns the first control of that type, or
        // nullptr when the window is absent.
        return sub ? sub->findChild<Control *>() : nullptr;
    }

    QStringList converterLines(const QString &kind) const
    {
        QStringList lines;
        // Keeps host log lines that mention "drConverter" and the given text. Callers compare
        // counts, or take mid(before), to see only lines added by one action.
        for (const QString &line : logLines()) {
            if (line.contains(QStringLiteral("drConverter")) && line.contains(kind))
                lines.append(line);
        }
        return lines;
    }

    // The information panel's extended text. It is empty before any project, otherwise "Projekt :
    // Name (enabled / total Aufgaben )", e.g. "Projekt : Demo (2 / 3 Aufgaben )".
    QString statusLine() const { return main->informationPanel()->extendedInfo(); }

    void openDemo(const QString &file)
    {
        // The answer is queued before the click, because the file dialog is shown during the
        // click.
        prompts.expectOpenFile(file, QStringLiteral("Projektdatei öffnen"));
        clickToolButton(QStringLiteral("drConverter.ProjectOpen"));
    }

    // The store dialogs of a new project answered with an SQLite source without tables and
    // a new Access target, which becomes one.
    std::function<bool(CDatabase &)> storesOnDisk()
    {
        // Chooses the file by direction: the source gets Quelle.mdb, written as an SQLite file
        // without tables, and the target gets Ziel.mdb. Both are typed Access. The source is
        // activated; the target is opened for writing. The result is whether the store became
        // active, and the store is closed again before returning.
        return [this](CDatabase &store) {
            const QString file = work.filePath(store.DatabaseDirection() == dbdSource ? QStringLiteral("Quelle.mdb")
                                                                                       : QStringLiteral("Ziel.mdb"));
            if (store.DatabaseDirection() == dbdSource)
                createSqliteFile(file, false);
            store.setDatabaseType(dbtAccess);
            store.DatabaseFileName = file;
            // As the store dialog's OK: only a confirmed target makes its missing file.
            if (store.DatabaseDirection() == dbdSource)
                store.setActive(true);
            else
                store.OpenForWriting();
            const bool opened = store.Active();
            store.setActive(false);
            return opened;
        };
    }

    // The project options of a new project "Neu" in the working folder.
    std::function<bool(CConverter &)> newProjectOptions()
    {
        // Names the project "Neu" with its file in the working folder. Returning true confirms the
        // options.
        return [this](CConverter &c) {
            c.ProjectName = QStringLiteral("Neu");
            c.FileName = work.filePath(QStringLiteral("Neu.CPF"));
            return true;
        };
    }

    // A project made from the question that an entry asks without a project leaves the
    // console as "Neu" does: its buttons usable and its line shown.
    void expectProjectFromTheQuestion(const QString &entry)
    {
        start();
        // Yes to the question leads into the new-project flow that the block below answers.
        prompts.expectMessage(ui::vbYes, QStringLiteral("Für diese Operation müssen Sie zuerst ein Projekt Neu anlegen"));
        {
            ScriptedNewProject created(newProjectOptions(), storesOnDisk());
            main->ItemClick(entry);
            QCoreApplication::processEvents();
        }
        // Zero pending answers shows the question was actually asked. "0 / 0" follows because a
        // new project has no jobs.
        EXPECT_EQ(prompts.pendingCount(), 0);
        for (const QString &key : ProjectButtons)
            EXPECT_TRUE(buttonEnabled(key)) << qPrintable(key);
        EXPECT_EQ(statusLine(), QStringLiteral("Projekt : Neu (0 / 0 Aufgaben )"));
    }

    // A test's own edits are dropped with the console, unasked.
    void TearDown() override
    {
        // Guards against a console already closed or never started (the unsaved-work test closes
        // it). Clearing the modified flag keeps the final close from raising the unsaved-work
        // question, which no test answer would meet.
        if (CConverter *c = main && main->isVisible() && application() ? converter() : nullptr)
            c->setModified(false);
    }
};

} // namespace

TEST_F(AdapterTest, BothSnapInsStartInTheHost)
{
    start();
    // The host's load message must report both snap-ins.
    EXPECT_TRUE(logLines().join(u'\n').contains(QStringLiteral("Es wurden 2 SnapIn erfolgreich geladen")));
    CConverter *c = converter();
    ASSERT_NE(c, nullptr);

    OvelInterface::OvelSession *session = application()->Session();
    const QString root = work.path() + u'/';
    // Each session folder variable ends in "/" under the working folder, and the folder itself
    // must exist.
    for (const char *folder : {"Images", "HTMRoot", "Errors", "Projects"}) {
        const QString key = QStringLiteral("gszDIR_") + QLatin1String(folder);
        EXPECT_EQ(vb::CStr(session->GetVariable(key)), root + QLatin1String(folder) + u'/') << folder;
        EXPECT_TRUE(QFileInfo(root + QLatin1String(folder)).isDir()) << folder;
    }
    // The three colour variables are compared as the exact strings the session returns, in their
    // differing notations.
    EXPECT_EQ(vb::CStr(session->GetVariable(QStringLiteral("BackColorStart"))), QStringLiteral("&HEFEBE7"));
    EXPECT_EQ(vb::CStr(session->GetVariable(QStringLiteral("BackColorEnd"))), QStringLiteral("14270901"));
    EXPECT_EQ(vb::CStr(session->GetVariable(QStringLiteral("FontColor"))), QStringLiteral("11428688"));
    EXPECT_EQ(c->WorkingDirectory, root);
    EXPECT_EQ(c->ProjectDirectory(), root + QStringLiteral("Projects/"));
    // The converter's edit image must be in the host's tool-bar image list at an index above zero.
    EXPECT_GT(main->toolBarImages()->indexOf(QStringLiteral("DRCONVERTER_BTN_EDIT")), 0);

    // The project buttons: New and Open at once, the others once a project exists.
    for (const QString &key : ProjectButtons) {
        ASSERT_GE(main->toolBar()->ButtonIndex(key), 0) << qPrintable(key);
        // Only New and Open are enabled before a project exists, e.g. ProjectSave must report
        // false here.
        const bool always = key.endsWith(u"New") || key.endsWith(u"Open");
        EXPECT_EQ(buttonEnabled(key), always) << qPrintable(key);
    }

    // The host's first click of the group bar built the navigator.
    ui::ExplorerBar *explorer = main->explorer();
    // Bars and their items are counted from 1. The first bar, "Projekt", holds five entries and
    // the second three.
    ASSERT_EQ(explorer->barCount(), 2);
    EXPECT_EQ(explorer->bar(1)->title(), QStringLiteral("Projekt"));
    EXPECT_EQ(explorer->bar(1)->itemCount(), 5);
    EXPECT_EQ(explorer->bar(2)->itemCount(), 3);
    // The first entry of the second bar is the modules form, tagged "Scripting".
    EXPECT_EQ(explorer->bar(2)->item(1)->key(), QStringLiteral("drConverterCTL.frmModules"));
    EXPECT_EQ(explorer->bar(2)->item(1)->tag(), QStringLiteral("Scripting"));
    EXPECT_GT(explorer->bar(1)->item(4)->iconIndex(), 0);
    OvelInterface::OvelForms *forms = application()->Forms();
    ASSERT_EQ(forms->Count(), 8);
    OvelInterface::OvelForm *jobs = forms->Find(QStringLiteral("drConverterCTL.frmJobs"));
    ASSERT_NE(jobs, nullptr);
    EXPECT_EQ(jobs->WindowType, OvelInterface::wtUserForm);
    EXPECT_EQ(jobs->SnapInName, QStringLiteral("drConverterCTL"));
    // The first-steps form's record source is the index page under the working folder's HTMRoot.
    EXPECT_EQ(forms->Find(QStringLiteral("drConverterCTL.frmFirstSteps"))->RecordSource,
              root + QStringLiteral("HTMRoot/index.HTM"));
    // The key carries the CTL prefix, but the descriptor names the other snap-in, "drConverter",
    // as its owner.
    EXPECT_EQ(forms->Find(QStringLiteral("drConverterCTL.frmModules"))->SnapInName, QStringLiteral("drConverter"));

    // A second build of the navigator adds no second set of descriptors.
    raiseClick(OvelInterface::teGroupBarClicked, OvelInterface::wiMDIParent, QStringLiteral("DRCONVERTER.PROPERTY"),
               QStringLiteral("drConverter"));
    EXPECT_EQ(forms->Count(), 8);
    EXPECT_EQ(explorer->barCount(), 2);
    EXPECT_TRUE(support::saveScreenshot(main.get(), QStringLiteral("host-converter-loaded")));

    // Every entry of the navigator, "Module / Funktionsbibliotheken" among them, shows whole.
    for (int b = 1; b <= explorer->barCount(); ++b) {
        // Each bar is made current first, so its list is laid out and its viewport width is real
        // when measured.
        explorer->setCurrentBar(explorer->bar(b));
        QCoreApplication::processEvents();
        const QListWidget *list = explorer->bar(b)->list();
        for (int i = 1; i <= explorer->bar(b)->itemCount(); ++i) {
            const QString text = explorer->bar(b)->item(i)->text();
            // The text's pixel width plus the icon width must fit the list's viewport, so no entry
            // is cut off.
            EXPECT_LE(list->fontMetrics().horizontalAdvance(text) + list->iconSize().width(), list->viewport()->width())
                << qPrintable(text);
        }
    }
    EXPECT_TRUE(support::saveScreenshot(main.get(), QStringLiteral("host-navigator-scripting")));
}

TEST_F(AdapterTest, OpeningAProjectShowsItsJobsLogAndScripts)
{
    start();
    const QString file = writeDemoProject();
    openDemo(file);

    // Two of the demo's three jobs are enabled.
    EXPECT_EQ(statusLine(), QStringLiteral("Projekt : Demo (2 / 3 Aufgaben )"));
    for (const QString &key : ProjectButtons)
        EXPECT_TRUE(buttonEnabled(key)) << qPrintable(key);
    auto *jobs = control<panels::ucJobs>(QStringLiteral("frmJobs"));
    ASSERT_NE(jobs, nullptr);
    EXPECT_EQ(jobs->grid()->rowCount(), 3);
    // Grid rows are 0-based, so row 1 is the second job. ColCaption is compared after subtracting
    // one, making it a 1-based column number.
    EXPECT_EQ(jobs->grid()->item(1, panels::ucJobs::ColCaption - 1)->text(), QStringLiteral("Aufgabe 2"));
    // Opening runs none of the project's scripts.
    for (int i = 1; i <= converter()->Logs()->Count(); ++i)
        ADD_FAILURE() << qPrintable(converter()->Logs()->Item(vb::Variant(i))->Message);
    EXPECT_TRUE(support::saveScreenshot(main.get(), QStringLiteral("host-project-jobs")));

    // The job list's relayed buttons bring the status line up to date.
    emit jobs->button(QStringLiteral("cmdSelectAll"))->Click();
    // "Select all" enables the third job, so the line becomes 3 / 3.
    EXPECT_EQ(statusLine(), QStringLiteral("Projekt : Demo (3 / 3 Aufgaben )"));

    converter()->Logs()->AddLog(QStringLiteral("Die Aufgabe (2) hat keine Zielspalte."));
    main->ItemClick(QStringLiteral("drConverterCTL.frmLogs"));
    QCoreApplication::processEvents();
    auto *logs = control<panels::ucLogs>(QStringLiteral("frmLogs"));
    ASSERT_NE(logs, nullptr);
    // The single entry added just above is the only row of the log window.
    EXPECT_EQ(logs->grid()->rowCount(), 1);
    EXPECT_TRUE(support::saveScreenshot(main.get(), QStringLiteral("host-project-log")));

    main->ItemClick(QStringLiteral("drConverterCTL.frmOnStartProjekt"));
    QCoreApplication::processEvents();
    auto *editor = control<panels::ucScriptEditor>(QStringLiteral("frmOnStartProjekt"));
    ASSERT_NE(editor, nullptr);
    // The editor shows the stored CRLF script with LF line ends.
    EXPECT_EQ(editor->editor()->toPlainText(), QString(StartScript).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    editor->editor()->setPlainText(QStringLiteral("Function drOnStart()\nEnd Function"));
    // An edit reaches the project at once, converted back to CRLF, without any save.
    EXPECT_EQ(converter()->ScriptOnStart, QStringLiteral("Function drOnStart()\r\nEnd Function"));
    EXPECT_TRUE(support::saveScreenshot(main.get(), QStringLiteral("host-project-script")));
}

TEST_F(AdapterTest, AFailedOpenKeepsTheOpenProject)
{
    start();
    openDemo(writeDemoProject());
    ASSERT_NE(window(QStringLiteral("frmJobs")), nullptr);

    // A file cut off in the middle of its first element, so it cannot be read.
    const QString broken = writeFile(QStringLiteral("Kaputt.CPF"), "<Project><ProjectName>halb");
    prompts.expectOpenFile(broken);
    prompts.expectMessage(ui::vbOK, QStringLiteral("Das Dokument konnte nicht gelesen werden."));
    clickToolButton(QStringLiteral("drConverter.ProjectOpen"));
    // The read error is shown as a critical OK-only message.
    EXPECT_EQ(prompts.shown().last().style, ui::vbOKOnly | ui::vbCritical);
    // The open project and its 3 jobs, status line, job window and Run button all remain as before
    // the failed open.
    EXPECT_EQ(converter()->ProjectName, QStringLiteral("Demo"));
    EXPECT_EQ(converter()->Jobs()->Count(), 3);
    EXPECT_EQ(statusLine(), QStringLiteral("Projekt : Demo (2 / 3 Aufgaben )"));
    EXPECT_NE(window(QStringLiteral("frmJobs")), nullptr);
    EXPECT_TRUE(buttonEnabled(QStringLiteral("drConverter.ProjectRun")));
    // The open action is logged even when the file cannot be read.
    EXPECT_TRUE(converterLines(QStringLiteral("Ausgeführte Aktion: Load Project [PROJECTOPEN]")).size() >= 1)
        << qPrintable(logLines().join(u'\n'));
}

TEST_F(AdapterTest, ALeftOpenDialogChangesNothing)
{
    start();
    // An empty answer stands for a file dialog left without a choice.
    prompts.expectOpenFile(QString());
    clickToolButton(QStringLiteral("drConverter.ProjectOpen"));
    // No project results, so Save stays disabled and no status line or job window appears.
    EXPECT_FALSE(buttonEnabled(QStringLiteral("drConverter.ProjectSave")));
    EXPECT_EQ(statusLine(), QString());
    EXPECT_EQ(window(QStringLiteral("frmJobs")), nullptr);
}

TEST_F(AdapterTest, AFailedSaveIsShownAndLogged)
{
    start();
    const QString file = writeDemoProject();
    openDemo(file);
    // The project's file can no longer be written: a folder stands in its place.
    ASSERT_TRUE(QFile::remove(file));
    // A folder now stands at the project's path, so writing the file there must fail.
    ASSERT_TRUE(QDir().mkdir(file));
    prompts.expectMessage(ui::vbOK);
    clickToolButton(QStringLiteral("drConverter.ProjectSave"));
    // The two prompts are the open-file dialog from openDemo and the save error.
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.shown().last().style, ui::vbOKOnly | ui::vbCritical);
    // The error's title is "drConvert", not the snap-in name.
    EXPECT_EQ(prompts.shown().last().title, QStringLiteral("drConvert"));
    EXPECT_FALSE(converterLines(QStringLiteral("Ausgeführte Aktion: Save Project [PROJECTSAVE]")).isEmpty());
}

TEST_F(AdapterTest, ClickDispatchKeepsToItsOwnClicks)
{
    start();
    struct Case
    {
        OvelInterface::ClickEvents code;
        OvelInterface::WindowTypes type;
        const char *button;
        const char *snapIn;
        const char *debugLine;   // the line "Retrieving Key ..." or nothing
    };
    // From the table: a button without the converter prefix is ignored. The snap-in name is not
    // checked (" onload ", upper case). The logged key is the text after "DRCONVERTER.", with its
    // case kept, or the whole button name when there is no prefix.
    const Case cases[] = {
        {OvelInterface::teToolBarClicked, OvelInterface::wiMDIParent, "FXOTHER.PROJECTOPEN", "fxOther", nullptr},
        {OvelInterface::teMenuClicked, OvelInterface::wiMDIParent, "DRCONVERTER.PROJECTOPEN", "drConverter", "Retrieving Key PROJECTOPEN"},
        {OvelInterface::teToolBarPopUp, OvelInterface::wiMDIParent, "DRCONVERTER.PROJECTOPEN", " onload ", "Retrieving Key PROJECTOPEN"},
        {OvelInterface::teGroupBarClicked, OvelInterface::wiMDIchild, "DRCONVERTER.PROPERTY", "drConverter", "Retrieving Key PROPERTY"},
        {OvelInterface::teToolBarClicked, OvelInterface::wiMDIParent, "PROJECTUNKNOWN", "DRCONVERTER", "Retrieving Key PROJECTUNKNOWN"},
        {OvelInterface::teToolBarClicked, OvelInterface::wiMDIParent, "DRCONVERTER.ProjectOpen", "drConverter", "Retrieving Key ProjectOpen"},
    };
    for (const Case &c : cases) {
        // Counting lines first and taking mid(before) isolates the line that this one click adds.
        const qsizetype before = converterLines(QStringLiteral("Retrieving Key")).size();
        raiseClick(c.code, c.type, QString::fromLatin1(c.button), QString::fromLatin1(c.snapIn));
        const QStringList lines = converterLines(QStringLiteral("Retrieving Key")).mid(before);
        if (c.debugLine) {
            ASSERT_EQ(lines.size(), 1) << c.button;
            EXPECT_TRUE(lines.first().contains(QLatin1String(c.debugLine))) << qPrintable(lines.first());
        } else {
            EXPECT_TRUE(lines.isEmpty()) << c.button;
        }
    }
    // None of these clicks may show a prompt.
    EXPECT_TRUE(prompts.shown().isEmpty());

    prompts.expectMessage(ui::vbOK, QStringLiteral("Die Version dieses PlugIn (drConverter) ist: 1.0"));
    // The VERSION entry shows the version message titled "drConvert".
    raiseClick(OvelInterface::teGroupBarClicked, OvelInterface::wiMDIParent, QStringLiteral("DRCONVERTER.VERSION"),
               QStringLiteral("drConverter"));
    EXPECT_EQ(prompts.shown().last().title, QStringLiteral("drConvert"));
    // A relayed job-list button writes the status line only.
    raiseClick(OvelInterface::teToolBarClicked, OvelInterface::wiMDIParent, QStringLiteral("DRCONVERTER.VKBUTTONNEW"),
               QStringLiteral("drConverter"));
    // With no project, the relayed button writes an empty name, hence the two spaces after the
    // colon.
    EXPECT_EQ(statusLine(), QStringLiteral("Projekt :  (0 / 0 Aufgaben )"));
}

TEST_F(AdapterTest, ANewProjectThatFailsOrIsCancelledIsNone)
{
    start();
    for (int failing = 0; failing < 2; ++failing) {
        // Pass 0 answers the options dialog with false; pass 1 throws from it. Both must leave the
        // console without a project.
        ScriptedNewProject flow([failing](CConverter &) -> bool {
            if (failing)
                throw vb::Error(vb::InternalError, QStringLiteral("„EditNew“ ist in dieser Version noch nicht vorhanden."));
            return false;
        });
        clickToolButton(QStringLiteral("drConverter.ProjectNew"));
        EXPECT_FALSE(buttonEnabled(QStringLiteral("drConverter.ProjectSave"))) << failing;
        EXPECT_FALSE(buttonEnabled(QStringLiteral("drConverter.ProjectRun"))) << failing;
        EXPECT_EQ(statusLine(), QString()) << failing;
    }
    // The thrown message reaches the log.
    EXPECT_FALSE(converterLines(QStringLiteral("noch nicht vorhanden")).isEmpty());

    ScriptedNewProject created(newProjectOptions(), storesOnDisk());
    // After both failures, a confirmed flow still creates the project and shows its job list.
    clickToolButton(QStringLiteral("drConverter.ProjectNew"));
    EXPECT_TRUE(buttonEnabled(QStringLiteral("drConverter.ProjectSave")));
    EXPECT_EQ(statusLine(), QStringLiteral("Projekt : Neu (0 / 0 Aufgaben )"));
    EXPECT_NE(window(QStringLiteral("frmJobs")), nullptr);
}

// "Neu" whose store dialog is cancelled, or whose first save fails, has put the new project
// in place of the open one: the console shows it, and "Öffnen" asks about it.
TEST_F(AdapterTest, ANewProjectLeftHalfWayIsTheProjectTheConsoleShows)
{
    start();
    openDemo(writeDemoProject());
    // One case cancels the store dialog with an empty answer. The other confirms stores but saves
    // into a folder "fehlt" that does not exist.
    const struct
    {
        const char *name;
        bool storesChosen;
        const char *file;
    } cases[] = {
        {"Quelle abgebrochen", false, "Neu.CPF"},
        {"Speichern misslungen", true, "fehlt/Neu.CPF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedNewProject flow(
            [this, &c](CConverter &options) {
                options.ProjectName = QStringLiteral("Neu");
                options.FileName = work.filePath(QString::fromLatin1(c.file));
                return true;
            },
            c.storesChosen ? storesOnDisk() : std::function<bool(CDatabase &)>());
        // In the first pass the opened demo is unchanged and nothing is asked. In the second pass
        // the "Neu" left by the first is modified, so the question names it, and No drops it.
        if (converter()->isModified())
            prompts.expectMessage(ui::vbNo, QStringLiteral("Das Projekt „Neu“ wurde geändert."));
        if (c.storesChosen)
            prompts.expectMessage(ui::vbOK, QStringLiteral("konnte nicht geschrieben werden"));
        clickToolButton(QStringLiteral("drConverter.ProjectNew"));
        EXPECT_EQ(prompts.pendingCount(), 0);

        ASSERT_EQ(converter()->ProjectName, QStringLiteral("Neu"));
        EXPECT_EQ(converter()->EditMode, int(edNew));
        const int count = converter()->Jobs()->Count();
        // The new project's job count fills both numbers, since all of its jobs count as enabled
        // in the expected text.
        EXPECT_EQ(statusLine(), QStringLiteral("Projekt : Neu (%1 / %1 Aufgaben )").arg(count));
        for (const QString &key : ProjectButtons)
            EXPECT_TRUE(buttonEnabled(key)) << qPrintable(key);
        auto *jobs = control<panels::ucJobs>(QStringLiteral("frmJobs"));
        ASSERT_NE(jobs, nullptr);
        EXPECT_EQ(jobs->grid()->rowCount(), count);
        if (!c.storesChosen) {
            EXPECT_TRUE(support::saveScreenshot(main.get(), QStringLiteral("host-new-project-cancelled")));
        }

        // Open must ask about the half-made "Neu". Cancel keeps it, so the next pass starts from
        // it.
        prompts.expectMessage(ui::vbCancel, QStringLiteral("Das Projekt „Neu“ wurde geändert."));
        clickToolButton(QStringLiteral("drConverter.ProjectOpen"));
        EXPECT_EQ(prompts.pendingCount(), 0);
    }
}

TEST_F(AdapterTest, SourceAndTargetEntriesWithoutAProjectAsk)
{
    start();
    for (const char *entry : {"drConverter.frmProjectSource", "drConverter.frmProjectDestination"}) {
        // Both entries ask the same question. No ends the action with nothing opened.
        prompts.expectMessage(ui::vbNo, QStringLiteral("Für diese Operation müssen Sie zuerst ein Projekt Neu anlegen"));
        main->ItemClick(QString::fromLatin1(entry));
        QCoreApplication::processEvents();
        EXPECT_EQ(prompts.pendingCount(), 0) << entry;
    }
    // Without a project the panel windows are refused after the same question.
    prompts.expectMessage(ui::vbNo, QStringLiteral("Für diese Operation"));
    // The job panel is refused after the same question, and no window appears.
    main->ItemClick(QStringLiteral("drConverterCTL.frmJobs"));
    QCoreApplication::processEvents();
    EXPECT_EQ(window(QStringLiteral("frmJobs")), nullptr);
}

TEST_F(AdapterTest, AProjectMadeFromTheQuestionOfTheSourceEntryIsShownAsNeuShowsIt)
{
    expectProjectFromTheQuestion(QStringLiteral("drConverter.frmProjectSource"));
}

TEST_F(AdapterTest, AProjectMadeFromTheQuestionOfTheJobListIsShownAsNeuShowsIt)
{
    expectProjectFromTheQuestion(QStringLiteral("drConverterCTL.frmJobs"));
}

// "Neu", "Öffnen" and closing the console ask before they drop a changed project: Abbrechen
// stays, Nein drops the changes, Ja saves them first.
TEST_F(AdapterTest, UnsavedWorkIsAskedForBeforeItIsDropped)
{
    start();
    const QString file = writeDemoProject();
    openDemo(file);
    const QString question = QStringLiteral("Das Projekt „Demo“ wurde geändert. Sollen die Änderungen gespeichert werden?");
    // Closing an unchanged project asks nothing.
    EXPECT_FALSE(converter()->isModified());

    // A change made in the job list as a user makes it.
    auto *jobs = control<panels::ucJobs>(QStringLiteral("frmJobs"));
    ASSERT_NE(jobs, nullptr);
    emit jobs->button(QStringLiteral("cmdDeselectAll"))->Click();
    // "Deselect all" through the panel marks the project as changed.
    EXPECT_TRUE(converter()->isModified());

    const std::pair<const char *, std::function<void()>> stays[] = {
        {"Neu", [&] {
             // Cancel must end "Neu" before the project-options dialog; this hook fails the test
             // if it is reached.
             ScriptedNewProject notShown([](CConverter &) -> bool {
                 ADD_FAILURE() << "the project dialog opened";
                 return false;
             });
             clickToolButton(QStringLiteral("drConverter.ProjectNew"));
         }},
        {"Öffnen", [&] { clickToolButton(QStringLiteral("drConverter.ProjectOpen")); }},
        {"Schließen", [&] { main->close(); }},
        {"Beenden", [&] {
             // The host bar's first button, triggered as a user would.
             main->toolBar()->button(0)->trigger();
             QCoreApplication::processEvents();
         }},
    };
    for (const auto &[name, act] : stays) {
        SCOPED_TRACE(name);
        // Each of the four actions must ask once. Cancel keeps the console open and the change in
        // place (zero enabled jobs, still modified).
        prompts.expectMessage(ui::vbCancel, question);
        act();
        EXPECT_EQ(prompts.pendingCount(), 0);
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(converter()->Jobs()->JobsEnabled(), 0);
        EXPECT_TRUE(converter()->isModified());
    }
    // The question offers Yes, No and Cancel with the question icon.
    EXPECT_EQ(prompts.shown().last().style, ui::vbYesNoCancel | ui::vbQuestion);

    // Nein: the file is opened again as it is on disk.
    prompts.expectMessage(ui::vbNo, question);
    // No drops the change, and the file is read again with its two enabled jobs.
    openDemo(file);
    EXPECT_EQ(converter()->Jobs()->JobsEnabled(), 2);
    EXPECT_FALSE(converter()->isModified());

    // Ja: the changes are saved, then the console closes.
    jobs = control<panels::ucJobs>(QStringLiteral("frmJobs"));
    ASSERT_NE(jobs, nullptr);
    emit jobs->button(QStringLiteral("cmdDeselectAll"))->Click();
    // Yes saves first; the console then closes.
    prompts.expectMessage(ui::vbYes, question);
    main->close();
    EXPECT_EQ(prompts.pendingCount(), 0);
    EXPECT_FALSE(main->isVisible());
    // A separate converter reads the saved file to confirm the deselection was written.
    CConverter saved;
    ASSERT_EQ(saved.LoadProject(file), QString());
    EXPECT_EQ(saved.Jobs()->JobsEnabled(), 0);
}

TEST_F(AdapterTest, SourceAndTargetEntriesOpenTheStoreDialogOfTheirSide)
{
    start();
    openDemo(writeDemoProject());
    const struct
    {
        const char *entry;
        const char *step;
        int direction;
    } cases[] = {{"drConverter.frmProjectSource", "Edit Datasource", dbdSource},
                 {"drConverter.frmProjectDestination", "Edit DataDestination", dbdTarget}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        const QString entry = QString::fromLatin1(c.entry);
        // Recorded to check that a cancelled store dialog leaves the jobs untouched.
        const int jobCount = converter()->Jobs()->Count();
        QList<int> shown;
        {
            // Cancelled: the console shows nothing anew and reports nothing.
            ScriptedNewProject cancelled([](CConverter &) { return false; }, [&](CDatabase &store) {
                // Records which side each store dialog was shown for. Exactly one call for the
                // entry's own side is expected.
                shown << store.DatabaseDirection();
                return false;
            });
            main->ItemClick(entry);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(shown, QList<int> {c.direction});
        EXPECT_TRUE(converterLines(QString::fromLatin1(c.step)).isEmpty());
        // The window tag is the entry key after its first dot, e.g. "frmProjectSource". It must
        // not be shown.
        EXPECT_EQ(window(entry.section(u'.', 1)), nullptr);
        EXPECT_EQ(converter()->Jobs()->Count(), jobCount);

        // Confirmed: the console reloads and opens the job list again.
        QMdiSubWindow *jobs = window(QStringLiteral("frmJobs"));
        ASSERT_NE(jobs, nullptr);
        // Closed first, so that the check below proves a confirmed dialog opened the job list
        // again.
        jobs->close();
        QCoreApplication::processEvents();
        {
            // As the store dialog's OK: a confirmed target makes its missing file.
            ScriptedNewProject confirmed([](CConverter &) { return false; }, [](CDatabase &store) {
                // Only the target is opened for writing and closed again, as the dialog's OK does
                // for a missing target file.
                if (store.DatabaseDirection() == dbdTarget) {
                    store.OpenForWriting();
                    store.setActive(false);
                }
                return true;
            });
            main->ItemClick(entry);
            QCoreApplication::processEvents();
        }
        EXPECT_NE(window(QStringLiteral("frmJobs")), nullptr);
        // Even a confirmed store change writes no step line to the log.
        EXPECT_TRUE(converterLines(QString::fromLatin1(c.step)).isEmpty());
    }
}

TEST_F(AdapterTest, RunButtonRunsTheOpenProjectInTheRunDialog)
{
    start();
    const QString file = writeDemoProject();
    openDemo(file);
    QStringList shown;
    {
        ScriptedConverterWindows windows;
        // Run's dialog hook receives the console's own converter and the file name of the open
        // project.
        windows.run = [&](CConverter &c, const QString &fileName) {
            EXPECT_EQ(&c, converter());
            shown << fileName;
        };
        clickToolButton(QStringLiteral("drConverter.ProjectRun"));
    }
    EXPECT_EQ(shown, QStringList {file});
    // Run only hands the project to the dialog; no "Run Project" line is logged here.
    EXPECT_TRUE(converterLines(QStringLiteral("Run Project")).isEmpty());
}

TEST_F(AdapterTest, ConverterMessagesReachTheLogWithoutPasswords)
{
    start();
    // A debug message with a PWD part, an error with a Password part, and an empty debug message.
    // None of them may bring "geheim" into the log, while the user id stays readable.
    converter()->FireDebugEvent(QStringLiteral("Verbindung: DSN=Kunden;UID=sa;PWD=geheim"));
    converter()->FireErrorEvent(QStringLiteral("Fehler bei Provider=SQLOLEDB;Password=geheim;Data Source=x"));
    converter()->FireDebugEvent(QString());
    const QString log = logLines().join(u'\n');
    EXPECT_FALSE(log.contains(QStringLiteral("geheim")));
    EXPECT_TRUE(log.contains(QStringLiteral("UID=sa")));
}
