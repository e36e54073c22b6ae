// Whole runs of the conversion engine on generated data, beside sqlite3's own copy of the
// same rows (INSERT INTO ... SELECT over ATTACH) as the measure:
//   insert  - a 10-column SQLite table into a new SQLite table, generated VBScript
//   update  - the same rows into the existing keyed table, found by key and changed
//   jscript - insert as above, the project in JScript
//   dialog  - insert as above, run through the run dialog as its Start button starts it, in
//             turns with the engine alone (three of each; the fastest of each counts)
//   firebird- insert into an embedded Firebird file (when isql-fb is installed)
//   postgres- insert into PostgreSQL through its ODBC data source (when the test servers run)
//   mysql   - insert into MariaDB through the store's MySQL page, and
//   mariadsn- through its ODBC data source, each beside the MariaDB client's own
//             LOAD DATA LOCAL INFILE of the same rows into a table like the one the run made,
//             and beside the PostgreSQL rate (when the test servers run)
// and a table of exact numbers (a DECIMAL(20,0) key, a BIGINT, five DECIMAL(18,4) amounts and
// a text), each case beside sqlite3's copy of its rows:
//   exact-insert   - into a new SQLite table, generated VBScript
//   exact-update   - into the existing keyed table, found by its DECIMAL key and changed
//   exact-jscript  - insert, with a JScript record script that adds two amounts
//   exact-vbscript - insert, with the same record script in VBScript
//   exact-mysql    - from MariaDB into a new MariaDB table, both through the MySQL page
//                    (when the test servers run)
// and, with --memory, the resident memory while a larger source runs, from a SQLite table
// and from a text file of as many rows, and while every record fails.
//
// Usage: engine_benchmark [ROWS] [--memory ROWS]   (default 100000; no memory run)
// The dialog's rate is what a user sees on a display; run it under scripts/with-xvfb for that.

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "button/vkButton.h"
#include "converter/dialogs/frmEngine.h"
#include "converter/engine/CEngine.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobs.h"
#include "converter/model/ConverterTypes.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TestStores.h"
#include "platform/ui/ScriptedPromptService.h"

namespace {

void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite3 %s: %s\n", what, db ? sqlite3_errmsg(db) : "?");
        std::exit(1);
    }
}

void run(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite3: %s\n", message);
        std::exit(1);
    }
}

const char SourceTable[] = "CREATE TABLE quelle (id INTEGER PRIMARY KEY, name VARCHAR(40), vorname VARCHAR(40), "
                           "strasse VARCHAR(60), ort VARCHAR(40), plz VARCHAR(10), betrag DOUBLE PRECISION, "
                           "menge INTEGER, notiz VARCHAR(100), kennung VARCHAR(20))";

// A new SQLite file of one table, made by the statement, with rows 1 to rows that bindRow
// binds to the insert, in one transaction.
void fillTable(const QString &file, const char *create, const char *insertSql, qint64 rows,
               const std::function<void(sqlite3_stmt *, qint64)> &bindRow)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(file.toUtf8().constData(), &db), db, "open");
    run(db, create);
    run(db, "BEGIN");
    sqlite3_stmt *insert = nullptr;
    check(sqlite3_prepare_v2(db, insertSql, -1, &insert, nullptr), db, "prepare");
    for (qint64 i = 1; i <= rows; ++i) {
        bindRow(insert, i);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    run(db, "COMMIT");
    sqlite3_close(db);
}

