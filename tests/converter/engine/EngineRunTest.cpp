// Projects on SQLite files, run from start to end: rows, result, error count, event log and
// run log of each way a run can go.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <functional>

#include "EngineFixture.h"
#include "converter/JobFixture.h"
#include "converter/engine/RunLog.h"
#include "converter/model/CJobItemFilter.h"
#include "converter/model/CJobItemFilters.h"

using namespace enginetest;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// A VBScript conversion of the three columns, with extra lines before its end.
QString vbConversion(const QString &extra = QString())
{
    // The extra lines go after the three assignments and before End Function, so they run for each
    // record once its destination fields are set. For example, vbConversion("\tDo\r\n\tLoop\r\n")
    // gives a conversion that never returns. Every line ends in CR LF, like the other scripts of
    // these tests.
    return QStringLiteral("Function drConvertMain()\r\n"
                          "\tDestination.Fields(\"nr\") = Source.Fields(\"nr\")\r\n"
                          "\tDestination.Fields(\"name\") = Source.Fields(\"name\")\r\n"
                          "\tDestination.Fields(\"ort\") = Source.Fields(\"ort\")\r\n")
           + extra + QStringLiteral("End Function\r\n");
}

// Each test starts with the four-row Kunden table in the SQLite source and an empty SQLite target.
// The jobs are made by each test through makeJobs, so a test can first change the source, the
// target or the language before the schema is read.
class SqliteRunTest : public EngineTest
{
protected:
    void SetUp() override
    {
        // A fatal failure inside sqliteProject makes gtest skip the test body. Two of the four
        // rows share the ort Köln, which the filter tests rely on.
        sqliteProject({QStringLiteral("CREATE TABLE Kunden (nr INTEGER PRIMARY KEY, name VARCHAR(40), ort VARCHAR(40))"),
                 QStringLiteral("INSERT INTO Kunden VALUES (1, 'Anna', 'Berlin')"),
                 QStringLiteral("INSERT INTO Kunden VALUES (2, 'Bernd', 'Köln')"),
                 QStringLiteral("INSERT INTO Kunden VALUES (3, 'Clara', 'Bonn')"),
                 QStringLiteral("INSERT INTO Kunden VALUES (4, 'Dieter', 'Köln')")});
    }

    // Makes the target's Kunden table before makeJobs, so the run finds a table instead of
    // creating one. Each row is the text of a VALUES list: "1, 'Alt', 'X'" gives INSERT INTO
    // Kunden VALUES (1, 'Alt', 'X'). The columns can be replaced, as the save-failure cases do to
    // add a CHECK on name.
    void existingTarget(const QStringList &rows, const QString &columns = QStringLiteral(
                                                      "nr INTEGER PRIMARY KEY, name VARCHAR(40), ort VARCHAR(40)"))
    {
        QStringList statements{QStringLiteral("CREATE TABLE Kunden (") + columns + u')'};
        for (const QString &row : rows)
            statements << QStringLiteral("INSERT INTO Kunden VALUES (") + row + u')';
        // execAll opens the target for writing and fails the test on the first statement that
        // fails.
        execAll(target(), statements);
    }

    // The project in the language, with the default start and end blocks of it.
    void useLanguage(int language)
    {
        // Clearing the start and end scripts before the two checks lets the checks put in the new
        // language's default blocks instead of keeping blocks of the old language.
        m_project.ScriptLanguage = language;
        m_project.ScriptOnStart.clear();
        m_project.ScriptOnEnd.clear();
        m_project.CheckMainScriptOnStart();
        m_project.CheckMainScriptOnEnd();
    }

    // The job runs this text instead of a generated conversion; it is stored as given, so a script
    // that does not compile only shows when the project runs.
    void userScript(CJob *job, const QString &script)
    {
        job->ScriptUserDefined = true;
        job->Script = script;
    }

    CDatabase &target() { return *m_project.DestDataBase(); }
    // Rows as "nr|name|ort" ordered by the first column, so comparisons do not depend on the order
    // of insertion.
    QStringList targetRows() { return rows(target(), QStringLiteral("Kunden")); }

    // The four source rows as rows() renders them: what a full copy leaves in the target.
    const QStringList allRows{QStringLiteral("1|Anna|Berlin"), QStringLiteral("2|Bernd|Köln"),
                              QStringLiteral("3|Clara|Bonn"), QStringLiteral("4|Dieter|Köln")};
};

