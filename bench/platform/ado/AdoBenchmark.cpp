// Rates of the data-access layer on a SQLite store: walking a large source (on MariaDB and
// from a text file too), and writing rows into a target the way a conversion run does (one
// statement per row, no transaction; into a text file as well).
// "--rows=N" sets the size of the source (default one million); the memory counter shows
// how much the process grew while walking it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "support/ResidentMemory.h"
#include "platform/ado/TestStores.h"

namespace {

int g_rows = 1000000;

QString newStore(const QTemporaryDir &dir, const QString &name)
{
    const QString text = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(dir.filePath(name));
    ado::Catalog::create(text);
    return text;
}

// Walks the g_rows rows of a source with the columns name and memo, as a run reads its
// source; the counter shows the most the process grew during a walk.
void walkRows(benchmark::State &state, ado::Connection &connection, const QString &select)
{
    qint64 grown = 0;
    for (auto _ : state) {
        const qint64 before = support::residentBytes();
        ado::Recordset rs;
        rs.Open(vb::Variant(select), vb::Variant(&connection), ado::adOpenKeyset, ado::adLockOptimistic);
        ado::Field *name = rs.fields()->Item(vb::Variant("name"));
        ado::Field *memo = rs.fields()->Item(vb::Variant("memo"));
        qint64 length = 0;
        for (; !rs.isEof(); rs.MoveNext())
            length += vb::CStr(name->value()).size() + vb::CStr(memo->value()).size();
        benchmark::DoNotOptimize(length);
        grown = qMax(grown, support::residentBytes() - before);
    }
    state.SetItemsProcessed(state.iterations() * g_rows);
    state.counters["grown_MB"] = double(grown) / (1024 * 1024);
}

void walkSource(benchmark::State &state)
{
    QTemporaryDir dir;
    ado::Connection connection;
    connection.Open(newStore(dir, QStringLiteral("source.mdb")));
    connection.Execute(QStringLiteral("CREATE TABLE source (id INTEGER, name VARCHAR(50), amount DOUBLE, memo TEXT)"));
    connection.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                      "INSERT INTO source SELECT i, 'Name ' || i, i * 1.5, printf('%0100d', i) FROM n")
                           .arg(g_rows));
    walkRows(state, connection, QStringLiteral("SELECT * FROM source"));
}
BENCHMARK(walkSource)->Unit(benchmark::kMillisecond);

// The same walk on MariaDB, whose driver holds whole results: the recordset reads pages
// of the key. Needs the servers of scripts/test-servers.
void walkMariaDbSource(benchmark::State &state)
{
    const adotest::Store store = adotest::mariaDbStore();
    if (store.connectionText.isEmpty()) {
        state.SkipWithError(qPrintable(store.skipReason));
        return;
    }
    ado::Connection connection;
    connection.Open(store.connectionText);
    adotest::dropTable(connection, QStringLiteral("bench_source"));
    connection.Execute(QStringLiteral("CREATE TABLE bench_source (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(50), "
                                      "amount DOUBLE, memo TEXT)"));
    connection.Execute(QStringLiteral("INSERT INTO bench_source SELECT seq, CONCAT('Name ', seq), seq * 1.5, "
                                      "LPAD(seq, 100, '0') FROM seq_1_to_%1").arg(g_rows));
    walkRows(state, connection, QStringLiteral("SELECT * FROM bench_source"));
    adotest::dropTable(connection, QStringLiteral("bench_source"));
}
BENCHMARK(walkMariaDbSource)->Unit(benchmark::kMillisecond);