// The source: id and nine columns of texts and numbers.
void makeSource(const QString &file, qint64 rows)
{
    fillTable(file, SourceTable, "INSERT INTO quelle VALUES (?,?,?,?,?,?,?,?,?,?)", rows, [](sqlite3_stmt *insert, qint64 i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray texts[] = {"Name " + n, "Vorname " + n, "Hauptstraße " + n, "Ort " + QByteArray::number(i % 97),
                                    QByteArray::number(10000 + i % 89999), "Notiz zum Satz " + n, "K-" + n};
        sqlite3_bind_int64(insert, 1, i);
        for (int t = 0; t < 5; ++t)
            sqlite3_bind_text(insert, 2 + t, texts[t].constData(), int(texts[t].size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 7, double(i) * 1.25);
        sqlite3_bind_int64(insert, 8, i % 1000);
        sqlite3_bind_text(insert, 9, texts[5].constData(), int(texts[5].size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 10, texts[6].constData(), int(texts[6].size()), SQLITE_TRANSIENT);
    });
}

// The table of exact numbers: row i's values as texts, in the order of its columns.
QList<QByteArray> exactRow(qint64 i)
{
    QList<QByteArray> values;
    // Keys and whole numbers beyond 2^53, which a Double does not hold.
    values << QByteArray::number(1000000000000000000LL + i * 7919) << QByteArray::number(9007199254740993LL + i * 3);
    for (qint64 k = 1; k <= 5; ++k) {
        const qint64 whole = (i * (k * 7919 + 13)) % (k == 5 ? 10000000000000LL : 100000000000LL);
        const qint64 places = (i * k * 37) % 10000;
        values << QByteArray::number(whole) + '.' + QByteArray::number(places).rightJustified(4, '0');
    }
    values << "Posten " + QByteArray::number(i);
    return values;
}

const char ExactTable[] = "CREATE TABLE betraege (nr DECIMAL(20,0) NOT NULL PRIMARY KEY, gross BIGINT, "
                          "betrag1 DECIMAL(18,4), betrag2 DECIMAL(18,4), betrag3 DECIMAL(18,4), "
                          "betrag4 DECIMAL(18,4), betrag5 DECIMAL(18,4), text VARCHAR(40))";

void makeExactSource(const QString &file, qint64 rows)
{
    fillTable(file, ExactTable, "INSERT INTO betraege VALUES (?,?,?,?,?,?,?,?)", rows, [](sqlite3_stmt *insert, qint64 i) {
        const QList<QByteArray> values = exactRow(i);
        // As texts, which the columns' numeric affinity makes numbers, as a store's import does.
        for (int c = 0; c < values.size(); ++c)
            sqlite3_bind_text(insert, c + 1, values.at(c).constData(), int(values.at(c).size()), SQLITE_TRANSIENT);
    });
}

// The same columns as a text file of the text store's form, in a folder of its own.
void makeTextSource(const QString &folder, qint64 rows)
{
    QFile file(folder + QStringLiteral("/quelle.txt"));
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(file.fileName()), qPrintable(file.errorString()));
        std::exit(1);
    }
    file.write("id;name;vorname;strasse;ort;plz;betrag;menge;notiz;kennung\r\n");
    for (qint64 i = 1; i <= rows; ++i) {
        const QByteArray n = QByteArray::number(i);
        file.write(n + ";Name " + n + ";Vorname " + n + ";Hauptstraße " + n + ";Ort " + QByteArray::number(i % 97)
                   + ";" + QByteArray::number(10000 + i % 90000) + ";" + QByteArray::number(i * 0.25, 'f', 2) + ";"
                   + QByteArray::number(i % 1000) + ";\"Notiz; Zeile " + n + "\";K-" + n + "\r\n");
    }
}

// sqlite3's own copy of the rows into a new table of another file: rows per second.
double sqliteRate(const QString &source, const QString &target, qint64 rows, const char *table = "quelle",
                  const char *create = SourceTable)
{
    QFile::remove(target);
    sqlite3 *db = nullptr;
    check(sqlite3_open(target.toUtf8().constData(), &db), db, "open");
    run(db, create);
    const QByteArray attach = "ATTACH '" + source.toUtf8() + "' AS src";
    run(db, attach.constData());
    QElapsedTimer timer;
    timer.start();
    const QByteArray copy = QByteArray("INSERT INTO ") + table + " SELECT * FROM src." + table;
    run(db, copy.constData());
    const double seconds = timer.nsecsElapsed() / 1e9;
    sqlite3_close(db);
    return double(rows) / seconds;
}

// A project from the source's schema into the target store, as the job editor makes it.
// A SQLite file as the target store. A file an earlier run left goes first, unless the run
// is to find the rows it holds (keep).
std::function<void(CDatabase &)> sqliteTarget(const QString &file, bool keep = false)
{
    return [file, keep](CDatabase &store) {
        if (!keep)
            QFile::remove(file);
        store.setDatabaseType(dbtAccess);
        store.DatabaseFileName = file;
    };
}