// With no table in the target, the run creates Kunden and copies all four rows. The event log
// holds the single count message, and the log file takes the project file's name with LOG as its
// extension (Projekt.CPF gives Projekt.LOG).
TEST_F(SqliteRunTest, InsertIntoACreatedTable)
{
    makeJobs();
    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString());
    EXPECT_EQ(r.errorCount, 0);
    EXPECT_EQ(targetRows(), allRows);
    EXPECT_EQ(r.events, QStringList{QStringLiteral("Es werden 4 Daten bei Aufgabe : Konvertierung der Tabelle Kunden konvertiert.")});
    EXPECT_EQ(QFileInfo(r.logFile).fileName(), QStringLiteral("Projekt.LOG"));
    expectGolden(QStringLiteral("insert.log"), r.log);
}

// The filter ort = Köln leaves rows 2 and 4, and MaxRecords = 1 stops after the first of them, so
// only Bernd reaches the target. The log shows the 1 written against the 2 rows the filter found.
TEST_F(SqliteRunTest, FiltersAndRecordLimit)
{
    makeJobs();
    addFilter(job()->JobSource(), QString(), QStringLiteral("ort"), 200, jftEqual, QStringLiteral("Köln"));
    job()->JobSource()->Filtered = true;
    job()->MaxRecords = 1;
    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString());
    EXPECT_EQ(targetRows(), QStringList{QStringLiteral("2|Bernd|Köln")});
    EXPECT_TRUE(r.log.contains(QStringLiteral("Datensätze -> 1 / 2\r\n"))) << qPrintable(r.log);
    EXPECT_TRUE(r.log.contains(QStringLiteral("Es wurden 1 Datensätze konvertiert.")));
}

// Update mode: found rows change, others are added, rows the source lacks stay; the row is
// found by the key or by the user's search script.
class UpdateRunTest : public SqliteRunTest, public ::testing::WithParamInterface<bool>
{
};

// The target starts with an old row 1 and a row 9 that the source lacks. After the run, row 1
// holds the source's values, rows 2 to 4 are added and row 9 is kept.
TEST_P(UpdateRunTest, FoundRowsChangeAndOthersAreAdded)
{
    existingTarget({QStringLiteral("1, 'Alt', 'X'"), QStringLiteral("9, 'Neun', 'Y'")});
    makeJobs();
    job()->DestinationUpdate = true;
    job()->JobSource()->KeyField = QStringLiteral("nr");
    job()->JobDest()->KeyField = QStringLiteral("nr");
    // With the parameter true, the target row is found by a search script instead of by the key
    // columns.
    if (GetParam()) {
        job()->JobDest()->DestinationFilterUserDefined = true;
        // CLng makes the source value a number, so for record 1 the script answers SELECT * FROM
        // Kunden WHERE nr = 1.
        job()->JobDest()->DestinationFilterUserDefinedScript =
            QStringLiteral("Function drSQLSearchResult()\r\n"
                           "  drSQLSearchResult = \"SELECT * FROM Kunden WHERE nr = \" & CLng(Source.Fields(\"nr\"))\r\n"
                           "End Function\r\n");
    }
    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    EXPECT_EQ(targetRows(), allRows + QStringList{QStringLiteral("9|Neun|Y")});
}

// Names the two instances Key and SearchScript instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(FoundBy, UpdateRunTest, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "SearchScript" : "Key"); });

