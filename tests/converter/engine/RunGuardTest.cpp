// Record scripts that reach for what their own run is using, or for memory without end, and
// a source that lost a column the job reads: each time the process lives on, the failure is
// counted and named in German, and the rows written before it stay.

#include "EngineFixture.h"
#include "support/ScriptedConverterWindows.h"
#include "common/Registry.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"

using namespace enginetest;

namespace {

const QString CrLf = QStringLiteral("\r\n");

enum class Language { VBScript, JScript };

// A conversion of the three columns that runs `extra` on record 2 before its end.
QString conversion(Language language, const QString &extra)
{
    if (language == Language::VBScript) {
        return QStringLiteral("Function drConvertMain()\r\n"
                              "\tDestination.Fields(\"nr\") = Source.Fields(\"nr\")\r\n"
                              "\tDestination.Fields(\"name\") = Source.Fields(\"name\")\r\n"
                              "\tDestination.Fields(\"ort\") = Source.Fields(\"ort\")\r\n"
                              "\tIf Source.Fields(\"nr\") = 2 Then\r\n")
               + extra + QStringLiteral("\r\n\tEnd If\r\nEnd Function\r\n");
    }
    return QStringLiteral("function drConvertMain()\r\n{\r\n"
                          "\tDestination.Fields(\"nr\").Value = Source.Fields(\"nr\").Value;\r\n"
                          "\tDestination.Fields(\"name\").Value = Source.Fields(\"name\").Value;\r\n"
                          "\tDestination.Fields(\"ort\").Value = Source.Fields(\"ort\").Value;\r\n"
                          "\tif (Source.Fields(\"nr\").Value == 2) {\r\n")
           + extra + QStringLiteral("\r\n\t}\r\n}\r\n");
}

class RunGuardTest : public EngineTest
{
protected:
    void SetUp() override
    {
        common::CRegistry::setStorageFolder(m_registry.path());
        sqliteProject({QStringLiteral("CREATE TABLE Kunden (nr INTEGER PRIMARY KEY, name VARCHAR(40), ort VARCHAR(40))"),
                       QStringLiteral("INSERT INTO Kunden VALUES (1, 'Anna', 'Berlin')"),
                       QStringLiteral("INSERT INTO Kunden VALUES (2, 'Bernd', 'Köln')"),
                       QStringLiteral("INSERT INTO Kunden VALUES (3, 'Clara', 'Bonn')"),
                       QStringLiteral("INSERT INTO Kunden VALUES (4, 'Dieter', 'Köln')")});
    }
    void TearDown() override { common::CRegistry::setStorageFolder(QString()); }

    void useLanguage(Language language)
    {
        if (language == Language::VBScript)
            return;
        m_project.ScriptLanguage = sclJavaScript;
        m_project.ScriptOnStart.clear();
        m_project.ScriptOnEnd.clear();
        m_project.CheckMainScriptOnStart();
        m_project.CheckMainScriptOnEnd();
    }

    // One job of the Kunden table whose script runs `extra` on record 2.
    void jobRunning(Language language, const QString &extra)
    {
        useLanguage(language);
        makeJobs();
        job()->ScriptUserDefined = true;
        job()->Script = conversion(language, extra);
    }

    static void setScriptMemoryLimit(int megabytes)
    {
        common::CRegistry().WriteRegistry(common::CRegistry::HKEY_CURRENT_USER,
                                          QStringLiteral("Software\\Tarvel-Software\\drConvert"),
                                          QStringLiteral("ScriptMemoryLimit"), common::CRegistry::REG_SZ,
                                          vb::Variant(QString::number(megabytes)));
    }

    QStringList targetRows() { return rows(*m_project.DestDataBase(), QStringLiteral("Kunden")); }

