// Reading the schema of a large store and making its tables in a target: a SQLite source
// of TABLES tables with 20 columns and three indexes each is read (Reload), turned into
// jobs, and every table is made in an empty SQLite target (VerifyTables). The program
// prints the time of each step; each should grow linearly with the tables.
//
// Usage: store_benchmark [TABLES]   (default 500)

#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CDatabaseObjects.h"
#include "converter/model/CJobs.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

void exec(CDatabase &store, const QString &sql)
{
    delete store.Connection()->Execute(sql);
}

void fillSource(CDatabase &source, int tables)
{
    for (int t = 0; t < tables; ++t) {
        QStringList columns{QStringLiteral("id INTEGER PRIMARY KEY")};
        for (int k = 1; k < 20; ++k)
            columns << QStringLiteral("\"Spalte %1\" %2").arg(k).arg(k % 2 ? "VARCHAR(40)" : "INTEGER");
        exec(source, QStringLiteral("CREATE TABLE \"Tabelle %1\" (%2)").arg(t).arg(columns.join(u',')));
        exec(source, QStringLiteral("CREATE INDEX ix_a%1 ON \"Tabelle %1\" (\"Spalte 1\")").arg(t));
        exec(source, QStringLiteral("CREATE INDEX ix_b%1 ON \"Tabelle %1\" (\"Spalte 2\")").arg(t));
    }
}

double step(const char *name, const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%-34s %10.1f ms\n", name, ms);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int tables = argc > 1 ? std::atoi(argv[1]) : 500;
    QTemporaryDir dir;
    CConverter converter;
    CDatabase &source = *converter.SourceDataBase();
    CDatabase &target = *converter.DestDataBase();
    source.setDatabaseType(dbtAccess);
    source.DatabaseFileName = dir.filePath(QStringLiteral("quelle.mdb"));
    ado::Catalog::create(source.ConnectionString());
    target.setDatabaseType(dbtAccess);
    target.DatabaseFileName = dir.filePath(QStringLiteral("ziel.mdb"));
    // The benchmark fills its source first.
    source.OpenForWriting();
    target.OpenForWriting();
    if (source.ErrorNumber() != 0 || target.ErrorNumber() != 0) {
        std::fprintf(stderr, "opening failed\n");
        return 1;
    }
    fillSource(source, tables);
    std::printf("%d tables of 20 columns\n", tables);
    QString result;
    step("schema reading (Reload)", [&] { result = source.Reload(false, false, nullptr, nullptr); });
    step("jobs from the schema", [&] { source.CopyDataBaseObjectsToJobs(); });
    step("target tables (VerifyTables)", [&] { result += target.VerifyTables(false, false, nullptr, nullptr); });
    if (!result.isEmpty() || source.Objects()->Count() != tables || target.Objects()->Count() != tables
        || converter.Jobs()->Count() != tables) {
        std::fprintf(stderr, "unexpected result: %s\n", qPrintable(result));
        return 1;
    }
    return 0;
}
