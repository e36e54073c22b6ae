// Projects between the kinds of stores, on the servers of the test script: a first run
// makes the target table and adds every row, a second one updates by key, with one record
// whose script fails and which must not reach the target on any path, and a third one
// inserts rows the target holds already beside a new one.

#include <QThread>

#include "EngineFixture.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "support/Psql.h"

using namespace enginetest;

namespace {

const QString SourceTable = QStringLiteral("Engine Kunden");
const QString TargetTable = QStringLiteral("Engine_Kunden");

struct StorePair
{
    const char *name;
    Kind source;
    Kind target;
};

class ServerRunTest : public EngineTest, public ::testing::WithParamInterface<StorePair>
{
protected:
    void TearDown() override
    {
        if (m_configured) {
            tryExecAll(*m_project.SourceDataBase(), {QStringLiteral("DROP TABLE ") + quoted(*m_project.SourceDataBase(), SourceTable)});
            tryExecAll(*m_project.DestDataBase(), {QStringLiteral("DROP TABLE ") + quoted(*m_project.DestDataBase(), TargetTable)});
        }
    }

    QTemporaryDir m_targetDir;
    bool m_configured = false;
};

TEST_P(ServerRunTest, InsertThenUpdateWithAFailedRecord)
{
    const StorePair &pair = GetParam();
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    target.setDatabaseDirection(dbdTarget);
    for (const QString &reason : {configure(source, pair.source, m_dir, QStringLiteral("quelle.mdb")),
                                  configure(target, pair.target, m_targetDir, QStringLiteral("ziel.mdb"))}) {
        if (!reason.isEmpty())
            DRC_SKIP_WITHOUT_SERVER(reason);
    }
    m_configured = true;
    TearDown();
    const QString table = quoted(source, SourceTable);
    execAll(source, {QStringLiteral("CREATE TABLE ") + table
                         + QStringLiteral(" (nr INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40), ort VARCHAR(40))"),
                     QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (1, 'Anna', 'Berlin')"),
                     QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (2, 'Bernd', 'Köln')"),
                     QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (3, 'Clara', 'Bonn')")});
    makeJobs(SourceTable);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    CJob *ours = job();
    ASSERT_EQ(ours->JobDest()->ItemObjectName(), TargetTable);

    RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0);
    EXPECT_EQ(rows(target, TargetTable),
              (QStringList{QStringLiteral("1|Anna|Berlin"), QStringLiteral("2|Bernd|Köln"), QStringLiteral("3|Clara|Bonn")}));

    execAll(source, {QStringLiteral("UPDATE ") + table + QStringLiteral(" SET name = 'Berta'"),
                     QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (4, 'Dieter', 'Köln')")});
    ours->DestinationUpdate = true;
    // Named as the store names it: Firebird keeps unquoted names in capitals.
    ours->JobSource()->KeyField = ours->JobSource()->Columns()->Item(vb::Variant(1))->Name;
    ours->JobDest()->KeyField = ours->JobDest()->Columns()->Item(vb::Variant(1))->TargetColumn;
    ours->ScriptUserDefined = true;
    ours->Script = QStringLiteral("Function drConvertMain()\r\n"
                                   "\tDestination.Fields(\"nr\") = Source.Fields(\"nr\")\r\n"
                                   "\tDestination.Fields(\"name\") = Source.Fields(\"name\")\r\n"
                                   "\tDestination.Fields(\"ort\") = Source.Fields(\"ort\")\r\n"
                                   "\tIf CLng(Source.Fields(\"nr\")) = 3 Then Err.Raise 5\r\n"
                                   "End Function\r\n");
    r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 1);
    EXPECT_EQ(rows(target, TargetTable), (QStringList{QStringLiteral("1|Berta|Berlin"), QStringLiteral("2|Berta|Köln"),
                                                      QStringLiteral("3|Clara|Bonn"), QStringLiteral("4|Dieter|Köln")}));

    // Inserting rows the target holds already: each fails alone, whenever the store tells,
    // and costs neither the row after it nor the new row at the end.
    execAll(source, {QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (5, 'Emil', 'Bonn')")});
    execAll(target, {QStringLiteral("CREATE UNIQUE INDEX engine_kunden_nr ON ") + quoted(target, TargetTable)
                     + QStringLiteral(" (nr)")});
    ours->DestinationUpdate = false;
    r = run();
    EXPECT_EQ(r.errorCount, 4) << qPrintable(r.log);
    EXPECT_EQ(rows(target, TargetTable), (QStringList{QStringLiteral("1|Berta|Berlin"), QStringLiteral("2|Berta|Köln"),
                                                      QStringLiteral("3|Clara|Bonn"), QStringLiteral("4|Dieter|Köln"),
                                                      QStringLiteral("5|Emil|Bonn")}));
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerRunTest,
                         ::testing::Values(StorePair{"SqliteToMySql", Kind::Access, Kind::MySql},
                                           StorePair{"SqliteToPostgres", Kind::Access, Kind::PostgresDsn},
                                           StorePair{"PostgresToSqlite", Kind::PostgresDsn, Kind::Access},
                                           StorePair{"FirebirdToFirebird", Kind::Interbase, Kind::Interbase}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// The part of the run log that reports the failed record whose step text is given.
QString failureReport(const QString &log, const QString &step)
{
    const qsizetype start = log.indexOf(step);
    if (start < 0)
        return QString();
    const qsizetype end = log.indexOf(QStringLiteral("Job.CancelOnError"), start);
    return log.mid(start, end < 0 ? -1 : end - start);
}

class MySqlStatementReportTest : public EngineTest
{
protected:
    void TearDown() override
    {
        if (m_configured)
            tryExecAll(*m_project.DestDataBase(), {QStringLiteral("DROP TABLE IF EXISTS `Engine_Berichte`")});
    }

    bool m_configured = false;
};

// A failed record's report on a MySQL target names the statement that record ran, with the
// values its script made, or none when it ran none, whatever an earlier record ran; also when
// the row failed only after it had waited in the write group for others.
TEST_F(MySqlStatementReportTest, TheUpdateSqlLineBelongsToTheFailedRecord)
{
    CDatabase &target = *m_project.DestDataBase();
    target.setDatabaseDirection(dbdTarget);
    ASSERT_EQ(configure(*m_project.SourceDataBase(), Kind::Access, m_dir, QStringLiteral("quelle.mdb")), QString());
    QTemporaryDir targetDir;
    const QString reason = configure(target, Kind::MySql, targetDir, QStringLiteral("ziel.mdb"));
    if (!reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    m_configured = true;
    TearDown();
    execAll(*m_project.SourceDataBase(),
            {QStringLiteral("CREATE TABLE Engine_Berichte (nr INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40))"),
             QStringLiteral("INSERT INTO Engine_Berichte VALUES (1, 'Anna'), (2, 'Bernd'), (3, 'Clara'), (4, 'Dieter')")});
    // Record 3 meets a row of its key in the target.
    execAll(target, {QStringLiteral("CREATE TABLE `Engine_Berichte` (nr INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40))"),
                     QStringLiteral("INSERT INTO `Engine_Berichte` VALUES (3, 'schon da')")});
    makeJobs();
    CJob *ours = job();
    ours->ScriptUserDefined = true;
    ours->Script = QStringLiteral("Function drConvertMain()\r\n"
                                   "\tDestination.Fields(\"nr\") = Source.Fields(\"nr\")\r\n"
                                   "\tDestination.Fields(\"name\") = UCase(Source.Fields(\"name\"))\r\n"
                                   "\tIf CLng(Source.Fields(\"nr\")) = 2 Then Err.Raise 5\r\n"
                                   "End Function\r\n");

    const RunOutcome r = run();
    EXPECT_EQ(r.errorCount, 2) << qPrintable(r.log);
    EXPECT_EQ(rows(target, QStringLiteral("Engine_Berichte")),
              (QStringList{QStringLiteral("1|ANNA"), QStringLiteral("3|schon da"), QStringLiteral("4|DIETER")}));

    const QString scriptFailure = failureReport(r.log, QStringLiteral("Übergabe von Datensatz 2"));
    ASSERT_FALSE(scriptFailure.isEmpty()) << qPrintable(r.log);
    EXPECT_FALSE(scriptFailure.contains(QStringLiteral("UpdateSQL:"))) << qPrintable(scriptFailure);

    const QString rowFailure = failureReport(r.log, QStringLiteral("Datensatz 3 sichern"));
    ASSERT_FALSE(rowFailure.isEmpty()) << qPrintable(r.log);
    EXPECT_TRUE(rowFailure.contains(QStringLiteral("UpdateSQL:"))) << qPrintable(rowFailure);
    EXPECT_TRUE(rowFailure.contains(QStringLiteral("'CLARA'"))) << qPrintable(rowFailure);
    EXPECT_FALSE(rowFailure.contains(QStringLiteral("'ANNA'"))) << qPrintable(rowFailure);
}

} // namespace

namespace {

// Another program makes the target table while the run is between looking for it and making
// it: a transaction of psql's holds the new table until the run's CREATE TABLE waits for it.
class TableMadeMeanwhileTest : public EngineTest
{
protected:
    void TearDown() override
    {
        if (m_psql.state() != QProcess::NotRunning) {
            m_psql.kill();
            m_psql.waitForFinished(5000);
        }
        if (m_configured)
            tryExecAll(*m_project.DestDataBase(), {QStringLiteral("DROP TABLE \"Engine_Neu\"")});
    }

    // Starts psql, which makes the table in a transaction and commits once a CREATE TABLE of
    // it waits (or after half a minute); returns when the table is made and not committed.
    void startMakingTable(const QString &psql)
    {
        support::startPsql(m_psql, psql, {});
        ASSERT_TRUE(m_psql.waitForStarted(10000)) << qPrintable(psql);
        m_psql.write("BEGIN;\n"
                     "CREATE TABLE \"Engine_Neu\" (nr INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40));\n"
                     "DO $$ /* Engine_Neu */ BEGIN FOR i IN 1..600 LOOP EXIT WHEN EXISTS (SELECT 1 FROM pg_stat_activity "
                     "WHERE wait_event_type = 'Lock' AND query LIKE '%CREATE TABLE \"Engine_Neu\"%'); "
                     "PERFORM pg_sleep(0.05); PERFORM pg_stat_clear_snapshot(); END LOOP; END $$;\n"
                     "COMMIT;\n");
        m_psql.waitForBytesWritten(10000);
        m_psql.closeWriteChannel();
        CDatabase &target = *m_project.DestDataBase();
        for (int i = 0; i < 400; ++i) {
            const bool waiting = whileOpen(target, [&] {
                std::unique_ptr<ado::Recordset> found(target.Connection()->Execute(
                    QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE query LIKE 'DO $$ /* Engine_Neu */%'")));
                return vb::CLng(found->value(0)) > 0;
            });
            if (waiting)
                return;
            ASSERT_NE(m_psql.state(), QProcess::NotRunning) << m_psql.readAllStandardError().constData();
            QThread::msleep(50);
        }
        FAIL() << "psql did not make the table";
    }

    QProcess m_psql;
    bool m_configured = false;
};

// The run finds no table, and its CREATE TABLE then fails because the table is there by now:
// the job writes into that table, as into any table it finds.
TEST_F(TableMadeMeanwhileTest, TheJobWritesIntoIt)
{
    CDatabase &target = *m_project.DestDataBase();
    target.setDatabaseDirection(dbdTarget);
    ASSERT_EQ(configure(*m_project.SourceDataBase(), Kind::Access, m_dir, QStringLiteral("quelle.mdb")), QString());
    QTemporaryDir targetDir;
    const QString reason = configure(target, Kind::PostgresDsn, targetDir, QStringLiteral("ziel.mdb"));
    if (!reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    const QString psql = support::psqlProgram();
    if (psql.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(QStringLiteral("psql is not installed"));
    m_configured = true;
    TearDown();
    execAll(*m_project.SourceDataBase(),
            {QStringLiteral("CREATE TABLE Engine_Neu (nr INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40))"),
             QStringLiteral("INSERT INTO Engine_Neu VALUES (1, 'Anna'), (2, 'Bernd'), (3, 'Clara')")});
    makeJobs(QStringLiteral("Engine_Neu"));
    ASSERT_EQ(m_project.Jobs()->Count(), 1);

    startMakingTable(psql);
    if (HasFatalFailure())
        return;
    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    EXPECT_TRUE(r.log.contains(QStringLiteral("Die Tabelle „Engine_Neu“ wurde inzwischen von anderer Seite angelegt")))
        << qPrintable(r.log);
    ASSERT_TRUE(m_psql.state() == QProcess::NotRunning || m_psql.waitForFinished(30000));
    EXPECT_EQ(m_psql.exitCode(), 0) << m_psql.readAllStandardError().constData();
    EXPECT_EQ(rows(target, QStringLiteral("Engine_Neu")),
              (QStringList{QStringLiteral("1|Anna"), QStringLiteral("2|Bernd"), QStringLiteral("3|Clara")}));
}

} // namespace

namespace {

const QString NamesTable = QStringLiteral("Mime Namen");
const QString NamesTarget = QStringLiteral("Mime_Namen");

struct NamesCase
{
    const char *name;
    Kind source;
    int language;
    bool mappedBefore; // the job's mapping as a project file from before keeps it
};

// Source columns whose names the target takes only renamed ("typ", one with a blank and a
// dot), read from each kind of source by a generated conversion in each language: every
// value arrives. A job mapped before keeps the renamed names on its source side too, as its
// project file holds them; its script made anew still reads what the source delivers.
class SourceNamesRunTest : public EngineTest, public ::testing::WithParamInterface<NamesCase>
{
protected:
    void TearDown() override
    {
        if (m_configured)
            tryExecAll(*m_project.SourceDataBase(), {QStringLiteral("DROP TABLE ") + quoted(*m_project.SourceDataBase(), NamesTable)});
    }

    // The mapping as jobs were made before: the source side named as the target side.
    void mapAsBefore(CJob &made)
    {
        CJobItemColumns *sourceColumns = made.JobSource()->Columns();
        CJobItemColumns *targetColumns = made.JobDest()->Columns();
        for (int i = 1; i <= sourceColumns->Count(); ++i) {
            CJobItemColumn *from = sourceColumns->Item(vb::Variant(i));
            const QString renamed = targetColumns->Item(vb::Variant(i))->TargetColumn;
            from->TargetColumn = renamed;
            from->DisplayName = renamed;
            targetColumns->Item(vb::Variant(i))->SourceColumn = renamed;
        }
    }

    QTemporaryDir m_targetDir;
    bool m_configured = false;
};

TEST_P(SourceNamesRunTest, EverySourceFieldIsReadAndArrives)
{
    const NamesCase &c = GetParam();
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    target.setDatabaseDirection(dbdTarget);
    const QString reason = configure(source, c.source, m_dir, QStringLiteral("quelle.mdb"));
    if (!reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    ASSERT_EQ(configure(target, Kind::Access, m_targetDir, QStringLiteral("ziel.mdb")), QString());
    m_configured = true;
    TearDown();
    const QString table = quoted(source, NamesTable);
    const QString numberColumn = quoted(source, QStringLiteral("Kunden Nr."));
    execAll(source, {QStringLiteral("CREATE TABLE %1 (typ VARCHAR(60) NOT NULL PRIMARY KEY, %2 VARCHAR(20), endungen VARCHAR(40))")
                         .arg(table, numberColumn),
                     QStringLiteral("INSERT INTO %1 VALUES ('application/pdf', 'K 1.', 'pdf')").arg(table),
                     QStringLiteral("INSERT INTO %1 VALUES ('text/plain', NULL, 'txt text')").arg(table)});
    makeJobs(NamesTable);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    CJob *ours = job();
    EXPECT_EQ(ours->JobDest()->Columns()->Item(vb::Variant(1))->TargetColumn, QStringLiteral("TYP_Field"));
    if (c.mappedBefore)
        mapAsBefore(*ours);
    convertIn(c.language, QString());

    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    EXPECT_EQ(rows(target, NamesTarget),
              (QStringList{QStringLiteral("application/pdf|K 1.|pdf"), QStringLiteral("text/plain|-|txt text")}));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SourceNamesRunTest,
    ::testing::Values(NamesCase{"Sqlite_VBScript", Kind::Access, sclVBScript, false},
                      NamesCase{"Sqlite_JScript_MappedBefore", Kind::Access, sclJavaScript, true},
                      NamesCase{"MariaDbMySqlPage_VBScript", Kind::MySql, sclVBScript, false},
                      NamesCase{"MariaDbMySqlPage_JScript_MappedBefore", Kind::MySql, sclJavaScript, true},
                      NamesCase{"MariaDbOdbc_JScript", Kind::MariaDbDsn, sclJavaScript, false},
                      NamesCase{"PostgresOdbc_VBScript", Kind::PostgresDsn, sclVBScript, false},
                      NamesCase{"PostgresOdbc_VBScript_MappedBefore", Kind::PostgresDsn, sclVBScript, true},
                      NamesCase{"Firebird_JScript", Kind::Interbase, sclJavaScript, false}),
    [](const auto &info) { return std::string(info.param.name); });

// The target table: made by the first run (without key), or beforehand with a column of
// single precision, without or with a primary key.
enum class Made { ByRun, WithoutKey, WithKey };

struct UpdateTarget
{
    const char *name;
    Kind kind;
    Made table;
};

const QString StatesTable = QStringLiteral("Update_Staaten");

class UpdateByKeyTest : public SqliteToTargetTest, public ::testing::WithParamInterface<UpdateTarget>
{
protected:
    // The rows of the table ordered by "zahl", the key between brackets and the double with
    // all its digits, so that a blank or a last bit that went missing shows; the number of
    // single precision with five, as MariaDB hands out six.
    static QStringList exactRows(CDatabase &store)
    {
        return whileOpen(store, [&] {
            QStringList lines;
            std::unique_ptr<ado::Recordset> found(store.Connection()->Execute(
                QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 ORDER BY %3")
                    .arg(store.QuoteName(QStringLiteral("staat")), store.QuoteName(QStringLiteral("anteil")),
                         store.QuoteName(QStringLiteral("zahl")), store.QuoteName(QStringLiteral("klein")),
                         store.QuoteName(StatesTable))));
            for (; !found->isEof(); found->MoveNext()) {
                lines << QStringLiteral("[%1]|%2|%3|%4")
                             .arg(vb::CStr(found->value(0)))
                             .arg(vb::CDbl(found->value(1)), 0, 'g', 17)
                             .arg(vb::CLng(found->value(2)))
                             .arg(vb::CDbl(found->value(3)), 0, 'g', 5);
            }
            return lines;
        });
    }
};

// An update by key finds the row that the run itself wrote, on every target and whether the
// target table has a primary key or is the one the first run made without any: a text key
// with blanks at its ends, the empty key, numbers that need all 17 digits and numbers of
// single precision, which a driver may not read back bit for bit.
TEST_P(UpdateByKeyTest, TheSecondRunUpdatesEveryRowTheFirstWrote)
{
    const UpdateTarget &t = GetParam();
    const QString reason = useStores(t.kind, StatesTable);
    if (!reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    execAll(source, {QStringLiteral("CREATE TABLE Update_Staaten (staat VARCHAR(40) NOT NULL PRIMARY KEY, "
                                    "anteil DOUBLE PRECISION, zahl INTEGER, klein SINGLE)"),
                     QStringLiteral("INSERT INTO Update_Staaten VALUES ('Kansas ', 2.0 / 3.0, 1, 2.0 / 3.0), "
                                    "(' Kentucky', 0.1 * 7, 2, 0.1 * 7), ('', 1.0 / 3.0, 3, 1.0 / 3.0), "
                                    "('Ohio', 0.1 + 0.2, 4, 0.1 + 0.2)")});
    if (t.table != Made::ByRun) {
        const QString key = t.table == Made::WithKey ? QStringLiteral(" NOT NULL PRIMARY KEY") : QString();
        execAll(target, {QStringLiteral("CREATE TABLE %1 (%2 VARCHAR(40)%6, %3 DOUBLE PRECISION, %4 INTEGER, %5 FLOAT)")
                             .arg(quoted(target, StatesTable), quoted(target, QStringLiteral("staat")),
                                  quoted(target, QStringLiteral("anteil")), quoted(target, QStringLiteral("zahl")),
                                  quoted(target, QStringLiteral("klein")), key)});
    }
    makeJobs(StatesTable);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    CJob *ours = job();
    ASSERT_EQ(ours->JobDest()->ItemObjectName(), StatesTable);

    RunOutcome r = run();
    ASSERT_EQ(r.result, QString()) << qPrintable(r.log);
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);
    ASSERT_EQ(exactRows(target), exactRows(source));

    // Every row changes, its number to another one of 17 digits.
    execAll(source, {QStringLiteral("UPDATE Update_Staaten SET anteil = anteil / 7.0, zahl = zahl + 10, klein = klein / 7.0")});
    ours->DestinationUpdate = true;
    ours->JobSource()->KeyField = QStringLiteral("staat");
    ours->JobDest()->KeyField = ours->JobDest()->Columns()->Item(vb::Variant(1))->TargetColumn;
    r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    EXPECT_EQ(exactRows(target), exactRows(source)) << qPrintable(r.log);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, UpdateByKeyTest,
    ::testing::Values(UpdateTarget{"Sqlite", Kind::Access, Made::ByRun},
                      UpdateTarget{"SqliteWithoutKey", Kind::Access, Made::WithoutKey},
                      UpdateTarget{"SqliteWithKey", Kind::Access, Made::WithKey},
                      UpdateTarget{"MySqlPage", Kind::MySql, Made::ByRun},
                      UpdateTarget{"MySqlPageWithoutKey", Kind::MySql, Made::WithoutKey},
                      UpdateTarget{"MySqlPageWithKey", Kind::MySql, Made::WithKey},
                      UpdateTarget{"MariaDbDsn", Kind::MariaDbDsn, Made::ByRun},
                      UpdateTarget{"MariaDbDsnWithoutKey", Kind::MariaDbDsn, Made::WithoutKey},
                      UpdateTarget{"MariaDbDsnWithKey", Kind::MariaDbDsn, Made::WithKey},
                      UpdateTarget{"Postgres", Kind::PostgresDsn, Made::ByRun},
                      UpdateTarget{"PostgresWithoutKey", Kind::PostgresDsn, Made::WithoutKey},
                      UpdateTarget{"PostgresWithKey", Kind::PostgresDsn, Made::WithKey},
                      UpdateTarget{"Firebird", Kind::Interbase, Made::ByRun},
                      UpdateTarget{"FirebirdWithoutKey", Kind::Interbase, Made::WithoutKey},
                      UpdateTarget{"FirebirdWithKey", Kind::Interbase, Made::WithKey}),
    [](const auto &info) { return std::string(info.param.name); });

// A job with CancelOnError whose rows the target refuses ends once, and says so once, however
// many of its rows waited in the write group and fail when it is written: every failed row
// is still reported on its own.
struct RefusedRowsCase
{
    const char *name;
    Kind kind;
    bool lastScriptFails;   // the last record fails in its script, after the refused rows
};

const QString HeldTable = QStringLiteral("Engine_Vorhanden");

class RefusedRowsTest : public SqliteToTargetTest, public ::testing::WithParamInterface<RefusedRowsCase>
{
};

TEST_P(RefusedRowsTest, CancelOnErrorEndsTheJobOnce)
{
    const RefusedRowsCase &c = GetParam();
    const QString reason = useStores(c.kind, HeldTable);
    if (!reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    constexpr int Rows = 40;
    QStringList values;
    for (int nr = 1; nr <= Rows; ++nr)
        values << QStringLiteral("(%1, 'Name %1')").arg(nr);
    execAll(source, {QStringLiteral("CREATE TABLE Engine_Vorhanden (nr INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40))"),
                     QStringLiteral("INSERT INTO Engine_Vorhanden VALUES ") + values.join(u',')});
    const QString table = quoted(target, HeldTable);
    const QString nr = quoted(target, QStringLiteral("nr"));
    const QString name = quoted(target, QStringLiteral("name"));
    QStringList held{QStringLiteral("CREATE TABLE %1 (%2 INTEGER NOT NULL PRIMARY KEY, %3 VARCHAR(40))").arg(table, nr, name)};
    for (int n = 1; n < Rows; ++n)
        held << QStringLiteral("INSERT INTO %1 VALUES (%2, 'alt')").arg(table).arg(n);
    execAll(target, held);
    makeJobs(HeldTable);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    job()->CancelOnError = true;
    if (c.lastScriptFails)
        convertIn(sclVBScript, QStringLiteral("\tIf CLng(Source.Fields(\"nr\")) = %1 Then Err.Raise 5\r\n").arg(Rows));

    const RunOutcome r = run();
    EXPECT_NE(r.result, QString());
    EXPECT_GE(r.errorCount, 1) << qPrintable(r.log);
    EXPECT_EQ(r.log.count(QStringLiteral("Job.CancelOnError = Wahr; Konvertierung wird abgebrochen.")), 1)
        << qPrintable(r.log);
    EXPECT_FALSE(r.log.contains(QStringLiteral("Job.CancelOnError = Falsch"))) << qPrintable(r.log);
    EXPECT_EQ(r.log.count(QString(60, u'#')), 2 * r.errorCount) << "a report between two lines for each failed record";
    const QStringList written = rows(target, HeldTable);
    EXPECT_EQ(written.filter(QStringLiteral("|alt")).size(), Rows - 1) << "no row the target held was changed";
}

INSTANTIATE_TEST_SUITE_P(Targets, RefusedRowsTest,
                         ::testing::Values(RefusedRowsCase{"Sqlite", Kind::Access, false},
                                           RefusedRowsCase{"MySqlPage", Kind::MySql, false},
                                           RefusedRowsCase{"MySqlPageLastScriptFails", Kind::MySql, true},
                                           RefusedRowsCase{"MariaDbDsn", Kind::MariaDbDsn, false},
                                           RefusedRowsCase{"MariaDbDsnLastScriptFails", Kind::MariaDbDsn, true},
                                           RefusedRowsCase{"Postgres", Kind::PostgresDsn, false},
                                           RefusedRowsCase{"PostgresLastScriptFails", Kind::PostgresDsn, true},
                                           RefusedRowsCase{"Firebird", Kind::Interbase, false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