    QTemporaryDir m_registry;
    const QStringList rowsButTheSecond{QStringLiteral("1|Anna|Berlin"), QStringLiteral("3|Clara|Bonn"),
                                       QStringLiteral("4|Dieter|Köln")};
};

// What the run holds is refused while it runs, and so is a second run or another project:
// record 2 fails with the refusal, the others are written.
struct RefusalCase
{
    const char *name;
    Language language;
    const char *statement;
    const char *refused;
};

class RunRefusalTest : public RunGuardTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(RunRefusalTest, RecordFailsWithTheRefusalAndTheRunGoesOn)
{
    const RefusalCase &c = GetParam();
    jobRunning(c.language, QString::fromUtf8(c.statement)
                               .arg(QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("Projekt.CPF")))));
    const RunOutcome r = run();
    const QString refusal = QStringLiteral("Während die Konvertierung läuft, ist „%1“ nicht möglich.").arg(QLatin1String(c.refused));
    EXPECT_EQ(r.errorCount, 1) << qPrintable(r.log);
    EXPECT_TRUE(r.log.contains(QStringLiteral("Übergabe von Datensatz 2") + CrLf)) << qPrintable(r.log);
    EXPECT_TRUE(r.log.contains(refusal)) << qPrintable(r.log);
    EXPECT_TRUE(r.events.join(CrLf).contains(refusal));
    EXPECT_EQ(targetRows(), rowsButTheSecond);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunRefusalTest,
    ::testing::Values(RefusalCase{"ClearJobs", Language::VBScript, "\t\tJob.Converter.Jobs.Clear", "Jobs.Clear"},
                      RefusalCase{"RemoveJob", Language::VBScript, "\t\tJob.Converter.Jobs.Remove 1", "Jobs.Remove"},
                      RefusalCase{"ClearProject", Language::VBScript, "\t\tJob.Converter.Clear", "Converter.Clear"},
                      RefusalCase{"SecondRun", Language::VBScript, "\t\tJob.Converter.Execute", "Converter.Execute"},
                      RefusalCase{"LoadProject", Language::VBScript, "\t\tJob.Converter.LoadProject \"%1\"",
                                  "Converter.LoadProject"},
                      RefusalCase{"ReplaceSource", Language::VBScript,
                                  "\t\tSet Job.Converter.SourceDataBase = Job.Converter.DestDataBase",
                                  "Converter.SourceDataBase"},
                      RefusalCase{"ClearJobsInJScript", Language::JScript, "\t\tJob.Converter.Jobs.Clear();", "Jobs.Clear"},
                      RefusalCase{"SecondRunInJScript", Language::JScript, "\t\tJob.Converter.Execute();",
                                  "Converter.Execute"}),
    [](const auto &info) { return std::string(info.param.name); });

// A Class_Terminate that runs when the run lets go of its scripts' objects at its end is
// still inside the run: it is refused what the run refuses, and no second run begins.
TEST_F(RunGuardTest, ClassTerminateAtTheRunsEndIsRefusedWhatTheRunRefuses)
{
    struct Case
    {
        const char *call;
        const char *refused;
    };
    const Case cases[] = {{"Conv.Jobs.Clear", "Jobs.Clear"},
                          {"Conv.Jobs.Remove 1", "Jobs.Remove"},
                          {"Conv.Clear", "Converter.Clear"},
                          {"Conv.Execute", "Converter.Execute"}};
    makeJobs();
    ScriptedConverterWindows windows;
    int secondRuns = 0;
    windows.run = [&](CConverter &, const QString &) { ++secondRuns; };
    for (const Case &c : cases) {
        // The job's module keeps an object of the run until the run lets go of it.
        job()->ScriptUserDefined = true;
        job()->Script = QStringLiteral("Class Keeper\r\nPublic Conv\r\nPrivate Sub Class_Terminate\r\n"
                                       "On Error Resume Next\r\n%1\r\nConv.ProjectName = Err.Description\r\n"
                                       "End Sub\r\nEnd Class\r\nDim held\r\n")
                            .arg(QString::fromUtf8(c.call))
                        + conversion(Language::VBScript, QStringLiteral("\t\tSet held = New Keeper\r\n"
                                                                        "\t\tSet held.Conv = Job.Converter"));
        std::unique_ptr<CConverter> project = reloaded();
        const RunOutcome r = runLoaded(*project);
        EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
        EXPECT_EQ(project->ProjectName,
                  QStringLiteral("Während die Konvertierung läuft, ist „%1“ nicht möglich.").arg(QLatin1String(c.refused)))
            << c.call;
        EXPECT_EQ(project->Jobs()->Count(), 1) << c.call;
    }
    EXPECT_EQ(secondRuns, 0);
}

// A script that closes a store or its rows under the run: the job ends with the German
// report of the step that failed, and the rows saved before it stay.
struct ClosingCase
{
    const char *name;
    const char *statement;
    const char *reportNames;
};

