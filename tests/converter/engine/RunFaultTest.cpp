// Runs whose stores fail under them: a source that cannot be read on, a target that no
// later record can reach, and a statement that waits on a server while the user cancels.
// Each fault is made from outside the run, as it comes in use: the server ends the run's
// connection (asked by a connection of the test), the source file is cut short, the disk
// is full (a file-size limit, a small file system the test mounts), another session holds
// the row the run must change, the server stops answering (the run reaches it through a
// relay that the test freezes).

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <sys/resource.h>
#include <thread>

#include "EngineFixture.h"
#include "converter/model/CDatabaseObject.h"
#include "support/SmallTablespace.h"
#include "support/TcpRelay.h"

using namespace enginetest;

namespace {

const QString SourceTable = QStringLiteral("Stoerung Quelle");
const QString TargetTable = QStringLiteral("Stoerung_Quelle");
const QString SecondSource = QStringLiteral("Stoerung Zweite");
const QString SecondTarget = QStringLiteral("Stoerung_Zweite");

// Rows of a source table: nr 1..count and a name of some length.
QStringList filledTable(const QString &quotedTable, int count)
{
    QStringList statements{QStringLiteral("CREATE TABLE ") + quotedTable
                           + QStringLiteral(" (nr INTEGER NOT NULL PRIMARY KEY, name VARCHAR(200))")};
    constexpr int Batch = 500;
    for (int first = 1; first <= count; first += Batch) {
        QStringList values;
        for (int nr = first; nr < first + Batch && nr <= count; ++nr)
            values << QStringLiteral("(%1, 'Name %1 %2')").arg(nr).arg(QString(120, u'x'));
        statements << QStringLiteral("INSERT INTO ") + quotedTable + QStringLiteral(" VALUES ") + values.join(u',');
    }
    return statements;
}

// Lowers the process's file-size limit while it lives: a write past it fails as on a full
// disk (EFBIG, the signal ignored).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_before;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_before{};
    void (*m_handler)(int) = SIG_DFL;
};

// The server ends the connection of the run's store, asked by a connection of its own.
void endConnection(CDatabase &store)
{
    ado::Connection &run = *store.Connection();
    const bool postgres = run.provider().dialect().kind() == ado::SqlDialect::PostgreSql;
    std::unique_ptr<ado::Recordset> id(
        run.Execute(postgres ? QStringLiteral("SELECT pg_backend_pid()") : QStringLiteral("SELECT CONNECTION_ID()")));
    const QString number = vb::CStr(id->value(0));
    id.reset();
    ado::Connection other;
    other.Open(store.ConnectionString());
    delete other.Execute(postgres ? QStringLiteral("SELECT pg_terminate_backend(%1)").arg(number)
                                  : QStringLiteral("KILL CONNECTION %1").arg(number));
    other.Close();
}

class RunFaultTest : public EngineTest
{
protected:
    void TearDown() override
    {
        if (!m_servers)
            return;
        for (CDatabase *store : {m_project.SourceDataBase(), m_project.DestDataBase()}) {
            QStringList drops;
            for (const QString &table : {SourceTable, TargetTable, SecondSource, SecondTarget})
                drops << QStringLiteral("DROP TABLE ") + quoted(*store, table);
            tryExecAll(*store, drops);
        }
    }

    // Both stores of the kinds, with two source tables of rows and what the statements
    // add; false when a server is missing (the test then skips).
    bool prepare(Kind source, Kind target, int rows, const QStringList &sourceExtras = {})
    {
        m_project.DestDataBase()->setDatabaseDirection(dbdTarget);
        for (const QString &reason : {configure(*m_project.SourceDataBase(), source, m_dir, QStringLiteral("quelle.mdb")),
                                      configure(*m_project.DestDataBase(), target, m_targetDir, QStringLiteral("ziel.mdb"))}) {
            if (!reason.isEmpty()) {
                m_skipReason = reason;
                return false;
            }
        }
        m_servers = source != Kind::Access || target != Kind::Access;
        TearDown();
        CDatabase &from = *m_project.SourceDataBase();
        execAll(from, filledTable(quoted(from, SourceTable), rows) + filledTable(quoted(from, SecondSource), 3)
                          + sourceExtras);
        jobsFor({SourceTable, SecondSource});
        return true;
    }