std::unique_ptr<CConverter> project(const QString &sourceFile, const std::function<void(CDatabase &)> &target,
                                    int language, const std::function<void(CDatabase &)> &sourceKind = {})
{
    auto converter = std::make_unique<CConverter>();
    converter->ScriptLanguage = language;
    converter->ScriptOnStart.clear();
    converter->ScriptOnEnd.clear();
    converter->CheckMainScriptOnStart();
    converter->CheckMainScriptOnEnd();
    CDatabase &source = *converter->SourceDataBase();
    source.setDatabaseType(dbtAccess);
    source.DatabaseFileName = sourceFile;
    if (sourceKind)
        sourceKind(source);
    converter->DestDataBase()->setDatabaseDirection(dbdTarget);
    target(*converter->DestDataBase());
    source.setActive(true);
    converter->DestDataBase()->OpenForWriting();
    if (source.ErrorNumber() != 0 || converter->DestDataBase()->ErrorNumber() != 0) {
        std::fprintf(stderr, "stores: %s %s\n", qPrintable(source.LastErrorMessage()),
                     qPrintable(converter->DestDataBase()->LastErrorMessage()));
        std::exit(1);
    }
    source.Reload(false, false, nullptr, nullptr);
    source.CopyDataBaseObjectsToJobs();
    CJob *job = converter->Jobs()->Item(vb::Variant(1));
    job->Enabled = true;
    job->CancelOnError = false;
    job->ScriptLanguage = language;
    QString error;
    job->GenerateScript(error);
    source.setActive(false);
    converter->DestDataBase()->setActive(false);
    converter->FileName = QFileInfo(sourceFile).absolutePath() + QStringLiteral("/Projekt.CPF");
    return converter;
}

// The source's rows as a file that LOAD DATA reads as it stands: tab-separated, one row a line.
void writeLoadFile(const QString &source, const QString &file)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(source.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    sqlite3_stmt *select = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT * FROM quelle ORDER BY id", -1, &select, nullptr), db, "prepare");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(out.errorString()));
        std::exit(1);
    }
    QByteArray line;
    while (sqlite3_step(select) == SQLITE_ROW) {
        line.clear();
        for (int i = 0; i < sqlite3_column_count(select); ++i) {
            if (i > 0)
                line += '\t';
            if (sqlite3_column_type(select, i) == SQLITE_FLOAT)
                line += QByteArray::number(sqlite3_column_double(select, i), 'g', 17);
            else
                line += reinterpret_cast<const char *>(sqlite3_column_text(select, i));
        }
        line += '\n';
        out.write(line);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
}

// Runs SQL in the MariaDB client on the test server; the password goes by the environment.
void mariadb(const QString &sql)
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MYSQL_PWD"), qEnvironmentVariable("DRC_MARIADB_PASSWORD"));
    client.setProcessEnvironment(environment);
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--no-defaults"), QStringLiteral("--local-infile=1"),
                  QStringLiteral("--host=") + qEnvironmentVariable("DRC_MARIADB_HOST"),
                  QStringLiteral("--port=") + qEnvironmentVariable("DRC_MARIADB_PORT"),
                  QStringLiteral("--user=") + qEnvironmentVariable("DRC_MARIADB_USER"),
                  qEnvironmentVariable("DRC_MARIADB_DATABASE"), QStringLiteral("-e"), sql});
    if (!client.waitForFinished(600000) || client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
        std::fprintf(stderr, "mariadb: %s\n%s\n", qPrintable(sql), client.readAllStandardError().constData());
        std::exit(1);
    }
}

// The MariaDB client's own LOAD DATA LOCAL INFILE of the rows into a table like the one
// the run made: rows per second, the client's start included as a run's opening is.
double mariadbLoadRate(const QString &file, qint64 rows, const QString &table = QStringLiteral("quelle"))
{
    mariadb(QStringLiteral("DROP TABLE IF EXISTS referenz; CREATE TABLE referenz LIKE %1").arg(table));
    QElapsedTimer timer;
    timer.start();
    mariadb(QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE referenz").arg(file));
    const double seconds = timer.nsecsElapsed() / 1e9;
    mariadb(QStringLiteral("DROP TABLE referenz"));
    return double(rows) / seconds;
}

struct Outcome
{
    double rate = 0;
    qint64 peakGrowth = 0;
};

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toLongLong() * 4096 : 0;
}