// The delete reaches the filtered rows only; the count after it must count the same rows,
// or every filtered run warns of a difference.
TEST_F(SqliteRunTest, FilteredDeleteBeforeInsertComparesLikeWithLike)
{
    // The target holds row 1 in Köln and row 7 in Bonn. Because of the destination filter, the
    // delete removes only row 1, so row 7 stays, and the source filter brings rows 2 and 4.
    existingTarget({QStringLiteral("1, 'Alt', 'Köln'"), QStringLiteral("7, 'Sieben', 'Bonn'")});
    makeJobs();
    addFilter(job()->JobSource(), QString(), QStringLiteral("ort"), 200, jftEqual, QStringLiteral("Köln"));
    // The target gets the same filter as the source, so the count after the insert also covers
    // only the Köln rows (2 against 2) and no Differenz line appears.
    addFilter(job()->JobDest(), QString(), QStringLiteral("ort"), 200, jftEqual, QStringLiteral("Köln"));
    job()->JobSource()->Filtered = true;
    job()->JobDest()->Filtered = true;
    job()->JobDest()->DeleteBeforeInsert = true;
    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString());
    EXPECT_EQ(targetRows(), (QStringList{QStringLiteral("2|Bernd|Köln"), QStringLiteral("4|Dieter|Köln"),
                                         QStringLiteral("7|Sieben|Bonn")}));
    EXPECT_FALSE(r.log.contains(QStringLiteral("Differenz"))) << qPrintable(r.log);
    EXPECT_TRUE(r.log.contains(QStringLiteral("Anzahl der geschriebenen Datensätze ermitteln ...")));
}

// Failed records: a script error, and a row the target refuses to save. Each is counted,
// logged with its dump and not written; the job goes on or stops by CancelOnError.
struct FailureCase
{
    // Names the instance.
    const char *name;
    bool cancelOnError;
    // True makes the target refuse Bernd through a CHECK constraint. False raises an error in the
    // script at record 2.
    bool saveFails;
    QStringList rows;
    // Empty means the run's result must be empty.
    const char *resultContains;
    // Empty means the log is not compared with a golden file.
    const char *golden;
};

class RecordFailureTest : public SqliteRunTest, public ::testing::WithParamInterface<FailureCase>
{
};

// Record 2 fails either way. With CancelOnError false, the job skips it and writes rows 1, 3 and
// 4. With true, the job stops at record 2, leaving only row 1. In both cases the error count is 1.
TEST_P(RecordFailureTest, FailedRecordIsCountedLoggedAndNotWritten)
{
    const FailureCase &c = GetParam();
    // The table made here carries the CHECK, so the run writes into it instead of creating a table
    // without it.
    if (c.saveFails)
        existingTarget({}, QStringLiteral("nr INTEGER PRIMARY KEY, name VARCHAR(40) CHECK (name <> 'Bernd'), ort VARCHAR(40)"));
    makeJobs();
    job()->CancelOnError = c.cancelOnError;
    if (!c.saveFails)
        userScript(job(), vbConversion(QStringLiteral("\tIf Source.Fields(\"nr\") = 2 Then Err.Raise 5, \"Test\", \"Fehler in Satz 2\"\r\n")));
    const RunOutcome r = run();
    EXPECT_EQ(r.errorCount, 1);
    EXPECT_EQ(targetRows(), c.rows);
    if (*c.resultContains) {
        EXPECT_TRUE(r.result.contains(QLatin1String(c.resultContains))) << qPrintable(r.result);
    } else {
        EXPECT_EQ(r.result, QString());
    }
    // The log must hold the record's dump with its Quellfelder section and a row of 60 '#'
    // characters, and the event log must hold more than the single count message of a clean run.
    EXPECT_TRUE(r.log.contains(QStringLiteral("Quellfelder:"))) << "the dump of the record";
    EXPECT_TRUE(r.log.contains(QString(60, u'#')));
    EXPECT_EQ(r.events.size() >= 2, true);
    if (*c.golden)
        expectGolden(QLatin1String(c.golden), r.log);
}