    // A job for each of the source tables, in this order, going on after a failed record.
    void jobsFor(const QStringList &tables)
    {
        CDatabase &source = *m_project.SourceDataBase();
        source.setActive(true);
        ASSERT_EQ(source.Reload(false, false, nullptr, nullptr), QString());
        CDatabaseObjects *objects = source.Objects();
        for (int i = objects->Count(); i >= 1; --i) {
            if (!tables.contains(objects->Item(vb::Variant(i))->Name))
                objects->Remove(vb::Variant(i));
        }
        m_project.DestDataBase()->OpenForWriting();
        source.CopyDataBaseObjectsToJobs();
        source.setActive(false);
        m_project.DestDataBase()->setActive(false);
        ASSERT_EQ(m_project.Jobs()->Count(), tables.size());
        for (int i = 1; i <= m_project.Jobs()->Count(); ++i) {
            EXPECT_EQ(job(i)->JobSource()->ItemObjectName(), tables.at(i - 1));
            job(i)->Enabled = true;
            job(i)->CancelOnError = false;
        }
    }

    // What a test does while the run goes on, each time with the project that runs.
    struct Hooks
    {
        std::function<void(int record, CConverter &)> record;        // before each record shown
        std::function<void(const QString &status, CConverter &)> status;   // each status shown
        std::function<void(CEngine &)> start;                        // before the run
    };

    // The run shows its first record and then a few a second: held this long at the first
    // record, it shows the second as well. The first record opens the target's rows, so a
    // fault meant for the rows' writing comes at the second.
    static void holdForTheNextRecord() { std::this_thread::sleep_for(std::chrono::seconds(1)); }

    // Runs the project as saved and loaded, through the run's progress bar and status box.
    RunOutcome observedRun(const Hooks &hooks, bool noticeExpected = true)
    {
        std::unique_ptr<CConverter> project = reloaded();
        if (noticeExpected)
            m_prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
        CEngine engine;
        engine.setConverter(project.get());
        QProgressBar bar;
        QLineEdit info;
        if (hooks.record)
            QObject::connect(&bar, &QProgressBar::valueChanged, &bar, [&](int value) { hooks.record(value, *project); });
        if (hooks.status)
            QObject::connect(&info, &QLineEdit::textChanged, &info, [&](const QString &text) { hooks.status(text, *project); });
        engine.setProgressBar(&bar);
        engine.setEditInfo(&info);
        if (hooks.start)
            hooks.start(engine);
        RunOutcome outcome;
        outcome.result = engine.Execute();
        outcome.errorCount = engine.ErrorCount();
        outcome.logFile = engine.LogfileName();
        outcome.log = maskedLog(outcome.logFile, QDir::toNativeSeparators(m_dir.path()));
        for (int i = 1; i <= project->Logs()->Count(); ++i)
            outcome.events << project->Logs()->Item(vb::Variant(i))->Message;
        EXPECT_EQ(m_prompts.pendingCount(), 0) << "a prompt did not come";
        return outcome;
    }

    // The target table, made before the run with the options.
    void makeTarget(const QString &options)
    {
        CDatabase &target = *m_project.DestDataBase();
        execAll(target, {QStringLiteral("CREATE TABLE %1 (%2 INTEGER NOT NULL PRIMARY KEY, %3 VARCHAR(200))")
                             .arg(quoted(target, TargetTable), quoted(target, QStringLiteral("nr")),
                                  quoted(target, QStringLiteral("name")))
                         + options});
    }

    // The target table in a tablespace on a small disk of its server; "" or why it cannot be.
    QString targetOnSmallDisk()
    {
        const QString folder = m_targetDir.filePath(QStringLiteral("voll"));
        QDir().mkdir(folder);
        m_tablespace = std::make_unique<support::SmallTablespace>(QStringLiteral("stoerung_voll"), folder);
        if (QString reason = m_tablespace->make(); !reason.isEmpty())
            return reason;
        makeTarget(QStringLiteral(" TABLESPACE ") + m_tablespace->name());
        return {};
    }