// expectedErrors: the records the run is meant to fail.
Outcome runEngine(CConverter &converter, qint64 rows, qint64 expectedErrors = 0)
{
    ui::ScriptedPromptService prompts;
    prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
    CEngine engine;
    engine.setConverter(&converter);
    const qint64 baseline = residentBytes();
    qint64 peak = baseline;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { peak = qMax(peak, residentBytes()); });
    sampler.start(200);
    QElapsedTimer timer;
    timer.start();
    const QString result = engine.Execute();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!result.isEmpty() || engine.ErrorCount() != expectedErrors) {
        std::fprintf(stderr, "run failed (%d errors): %s\nlog: %s\n", engine.ErrorCount(), qPrintable(result),
                     qPrintable(engine.LogfileName()));
        std::exit(1);
    }
    return {double(rows) / seconds, peak - baseline};
}

// The same run through the run dialog: shown as CConverter.Execute shows it, started by a
// click on its Start button and closed once the run is over.
double runDialog(CConverter &converter, qint64 rows)
{
    ui::ScriptedPromptService prompts;
    prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
    frmEngine dialog;
    dialog.setConverter(&converter);
    double seconds = 0;
    QString status;
    QTimer::singleShot(0, &dialog, [&] {
        if (!QTest::qWaitForWindowExposed(&dialog))
            std::fprintf(stderr, "the run dialog was not shown\n");
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(dialog.findChild<vkButton *>(QStringLiteral("cmdStart")), Qt::LeftButton);
        seconds = timer.nsecsElapsed() / 1e9;
        status = dialog.findChild<QPlainTextEdit *>(QStringLiteral("EditInfo"))->toPlainText();
        QTest::mouseClick(dialog.findChild<vkButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    });
    dialog.Execute(converter.FileName);
    if (status != u"Konvertierung beendet !" || seconds <= 0) {
        std::fprintf(stderr, "run in the dialog failed: %s\nlog: %s\n", qPrintable(status),
                     qPrintable(converter.LogfileName));
        std::exit(1);
    }
    return double(rows) / seconds;
}

// The engine alone and the run dialog in turns, on the same rows into a new SQLite file.
void dialogRuns(const QTemporaryDir &dir, const QString &sourceFile, qint64 rows)
{
    const auto fresh = [&] {
        return project(sourceFile, sqliteTarget(dir.filePath(QStringLiteral("ziel-dialog.mdb"))), sclVBScript);
    };
    double engine = 0;
    double dialog = 0;
    for (int round = 1; round <= 3; ++round) {
        std::unique_ptr<CConverter> alone = fresh();
        const double engineRate = runEngine(*alone, rows).rate;
        std::unique_ptr<CConverter> shown = fresh();
        const double dialogRate = runDialog(*shown, rows);
        std::printf("dialog   round %d: engine %10.0f rows/s   dialog %10.0f rows/s   ratio %.3f\n", round, engineRate,
                    dialogRate, dialogRate / engineRate);
        engine = qMax(engine, engineRate);
        dialog = qMax(dialog, dialogRate);
    }
    std::printf("dialog   %10.0f rows/s   engine %10.0f rows/s   ratio %.3f (goal 0.80)\n", dialog, engine,
                dialog / engine);
    std::fflush(stdout);
}

// The rows into a new embedded Firebird file, beside the SQLite rate.
void firebirdRun(const QString &sourceFile, qint64 rows, double sqliteEngineRate)
{
    QTemporaryDir folder;
    const adotest::Store store = adotest::firebirdStore(folder);
    if (store.connectionText.isEmpty()) {
        std::printf("firebird skipped: %s\n", qPrintable(store.skipReason));
        return;
    }
    std::unique_ptr<CConverter> firebird = project(
        sourceFile,
        [&](CDatabase &target) {
            target.setDatabaseType(dbtInterbase);
            target.DataSourceName = QSysInfo::machineHostName();
            target.UserName = QStringLiteral("SYSDBA");
            target.DatabaseName = folder.filePath(QStringLiteral("store.fdb"));
        },
        sclVBScript);
    const double rate = runEngine(*firebird, rows).rate;
    std::printf("firebird %10.0f rows/s", rate);
    if (sqliteEngineRate > 0)
        std::printf("   /insert %.3f", rate / sqliteEngineRate);
    std::printf("\n");
    std::fflush(stdout);
}

void report(const char *name, double rate, double reference, double goal)
{
    std::printf("%-8s %10.0f rows/s   sqlite3 %10.0f rows/s   ratio %.3f (goal %.2f)\n", name, rate, reference,
                rate / reference, goal);
    std::fflush(stdout);
}

// MariaDB through the MySQL page and through its ODBC data source, each beside the client's
// LOAD DATA of the same rows and, when measured, the PostgreSQL rate.
void mariadbRuns(const QTemporaryDir &dir, const QString &sourceFile, qint64 rows, double postgresRate)
{
    if (qEnvironmentVariable("DRC_MARIADB_PORT").isEmpty()) {
        std::printf("mysql skipped: DRC_MARIADB_PORT is not set (scripts/test-servers)\n");
        return;
    }
    const QString loadFile = dir.filePath(QStringLiteral("quelle.tsv"));
    writeLoadFile(sourceFile, loadFile);
    const auto mariadbTarget = [](bool dataSource) {
        return [dataSource](CDatabase &store) {
            if (dataSource) {
                store.setDatabaseType(dbtODBC);
                store.DataSourceName = qEnvironmentVariable("DRC_MARIADB_DSN");
            } else {
                store.setDatabaseType(dbtMySQL);
                store.ServerName = qEnvironmentVariable("DRC_MARIADB_HOST");
                store.PortAdress = qEnvironmentVariable("DRC_MARIADB_PORT");
                store.DatabaseName = qEnvironmentVariable("DRC_MARIADB_DATABASE");
            }
            store.UserName = qEnvironmentVariable("DRC_MARIADB_USER");
            store.setPassword(qEnvironmentVariable("DRC_MARIADB_PASSWORD"));
            mariadb(QStringLiteral("DROP TABLE IF EXISTS quelle"));
        };
    };
    for (const bool dataSource : {false, true}) {
        std::unique_ptr<CConverter> maria = project(sourceFile, mariadbTarget(dataSource), sclVBScript);
        const double rate = runEngine(*maria, rows).rate;
        const double load = mariadbLoadRate(loadFile, rows);
        std::printf("%-8s %10.0f rows/s   LOAD DATA %10.0f rows/s   ratio %.3f (goal 0.25)",
                    dataSource ? "mariadsn" : "mysql", rate, load, rate / load);
        if (postgresRate > 0)
            std::printf("   /postgres %.3f (goal 0.50)", rate / postgresRate);
        std::printf("\n");
        std::fflush(stdout);
    }
    mariadb(QStringLiteral("DROP TABLE IF EXISTS quelle"));
}

// The job's conversion with a line of the user's at its end.
void addLine(CConverter &converter, const QString &line)
{
    CJob *job = converter.Jobs()->Item(vb::Variant(1));
    const bool vbScript = job->ScriptLanguage == sclVBScript;
    const qsizetype end = job->Script.lastIndexOf(vbScript ? QStringLiteral("End Function") : QStringLiteral("}"));
    job->Script.insert(end, line);
    job->ScriptUserDefined = true;
}

void reportExact(const char *name, double rate, double reference)
{
    std::printf("%-14s %10.0f rows/s   sqlite3 %10.0f rows/s   ratio %.3f\n", name, rate, reference, rate / reference);
    std::fflush(stdout);
}

// The table of exact numbers from MariaDB into a new MariaDB table, both through the MySQL page.
void exactMariadbRun(const QTemporaryDir &dir, qint64 rows)
{
    if (qEnvironmentVariable("DRC_MARIADB_PORT").isEmpty()) {
        std::printf("exact-mysql skipped: DRC_MARIADB_PORT is not set (scripts/test-servers)\n");
        return;
    }
    const QString loadFile = dir.filePath(QStringLiteral("betraege.tsv"));
    QFile out(loadFile);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(loadFile), qPrintable(out.errorString()));
        std::exit(1);
    }
    for (qint64 i = 1; i <= rows; ++i)
        out.write(exactRow(i).join('\t') + '\n');
    out.close();
    mariadb(QStringLiteral("DROP TABLE IF EXISTS betraege, betraege_ziel; %1; LOAD DATA LOCAL INFILE '%2' INTO TABLE betraege")
                .arg(QLatin1String(ExactTable), loadFile));
    const auto mysqlPage = [](CDatabase &store) {
        store.setDatabaseType(dbtMySQL);
        store.ServerName = qEnvironmentVariable("DRC_MARIADB_HOST");
        store.PortAdress = qEnvironmentVariable("DRC_MARIADB_PORT");
        store.DatabaseName = qEnvironmentVariable("DRC_MARIADB_DATABASE");
        store.UserName = qEnvironmentVariable("DRC_MARIADB_USER");
        store.setPassword(qEnvironmentVariable("DRC_MARIADB_PASSWORD"));
    };
    std::unique_ptr<CConverter> maria = project(QString(), mysqlPage, sclVBScript, mysqlPage);
    maria->FileName = dir.filePath(QStringLiteral("Projekt.CPF"));
    // The database may hold tables of others (tests beside the benchmark): only this one's job stays.
    CJobs &jobs = *maria->Jobs();
    for (int i = jobs.Count(); i >= 1; --i) {
        if (jobs.Item(vb::Variant(i))->JobSource()->ItemObjectName().compare(u"betraege", Qt::CaseInsensitive) != 0)
            jobs.Remove(vb::Variant(i));
    }
    if (jobs.Count() != 1) {
        std::fprintf(stderr, "exact-mysql: no job for the table betraege\n");
        std::exit(1);
    }
    CJob *job = jobs.Item(vb::Variant(1));
    job->Enabled = true;
    job->CancelOnError = false;
    job->ScriptLanguage = sclVBScript;
    // The target is a table of its own in the same database, which the run makes.
    job->JobDest()->setItemObjectName(QStringLiteral("betraege_ziel"));
    job->JobDest()->CreateTable = true;
    QString error;
    job->GenerateScript(error);
    const double rate = runEngine(*maria, rows).rate;
    const double load = mariadbLoadRate(loadFile, rows, QStringLiteral("betraege_ziel"));
    std::printf("%-14s %10.0f rows/s   LOAD DATA %10.0f rows/s   ratio %.3f\n", "exact-mysql", rate, load, rate / load);
    std::fflush(stdout);
    mariadb(QStringLiteral("DROP TABLE IF EXISTS betraege, betraege_ziel"));
}