void writeTargetRows(benchmark::State &state)
{
    QTemporaryDir dir;
    ado::Connection connection;
    connection.Open(newStore(dir, QStringLiteral("target.mdb")));
    connection.Execute(QStringLiteral("CREATE TABLE target (id INTEGER PRIMARY KEY, name VARCHAR(50), amount DOUBLE)"));
    ado::Recordset rs;
    rs.Open(vb::Variant("SELECT * FROM target"), vb::Variant(&connection), ado::adOpenKeyset, ado::adLockOptimistic);
    int id = 0;
    for (auto _ : state) {
        rs.AddNew();
        rs.fields()->Item(vb::Variant("id"))->setValue(vb::Variant(qint32(++id)));
        rs.fields()->Item(vb::Variant("name"))->setValue(vb::Variant(QStringLiteral("Name %1").arg(id)));
        rs.fields()->Item(vb::Variant("amount"))->setValue(vb::Variant(id * 1.5));
        rs.Update();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(writeTargetRows);

// The engine's search for the target row of each source row, by key.
void searchTargetByKey(benchmark::State &state)
{
    QTemporaryDir dir;
    ado::Connection connection;
    connection.Open(newStore(dir, QStringLiteral("search.mdb")));
    connection.Execute(QStringLiteral("CREATE TABLE target (id INTEGER PRIMARY KEY, name VARCHAR(50))"));
    connection.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                                      "INSERT INTO target SELECT i, 'Name ' || i FROM n"));
    int id = 0;
    for (auto _ : state) {
        id = id % 100000 + 1;
        ado::Recordset rs;
        rs.setMaxRecords(1);
        rs.Open(vb::Variant(QStringLiteral("SELECT * FROM \"target\" WHERE \"target\".\"id\" = %1").arg(id)),
                vb::Variant(&connection), ado::adOpenKeyset, ado::adLockOptimistic);
        benchmark::DoNotOptimize(rs.isEof());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(searchTargetByKey);

// A text file of g_rows rows as a source: the text store copies it into its working
// database on first use, then the walk reads it as any other source.
void walkTextSource(benchmark::State &state)
{
    QTemporaryDir dir;
    {
        QFile file(dir.filePath(QStringLiteral("source.txt")));
        file.open(QIODevice::WriteOnly);
        file.write("id;name;amount;memo\r\n");
        QByteArray chunk;
        for (int i = 1; i <= g_rows; ++i) {
            chunk += QByteArray::number(i) + ";Name " + QByteArray::number(i) + ';' + QByteArray::number(i * 1.5) + ';'
                     + QByteArray::number(i).rightJustified(100, '0') + "\r\n";
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
    }
    const QString text = QStringLiteral("Driver={Microsoft Text Driver (*.txt; *.csv)};DBQ=%1;DC=\";\";FLN=1").arg(dir.path());
    qint64 grown = 0;
    for (auto _ : state) {
        const qint64 before = support::residentBytes();
        ado::Connection connection;
        connection.Open(text);
        ado::Recordset rs;
        rs.Open(vb::Variant(QStringLiteral(" SELECT * FROM   `%1`\\source.txt    source").arg(dir.path())),
                vb::Variant(&connection), ado::adOpenKeyset, ado::adLockOptimistic);
        qint64 length = 0;
        for (; !rs.isEof(); rs.MoveNext())
            length += vb::CStr(rs.value(1)).size() + vb::CStr(rs.value(3)).size();
        benchmark::DoNotOptimize(length);
        rs.Close();
        connection.Close();
        grown = qMax(grown, support::residentBytes() - before);
    }
    state.SetItemsProcessed(state.iterations() * g_rows);
    state.counters["grown_MB"] = double(grown) / (1024 * 1024);
}
BENCHMARK(walkTextSource)->Unit(benchmark::kMillisecond);

// Rows written into a new text target one by one, as a run writes them, and the file
// written when the store closes.
void writeTextTarget(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        {
            QFile header(dir.filePath(QStringLiteral("target.txt")));
            header.open(QIODevice::WriteOnly);
            header.write("id;name;amount\r\n");
        }
        ado::Connection connection;
        connection.setMode(ado::adModeReadWrite);
        connection.Open(QStringLiteral("Driver={Microsoft Text Driver (*.txt; *.csv)};DBQ=%1;DC=\";\";FLN=1").arg(dir.path()));
        ado::Recordset rs;
        rs.Open(vb::Variant(QStringLiteral("SELECT * FROM \"target.txt\"")), vb::Variant(&connection), ado::adOpenKeyset,
                ado::adLockOptimistic);
        for (int id = 1; id <= g_rows / 10; ++id) {
            rs.AddNew();
            rs.fields()->Item(vb::Variant("id"))->setValue(vb::Variant(qint32(id)));
            rs.fields()->Item(vb::Variant("name"))->setValue(vb::Variant(QStringLiteral("Name %1").arg(id)));
            rs.fields()->Item(vb::Variant("amount"))->setValue(vb::Variant(id * 1.5));
            rs.Update();
        }
        rs.Close();
        connection.Close();
    }
    state.SetItemsProcessed(state.iterations() * (g_rows / 10));
}
BENCHMARK(writeTextTarget)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--rows="))
            g_rows = arg.mid(7).toInt();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