    QTemporaryDir m_targetDir;
    QString m_skipReason;
    bool m_servers = false;
    // Goes after TearDown, which drops the table in it.
    std::unique_ptr<support::SmallTablespace> m_tablespace;
};

// A fault that no later record can escape ends the job and the run at once, whatever
// CancelOnError says, with the store's report; a source that fails while it is read is a
// failed job, never a job whose data ended early.
struct FaultCase
{
    const char *name;
    Kind source;
    Kind target;
    // Brings the fault about; a file-size limit it sets stays until the run is over.
    std::function<void(CConverter &, std::optional<FileSizeLimit> &)> fault;
    QStringList sourceExtras;
    const char *storeText;   // what the store's own report says
    // The target table, which the run fills: where the run makes it, it has room, unless the
    // target's file is on a small file system the test mounts.
    enum { MadeByTheRun, OnSmallDisk, OfFewRows, OnSmallFileSystem } targetTable = MadeByTheRun;
    // The German report that names the store (%1: its file, data source or server) and the
    // cause, and whether it is the source's.
    const char *storeReport = nullptr;
    bool sourceFails = false;
};

class FatalFaultTest : public RunFaultTest, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(FatalFaultTest, EndsTheJobAndTheRunWithTheStoresReport)
{
    const FaultCase &c = GetParam();
    std::optional<support::SmallFileSystem> smallDisk;
    if (c.targetTable == FaultCase::OnSmallFileSystem) {
        smallDisk.emplace(m_targetDir.path(), 96 * 1024);
        if (!smallDisk->isMounted())
            GTEST_SKIP() << "only root mounts a small file system here";
    }
    if (!prepare(c.source, c.target, 3000, c.sourceExtras))
        DRC_SKIP_WITHOUT_SERVER(m_skipReason);
    if (c.targetTable == FaultCase::OnSmallDisk) {
        const QString reason = targetOnSmallDisk();
        if (!reason.isEmpty())
            GTEST_SKIP() << qPrintable(reason);
    } else if (c.targetTable == FaultCase::OfFewRows) {
        // MariaDB's answer to an InnoDB table on a full disk ("The table is full"), from a
        // table of few rows in memory: with an InnoDB table on a small file system, the server
        // ends itself as it takes back the rows of the statement that found no room.
        makeTarget(QStringLiteral(" ENGINE=MEMORY MAX_ROWS=1000"));
    }
    ASSERT_FALSE(HasFatalFailure());
    std::optional<FileSizeLimit> limit;
    Hooks hooks;
    hooks.record = [&](int record, CConverter &project) {
        if (record == 1)
            holdForTheNextRecord();
        else if (record == 2)
            c.fault(project, limit);
    };
    const RunOutcome r = observedRun(hooks);
    limit.reset();