// The table of exact numbers: a first copy, an update by key and a record script in either
// language that adds two amounts, SQLite into SQLite, and a first copy within MariaDB.
void exactRuns(const QTemporaryDir &dir, qint64 rows, const QString &only)
{
    const auto wanted = [&](const char *name) { return only.isEmpty() || only == u"exact" || only == QLatin1String(name); };
    const QString source = dir.filePath(QStringLiteral("betraege.mdb"));
    makeExactSource(source, rows);
    const double reference =
        sqliteRate(source, dir.filePath(QStringLiteral("betraege-referenz.db")), rows, "betraege", ExactTable);
    if (wanted("exact-insert")) {
        std::unique_ptr<CConverter> insert =
            project(source, sqliteTarget(dir.filePath(QStringLiteral("betraege-ziel.mdb"))), sclVBScript);
        reportExact("exact-insert", runEngine(*insert, rows).rate, reference);
    }
    if (wanted("exact-update")) {
        const QString keyedFile = dir.filePath(QStringLiteral("betraege-schluessel.mdb"));
        sqliteRate(source, keyedFile, rows, "betraege", ExactTable);
        std::unique_ptr<CConverter> update = project(source, sqliteTarget(keyedFile, true), sclVBScript);
        CJob *job = update->Jobs()->Item(vb::Variant(1));
        job->DestinationUpdate = true;
        job->JobSource()->KeyField = QStringLiteral("nr");
        job->JobDest()->KeyField = QStringLiteral("nr");
        reportExact("exact-update", runEngine(*update, rows).rate, reference);
    }
    if (wanted("exact-jscript")) {
        std::unique_ptr<CConverter> jscript =
            project(source, sqliteTarget(dir.filePath(QStringLiteral("betraege-js.mdb"))), sclJavaScript);
        addLine(*jscript, QStringLiteral("\tDestination.Fields(\"betrag5\").Value = Source.Fields(\"betrag1\").Value + "
                                         "Source.Fields(\"betrag2\").Value;\r\n"));
        reportExact("exact-jscript", runEngine(*jscript, rows).rate, reference);
    }
    if (wanted("exact-vbscript")) {
        std::unique_ptr<CConverter> vbscript =
            project(source, sqliteTarget(dir.filePath(QStringLiteral("betraege-vbs.mdb"))), sclVBScript);
        addLine(*vbscript, QStringLiteral("\tDestination.Fields(\"betrag5\") = Source.Fields(\"betrag1\") + "
                                          "Source.Fields(\"betrag2\")\r\n"));
        reportExact("exact-vbscript", runEngine(*vbscript, rows).rate, reference);
    }
    if (wanted("exact-mysql"))
        exactMariadbRun(dir, rows);
}

