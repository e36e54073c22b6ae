// Record scripts that hand the model Nothing or a wrong object: the record fails with the
// script's error, the run goes on and the rows before and after it are written.

#include "EngineFixture.h"

using namespace enginetest;

namespace {

// Parameterised by one VBScript statement that the record script runs for record 2 only; the
// fixture adds nothing to EngineTest.
class ScriptObjectsRunTest : public EngineTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(ScriptObjectsRunTest, TheRecordFailsAndTheRunGoesOn)
{
    sqliteProject({QStringLiteral("CREATE TABLE Kunden (nr INTEGER PRIMARY KEY, name VARCHAR(40))"),
                   QStringLiteral("INSERT INTO Kunden VALUES (1, 'Anna')"),
                   QStringLiteral("INSERT INTO Kunden VALUES (2, 'Bernd')"),
                   QStringLiteral("INSERT INTO Kunden VALUES (3, 'Clara')")});
    makeJobs();
    job()->ScriptUserDefined = true;
    // %1 takes the statement, and the If line comes before the field assignments, so record 2
    // fails before it sets any destination field.
    job()->Script = QStringLiteral("Function drConvertMain()\r\n"
                                   "\tIf Source.Fields(\"nr\") = 2 Then %1\r\n"
                                   "\tDestination.Fields(\"nr\") = Source.Fields(\"nr\")\r\n"
                                   "\tDestination.Fields(\"name\") = Source.Fields(\"name\")\r\n"
                                   "End Function\r\n")
                        .arg(QLatin1String(GetParam()));
    const RunOutcome r = run();
    // Exactly one error: only record 2 runs the statement, so records 1 and 3 must pass.
    EXPECT_EQ(r.errorCount, 1) << qPrintable(r.log);
    // Rows read as nr|name; Bernd missing shows record 2 wrote nothing, and Clara present shows
    // the run went on after the failure.
    EXPECT_EQ(rows(*m_project.DestDataBase(), QStringLiteral("Kunden")),
              (QStringList{QStringLiteral("1|Anna"), QStringLiteral("3|Clara")}));
    EXPECT_TRUE(r.log.contains(QStringLiteral("Übergabe von Datensatz 2"))) << qPrintable(r.log);
}

// Six statements, one test each; with no name generator, the instances are named by their index, 0
// to 5.
INSTANTIATE_TEST_SUITE_P(Statements, ScriptObjectsRunTest,
                         ::testing::Values("Set Job.Converter.SourceDataBase.Objects = Nothing",
                                           "Set Job.JobSource.Columns = Nothing",
                                           "Set Job.JobDest = Job.Converter.Jobs(1).JobSource",
                                           "Job.Converter.Assign Job.Converter",
                                           "Job.Converter.AssignOnNew Nothing",
                                           "Job.Converter.SelectDatabase Job"));

} // namespace