// In the cancelling cases, only row 1 is written because the job stops at record 2. Only
// ScriptErrorGoesOn compares the whole log with a golden file.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordFailureTest,
    ::testing::Values(
        FailureCase{"ScriptErrorGoesOn", false, false,
                    {QStringLiteral("1|Anna|Berlin"), QStringLiteral("3|Clara|Bonn"), QStringLiteral("4|Dieter|Köln")},
                    "", "script-error.log"},
        FailureCase{"ScriptErrorCancelsJob", true, false, {QStringLiteral("1|Anna|Berlin")}, "Fehler in VBScript", ""},
        FailureCase{"SaveFailureGoesOn", false, true,
                    {QStringLiteral("1|Anna|Berlin"), QStringLiteral("3|Clara|Bonn"), QStringLiteral("4|Dieter|Köln")},
                    "", ""},
        FailureCase{"SaveFailureCancelsJob", true, true, {QStringLiteral("1|Anna|Berlin")}, "Datensatz 2 sichern", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Setting Job.Cancel at record 2 ends that job after record 1 without counting an error. The log
// shows the cancel request right after record 2's transfer, and the end script drOnEnd is still
// called.
TEST_F(SqliteRunTest, JobCancelSetByScriptEndsOnlyThatJob)
{
    makeJobs();
    userScript(job(), vbConversion(QStringLiteral("\tIf Source.Fields(\"nr\") = 2 Then Job.Cancel = True\r\n")));
    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString());
    EXPECT_EQ(r.errorCount, 0);
    EXPECT_EQ(targetRows(), QStringList{QStringLiteral("1|Anna|Berlin")});
    EXPECT_TRUE(r.log.contains(QStringLiteral("Übergabe von Datensatz 2\r\nAbbruch wurde angefordert.\r\n")));
    EXPECT_TRUE(r.log.contains(QStringLiteral("Aufruf Benutzerscript Methode : drOnEnd")));
}

// A script that does not compile must leave the target as it was: no table made, nothing
// deleted, nothing written.
class BrokenScriptTest : public SqliteRunTest, public ::testing::WithParamInterface<bool>
{
};

// The script lacks its closing parenthesis and the right-hand side of its assignment, so it cannot
// compile. DeleteBeforeInsert is on, so a delete made before the compile would show in the rows
// and in the log. An existing table keeps its one row, and a missing one is not created.
TEST_P(BrokenScriptTest, JobWhoseScriptDoesNotCompileChangesNothing)
{
    const bool tableExists = GetParam();
    if (tableExists)
        existingTarget({QStringLiteral("1, 'Alt', 'X'")});
    makeJobs();
    job()->JobDest()->DeleteBeforeInsert = true;
    userScript(job(), QStringLiteral("Function drConvertMain(\r\n  Destination.Fields(\"nr\") = \r\nEnd Function\r\n"));
    const RunOutcome r = run();
    EXPECT_TRUE(r.result.contains(QStringLiteral("Übergabe Function vkConvertMain()"))) << qPrintable(r.result);
    EXPECT_EQ(hasTable(target(), QStringLiteral("Kunden")), tableExists);
    if (tableExists) {
        EXPECT_EQ(targetRows(), QStringList{QStringLiteral("1|Alt|X")}) << qPrintable(r.log);
    }
    EXPECT_FALSE(r.log.contains(QStringLiteral("Daten löschen")));
}

// Names the instances Existing and Missing by whether the target table is made first.
INSTANTIATE_TEST_SUITE_P(Target, BrokenScriptTest, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "Existing" : "Missing"); });

// drOnStart returning False stops the run before any job: the error count is 1 and no target table
// is made. run(false) expects no event-log notice.
TEST_F(SqliteRunTest, StartScriptReturningFalseStopsTheRunAsSuch)
{
    makeJobs();
    m_project.ScriptOnStart = QStringLiteral("Function drOnStart()\r\n  drOnStart = False\r\nEnd Function\r\n");
    const RunOutcome r = run(false);
    EXPECT_EQ(r.errorCount, 1);
    EXPECT_EQ(r.result, QStringLiteral("Script wurde von UserScriptung beendet"));
    EXPECT_FALSE(hasTable(target(), QStringLiteral("Kunden")));
    expectGolden(QStringLiteral("start-false.log"), r.log);
}

// Every job that failed is in the result, also when a later job went through.
TEST_F(SqliteRunTest, FailedJobIsReportedAfterALaterJobSucceeded)
{
    // A second source table gives a second job. The Kunden job is picked by its source object's
    // name, whichever position it has.
    execAll(*m_project.SourceDataBase(), {QStringLiteral("CREATE TABLE Zweite (nr INTEGER PRIMARY KEY)"),
                                          QStringLiteral("INSERT INTO Zweite VALUES (5)")});
    makeJobs();
    ASSERT_EQ(m_project.Jobs()->Count(), 2);
    CJob *broken = job(1)->JobSource()->ItemObjectName() == u"Kunden" ? job(1) : job(2);
    userScript(broken, QStringLiteral("Function drConvertMain(\r\nEnd Function\r\n"));
    const RunOutcome r = run();
    // The compile failure is reported in the result, not counted as a record error, so the error
    // count stays 0 while Zweite still gets its row.
    EXPECT_EQ(r.errorCount, 0);
    EXPECT_TRUE(r.result.contains(QStringLiteral("Fehler in VBScript"))) << qPrintable(r.result);
    EXPECT_EQ(rows(target(), QStringLiteral("Zweite")), QStringList{QStringLiteral("5")});
}