// The resident memory while a larger source runs: from a SQLite table, from a text file of as
// many rows, and with every record failing, by its script or by the target.
void memoryRuns(qint64 memoryRows)
{
    QTemporaryDir big;
    const QString bigSource = big.filePath(QStringLiteral("quelle.mdb"));
    makeSource(bigSource, memoryRows);
    std::unique_ptr<CConverter> memory =
        project(bigSource, sqliteTarget(big.filePath(QStringLiteral("ziel.mdb"))), sclVBScript);
    const Outcome grown = runEngine(*memory, memoryRows);
    std::printf("memory   %lld rows: %.0f rows/s, resident growth %.1f MB (goal below 50 MB)\n",
                static_cast<long long>(memoryRows), grown.rate, grown.peakGrowth / 1048576.0);

    // Every record fails and the run goes on: what the run keeps of a failed record beyond
    // its lines in the run log must not grow with their number.
    std::unique_ptr<CConverter> failing =
        project(bigSource, sqliteTarget(big.filePath(QStringLiteral("ziel-fehler.mdb"))), sclVBScript);
    CJob *refused = failing->Jobs()->Item(vb::Variant(1));
    refused->ScriptUserDefined = true;
    refused->Script.replace(QStringLiteral("End Function"),
                            QStringLiteral("\tErr.Raise 5, \"Benchmark\", \"Satz abgelehnt\"\r\nEnd Function"));
    const Outcome failed = runEngine(*failing, memoryRows, memoryRows);
    std::printf("failing  %lld rows: %.0f rows/s, resident growth %.1f MB (goal below 50 MB)\n",
                static_cast<long long>(memoryRows), failed.rate, failed.peakGrowth / 1048576.0);

    // The same where the target refuses every row: it holds each key already.
    const QString fullTarget = big.filePath(QStringLiteral("ziel-voll.mdb"));
    sqliteRate(bigSource, fullTarget, memoryRows);
    std::unique_ptr<CConverter> full = project(bigSource, sqliteTarget(fullTarget, true), sclVBScript);
    const Outcome refusedRows = runEngine(*full, memoryRows, memoryRows);
    std::printf("refused  %lld rows: %.0f rows/s, resident growth %.1f MB (goal below 50 MB)\n",
                static_cast<long long>(memoryRows), refusedRows.rate, refusedRows.peakGrowth / 1048576.0);

    // A folder of its own: the run logs beside the projects are text files too.
    const QString textFolder = big.filePath(QStringLiteral("texte"));
    QDir().mkpath(textFolder);
    makeTextSource(textFolder, memoryRows);
    std::unique_ptr<CConverter> text = project(
        QString(),
        sqliteTarget(big.filePath(QStringLiteral("ziel-text.mdb"))),
        sclVBScript,
        [&](CDatabase &store) {
            store.setDatabaseType(dbtText);
            store.DatabaseFileName = textFolder;
        });
    text->FileName = big.filePath(QStringLiteral("Projekt.CPF"));
    const Outcome textGrown = runEngine(*text, memoryRows);
    std::printf("text     %lld rows: %.0f rows/s, resident growth %.1f MB (goal below 100 MB)\n",
                static_cast<long long>(memoryRows), textGrown.rate, textGrown.peakGrowth / 1048576.0);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qint64 rows = 100000;
    qint64 memoryRows = 0;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == u"--memory" && i + 1 < argc)
            memoryRows = QString::fromLocal8Bit(argv[++i]).toLongLong();
        else
            rows = arg.toLongLong();
    }
    QTemporaryDir dir;
    const QString sourceFile = dir.filePath(QStringLiteral("quelle.mdb"));
    makeSource(sourceFile, rows);
    const double reference = sqliteRate(sourceFile, dir.filePath(QStringLiteral("referenz.db")), rows);

    // For profiling one kind of run: DRC_BENCH_ONLY=insert, update, jscript, dialog, firebird, mysql,
    // memory, exact (the table of exact numbers) or one of its cases (exact-insert, ...).
    const QString only = qEnvironmentVariable("DRC_BENCH_ONLY");
    if (only.startsWith(u"exact")) {
        exactRuns(dir, rows, only);
        return 0;
    }
    if (only == u"memory") {
        memoryRuns(memoryRows);
        return 0;
    }
    if (only == u"mysql") {
        mariadbRuns(dir, sourceFile, rows, 0);
        return 0;
    }
    if (only == u"dialog") {
        dialogRuns(dir, sourceFile, rows);
        return 0;
    }
    if (only == u"firebird") {
        firebirdRun(sourceFile, rows, 0);
        return 0;
    }
    if (only == u"jscript") {
        std::unique_ptr<CConverter> jscript =
            project(sourceFile, sqliteTarget(dir.filePath(QStringLiteral("ziel-js.mdb"))), sclJavaScript);
        report("jscript", runEngine(*jscript, rows).rate, reference, 0.0);
        return 0;
    }
    Outcome inserted;
    if (only != u"update") {
        std::unique_ptr<CConverter> insert =
            project(sourceFile, sqliteTarget(dir.filePath(QStringLiteral("ziel.mdb"))), sclVBScript);
        inserted = runEngine(*insert, rows);
        report("insert", inserted.rate, reference, 0.10);
        if (only == u"insert")
            return 0;
    }

    // The same rows into an existing keyed table that holds them all, each found by its key
    // and changed.
    const QString keyedFile = dir.filePath(QStringLiteral("ziel-schluessel.mdb"));
    sqliteRate(sourceFile, keyedFile, rows);
    std::unique_ptr<CConverter> update = project(sourceFile, sqliteTarget(keyedFile, true), sclVBScript);
    CJob *job = update->Jobs()->Item(vb::Variant(1));
    job->DestinationUpdate = true;
    job->JobSource()->KeyField = QStringLiteral("id");
    job->JobDest()->KeyField = QStringLiteral("id");
    const Outcome updated = runEngine(*update, rows);
    report("update", updated.rate, reference, 0.05);
    if (only == u"update")
        return 0;

    std::unique_ptr<CConverter> jscript =
        project(sourceFile, sqliteTarget(dir.filePath(QStringLiteral("ziel-js.mdb"))), sclJavaScript);
    const Outcome js = runEngine(*jscript, rows);
    report("jscript", js.rate, reference, 0.0);
    std::printf("jscript/vbscript %.3f (goal 0.50)\n", js.rate / inserted.rate);

    dialogRuns(dir, sourceFile, rows);
    firebirdRun(sourceFile, rows, inserted.rate);

    double postgresRate = 0;
    if (!qEnvironmentVariable("DRC_PG_DSN").isEmpty()) {
        std::unique_ptr<CConverter> pg = project(
            sourceFile,
            [&](CDatabase &store) {
                store.setDatabaseType(dbtODBC);
                store.DataSourceName = qEnvironmentVariable("DRC_PG_DSN");
                store.UserName = qEnvironmentVariable("DRC_PG_USER");
                store.setPassword(qEnvironmentVariable("DRC_PG_PASSWORD"));
                store.setActive(true);
                try {
                    delete store.Connection()->Execute(QStringLiteral("DROP TABLE IF EXISTS quelle"));
                } catch (...) {
                }
                store.setActive(false);
            },
            sclVBScript);
        postgresRate = runEngine(*pg, rows).rate;
        report("postgres", postgresRate, reference, 0.0);
    } else {
        std::printf("postgres skipped: DRC_PG_DSN is not set (scripts/test-servers)\n");
    }

    mariadbRuns(dir, sourceFile, rows, postgresRate);
    exactRuns(dir, rows, QString());

    if (memoryRows > 0)
        memoryRuns(memoryRows);
    return 0;
}