class ClosedUnderTheRunTest : public RunGuardTest, public ::testing::WithParamInterface<ClosingCase>
{
};

TEST_P(ClosedUnderTheRunTest, JobEndsWithItsReportAndEarlierRowsStay)
{
    const ClosingCase &c = GetParam();
    jobRunning(Language::VBScript, QString::fromUtf8(c.statement));
    const RunOutcome r = run();
    EXPECT_TRUE(r.log.contains(QString::fromUtf8(c.reportNames))) << qPrintable(r.log);
    EXPECT_GE(r.errorCount, 1) << qPrintable(r.log);
    const QStringList written = targetRows();
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written.first(), QStringLiteral("1|Anna|Berlin"));
    EXPECT_TRUE(r.log.contains(QStringLiteral("Aufruf Benutzerscript Methode : drOnEnd"))) << qPrintable(r.log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedUnderTheRunTest,
    ::testing::Values(
        ClosingCase{"Source", "\t\tSource.Close", "Der Vorgang ist nicht zulässig, solange das Objekt geschlossen ist."},
        ClosingCase{"SourceConnection", "\t\tSourceConnection.Close", "geschlossen"},
        ClosingCase{"SourceStore", "\t\tJob.Converter.SourceDataBase.Active = False", "geschlossen"},
        ClosingCase{"Destination", "\t\tDestination.Close", "Datensatz 2 konnte nicht gesichert werden"},
        ClosingCase{"DestinationConnection", "\t\tDestinationConnection.Close", "geschlossen"},
        ClosingCase{"TargetStore", "\t\tJob.Converter.DestDataBase.Active = False", "geschlossen"}),
    [](const auto &info) { return std::string(info.param.name); });

// Scripts that allocate without end meet the ceiling of the setting: record 2 fails with
// VBScript's "Out of memory" and the next records run again.
struct MemoryCase
{
    const char *name;
    Language language;
    const char *statement;
};

class ScriptMemoryTest : public RunGuardTest, public ::testing::WithParamInterface<MemoryCase>
{
};

TEST_P(ScriptMemoryTest, RecordEndsWithOutOfMemoryAtTheCeiling)
{
    const MemoryCase &c = GetParam();
    setScriptMemoryLimit(64);
    jobRunning(c.language, QString::fromUtf8(c.statement));
    const RunOutcome r = run();
    EXPECT_EQ(r.errorCount, 1) << qPrintable(r.log);
    EXPECT_TRUE(r.log.contains(QStringLiteral(" Fehler Nr.:7 \r\n"))) << qPrintable(r.log);
    EXPECT_TRUE(r.log.contains(QStringLiteral("Beschreibung: Out of memory"))) << qPrintable(r.log);
    EXPECT_EQ(targetRows(), rowsButTheSecond);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptMemoryTest,
    ::testing::Values(
        MemoryCase{"GrowingArrayInVBScript", Language::VBScript,
                   "\t\tDim a()\r\n\t\tReDim a(0)\r\n\t\tDo\r\n\t\t\tReDim Preserve a(UBound(a) + 1)\r\n"
                   "\t\t\ta(UBound(a)) = String(1000, \"x\") & UBound(a)\r\n\t\tLoop"},
        MemoryCase{"DoubledStringInVBScript", Language::VBScript, "\t\tDim s\r\n\t\ts = \"x\"\r\n\t\tDo\r\n\t\t\ts = s & s\r\n\t\tLoop"},
        MemoryCase{"GrowingArrayInJScript", Language::JScript,
                   "\t\tvar a = [];\r\n\t\twhile (true) a.push(\"Zeile \" + a.length);"},
        MemoryCase{"DoubledStringInJScript", Language::JScript,
                   "\t\tvar s = \"x\";\r\n\t\twhile (true) { s = s + s; s.charAt(1); }"}),
    [](const auto &info) { return std::string(info.param.name); });