// RecordCount and IdentKey exist as JScript built-ins. The ort column shows RecordCount equal to
// nr and IdentKey's length as 36 in every row. Record 3 throws, so it is counted and logged as a
// JScript error, and rows 1, 2 and 4 are written.
TEST_F(SqliteRunTest, JScriptProjectRunsWithItsOwnBuiltIns)
{
    useLanguage(sclJavaScript);
    makeJobs();
    userScript(job(), QStringLiteral("function drConvertMain()\r\n{\r\n"
                                     "\tDestination.Fields(\"nr\").Value = Source.Fields(\"nr\").Value;\r\n"
                                     "\tDestination.Fields(\"name\").Value = Source.Fields(\"name\").Value;\r\n"
                                     "\tDestination.Fields(\"ort\").Value = RecordCount + \":\" + IdentKey.length;\r\n"
                                     "\tif (Source.Fields(\"nr\").Value == 3) throw new Error(\"Satz 3\");\r\n"
                                     "}\r\n"));
    const RunOutcome r = run();
    EXPECT_EQ(r.errorCount, 1);
    EXPECT_EQ(targetRows(), (QStringList{QStringLiteral("1|Anna|1:36"), QStringLiteral("2|Bernd|2:36"),
                                         QStringLiteral("4|Dieter|4:36")}));
    EXPECT_TRUE(r.log.contains(QStringLiteral("Fehler in JScript"))) << qPrintable(r.log);
    EXPECT_FALSE(r.log.contains(QStringLiteral("Fehler in VBScript")));
}

// The jobs that the schema gives a JScript project are written in JScript and run.
TEST_F(SqliteRunTest, JScriptProjectRunsTheJobsOfItsSchema)
{
    // The language is set before makeJobs, so the conversions generated from the schema are
    // JScript.
    useLanguage(sclJavaScript);
    makeJobs();
    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0);
    EXPECT_EQ(targetRows(), allRows);
}

// A job in the other language than its project's, as it comes from a file, is named so by
// its check and by the run, which leaves its target alone instead of compiling it.
TEST_F(SqliteRunTest, AJobInTheOtherLanguageIsNamedNotCompiled)
{
    const struct
    {
        const char *name;
        int project;
        int job;
        const char *text;
    } cases[] = {
        {"JScript job, VBScript project", sclVBScript, sclJavaScript,
         "Script: Java-Script passt nicht zur Projektsprache VB-Script"},
        {"VBScript job, JScript project", sclJavaScript, sclVBScript,
         "Script: VB-Script passt nicht zur Projektsprache Java-Script"},
    };
    // The jobs are made once. Each case then sets the project's and the job's language and checks
    // a reloaded copy, so m_project never runs.
    makeJobs();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        useLanguage(c.project);
        job()->ScriptLanguage = c.job;
        QString error;
        // The script must still generate, so the mismatch rests on the two language settings and
        // not on an empty script.
        ASSERT_FALSE(job()->GenerateScript(error).isEmpty()) << qPrintable(error);

        // The loaded job must carry the mismatch as its validation error, and running it must
        // return the same text without compiling. The target keeps no table after either case.
        std::unique_ptr<CConverter> project = reloaded();
        const CJob *loaded = project->Jobs()->Item(vb::Variant(1));
        EXPECT_FALSE(loaded->Validate);
        EXPECT_EQ(loaded->ValidateError, QString::fromUtf8(c.text));
        const RunOutcome r = runLoaded(*project);
        EXPECT_EQ(r.result, QString::fromUtf8(c.text)) << qPrintable(r.log);
        EXPECT_FALSE(r.log.contains(QStringLiteral("Fehler in"))) << qPrintable(r.log);
        EXPECT_FALSE(hasTable(target(), QStringLiteral("Kunden"))) << qPrintable(r.log);
    }
}

