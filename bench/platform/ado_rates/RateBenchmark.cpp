// Write rates of the data-access layer against what the stores do on their own, on the same
// generated rows in one run. The layer is driven record by record as a conversion run drives
// it: for every source row the target row is searched by its key (a statement with the key
// bound, as a run's target search), the found row is edited, ten fields are assigned from the
// source row, and the row is saved. An inserting run opens its target rows once and adds a row
// for every source row. The rows are written in a write group, as a run writes them.
//
//   SQLite insert   against sqlite3's INSERT ... SELECT over an attached source
//   SQLite update   against sqlite3's UPDATE ... FROM over an attached source
//   PostgreSQL      against a COPY of the same rows through psql (needs scripts/test-servers)
//
// Usage: ado_rate_benchmark [--rows=N] [--runs=N] [--only=insert|update|postgres]
//        (default 100000 rows, 3 runs, all three)
// Each side runs --runs times on the same rows and its fastest run counts: on a machine that
// others share, the fastest run is the one least disturbed. "grown" is how much the resident
// memory rose during the layer's runs, "busy" the share of its time that the process itself
// computed rather than waited for the store.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <functional>

#include "platform/ado/AdoEnums.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/WriteGroup.h"
#include "support/ResidentMemory.h"
#include "support/Psql.h"

namespace {

const QStringList Columns = {QStringLiteral("id"),    QStringLiteral("name"),     QStringLiteral("city"),
                             QStringLiteral("amount"), QStringLiteral("price"),   QStringLiteral("quantity"),
                             QStringLiteral("created"), QStringLiteral("born"),   QStringLiteral("active"),
                             QStringLiteral("note")};

QString sqliteTable(const QString &name)
{
    return QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, name VARCHAR(50), city VARCHAR(40), "
                          "amount DOUBLE, price DECIMAL(12,2), quantity INTEGER, created DATETIME, born DATE, "
                          "active BIT, note VARCHAR(200))")
        .arg(name);
}

QString postgresTable(const QString &name)
{
    return QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, name VARCHAR(50), city VARCHAR(40), "
                          "amount DOUBLE PRECISION, price DECIMAL(12,2), quantity INTEGER, created TIMESTAMP, "
                          "born DATE, active BOOLEAN, note VARCHAR(200))")
        .arg(name);
}

// The rows of the source, numbered from 1; "variant" gives other values for the same keys.
QString generatedRows(int rows, int variant)
{
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "SELECT i, 'Name ' || (i + %2), printf('Stadt %d', (i + %2) % 997), (i + %2) * 1.25, "
               "((i + %2) % 100000) / 100.0, (i + %2) % 500, "
               "datetime(1600000000 + (i + %2) * 61, 'unixepoch'), date(1600000000 + (i + %2) * 86400, 'unixepoch'), "
               "(i + %2) % 2, printf('Bemerkung %08d', i + %2) FROM n")
        .arg(rows)
        .arg(variant);
}

[[noreturn]] void die(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::exit(1);
}