    EXPECT_TRUE(r.result.contains(QLatin1String(c.storeText), Qt::CaseInsensitive)) << qPrintable(r.result);
    EXPECT_TRUE(r.result.contains(QStringLiteral("Ein Fehler ist aufgetreten!"))) << qPrintable(r.result);
    if (c.storeReport) {
        CDatabase &store = c.sourceFails ? *m_project.SourceDataBase() : *m_project.DestDataBase();
        const QString name = !store.DatabaseFileName.isEmpty() ? store.DatabaseFileName
                             : !store.DataSourceName.isEmpty() ? store.DataSourceName
                                                               : store.ServerName;
        const QString report = QString::fromUtf8(c.storeReport).arg(name);
        EXPECT_TRUE(r.result.contains(report)) << qPrintable(report) << "\n" << qPrintable(r.result);
        const QString logged = QString(report).replace(QDir::toNativeSeparators(m_dir.path()), QStringLiteral("<Ordner>"));
        EXPECT_TRUE(r.log.contains(logged)) << qPrintable(logged) << "\n" << qPrintable(r.log);
        // A file's report is the system's words and SQLite's only, in one kind of quotes.
        for (const QString &line : (r.log + r.result).split(QStringLiteral("\r\n"))) {
            if (!store.DatabaseFileName.isEmpty() && line.contains(QStringLiteral("Datenbankdatei"))) {
                EXPECT_FALSE(line.contains(u'\'') || line.contains(u'´')) << qPrintable(line);
            }
        }
    }
    EXPECT_FALSE(r.log.contains(QStringLiteral("Es wurden "))) << qPrintable(r.log);
    EXPECT_FALSE(r.log.contains(QStringLiteral("Bearbeite Konvertierung der Tabelle ") + SecondSource)) << qPrintable(r.log);
    // No report for each record that follows: the rows a store lost with the fault (at
    // most the open group) are one failure.
    EXPECT_LE(r.errorCount, 1005) << qPrintable(r.log);
    EXPECT_LE(r.log.count(QString(60, u'#')), 4) << qPrintable(r.log);
    EXPECT_LE(r.events.size(), 4) << qPrintable(r.events.join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FatalFaultTest,
    ::testing::Values(
        FaultCase{"PostgresSourceLost", Kind::PostgresDsn, Kind::PostgresDsn,
                  [](CConverter &project, std::optional<FileSizeLimit> &) { endConnection(*project.SourceDataBase()); },
                  {}, "terminat", FaultCase::MadeByTheRun, "Die Verbindung zu der Datenquelle „%1“ ist abgebrochen: ",
                  true},
        FaultCase{"SqliteSourceCutShort", Kind::Access, Kind::Access,
                  [](CConverter &project, std::optional<FileSizeLimit> &) {
                      QFile file(project.SourceDataBase()->DatabaseFileName);
                      ASSERT_TRUE(file.resize(file.size() / 4));
                  },
                  // Counted by the index, at the file's end: the rows are not read yet.
                  {QStringLiteral("CREATE INDEX stoerung_nr ON \"Stoerung Quelle\" (nr)")},
                  "malformed", FaultCase::MadeByTheRun,
                  "Die Datenbankdatei „%1“ kann nicht gelesen werden: sie ist beschädigt (SQLite: database disk image is "
                  "malformed).",
                  true},
        FaultCase{"PostgresTargetLost", Kind::PostgresDsn, Kind::PostgresDsn,
                  [](CConverter &project, std::optional<FileSizeLimit> &) { endConnection(*project.DestDataBase()); },
                  {}, "terminat", FaultCase::MadeByTheRun, "Die Verbindung zu der Datenquelle „%1“ ist abgebrochen: "},
        FaultCase{"MariaDbTargetLost", Kind::MariaDbDsn, Kind::MySql,
                  [](CConverter &project, std::optional<FileSizeLimit> &) { endConnection(*project.DestDataBase()); },
                  {}, "server", FaultCase::MadeByTheRun, "Die Verbindung zu dem MySQL-Server „%1“ ist abgebrochen: "},
        FaultCase{"SqliteTargetFileTooLarge", Kind::Access, Kind::Access,
                  [](CConverter &, std::optional<FileSizeLimit> &limit) { limit.emplace(64 * 1024); }, {}, "disk",
                  FaultCase::MadeByTheRun,
                  "Die Datenbankdatei „%1“ kann nicht geschrieben werden: die Datei würde größer, als der Datenträger "
                  "oder die Grenze des Prozesses erlaubt (SQLite: disk I/O error)."},
        FaultCase{"SqliteTargetDiskFull", Kind::Access, Kind::Access,
                  [](CConverter &, std::optional<FileSizeLimit> &) {}, {}, "database or disk is full",
                  FaultCase::OnSmallFileSystem,
                  "Die Datenbankdatei „%1“ kann nicht geschrieben werden: auf dem Datenträger ist kein Platz mehr frei "
                  "(SQLite: database or disk is full)."},
        // The server's disk or the table is full, its connection lives on.
        FaultCase{"PostgresTargetDiskFull", Kind::Access, Kind::PostgresDsn,
                  [](CConverter &, std::optional<FileSizeLimit> &) {}, {}, "No space left on device",
                  FaultCase::OnSmallDisk, "Bei der Datenquelle „%1“ ist kein Platz mehr frei: "},
        FaultCase{"MariaDbTargetTableFull", Kind::Access, Kind::MySql,
                  [](CConverter &, std::optional<FileSizeLimit> &) {}, {}, "is full", FaultCase::OfFewRows,
                  "Bei dem MySQL-Server „%1“ ist kein Platz mehr frei: "}),
    [](const auto &info) { return std::string(info.param.name); });

// A source that has fewer rows when it is read than when they were counted: what it has is
// converted, and the run log and the event log say that rows are missing.
TEST_F(RunFaultTest, SourceWithFewerRowsThanCountedIsNamed)
{
    if (!prepare(Kind::PostgresDsn, Kind::Access, 30))
        DRC_SKIP_WITHOUT_SERVER(m_skipReason);
    Hooks hooks;
    QString lastRecord;
    hooks.status = [&](const QString &status, CConverter &project) {
        if (status.contains(SourceTable) && status.contains(QStringLiteral(" wird bearbeitet ...")))
            lastRecord = status;
        // Counted, not yet opened: another session deletes rows.
        if (!status.endsWith(QStringLiteral("Quelle öffnen ...")) || !status.contains(SourceTable))
            return;
        ado::Connection other;
        other.Open(project.SourceDataBase()->ConnectionString());
        delete other.Execute(QStringLiteral("DELETE FROM ") + other.quoteIdentifier(SourceTable) + QStringLiteral(" WHERE nr > 20"));
        other.Close();
    };
    const RunOutcome r = observedRun(hooks);
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0);
    EXPECT_TRUE(r.log.contains(QStringLiteral("Datensätze -> 30 / 30"))) << qPrintable(r.log);
    const QString named = QStringLiteral("Warnung: Die Quelle lieferte für „%1“ nur 20 der 30 Datensätze, die zu "
                                         "Beginn gezählt wurden.")
                              .arg(SourceTable);
    EXPECT_TRUE(r.log.contains(QStringLiteral("Es wurden 20 Datensätze konvertiert.\r\n") + named)) << qPrintable(r.log);
    // The event log, where the run's end sends the user, names it too.
    EXPECT_EQ(r.events.filter(named).size(), 1) << qPrintable(r.events.join(u'\n'));
    EXPECT_EQ(rows(*m_project.DestDataBase(), TargetTable).size(), 20);
    // The last record converted is shown, though it is not the last one counted.
    EXPECT_TRUE(lastRecord.endsWith(QStringLiteral("Datensatz 20 / 30 wird bearbeitet ..."))) << qPrintable(lastRecord);
}

