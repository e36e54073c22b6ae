// The texts a run writes into its run log, its result and its event log on the ways a
// run goes wrong or does little: the read/written difference, the script debug block, the
// dump of a failed record with its cut rules, scripts that do not compile, are missing or
// fail at the end, and projects that have no job to run.

#include <functional>

#include "EngineFixture.h"
#include "converter/ContactFolders.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CScriptModule.h"
#include "converter/model/CScriptModules.h"

using namespace enginetest;

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Tab = QStringLiteral("\t");
// A field name too long for the dump's 40 characters of name.
const QString LongName = QStringLiteral("bemerkung_des_sachbearbeiters_zum_kundenkonto");
const QString LongValue = QStringLiteral("Rückruf erbeten, Lieferung nur vormittags");   // 41 characters

class RunLogTextTest;

struct TextCase
{
    const char *name;
    std::function<void(RunLogTextTest &)> setUp;
    // Changes to the project as loaded for the run, after the model has checked its scripts.
    std::function<void(CConverter &)> beforeRun;
    bool notice;                  // the event log holds entries: the run tells the user
    QStringList logHas;           // texts of the run log, exact with their blanks and line ends
    QStringList logLacks;
    QString resultHas;            // "" for an empty result
    QStringList eventsHave;
};

void PrintTo(const TextCase &c, std::ostream *out)
{
    *out << c.name;
}

class RunLogTextTest : public EngineTest, public ::testing::WithParamInterface<TextCase>
{
public:
    using EngineTest::convertIn;
    using EngineTest::job;
    using EngineTest::m_project;
    using EngineTest::makeJobs;

    void SetUp() override
    {
        sqliteProject({QStringLiteral("CREATE TABLE Kunden (nr INTEGER PRIMARY KEY, name VARCHAR(40), ort VARCHAR(60), ")
                           + LongName + QStringLiteral(" VARCHAR(60))"),
                       QStringLiteral("INSERT INTO Kunden VALUES (1, 'Anna', 'Berlin', 'kurz')"),
                       QStringLiteral("INSERT INTO Kunden VALUES (2, 'Bernd', '") + LongValue + QStringLiteral("', NULL)"),
                       QStringLiteral("INSERT INTO Kunden VALUES (3, 'Clara', 'Bonn', 'kurz')"),
                       QStringLiteral("INSERT INTO Kunden VALUES (4, 'Dieter', 'Köln', 'kurz')")});
    }
    void TearDown() override { common::CRegistry::setStorageFolder(QString()); }

    // One job per source table; its script fails on record 2 unless told otherwise.
    void jobsFailingOnRecordTwo(bool cancelOnError = false)
    {
        makeJobs();
        job()->CancelOnError = cancelOnError;
        job()->ScriptUserDefined = true;
        job()->Script = QStringLiteral("Function drConvertMain()\r\n"
                                       "\tDestination.Fields(\"nr\") = Source.Fields(\"nr\")\r\n"
                                       "\tIf Source.Fields(\"nr\") = 2 Then Err.Raise 5, \"Test\", \"Fehler in Satz 2\"\r\n"
                                       "End Function\r\n");
    }

    // The target table exists with a column the source lacks; the source's long-named
    // column has no target.
    void targetWithOtherColumns()
    {
        execAll(*m_project.DestDataBase(),
                {QStringLiteral("CREATE TABLE Kunden (nr INTEGER PRIMARY KEY, name VARCHAR(40), ort VARCHAR(60), zusatz VARCHAR(10))")});
        jobsFailingOnRecordTwo();
        CJobItemColumns *columns = job()->JobDest()->Columns();
        for (int i = 1; i <= columns->Count(); ++i) {
            if (columns->Item(vb::Variant(i))->SourceColumn == LongName)
                columns->Item(vb::Variant(i))->TargetColumn.clear();
        }
    }

    // A contact folder as the target.
    void contactTarget()
    {
        contacttest::useContactsRoot(m_dir.filePath(QStringLiteral("registry")), m_dir.filePath(QStringLiteral("contacts")));
        m_project.DestDataBase()->setDatabaseType(dbtOutlook);
        execAll(*m_project.SourceDataBase(), {QStringLiteral("CREATE TABLE Kontakte (FileAs VARCHAR(40), LastName VARCHAR(40))"),
                                              QStringLiteral("INSERT INTO Kontakte VALUES ('Kunde 1', 'Müller')")});
        makeJobs(QStringLiteral("Kontakte"));
        job()->ScriptUserDefined = true;
        job()->Script = QStringLiteral("Function drConvertMain()\r\n\tErr.Raise 5, \"Test\", \"Kein Kontakt\"\r\nEnd Function\r\n");
    }
};

// A JScript value nested so deep that the engine compiles it as written, but not with the
// probes of Cancel in it.
QString deepArrows()
{
    return QStringLiteral("x => ").repeated(1000) + QLatin1Char('7');
}