// sqlite3 on its own, without the layer.
class RawSqlite
{
public:
    explicit RawSqlite(const QString &file)
    {
        if (sqlite3_open(file.toUtf8().constData(), &m_db) != SQLITE_OK)
            die(QStringLiteral("sqlite3: %1 cannot be opened").arg(file));
    }
    ~RawSqlite() { sqlite3_close(m_db); }
    void exec(const QString &sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
            die(QStringLiteral("sqlite3: %1\n%2").arg(QString::fromUtf8(error), sql));
    }
    // Seconds that the statement took.
    double timed(const QString &sql)
    {
        QElapsedTimer timer;
        timer.start();
        exec(sql);
        return double(timer.nsecsElapsed()) / 1e9;
    }
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

struct Outcome
{
    double seconds = 0;
    double cpuSeconds = 0;   // of this process: the rest of the time it waited for the store
    qint64 grownBytes = 0;
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int g_runs = 3;

// The record loop of a run into the table "target".
Outcome runLayer(ado::Connection &source, ado::Connection &target, bool updateMode)
{
    const QString table = target.quoteIdentifier(QStringLiteral("target"));
    const QString search = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, target.quoteIdentifier("id"));
    Outcome outcome;
    const qint64 before = support::residentBytes();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    ado::Recordset sourceRows;
    sourceRows.Open(vb::Variant(QStringLiteral("SELECT * FROM source")), vb::Variant(&source), ado::adOpenKeyset,
                    ado::adLockOptimistic);
    ado::Recordset targetRows;
    // A run groups the rows it writes into transactions of many rows.
    ado::WriteGroup group(target);
    qint64 rows = 0;
    for (; !sourceRows.isEof(); sourceRows.MoveNext()) {
        group.setRowTag(rows + 1);
        // An inserting run keeps its target rows open and adds to them; an updating one
        // searches the target row of every source row.
        if (updateMode) {
            if (targetRows.state() == ado::adStateOpen)
                targetRows.Close();
            targetRows.Open(search, {{sourceRows.fields()->Item(vb::Variant("id"))->value(), ado::adInteger}}, &target,
                            ado::adOpenKeyset, ado::adLockOptimistic);
        } else if (targetRows.state() != ado::adStateOpen) {
            targetRows.Open(vb::Variant(QStringLiteral("SELECT * FROM ") + table), vb::Variant(&target),
                            ado::adOpenKeyset, ado::adLockOptimistic);
        }
        if (!updateMode || targetRows.isEof())
            targetRows.AddNew();
        for (const QString &column : Columns) {
            targetRows.fields()->Item(vb::Variant(column))->setValue(
                sourceRows.fields()->Item(vb::Variant(column))->value());
        }
        targetRows.Update();
        if (++rows % 10000 == 0)
            outcome.grownBytes = qMax(outcome.grownBytes, support::residentBytes() - before);
    }
    targetRows.Close();
    group.commit();
    if (const QList<ado::RowFailure> failed = group.takeFailures(); !failed.isEmpty())
        die(QStringLiteral("row %1 failed: %2").arg(failed.first().tag.toLongLong()).arg(failed.first().error.description()));
    sourceRows.Close();
    outcome.seconds = double(timer.nsecsElapsed()) / 1e9;
    outcome.cpuSeconds = cpuSeconds() - cpuBefore;
    outcome.grownBytes = qMax(outcome.grownBytes, support::residentBytes() - before);
    return outcome;
}

// The fastest of several runs; the memory that grew most.
Outcome fastest(const std::function<Outcome()> &run)
{
    Outcome best;
    for (int i = 0; i < g_runs; ++i) {
        const Outcome outcome = run();
        const qint64 grown = qMax(best.grownBytes, outcome.grownBytes);
        if (i == 0 || outcome.seconds < best.seconds)
            best = outcome;
        best.grownBytes = grown;
    }
    return best;
}

double fastestSeconds(const std::function<double()> &run)
{
    return fastest([&] { return Outcome{run()}; }).seconds;
}

void report(const char *what, int rows, const Outcome &layer, const char *anchor, double anchorSeconds, double goal)
{
    const double rate = rows / layer.seconds, anchorRate = rows / anchorSeconds;
    std::printf("%-16s layer %9.0f rows/s   %-28s %10.0f rows/s   ratio %.3f (goal %.2f)   grown %.1f MB   "
                "busy %.0f %%\n",
                what, rate, anchor, anchorRate, rate / anchorRate, goal, double(layer.grownBytes) / (1024 * 1024),
                100 * layer.cpuSeconds / layer.seconds);
    std::fflush(stdout);
}

QString jetText(const QString &file)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(file);
}

void countRows(ado::Connection &connection, int expected)
{
    std::unique_ptr<ado::Recordset> count(connection.Execute(QStringLiteral("SELECT COUNT(*) AS n FROM target")));
    const int found = count->fields()->Item(vb::Variant(0))->value().toQVariant().toInt();
    if (found != expected)
        die(QStringLiteral("the target holds %1 rows instead of %2").arg(found).arg(expected));
}

QString g_only;

bool wanted(const char *part)
{
    return g_only.isEmpty() || g_only == QLatin1String(part);
}

void sqliteRates(const QTemporaryDir &dir, int rows)
{
    const QString sourceFile = dir.filePath(QStringLiteral("source.db"));
    {
        RawSqlite db(sourceFile);
        db.exec(sqliteTable(QStringLiteral("source")));
        db.exec(QStringLiteral("INSERT INTO source ") + generatedRows(rows, 0));
    }
    // The anchors: sqlite3 alone, each run into a new file, as the layer's runs write.
    QString assignments;
    for (const QString &c : Columns.mid(1))
        assignments += QStringLiteral("%1%2 = s.%2").arg(assignments.isEmpty() ? "" : ", ", c);
    int anchorRun = 0;
    const auto anchor = [&](bool update) {
        const QString anchorFile = dir.filePath(QStringLiteral("anchor%1.db").arg(++anchorRun));
        double seconds;
        {
            RawSqlite db(anchorFile);
            db.exec(sqliteTable(QStringLiteral("target")));
            db.exec(QStringLiteral("ATTACH '%1' AS src").arg(sourceFile));
            if (update) {
                db.exec(QStringLiteral("INSERT INTO target ") + generatedRows(rows, 7));
                seconds = db.timed(
                    QStringLiteral("UPDATE target SET %1 FROM src.source AS s WHERE target.id = s.id").arg(assignments));
            } else {
                seconds = db.timed(QStringLiteral("INSERT INTO target SELECT * FROM src.source"));
            }
        }
        QFile::remove(anchorFile);
        return seconds;
    };
    const double insertSeconds = wanted("insert") ? fastestSeconds([&] { return anchor(false); }) : 0;
    const double updateSeconds = wanted("update") ? fastestSeconds([&] { return anchor(true); }) : 0;

    ado::Connection source;
    source.Open(jetText(sourceFile));
    // Each run of the layer writes into a new file: an empty table to insert into, or the rows
    // to change.
    int run = 0;
    const auto layerRun = [&](bool update) {
        const QString targetFile = dir.filePath(QStringLiteral("target%1.mdb").arg(++run));
        {
            RawSqlite db(targetFile);
            db.exec(sqliteTable(QStringLiteral("target")));
            if (update)
                db.exec(QStringLiteral("INSERT INTO target ") + generatedRows(rows, 7));
        }
        ado::Connection target;
        target.Open(jetText(targetFile));
        const Outcome outcome = runLayer(source, target, update);
        countRows(target, rows);
        target.Close();
        QFile::remove(targetFile);
        return outcome;
    };
    if (wanted("insert")) {
        report("SQLite insert", rows, fastest([&] { return layerRun(false); }), "sqlite3 INSERT ... SELECT",
               insertSeconds, 0.15);
    }
    if (wanted("update")) {
        report("SQLite update", rows, fastest([&] { return layerRun(true); }), "sqlite3 UPDATE ... FROM",
               updateSeconds, 0.08);
    }
}