// A job whose records all fail keeps going, and the event log, which the program holds in
// memory, names its first failures and then where the others are; the run log has them all.
TEST_F(RunFaultTest, EventLogOfAJobFailingEveryRecordStaysBounded)
{
    ASSERT_TRUE(prepare(Kind::Access, Kind::Access, 150));
    job(1)->ScriptUserDefined = true;
    job(1)->Script = QStringLiteral("Function drConvertMain()\r\n\tErr.Raise 5, \"Test\", \"abgelehnt\"\r\nEnd Function\r\n");
    const RunOutcome r = observedRun({});
    EXPECT_EQ(r.errorCount, 150);
    EXPECT_EQ(r.log.count(QStringLiteral("Job.CancelOnError = Falsch")), 150);
    EXPECT_LE(r.events.size(), 105) << qPrintable(r.events.join(u'\n'));
    const QStringList further = r.events.filter(QStringLiteral("Weitere fehlerhafte Datensätze"));
    ASSERT_EQ(further.size(), 1);
    EXPECT_TRUE(further.first().contains(QStringLiteral("Projekt.LOG"))) << qPrintable(further.first());
    EXPECT_EQ(rows(*m_project.DestDataBase(), SecondTarget).size(), 3) << "the next job still runs";
}

// Another session that holds a row for update, in a transaction on a thread of its own,
// until it is let go or twenty seconds have passed.
class RowHolder
{
public:
    RowHolder(const QString &connectionText, const QString &lockStatement)
        : m_thread([=, this] { hold(connectionText, lockStatement); })
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_state != State::Starting; });
    }
    ~RowHolder()
    {
        m_letGo = true;
        m_thread.join();
    }
    RowHolder(const RowHolder &) = delete;
    RowHolder &operator=(const RowHolder &) = delete;

    bool holding() const { return m_state == State::Holding; }