// The cancel button, answered Yes and No, and a script that never ends stopped by it.
struct CancelCase
{
    // ui::vbYes or ui::vbNo, the answer given when the engine asks whether to stop.
    const char *name;
    int answer;
    // True makes the conversion loop forever, so only the cancel ends the job.
    bool endlessScript;
    // Milliseconds before the cancel is set; 0 sets it as soon as Execute handles events.
    int delayMs;
    bool rowsWritten;
};

class CancelRunTest : public SqliteRunTest, public ::testing::WithParamInterface<CancelCase>
{
};

// The timer can only fire while Execute processes events. Cancelling makes the engine ask whether
// to stop: Yes gives the cancel result and no rows, while No lets the run finish with all four
// rows. In the endless case, the cancel comes 300 ms into the loop.
TEST_P(CancelRunTest, CancelIsAskedAndAnswered)
{
    const CancelCase &c = GetParam();
    makeJobs();
    if (c.endlessScript)
        userScript(job(), vbConversion(QStringLiteral("\tDo\r\n\tLoop\r\n")));
    std::unique_ptr<CConverter> project = reloaded();
    CEngine engine;
    engine.setConverter(project.get());
    // With &engine as the context object, Qt drops the call if the engine is destroyed before the
    // timer fires.
    QTimer::singleShot(c.delayMs, &engine, [&engine] { engine.setCancel(true); });
    // The prompts are expected in this order: first the cancel question, then the event-log notice
    // at the end of the run.
    m_prompts.expectMessage(c.answer, QStringLiteral("wirklich die Verarbeitung abbrechen"));
    m_prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
    const QString result = engine.Execute();
    const QString log = common::ReadTextFile(engine.LogfileName());
    EXPECT_EQ(m_prompts.pendingCount(), 0);
    EXPECT_EQ(result, c.answer == ui::vbYes ? QStringLiteral("Die Konvertierung wurde vom Benutzer abgebrochen.") : QString())
        << qPrintable(log);
    EXPECT_EQ(engine.ErrorCount(), 0);
    // A cancel that comes before the table is made leaves no table, which counts here as no rows.
    EXPECT_EQ(hasTable(target(), QStringLiteral("Kunden")) ? targetRows() : QStringList(),
              c.rowsWritten ? allRows : QStringList())
        << qPrintable(log);
}