// A record script that builds deeply nested code and runs it: records 2 to 4 each fail with
// the error of their text, named in the run log, soon; the run goes on and record 1 arrives.
TEST_F(RunGuardTest, DeeplyNestedCodeFailsItsRecordAndTheRunGoesOn)
{
    makeJobs();
    job()->ScriptUserDefined = true;
    job()->Script = QStringLiteral(
        "Function drConvertMain()\r\n"
        "\tDestination.Fields(\"nr\") = Source.Fields(\"nr\")\r\n"
        "\tDestination.Fields(\"name\") = Source.Fields(\"name\")\r\n"
        "\tDestination.Fields(\"ort\") = Source.Fields(\"ort\")\r\n"
        "\tIf Source.Fields(\"nr\") = 2 Then\r\n"
        "\t\tDim code, i, tail\r\n"
        "\t\tFor i = 1 To 100000 : code = code & \"If True Then\" & vbCrLf : tail = tail & \"End If\" & vbCrLf : Next\r\n"
        "\t\tExecute code & \"x = 1\" & vbCrLf & tail\r\n"
        "\tEnd If\r\n"
        "\tIf Source.Fields(\"nr\") = 3 Then\r\n"
        "\t\tDestination.Fields(\"ort\") = Eval(String(200000, \"(\") & \"1\" & String(200000, \")\"))\r\n"
        "\tEnd If\r\n"
        "\tIf Source.Fields(\"nr\") = 4 Then\r\n"
        "\t\tExecute String(100000, \"-\") & \"1\"\r\n"
        "\tEnd If\r\n"
        "End Function\r\n");
    const RunOutcome r = run();
    EXPECT_EQ(r.errorCount, 3) << qPrintable(r.log);
    // Each record's part of the log, from its hand-over to the next one's.
    const auto recordPart = [&](int record) {
        const QString start = QStringLiteral("Übergabe von Datensatz %1").arg(record) + CrLf;
        const qsizetype from = r.log.indexOf(start);
        const qsizetype to = r.log.indexOf(QStringLiteral("Übergabe von Datensatz %1").arg(record + 1));
        return from < 0 ? QString() : r.log.mid(from, to < 0 ? -1 : to - from);
    };
    const struct { int record; const char *number; } failures[] = {{2, "28"}, {3, "28"}, {4, "1024"}};
    for (const auto &f : failures) {
        const QString part = recordPart(f.record);
        EXPECT_TRUE(part.contains(QStringLiteral(" Fehler Nr.:%1 \r\n").arg(QLatin1String(f.number)))) << qPrintable(r.log);
        EXPECT_TRUE(part.contains(QStringLiteral("Job.CancelOnError = Falsch; Konvertierung wird fortgesetzt.")))
            << qPrintable(part);
    }
    EXPECT_FALSE(recordPart(1).contains(QStringLiteral("Fehler Nr.:"))) << qPrintable(r.log);
    EXPECT_TRUE(r.log.contains(QStringLiteral("Es wurden 4 Datensätze konvertiert."))) << qPrintable(r.log);
    EXPECT_EQ(targetRows(), QStringList{QStringLiteral("1|Anna|Berlin")});
}

} // namespace

// A text table that lost a column since its job was made: the failure names the column.
class ChangedTextSourceTest : public EngineTest
{
};

TEST_F(ChangedTextSourceTest, MissingColumnIsNamedAndCounted)
{
    CDatabase &source = *m_project.SourceDataBase();
    source.setDatabaseType(dbtText);
    source.DatabaseFileName = m_dir.filePath(QStringLiteral("Texte"));
    QDir().mkpath(source.DatabaseFileName);
    const QString file = QDir(source.DatabaseFileName).filePath(QStringLiteral("Kunden.csv"));
    auto writeFile = [&](const QByteArray &text) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
    };
    writeFile("nr;name;ort\r\n1;Anna;Berlin\r\n2;Bernd;Köln\r\n");
    m_project.DestDataBase()->setDatabaseDirection(dbdTarget);
    ASSERT_EQ(configure(*m_project.DestDataBase(), Kind::Access, m_dir, QStringLiteral("ziel.mdb")), QString());
    makeJobs();
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    writeFile("nr;name\r\n1;Anna\r\n2;Bernd\r\n");

    const RunOutcome r = run();
    EXPECT_GE(r.errorCount, 1) << qPrintable(r.log);
    EXPECT_TRUE(r.result.contains(QStringLiteral("„ort“"))) << qPrintable(r.result);
    EXPECT_FALSE(r.log.contains(QStringLiteral("Object variable not set"))) << qPrintable(r.log);
}