private:
    enum class State { Starting, Holding, Done };

    void hold(const QString &connectionText, const QString &lockStatement)
    {
        try {
            ado::Connection session;
            session.Open(connectionText);
            session.BeginTrans();
            delete session.Execute(lockStatement);
            setState(State::Holding);
            QElapsedTimer held;
            held.start();
            while (!m_letGo && held.elapsed() < 20000)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            setState(State::Done);
            session.RollbackTrans();
            session.Close();
        } catch (const vb::Error &error) {
            ADD_FAILURE() << qPrintable(error.description());
        }
        setState(State::Done);
    }

    void setState(State state)
    {
        std::lock_guard lock(m_mutex);
        m_state = state;
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<State> m_state{State::Starting};
    std::atomic<bool> m_letGo{false};
    std::thread m_thread;
};

// Cancel reaches a statement that waits on its server: for a row another session holds, or
// in a query of the record script. The run ends while the server would still keep it
// waiting, and the record whose statement was cancelled is not written.
struct WaitCase
{
    const char *name;
    Kind target;
    const char *heldBy;       // the statement another session holds row 1 with, or none
    const char *scriptWaits;  // a long query the record script runs, or none
    const char *waitShown;    // how many statements the server shows waiting as the run's does
};

// Asks the server on a connection and a thread of its own, until it shows the run's
// statement waiting or twenty seconds have passed: the user cancels once it does. The
// watcher's connection is open before the run opens its own: the ODBC driver of PostgreSQL
// sets the process's locale while it connects, which two connects at once would race on.
class WaitWatcher
{
public:
    WaitWatcher(const QString &connectionText, const QString &question)
        : m_thread([=, this] { watch(connectionText, question); })
    {
        m_opened.get_future().wait();
    }
    ~WaitWatcher()
    {
        m_stop = true;
        m_thread.join();
    }
    WaitWatcher(const WaitWatcher &) = delete;
    WaitWatcher &operator=(const WaitWatcher &) = delete;

