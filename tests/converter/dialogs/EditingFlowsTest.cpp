/*
 * Drives the converter's editing flows through the real modal dialogs. Each test builds a
 * ModalDriver whose actions fill in and close the dialogs that CConverter opens, in the order they
 * open: project options, then source store, then target store. It then checks the converter, its
 * jobs, its scripts and the project file. Message boxes go through the fixture's
 * ScriptedPromptService, and tests queue each answer they expect with expectMessage before the
 * call that asks. The SQLite stores are written through CDatabase itself, and scripts are proved
 * by compiling or running them in a ScriptControl.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "button/vkButton.h"
#include "converter/model/CDatabase.h"
#include "converter/dialogs/frmDataSource.h"
#include "converter/dialogs/frmProjekt.h"
#include "converter/model/CConverter.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobs.h"
#include "converter/model/CLogs.h"
#include "converter/model/CScriptModules.h"
#include "converter/model/DefaultScripts.h"
#include "platform/script/ScriptControl.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "converter/dialogs/DialogTestSupport.h"

using dialogtest::ModalDriver;

namespace {

// A SQLite file (what an Access store writes here) holding the given tables.
void makeSqliteFile(CConverter &converter, const QString &file, const QStringList &tables)
{
    // The store is set up as an Access target, so OpenForWriting creates the file when it is not
    // there yet.
    CDatabase store;
    store.setConverter(&converter);
    store.setDatabaseDirection(dbdTarget);
    store.setDatabaseType(dbtAccess);
    store.DatabaseFileName = file;
    store.OpenForWriting();
    // A fatal assertion here only returns from this helper, so callers keep running on a missing
    // file and fail later on their own checks.
    ASSERT_TRUE(store.Active()) << store.LastErrorMessage().toStdString();
    for (const QString &table : tables) {
        // Each name is quoted so that a name with a blank, such as "Kunden Daten", becomes one
        // table. The returned result object is not needed and is deleted at once.
        delete store.Connection()->Execute(QStringLiteral("CREATE TABLE \"%1\" (ID INTEGER PRIMARY KEY, Name VARCHAR(40))")
                                               .arg(table));
    }
    // Closing the store releases the file before a dialog in the test opens it again.
    store.setActive(false);
}

// Casts the dialog the driver is handed and records a non-fatal failure naming its class when it
// is of another type. Callers return early on null.
template<typename T>
T *dialogAs(QDialog *dialog)
{
    T *typed = qobject_cast<T *>(dialog);
    EXPECT_NE(typed, nullptr) << "another dialog opened: " << dialog->metaObject()->className();
    return typed;
}

// Chooses an Access file on the data-store dialog and confirms; a new target file is
// agreed to.
std::function<void(QDialog *)> chooseAccessFile(ui::ScriptedPromptService &prompts, const QString &file, bool create)
{
    // The lambda keeps the prompt service by reference, so the service must outlive the driver.
    // The file name and flag are copied.
    return [&prompts, file, create](QDialog *dialog) {
        auto *d = dialogAs<frmDataSource>(dialog);
        if (!d)
            return;
        d->clickKind(dbtAccess);
        d->EditAccessFileName->setText(file);
        // The answer is queued before OK is clicked, because the click is what raises the question
        // about creating the file.
        if (create)
            prompts.expectMessage(ui::vbYes, QStringLiteral("möchten Sie eine Neue anlegen"));
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    };
}

class EditingFlows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The temporary folder can fail to be created; nothing after this would have a place to
        // write.
        ASSERT_TRUE(folder.isValid());
        // From here on, a prompt that no test has queued an answer for makes the test fail.
        dialogtest::failOnUnexpectedPrompts(prompts);
        // Each test gets its own empty folder as project directory, so files from one test never
        // reach another.
        converter.setProjectDirectory(folder.path());
    }

    QTemporaryDir folder;
    ui::ScriptedPromptService prompts;
    CConverter converter;
};

TEST_F(EditingFlows, EveryWayOutButOkLeavesTheStoreUnchanged)
{
    // The four ways out are the cancel button, Esc, F6 and closing the window. F6 is sent to the
    // focused widget when there is one, so it reaches the control that handles it.
    const std::pair<const char *, std::function<void(frmDataSource *)>> ways[] = {
        {"Abbrechen", [](frmDataSource *d) { QTest::mouseClick(d->ButtonCancel, Qt::LeftButton); }},
        {"Esc", [](frmDataSource *d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"F6", [](frmDataSource *d) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_F6); }},
        {"Schließfeld", [](frmDataSource *d) { d->close(); }},
    };
    converter.EditMode = edEdit;
    CDatabase *store = converter.SourceDataBase();
    // A known starting state, MySQL on a named server, so that any edit that leaks through would
    // show in the checks below.
    store->setDatabaseType(dbtMySQL);
    store->ServerName = QStringLiteral("lager.example");
    for (const auto &[name, leave] : ways) {
        SCOPED_TRACE(name);
        // The init-capture copies leave, because a structured binding cannot be captured by a
        // lambda before C++20.
        ModalDriver driver([&, leave = leave](QDialog *dialog) {
            auto *d = dialogAs<frmDataSource>(dialog);
            if (!d)
                return;
            // The kind and the database name are changed first; they must be thrown away when the
            // dialog is left by any way but OK.
            d->clickKind(dbtSQLServer);
            d->EditSQLServerDataBase->setText(QStringLiteral("getippt"));
            leave(d);
        });
        EXPECT_FALSE(vb::CBool(converter.SelectDatabase(store)));
        // acted() proves the dialog really opened, so a false result is not simply a dialog that
        // never showed.
        EXPECT_TRUE(driver.acted());
        EXPECT_EQ(store->DatabaseType(), int(dbtMySQL));
        EXPECT_EQ(store->DatabaseName, QString());
        EXPECT_EQ(store->ServerName, QStringLiteral("lager.example"));
    }
}

TEST_F(EditingFlows, SelectDatabaseOpensTheDialogInTheStoresDirection)
{
    CDatabase own;
    // A store of the test's own, not one of the converter's, set to the source direction, so only
    // its direction can decide the header text.
    own.setConverter(&converter);
    own.setDatabaseDirection(dbdSource);
    ModalDriver driver([](QDialog *dialog) {
        auto *d = dialogAs<frmDataSource>(dialog);
        if (!d)
            return;
        EXPECT_EQ(d->LabelHeaderSmall->text(), QStringLiteral("Quelldatenspeicher wählen"));
        d->reject();
    });
    EXPECT_FALSE(vb::CBool(converter.SelectDatabase(&own)));
}

TEST_F(EditingFlows, EditProjektWritesOnlyWhenConfirmed)
{
    converter.EditMode = edEdit;
    converter.ProjectName = QStringLiteral("Alt");
    {
        // This driver lives only in the inner block, so it is gone before the second driver takes
        // the next dialog.
        ModalDriver driver([](QDialog *dialog) {
            auto *d = dialogAs<frmProjekt>(dialog);
            if (!d)
                return;
            d->EditProjektname->setText(QStringLiteral("Verworfen"));
            QTest::keyClick(d, Qt::Key_Escape);
        });
        EXPECT_FALSE(vb::CBool(converter.EditProjekt()));
        EXPECT_EQ(converter.ProjectName, QStringLiteral("Alt"));
    }
    ModalDriver driver([](QDialog *dialog) {
        auto *d = dialogAs<frmProjekt>(dialog);
        if (!d)
            return;
        d->EditProjektname->setText(QStringLiteral("Neu"));
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    });
    EXPECT_TRUE(vb::CBool(converter.EditProjekt()));
    EXPECT_EQ(converter.ProjectName, QStringLiteral("Neu"));
}

// Fills the project dialog of a new project and confirms it; languageIndex 0 chooses
// "VB-Script", 1 "Java-Script".
ModalDriver::Action confirmOptions(const QString &file, const QString &description, int languageIndex = 1)
{
    // The visible file button and the empty name check that the dialog opened for a new project,
    // not for editing the open one.
    return [file, description, languageIndex](QDialog *dialog) {
        auto *d = dialogAs<frmProjekt>(dialog);
        if (!d)
            return;
        EXPECT_FALSE(d->cmdOpenFile->isHidden());
        EXPECT_TRUE(d->EditProjektname->text().isEmpty());
        d->EditFileName->setText(file);
        d->EditProjektname->setText(description);
        d->cboScriptLanguage->setCurrentIndex(languageIndex);
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    };
}

// True when the script compiles in the language and its procedure answers True.
bool runsIn(const QString &language, const QString &code, const QString &procedure)
{
    // AddCode throws vb::Error when the code does not compile. The error is recorded as a
    // non-fatal failure and the result is false.
    script::ScriptControl control;
    control.setLanguage(language);
    try {
        control.AddCode(code);
        // The procedure's return value comes back as a variant; CBool turns a script True into
        // true.
        return vb::CBool(control.Run(procedure));
    } catch (const vb::Error &error) {
        ADD_FAILURE() << language.toStdString() << ": " << error.description().toStdString();
        return false;
    }
}

// True when the script compiles in the language.
bool compilesIn(const QString &language, const QString &code)
{
    script::ScriptControl control;
    control.setLanguage(language);
    try {
        control.AddCode(code);
        return true;
    } catch (const vb::Error &error) {
        ADD_FAILURE() << language.toStdString() << ": " << error.description().toStdString();
        return false;
    }
}

TEST_F(EditingFlows, NewProjectWhoseSourceIsCancelledReplacesTheProjectButSavesNothing)
{
    converter.EditMode = edEdit;
    converter.ProjectName = QStringLiteral("Alt");
    converter.Jobs()->Add();
    const QString file = folder.filePath(QStringLiteral("Neu.CPF"));
    // There are two actions in order: the options dialog is filled and confirmed, then the source
    // store dialog is rejected.
    ModalDriver driver({confirmOptions(file, QStringLiteral("Neu")), [](QDialog *source) { source->reject(); }});
    EXPECT_TRUE(converter.EditNew().isEmpty());
    EXPECT_EQ(driver.acted(), 2);
    EXPECT_EQ(converter.ProjectName, QStringLiteral("Neu"));
    EXPECT_EQ(converter.FileName, file);
    // The old project's one job is gone and the file was never written, yet the new name and file
    // name are already in place.
    EXPECT_EQ(converter.Jobs()->Count(), 0);
    EXPECT_FALSE(QFile::exists(file));
    // The project in memory is the new one, without a file of its own yet.
    EXPECT_EQ(converter.EditMode, int(edNew));
    EXPECT_TRUE(converter.HasProject());
}

TEST_F(EditingFlows, CancelledOptionsOfANewProjectLeaveTheOpenOneAlone)
{
    converter.ProjectName = QStringLiteral("Alt");
    converter.Jobs()->Add();
    // Esc on the first dialog, the project options, ends the flow before anything of the open
    // project is replaced.
    ModalDriver driver([](QDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_TRUE(converter.EditNew().isEmpty());
    EXPECT_EQ(converter.ProjectName, QStringLiteral("Alt"));
    EXPECT_EQ(converter.Jobs()->Count(), 1);
}

TEST_F(EditingFlows, NewProjectBuildsItsJobsFromTheSourceAndSavesItself)
{
    const QString source = folder.filePath(QStringLiteral("Quelle.db"));
    makeSqliteFile(converter, source, {QStringLiteral("Kunden Daten"), QStringLiteral("Artikel")});
    const QString target = folder.filePath(QStringLiteral("Ziel.db"));
    // The target has only the underscore form of the source's "Kunden Daten", and no Artikel.
    makeSqliteFile(converter, target, {QStringLiteral("Kunden_Daten")});
    const QString file = folder.filePath(QStringLiteral("Lager.CPF"));
    // A script module in the open project; the check on Count below shows that the new project
    // starts without it.
    converter.ScriptModules()->Add();
    // There are three dialogs in order: project options in JScript (index 1), then the source
    // file, then the target file. No file is new, so no prompt is queued.
    ModalDriver driver({confirmOptions(file, QStringLiteral("Lager")), chooseAccessFile(prompts, source, false),
                        chooseAccessFile(prompts, target, false)});
    const vb::Variant result = converter.EditNew();
    EXPECT_EQ(driver.acted(), 3);
    ASSERT_FALSE(result.isEmpty());
    EXPECT_TRUE(vb::CBool(result));
    EXPECT_EQ(converter.EditMode, int(edEdit));
    EXPECT_EQ(converter.ScriptLanguage, int(sclJavaScript));
    EXPECT_FALSE(converter.isModified());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(converter.ScriptModules()->Count(), 0);
    ASSERT_EQ(converter.Jobs()->Count(), 2);
    // Maps each source table to whether its job must create the target table. The defaults in
    // value() below are the opposite of the expected values, so a missing job fails too.
    QMap<QString, bool> createTable;
    for (int i = 1; i <= converter.Jobs()->Count(); ++i) {
        CJob *job = converter.Jobs()->Item(vb::Variant(i));
        EXPECT_EQ(job->JobDest()->JobType(), int(jitTableView));
        // The project is in JScript, and so are its jobs.
        EXPECT_EQ(job->ScriptLanguage, int(sclJavaScript));
        EXPECT_TRUE(compilesIn(QStringLiteral("JScript"), job->Script));
        EXPECT_TRUE(job->Validate) << qPrintable(job->ValidateError);
        createTable[job->JobSource()->ItemObjectName()] = job->JobDest()->CreateTable;
    }
    // A table name with a blank is looked for in its safe form.
    EXPECT_FALSE(createTable.value(QStringLiteral("Kunden Daten"), true));
    EXPECT_TRUE(createTable.value(QStringLiteral("Artikel"), false));
}

// The new project starts in the language of its dialog, with start and end scripts that
// run in it: those of the open project where they are in that language, else the default
// blocks of the chosen one.
TEST_F(EditingFlows, ANewProjectKeepsItsLanguageAndScriptsThatRunInIt)
{
    // Both start scripts declare an extra local variable, so that they differ from the default
    // blocks and a kept script can be told from a replaced one.
    const QString vbStart = QStringLiteral("Function drOnStart()\r\n\tDim eigen : eigen = 1\r\n\tdrOnStart = True\r\nEnd Function\r\n");
    const QString jsStart = QStringLiteral("function drOnStart()\r\n{\r\n\tvar eigen = 1;\r\n\treturn true;\r\n}\r\n");
    // For each case: the language of the open project, the index chosen in the dialog (0
    // VB-Script, 1 Java-Script), the expected language and whether the open project's start script
    // survives.
    const struct
    {
        const char *name;
        int openLanguage;
        int chosenIndex;
        int newLanguage;
        bool keepsOwnStart;
    } cases[] = {
        {"VBScript bleibt", sclVBScript, 0, sclVBScript, true},
        {"VBScript -> JScript", sclVBScript, 1, sclJavaScript, false},
        {"JScript bleibt", sclJavaScript, 1, sclJavaScript, true},
        {"JScript -> VBScript", sclJavaScript, 0, sclVBScript, false},
    };
    const QString source = folder.filePath(QStringLiteral("Quelle.db"));
    makeSqliteFile(converter, source, {QStringLiteral("Artikel")});
    const QString target = folder.filePath(QStringLiteral("Ziel.db"));
    makeSqliteFile(converter, target, {});
    // Every case reuses the same converter, so the language, the scripts and the modified flag are
    // reset first.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        converter.ScriptLanguage = c.openLanguage;
        const QString ownStart = c.openLanguage == sclVBScript ? vbStart : jsStart;
        converter.ScriptOnStart = ownStart;
        // The end script starts empty, yet the drOnEnd check below must pass, so the new project
        // has to bring an end script of its own.
        converter.ScriptOnEnd = QString();
        converter.setModified(false);
        // Builds a file per case from its name without blanks and '>'. For example, "VBScript ->
        // JScript" gives "VBScript-JScript.CPF".
        const QString file = folder.filePath(QString::fromLatin1(c.name).remove(u' ').remove(u'>') + QStringLiteral(".CPF"));
        ModalDriver driver({confirmOptions(file, QStringLiteral("Neu"), c.chosenIndex), chooseAccessFile(prompts, source, false),
                            chooseAccessFile(prompts, target, false)});
        ASSERT_TRUE(vb::CBool(converter.EditNew()));
        EXPECT_EQ(converter.ScriptLanguage, c.newLanguage);
        if (c.keepsOwnStart)
            EXPECT_EQ(converter.ScriptOnStart, ownStart);
        else
            EXPECT_EQ(converter.ScriptOnStart,
                      QStringLiteral("\r\n") + converter::defaultScriptBlock(QStringLiteral("drOnStart"), c.newLanguage, true));
        const QString language = converter.ScriptLanguageAsString();
        EXPECT_TRUE(runsIn(language, converter.ScriptOnStart, QStringLiteral("drOnStart")));
        EXPECT_TRUE(runsIn(language, converter.ScriptOnEnd, QStringLiteral("drOnEnd")));
        // The file keeps the language too.
        CConverter reloaded;
        // LoadProject answers with an empty string when the file loads.
        ASSERT_EQ(reloaded.LoadProject(file), QString());
        EXPECT_EQ(reloaded.ScriptLanguage, c.newLanguage);
    }
}

TEST_F(EditingFlows, ANewProjectThatCannotBeSavedIsNotReportedAsCreated)
{
    converter.EditMode = edEdit;
    converter.ProjectName = QStringLiteral("Alt");
    const QString source = folder.filePath(QStringLiteral("Quelle.db"));
    makeSqliteFile(converter, source, {QStringLiteral("Artikel")});
    const QString target = folder.filePath(QStringLiteral("Ziel.db"));
    makeSqliteFile(converter, target, {});
    // The subfolder "fehlt" is never created, so writing the project file fails.
    const QString file = folder.filePath(QStringLiteral("fehlt/Neu.CPF"));
    ModalDriver driver({confirmOptions(file, QStringLiteral("Neu")), chooseAccessFile(prompts, source, false),
                        chooseAccessFile(prompts, target, false)});
    // The write failure is reported once with an OK box. pendingCount below proves it was shown.
    prompts.expectMessage(ui::vbOK, QStringLiteral("konnte nicht geschrieben werden"));
    EXPECT_TRUE(converter.EditNew().isEmpty());
    EXPECT_EQ(prompts.pendingCount(), 0);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(converter.EditMode, int(edNew));
    // The project is still here, and its changes are known to be unsaved.
    EXPECT_EQ(converter.ProjectName, QStringLiteral("Neu"));
    EXPECT_TRUE(converter.isModified());
    // Its dialog still lets the user choose another file.
    ModalDriver options([](QDialog *dialog) {
        if (auto *d = dialogAs<frmProjekt>(dialog)) {
            EXPECT_FALSE(d->cmdOpenFile->isHidden());
            QTest::keyClick(d, Qt::Key_Escape);
        }
    });
    EXPECT_FALSE(vb::CBool(converter.EditProjekt()));
    EXPECT_EQ(options.acted(), 1);
}

// A new language in the project dialog takes along what the program wrote for the old one,
// and leaves what the user wrote, which the job's check then names.
TEST_F(EditingFlows, AChangedLanguageTakesTheGeneratedScriptsAlong)
{
    const QString source = folder.filePath(QStringLiteral("Quelle.db"));
    makeSqliteFile(converter, source, {QStringLiteral("Artikel"), QStringLiteral("Kunden"), QStringLiteral("Lager")});
    const QString target = folder.filePath(QStringLiteral("Ziel.db"));
    makeSqliteFile(converter, target, {});
    converter.Clear();
    converter.ProjectName = QStringLiteral("Lager");
    converter.EditMode = edEdit;
    {
        // Choosing the source makes one job per table, three here. Choosing the target completes
        // the project; both dialogs pick existing files.
        ModalDriver driver({chooseAccessFile(prompts, source, false), chooseAccessFile(prompts, target, false)});
        ASSERT_TRUE(vb::CBool(converter.SelectDatabaseSource()));
        ASSERT_TRUE(vb::CBool(converter.SelectDatabaseDest()));
    }
    ASSERT_EQ(converter.Jobs()->Count(), 3);
    CJob *generated = converter.Jobs()->Item(vb::Variant(1));
    CJob *ownScript = converter.Jobs()->Item(vb::Variant(2));
    const QString vbConversion = QStringLiteral("Function drConvertMain()\r\nEnd Function\r\n");
    // Job 2 gets a conversion script of the user's own in VBScript. Job 3 keeps its generated
    // script but gets a user-written destination filter in VBScript.
    ownScript->ScriptUserDefined = true;
    ownScript->Script = vbConversion;
    CJob *ownSearch = converter.Jobs()->Item(vb::Variant(3));
    ownSearch->JobDest()->DestinationFilterUserDefined = true;
    ownSearch->JobDest()->DestinationFilterUserDefinedScript =
        QStringLiteral("Function drSQLSearchResult\r\n   drSQLSearchResult = \"nr = 1\"\r\nEnd Function\r\n");
    const QString ownEnd = QStringLiteral("Function drOnEnd()\r\n\tdrOnEnd = True\r\nEnd Function\r\n");
    converter.ScriptOnEnd = ownEnd;

    // Each call builds its own driver for one project dialog. The driver ends with the call, so
    // the next call starts clean.
    auto chooseLanguage = [this](int index) {
        ModalDriver driver([index](QDialog *dialog) {
            if (auto *d = dialogAs<frmProjekt>(dialog)) {
                d->cboScriptLanguage->setCurrentIndex(index);
                QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
            }
        });
        EXPECT_TRUE(vb::CBool(converter.EditProjekt()));
    };

    chooseLanguage(1);
    EXPECT_EQ(converter.ScriptLanguage, int(sclJavaScript));
    EXPECT_EQ(generated->ScriptLanguage, int(sclJavaScript));
    // The generated script was rewritten in JScript, whose header starts with a "//" comment.
    EXPECT_TRUE(generated->Script.startsWith(QStringLiteral("// *"))) << qPrintable(generated->Script);
    EXPECT_TRUE(compilesIn(QStringLiteral("JScript"), generated->Script));
    EXPECT_TRUE(generated->Validate) << qPrintable(generated->ValidateError);
    for (CJob *own : {ownScript, ownSearch}) {
        EXPECT_EQ(own->ScriptLanguage, int(sclVBScript));
        EXPECT_FALSE(own->Validate);
        EXPECT_EQ(own->ValidateError, QStringLiteral("Script: VB-Script passt nicht zur Projektsprache Java-Script"));
    }
    EXPECT_EQ(ownScript->Script, vbConversion);
    // The job with its own filter kept its VBScript header ("' *"), so its whole job stays in the
    // old language.
    EXPECT_TRUE(ownSearch->Script.startsWith(QStringLiteral("' *"))) << qPrintable(ownSearch->Script);
    EXPECT_EQ(converter.ScriptOnStart,
              QStringLiteral("\r\n") + converter::defaultScriptBlock(QStringLiteral("drOnStart"), sclJavaScript, true));
    EXPECT_TRUE(runsIn(QStringLiteral("JScript"), converter.ScriptOnStart, QStringLiteral("drOnStart")));
    // The start script was the default and is replaced, while the end script written by the user
    // is kept as it was.
    EXPECT_EQ(converter.ScriptOnEnd, ownEnd);

    // Back in VBScript every job agrees with its project again.
    chooseLanguage(0);
    EXPECT_EQ(converter.ScriptLanguage, int(sclVBScript));
    for (int i = 1; i <= converter.Jobs()->Count(); ++i) {
        CJob *job = converter.Jobs()->Item(vb::Variant(i));
        EXPECT_EQ(job->ScriptLanguage, int(sclVBScript)) << i;
        EXPECT_TRUE(job->Validate) << i << qPrintable(job->ValidateError);
    }
    // The generated job is back in VBScript with the "' *" header, and every job checks out again.
    EXPECT_TRUE(generated->Script.startsWith(QStringLiteral("' *"))) << qPrintable(generated->Script);
    EXPECT_TRUE(runsIn(QStringLiteral("VBScript"), converter.ScriptOnStart, QStringLiteral("drOnStart")));
    EXPECT_EQ(converter.ScriptOnStart,
              QStringLiteral("\r\n") + converter::defaultScriptBlock(QStringLiteral("drOnStart"), sclVBScript, true));
}

TEST_F(EditingFlows, ChoosingTheTargetKeepsTheJobsAndChecksTheirTables)
{
    const QString source = folder.filePath(QStringLiteral("Quelle.db"));
    makeSqliteFile(converter, source, {QStringLiteral("Artikel")});
    {
        ModalDriver driver(chooseAccessFile(prompts, source, false));
        // With no target chosen yet, the one job for Artikel has nowhere to find its table, so
        // CreateTable is set.
        ASSERT_TRUE(vb::CBool(converter.SelectDatabaseSource()));
    }
    ASSERT_EQ(converter.Jobs()->Count(), 1);
    // A log entry, to show that choosing the target does not clear the logs.
    converter.Logs()->Add();
    EXPECT_TRUE(converter.Jobs()->Item(vb::Variant(1))->JobDest()->CreateTable);
    const QString target = folder.filePath(QStringLiteral("Ziel.db"));
    makeSqliteFile(converter, target, {QStringLiteral("Artikel")});
    ModalDriver driver(chooseAccessFile(prompts, target, false));
    EXPECT_TRUE(vb::CBool(converter.SelectDatabaseDest()));
    ASSERT_EQ(converter.Jobs()->Count(), 1);
    // The target now has an Artikel table, so the same job no longer creates it.
    EXPECT_FALSE(converter.Jobs()->Item(vb::Variant(1))->JobDest()->CreateTable);
    EXPECT_EQ(converter.Logs()->Count(), 1);
}

TEST_F(EditingFlows, AskedForANewProjectTheUserGetsTheNewProjectFlow)
{
    // With no project open, HasProject asks whether to create a new one first. Yes leads into the
    // new-project flow, whose options dialog is then cancelled.
    prompts.expectMessage(ui::vbYes, QStringLiteral("zuerst ein Projekt Neu anlegen"));
    ModalDriver driver([](QDialog *dialog) {
        if (dialogAs<frmProjekt>(dialog))
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(converter.HasProject());
    EXPECT_EQ(driver.acted(), 1);
    EXPECT_EQ(prompts.pendingCount(), 0);
}

} // namespace