INSTANTIATE_TEST_SUITE_P(Answers, CancelRunTest,
                         ::testing::Values(CancelCase{"Yes", ui::vbYes, false, 0, false},
                                           CancelCase{"No", ui::vbNo, false, 0, true},
                                           CancelCase{"EndlessScript", ui::vbYes, true, 300, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Only the last dot of the file name is replaced: Projekt.v2.CPF gives Projekt.v2.LOG. A dot in
// the folder (p.d) is kept, and .LOG is added to a name without one. With no project file, the log
// is written to the working folder as Unbenannt.LOG.
TEST(RunLogPath, FollowsTheProjectFilesLastDot)
{
    using converter::engine::runLogPath;
    EXPECT_EQ(runLogPath(QStringLiteral("/p/Projekt.v2.CPF"), QString()), QStringLiteral("/p/Projekt.v2.LOG"));
    EXPECT_EQ(runLogPath(QStringLiteral("/p.d/Projekt"), QString()), QStringLiteral("/p.d/Projekt.LOG"));
    EXPECT_EQ(runLogPath(QString(), QStringLiteral("/w")), QStringLiteral("/w/Unbenannt.LOG"));
}

// m_project is run directly because an unsaved project has no file to load. With FileName cleared,
// the log goes to WorkingDirectory, and the engine writes its path back into LogfileName.
TEST_F(SqliteRunTest, UnsavedProjectLogsInTheWorkingFolder)
{
    makeJobs();
    m_project.FileName.clear();
    m_project.WorkingDirectory = m_dir.path();
    m_project.CheckMainScriptOnStart();
    m_project.CheckMainScriptOnEnd();
    const RunOutcome r = runLoaded(m_project);
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.logFile, m_dir.filePath(QStringLiteral("Unbenannt.LOG")));
    EXPECT_TRUE(QFile::exists(r.logFile));
    EXPECT_EQ(m_project.LogfileName, r.logFile);
    EXPECT_EQ(targetRows(), allRows);
}

// The source points into a folder that does not exist, so opening it fails before drOnStart and no
// error is counted.
TEST_F(SqliteRunTest, UnreachableSourceEndsTheRunWithItsReport)
{
    makeJobs();
    m_project.SourceDataBase()->DatabaseFileName = m_dir.filePath(QStringLiteral("fehlt/quelle.mdb"));
    const RunOutcome r = run(false);
    EXPECT_EQ(r.errorCount, 0);
    EXPECT_FALSE(r.result.isEmpty());
    // The result holds the real temporary folder while the log has it masked, so the folder is
    // masked in the result too before comparing the log's end.
    EXPECT_TRUE(r.log.trimmed().endsWith(QString(r.result).replace(m_dir.path(), QStringLiteral("<Ordner>")).trimmed()))
        << qPrintable(r.log);
    EXPECT_FALSE(r.log.contains(QStringLiteral("drOnStart")));
}

// A SQLite source as another program left it, in the rollback-journal or the
// write-ahead-log mode: opened, previewed and run from while it is write-protected,
// nothing of it changes, neither its bytes (the journal mode in its header included) nor
// its time stamp, and no journal or log file appears beside it.
class SqliteSourceUntouchedTest : public EngineTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(SqliteSourceUntouchedTest, WriteProtectedSourceIsReadAndStaysAsItWas)
{
    const QString folder = m_dir.filePath(QStringLiteral("Quelle"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("quelle.db"));
    {
        // A connection of its own name stands for the other program. The scope ends the
        // QSqlDatabase copy before removeDatabase, so Qt finds the connection unused.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("made elsewhere"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // The journal mode comes from the parameter, DELETE or WAL.
        for (const QString &sql : {QStringLiteral("PRAGMA journal_mode = %1").arg(QLatin1String(GetParam())),
                                   QStringLiteral("CREATE TABLE Kunden (nr INTEGER PRIMARY KEY, name VARCHAR(40))"),
                                   QStringLiteral("INSERT INTO Kunden VALUES (1, 'Anna'), (2, 'Bernd')")})
            ASSERT_TRUE(query.exec(sql)) << qPrintable(sql);
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("made elsewhere"));
    // After the last connection closes, only the database file is left, so any journal or log file
    // found later comes from this test's own reading.
    ASSERT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("quelle.db")});

    CDatabase &source = *m_project.SourceDataBase();
    // The source is pointed at the file directly instead of through configure, so the file made
    // above is the one read.
    source.setDatabaseType(dbtAccess);
    source.DatabaseFileName = file;
    m_project.DestDataBase()->setDatabaseDirection(dbdTarget);
    ASSERT_EQ(configure(*m_project.DestDataBase(), Kind::Access, m_dir, QStringLiteral("ziel.mdb")), QString());
    // The snapshot is taken before protecting, since it compares only bytes and modification
    // times, which changing permissions leaves alone.
    const FolderSnapshot before = FolderSnapshot::of(folder);
    const FolderSnapshot::Protected writeProtected(folder);

    makeJobs();
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    // The job editor's preview of the object's first rows.
    CJobItem *item = job()->JobSource();
    // The preview must open on the write-protected file.
    EXPECT_TRUE(item->OpenRecordSet(20, false, vb::Variant())) << qPrintable(item->LastErrorMessage);
    if (item->ValidRecordset())
        item->Recordset()->Close();
    // A change through the source's own connection is refused, and changes nothing either.
    source.setActive(true);
    // The source is made active for reading only, so the delete must throw vb::Error.
    EXPECT_THROW(livetest::exec(source, QStringLiteral("DELETE FROM Kunden")), vb::Error);
    source.setActive(false);

    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(rows(*m_project.DestDataBase(), QStringLiteral("Kunden")),
              (QStringList{QStringLiteral("1|Anna"), QStringLiteral("2|Bernd")}));
    // No file may be new, changed, gone or given a new time stamp, and the folder's own time stamp
    // must be unchanged.
    EXPECT_EQ(FolderSnapshot::of(folder).changesSince(before), QStringList());
}

// Names the instances after the journal mode.
INSTANTIATE_TEST_SUITE_P(JournalModes, SqliteSourceUntouchedTest, ::testing::Values("DELETE", "WAL"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