    bool seen() const { return m_seen; }

private:
    void watch(const QString &connectionText, const QString &question)
    {
        bool opened = false;
        try {
            ado::Connection session;
            session.Open(connectionText);
            m_opened.set_value();
            opened = true;
            QElapsedTimer watched;
            watched.start();
            while (!m_stop && !m_seen && watched.elapsed() < 20000) {
                std::unique_ptr<ado::Recordset> shown(session.Execute(question));
                m_seen = vb::CLng(shown->value(0)) > 0;
                if (!m_seen)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            session.Close();
        } catch (const vb::Error &error) {
            ADD_FAILURE() << qPrintable(error.description());
        }
        if (!opened)
            m_opened.set_value();
    }

    std::promise<void> m_opened;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_seen{false};
    std::thread m_thread;
};

class CancelWhileWaitingTest : public RunFaultTest, public ::testing::WithParamInterface<WaitCase>
{
};

TEST_P(CancelWhileWaitingTest, CancelEndsTheWait)
{
    const WaitCase &c = GetParam();
    if (!prepare(Kind::Access, c.target, 3))
        DRC_SKIP_WITHOUT_SERVER(m_skipReason);
    CDatabase &target = *m_project.DestDataBase();
    const QString table = quoted(target, TargetTable);
    // Column names as the job writes them, quoted: Firebird keeps unquoted ones in capitals.
    QStringList statements{QStringLiteral("CREATE TABLE %1 (%2 INTEGER NOT NULL PRIMARY KEY, %3 VARCHAR(200))")
                               .arg(table, quoted(target, QStringLiteral("nr")), quoted(target, QStringLiteral("name")))};
    for (int nr = 1; nr <= 3; ++nr)
        statements << QStringLiteral("INSERT INTO %1 VALUES (%2, 'alt')").arg(table).arg(nr);
    execAll(target, statements);
    CJob &ours = *job(1);
    ours.DestinationUpdate = true;
    ours.JobSource()->KeyField = QStringLiteral("nr");
    ours.JobDest()->KeyField = QStringLiteral("nr");
    if (c.scriptWaits) {
        ours.ScriptUserDefined = true;
        ours.Script = QStringLiteral("Function drConvertMain()\r\n"
                                     "\tIf RecordCount = 1 Then DestinationConnection.Execute \"%1\"\r\n"
                                     "\tDestination.Fields(\"nr\") = Source.Fields(\"nr\")\r\n"
                                     "\tDestination.Fields(\"name\") = \"neu\"\r\n"
                                     "End Function\r\n")
                          .arg(QLatin1String(c.scriptWaits));
    }
    std::optional<RowHolder> holder;
    if (c.heldBy) {
        holder.emplace(target.ConnectionString(), QLatin1String(c.heldBy).arg(table));
        ASSERT_TRUE(holder->holding());
    }

    m_prompts.expectMessage(ui::vbYes, QStringLiteral("wirklich die Verarbeitung abbrechen"));
    const WaitWatcher watcher(target.ConnectionString(), QLatin1String(c.waitShown));
    QTimer user;
    bool clicked = false;
    Hooks hooks;
    hooks.start = [&](CEngine &engine) {
        // The user clicks Cancel once the run waits on the server.
        QObject::connect(&user, &QTimer::timeout, &user, [&] {
            if (!clicked && watcher.seen()) {
                clicked = true;
                engine.setCancel(true);
            }
        });
        user.start(50);
    };
    const RunOutcome r = observedRun(hooks);
    EXPECT_TRUE(clicked) << "the server never showed the run's statement waiting";
    if (holder) {
        EXPECT_TRUE(holder->holding()) << "the run waited for the row until the other session let it go";
        holder.reset();
    }
    EXPECT_EQ(r.result, QStringLiteral("Die Konvertierung wurde vom Benutzer abgebrochen.")) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    EXPECT_EQ(rows(target, TargetTable), (QStringList{QStringLiteral("1|alt"), QStringLiteral("2|alt"), QStringLiteral("3|alt")}));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, CancelWhileWaitingTest,
    ::testing::Values(WaitCase{"PostgresRowHeld", Kind::PostgresDsn, "SELECT * FROM %1 WHERE nr = 1 FOR UPDATE", nullptr,
                               "SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'"},
                      WaitCase{"MariaDbRowHeld", Kind::MySql, "SELECT * FROM %1 WHERE nr = 1 FOR UPDATE", nullptr,
                               "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE 'UPDATE%' AND ID <> "
                               "CONNECTION_ID()"},
                      WaitCase{"FirebirdRowHeld", Kind::Interbase, "UPDATE %1 SET \"name\" = 'gesperrt' WHERE \"nr\" = 1",
                               nullptr,
                               "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND MON$ATTACHMENT_ID <> "
                               "CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING 'UPDATE'"},
                      WaitCase{"PostgresQueryInScript", Kind::PostgresDsn, nullptr, "SELECT pg_sleep(20)",
                               "SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event = 'PgSleep'"},
                      WaitCase{"MariaDbQueryInScript", Kind::MySql, nullptr, "SELECT SLEEP(20)",
                               "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO = 'SELECT SLEEP(20)'"}),
    [](const auto &info) { return std::string(info.param.name); });

// A server that stops answering under the run: whatever the run waits for on it (a statement,
// the next rows of its source, what a job writes as it ends after an earlier cancel), the
// user's cancel ends the run a few seconds later, while the server still does not answer;
// the store is given up, named in the run log with the rows it lost.
struct SilentCase
{
    const char *name;
    Kind source;
    Kind target;
    bool sourceSilent;      // the source's server stops answering, else the target's
    bool cancelledBefore;   // the user cancelled before the run waits on it, and cancels again
    bool procHidden = false;   // the system does not show the process's threads and descriptors
};

void PrintTo(const SilentCase &c, std::ostream *out)
{
    *out << c.name;
}

class SilentServerTest : public RunFaultTest, public ::testing::WithParamInterface<SilentCase>
{
protected:
    // The test server's port of a store of the kind, and the store led to another port.
    static quint16 port(CDatabase &store, Kind kind)
    {
        return (kind == Kind::MySql ? store.PortAdress : store.ServerName.section(u',', 1)).toUShort();
    }
    static void setPort(CDatabase &store, Kind kind, quint16 port)
    {
        if (kind == Kind::MySql)
            store.PortAdress = QString::number(port);
        else
            store.ServerName = store.ServerName.section(u',', 0, 0) + u',' + QString::number(port);
    }
};

TEST_P(SilentServerTest, CancelEndsTheRunAndGivesTheStoreUp)
{
    using namespace std::chrono_literals;
    const SilentCase &c = GetParam();
    if (!prepare(c.source, c.target, 3000))
        DRC_SKIP_WITHOUT_SERVER(m_skipReason);
    CDatabase &silent = c.sourceSilent ? *m_project.SourceDataBase() : *m_project.DestDataBase();
    const Kind kind = c.sourceSilent ? c.source : c.target;
    const quint16 serverPort = port(silent, kind);
    support::TcpRelay relay(QStringLiteral("127.0.0.1"), serverPort);
    ASSERT_NE(relay.port(), 0);
    setPort(silent, kind, relay.port());

    // An empty folder in place of /proc, as on a system that hides it.
    QTemporaryDir noProc;
    if (c.procHidden)
        qputenv("DRC_PROC_DIR", QFile::encodeName(noProc.path()));
    const auto procShown = qScopeGuard([] { qunsetenv("DRC_PROC_DIR"); });

    m_prompts.expectMessage(ui::vbYes, QStringLiteral("wirklich die Verarbeitung abbrechen"));
    CEngine *running = nullptr;
    QTimer user;
    bool clicked = false;
    Hooks hooks;
    hooks.start = [&](CEngine &engine) {
        running = &engine;
        // The user clicks Cancel once the run waits on the server.
        QObject::connect(&user, &QTimer::timeout, &user, [&] {
            if (!clicked && relay.holdsRequest()) {
                clicked = true;
                engine.setCancel(true);
            }
        });
        user.start(50);
    };
    hooks.record = [&](int record, CConverter &) {
        if (record == 1)
            holdForTheNextRecord();
        if (record != 2)
            return;
        relay.freeze(30s);
        if (c.cancelledBefore)
            running->setCancel(true);
    };
    const RunOutcome r = observedRun(hooks);
    EXPECT_TRUE(relay.frozen()) << "the run ended only when the server answered again";
    setPort(silent, kind, serverPort);

    EXPECT_TRUE(r.result.startsWith(QStringLiteral("Die Konvertierung wurde vom Benutzer abgebrochen.")))
        << qPrintable(r.result);
    EXPECT_TRUE(r.log.contains((c.sourceSilent ? QStringLiteral("Die Quelldatenbank") : QStringLiteral("Die Zieldatenbank"))
                               + QStringLiteral(" ist nicht mehr verwendbar: Die Verbindung zu ")))
        << qPrintable(r.log);
    EXPECT_TRUE(r.log.contains(QStringLiteral("wurde aufgegeben, da der Server auch auf den Abbruch nicht antwortete.")))
        << qPrintable(r.log);
    EXPECT_FALSE(r.log.contains(QStringLiteral("Bearbeite Konvertierung der Tabelle ") + SecondSource)) << qPrintable(r.log);
    // The rows that a target's server holds unwritten are lost with it: named, never passed
    // as written; a source's rows are written as far as they were read.
    if (c.sourceSilent) {
        EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    } else {
        EXPECT_GT(r.errorCount, 0) << qPrintable(r.log);
        EXPECT_TRUE(r.result.contains(QStringLiteral("konnten nicht gesichert werden"))) << qPrintable(r.result);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, SilentServerTest,
    ::testing::Values(SilentCase{"MariaDbTarget", Kind::Access, Kind::MySql, false, false},
                      SilentCase{"PostgresTarget", Kind::Access, Kind::PostgresDriver, false, false},
                      SilentCase{"PostgresSource", Kind::PostgresDriver, Kind::Access, true, false},
                      SilentCase{"MariaDbTargetAfterCancel", Kind::Access, Kind::MySql, false, true},
                      SilentCase{"MariaDbTargetProcHidden", Kind::Access, Kind::MySql, false, false, true},
                      SilentCase{"PostgresSourceProcHidden", Kind::PostgresDriver, Kind::Access, true, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