const QString Stars = QString(100, u'*');
const QString Dashes = QString(100, u'-');

std::vector<TextCase> cases()
{
    return {
        {"ReadWrittenDifference",
         [](RunLogTextTest &t) {
             t.jobsFailingOnRecordTwo();
             t.job()->JobDest()->DeleteBeforeInsert = true;
         },
         {}, true,
         {QStringLiteral("Anzahl Datensätze gelesen -> 4 / geschrieben -> 3  / Differenz = 1\r\n"
                         "Warnung: Anzahl gelesener und geschriebener Datensätze stimmen nicht überein.\r\n")},
         // A warning is no failure: no script debug block.
         {QStringLiteral("Scriptmodul Debuginformation:")},
         QString(),
         {QStringLiteral("Anzahl Datensätze gelesen -> 4 / geschrieben -> 3  / Differenz = 1"),
          QStringLiteral("Warnung: Anzahl gelesener und geschriebener Datensätze stimmen nicht überein.")}},
        {"ScriptDebugBlockAfterAFailedJob",
         [](RunLogTextTest &t) { t.jobsFailingOnRecordTwo(true); },
         {}, true,
         {CrLf + Dashes + CrLf + QStringLiteral("Scriptmodul Debuginformation:\r\nAnzahl Module :"),
          QStringLiteral("\r\nModule :vkModuleConvertMain\r\n"),
          QStringLiteral("\r\nProcedure :SetIdentKey/1\r\n"),
          QStringLiteral("\r\nProcedure :SetRecordCount/1\r\n"),
          QStringLiteral("\r\nProcedure :drOnStart/0\r\n")},
         {QStringLiteral("Differenz")},
         QStringLiteral("Fehler in Satz 2"),
         {QStringLiteral("Konvertierung der Tabelle Kunden\r\nÜbergabe von Datensatz 2\r\n")}},
        {"DumpCutsValuesAndNamesAndNotesMissingFields",
         [](RunLogTextTest &t) { t.targetWithOtherColumns(); },
         {}, true,
         {// 30 characters and " ...".
          Tab + QStringLiteral(" Name : ort") + QString(40 - 3 - 11, u' ') + Tab + QStringLiteral(" Wert : ")
              + LongValue.left(30) + QStringLiteral(" ...\r\n"),
          // A name longer than its room gives no name part; Null is shown as such; a field the
          // other side lacks is noted on a line of its own.
          CrLf + Tab + QStringLiteral(" Wert : <NULL>\r\n") + Tab
              + QStringLiteral(" (Dieses Feld konnte in der Zieltabelle nicht gefunden werden.)\r\n"),
          QStringLiteral(" Name : zusatz") + QString(40 - 6 - 14, u' ') + Tab + QStringLiteral(" Wert : <NULL>\r\n") + Tab
              + QStringLiteral(" (Dieses Feld konnte in der Quelltabelle nicht gefunden werden.)\r\n"),
          // The column without a target is left out of the assignments.
          Tab + QStringLiteral(" Ziel.ort") + QString(50 - 3 - 9, u' ') + QStringLiteral(" = ") + QStringLiteral(" Quelle.ort")
              + QString(50 - 3 - 11, u' ') + CrLf + CrLf},
         {QStringLiteral("Ziel.") + LongName, QStringLiteral("Rückruf erbeten, Lieferung nur vormittags")},
         QString(),
         {}},
        {"ContactTargetQueryIsNamedOutlook",
         [](RunLogTextTest &t) { t.contactTarget(); },
         {}, true,
         {QStringLiteral("Zielabfrage:\r\n<OUTLOOK>\r\n\r\n"), QStringLiteral("Quellabfrage:\r\n SELECT")},
         {},
         QString(),
         {}},
        {"ModuleThatDoesNotCompile",
         [](RunLogTextTest &t) {
             t.makeJobs();
             CScriptModule *module = t.m_project.ScriptModules()->Add();
             module->Name = QStringLiteral("Hilfen");
             module->ScriptText = QStringLiteral("Function Hilfe()\r\n  Dim x\r\n  x = (1 +\r\nEnd Function\r\n");
         },
         {}, true,
         {QStringLiteral("Benutzerscripte übergeben : Hilfen\r\nFehler in VBScript: "),
          QStringLiteral(" Objekt.:Benutzerscripte übergeben : Hilfen \r\n"), QStringLiteral(" Zeile:3 \r\n")},
         {},
         QString(),
         {}},
        // JScript the engine cannot prepare for Cancel and the time limit (nested deeper than
        // it compiles with the probes in) runs, and the log names the script and its line.
        {"JScriptModuleThatCannotBeWatched",
         [](RunLogTextTest &t) {
             t.makeJobs();
             t.convertIn(sclJavaScript, QString());
             CScriptModule *module = t.m_project.ScriptModules()->Add();
             module->Name = QStringLiteral("Tief");
             module->ScriptText = QStringLiteral("// Hilfen\r\nvar tief = ") + deepArrows() + QStringLiteral(";\r\n");
         },
         {}, true,
         {QStringLiteral("Benutzerscripte übergeben : Tief\r\nWarnung: Script „Tief“, Zeile 2: Das Script kann nicht "
                         "vollständig überwacht werden; Abbrechen und Zeitlimit erreichen es womöglich nicht.\r\n")},
         {QStringLiteral("Script „vkModuleConvertMain“"), QStringLiteral("Fehler")},
         QString(),
         {}},
        {"JScriptJobThatCannotBeWatched",
         [](RunLogTextTest &t) {
             t.makeJobs();
             t.convertIn(sclJavaScript, QStringLiteral("\tvar tief = ") + deepArrows() + QStringLiteral(";\r\n"));
         },
         {}, true,
         {QStringLiteral("Warnung: Script „vkModuleConvertMain“, Zeile ")},
         {QStringLiteral("Script „OnStart“"), QStringLiteral("Fehler")},
         QString(),
         {}},
        {"MissingStartFunction", [](RunLogTextTest &t) { t.makeJobs(); },
         [](CConverter &project) { project.ScriptOnStart = QStringLiteral("Function Vorbereiten()\r\nEnd Function\r\n"); },
         false,
         {QStringLiteral("Aufruf Benutzerscript Methode : drOnStart\r\nFehler in VBScript: "),
          QStringLiteral(" Objekt.:Aufruf Benutzerscript Methode : drOnStart \r\n"),
          QStringLiteral("Aufruf Benutzerscript Methode : drOnEnd\r\n\r\n") + Stars},
         {QStringLiteral("Bearbeite ")},
         QStringLiteral("Objekt.:Aufruf Benutzerscript Methode : drOnStart"),
         {}},
        {"ErrorInTheEndFunction", [](RunLogTextTest &t) { t.makeJobs(); },
         [](CConverter &project) {
             project.ScriptOnEnd = QStringLiteral("Function drOnEnd()\r\n  Err.Raise 1000, \"Ende\", \"Datei 'Abschluss' fehlt\"\r\nEnd Function\r\n");
         },
         true,
         {QStringLiteral("Bearbeite Konvertierung der Tabelle Kunden\r\n"),
          QStringLiteral("Aufruf Benutzerscript Methode : drOnEnd\r\nFehler in VBScript: "),
          QStringLiteral(" Beschreibung: Datei ´Abschluss´ fehlt \r\n"), QStringLiteral("End ->hh:mm:ss\r\n")},
         {},
         QStringLiteral("Objekt.:Aufruf Benutzerscript Methode : drOnEnd"),
         {}},
        {"ProjectWithoutJobs", [](RunLogTextTest &) {}, {}, false,
         {QStringLiteral("Import ->0 Objekte\r\n"), QStringLiteral("Aufruf Benutzerscript Methode : drOnStart\r\n"
                                                                   "Aufruf Benutzerscript Methode : drOnEnd\r\n")},
         {QStringLiteral("Bearbeite "), QStringLiteral("Fehler")},
         QString(),
         {}},
        {"EveryJobDisabled",
         [](RunLogTextTest &t) {
             t.makeJobs();
             t.job()->Enabled = false;
         },
         {}, false,
         {QStringLiteral("Import ->1 Objekte\r\n"), QStringLiteral("Aufruf Benutzerscript Methode : drOnStart\r\n"
                                                                   "Aufruf Benutzerscript Methode : drOnEnd\r\n")},
         {QStringLiteral("Bearbeite "), QStringLiteral("Fehler")},
         QString(),
         {}},
    };
}

TEST_P(RunLogTextTest, TextsOfTheRun)
{
    const TextCase &c = GetParam();
    c.setUp(*this);
    std::unique_ptr<CConverter> project = reloaded();
    if (c.beforeRun)
        c.beforeRun(*project);
    const RunOutcome r = runLoaded(*project, c.notice);
    for (const QString &text : c.logHas)
        EXPECT_TRUE(r.log.contains(text)) << "missing: " << qPrintable(text) << "\nin:\n" << qPrintable(r.log);
    for (const QString &text : c.logLacks)
        EXPECT_FALSE(r.log.contains(text)) << "unexpected: " << qPrintable(text);
    if (c.resultHas.isEmpty()) {
        EXPECT_EQ(r.result, QString());
    } else {
        EXPECT_TRUE(r.result.contains(c.resultHas)) << qPrintable(r.result);
    }
    const QString events = r.events.join(u'\n');
    for (const QString &text : c.eventsHave)
        EXPECT_TRUE(events.contains(text)) << "missing event: " << qPrintable(text) << "\nin:\n" << qPrintable(events);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunLogTextTest, ::testing::ValuesIn(cases()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