// The source rows as a CSV file for COPY.
void writeCsv(const QString &sourceFile, const QString &csvFile)
{
    RawSqlite db(sourceFile);
    QFile file(csvFile);
    if (!file.open(QIODevice::WriteOnly))
        die(QStringLiteral("%1 cannot be written").arg(csvFile));
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT * FROM source ORDER BY id", -1, &stmt, nullptr);
    QByteArray line;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        line.clear();
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            if (i)
                line += ',';
            const QByteArray value(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
            line += Columns.at(i) == u"active" ? QByteArray(value == "1" ? "true" : "false") : value;
        }
        line += '\n';
        file.write(line);
    }
    sqlite3_finalize(stmt);
}

// Seconds that psql reports for a COPY of the file into the target.
double copyThroughPsql(const QString &psql, const QString &csvFile)
{
    QProcess process;
    support::startPsql(process, psql,
                       {QStringLiteral("-c"), QStringLiteral("\\timing on"), QStringLiteral("-c"),
                        QStringLiteral("\\copy target FROM '%1' WITH (FORMAT csv)").arg(csvFile)});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        die(QStringLiteral("psql failed: %1").arg(QString::fromUtf8(process.readAllStandardError())));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    const QRegularExpressionMatch time = QRegularExpression(QStringLiteral("Time: ([0-9.]+) ms")).match(output);
    if (!time.hasMatch())
        die(QStringLiteral("psql gave no time: %1").arg(output));
    return time.captured(1).toDouble() / 1000;
}

void postgresRates(const QTemporaryDir &dir, int rows)
{
    const QString dsn = qEnvironmentVariable("DRC_PG_DSN");
    const QString psql = support::psqlProgram();
    if (!wanted("postgres"))
        return;
    if (dsn.isEmpty() || psql.isEmpty()) {
        std::printf("PostgreSQL       skipped: %s\n",
                    dsn.isEmpty() ? "DRC_PG_DSN is not set (scripts/test-servers)" : "psql is not installed");
        return;
    }
    const QString sourceFile = dir.filePath(QStringLiteral("source.db"));
    const QString csvFile = dir.filePath(QStringLiteral("source.csv"));
    writeCsv(sourceFile, csvFile);

    ado::Connection target;
    target.Open(QStringLiteral("Provider=MSDASQL.1;Data Source=%1;User ID=%2;PWD=%3")
                    .arg(dsn, qEnvironmentVariable("DRC_PG_USER"), qEnvironmentVariable("DRC_PG_PASSWORD")));
    try {
        target.Execute(QStringLiteral("DROP TABLE target"));
    } catch (const vb::Error &) {
    }
    target.Execute(postgresTable(QStringLiteral("target")));

    // The anchor: COPY of the same rows, timed by psql itself.
    const double copySeconds = fastestSeconds([&] {
        target.Execute(QStringLiteral("TRUNCATE target"));
        const double seconds = copyThroughPsql(psql, csvFile);
        countRows(target, rows);
        return seconds;
    });

    ado::Connection source;
    source.Open(jetText(sourceFile));
    const Outcome outcome = fastest([&] {
        target.Execute(QStringLiteral("TRUNCATE target"));
        const Outcome outcome = runLayer(source, target, false);
        countRows(target, rows);
        return outcome;
    });
    report("PostgreSQL", rows, outcome, "COPY through psql", copySeconds, 0.30);
    target.Execute(QStringLiteral("DROP TABLE target"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rows = 100000;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--rows="))
            rows = arg.mid(7).toInt();
        else if (arg.startsWith("--runs="))
            g_runs = qMax(1, arg.mid(7).toInt());
        else if (arg.startsWith("--only="))
            g_only = QString::fromUtf8(arg.mid(7));
    }
    QTemporaryDir dir;
    std::printf("%d rows of ten columns, fastest of %d runs\n", rows, g_runs);
    try {
        sqliteRates(dir, rows);
        postgresRates(dir, rows);
    } catch (const vb::Error &e) {
        die(QStringLiteral("error %1: %2").arg(e.number()).arg(e.description()));
    }
    return 0;
}
