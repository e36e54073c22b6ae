// The per-record target search of an updating job: for every source record the target
// item builds its search for the record's key and the target store opens it, as the run
// does, and the row found is read. Measured against SQLite's own rate for the same keyed
// SELECT (prepared once, bound and stepped per key, every column read) on the same file,
// in the same run. Both look the same keys up in the same shuffled order.
//
// Usage: target_search_benchmark [ROWS]   (default 100000; as many lookups as rows)

#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobs.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int Columns = 10;

QList<int> shuffledKeys(int rows)
{
    QList<int> keys(rows);
    for (int i = 0; i < rows; ++i)
        keys[i] = i + 1;
    QRandomGenerator random(20240229);
    std::shuffle(keys.begin(), keys.end(), random);
    return keys;
}

// SQLite's own keyed SELECT; the lookups per second, the sum of the keys found and the
// characters read.
double sqliteRate(const QString &file, const QList<int> &keys, qint64 &found, qint64 &length)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, "SELECT * FROM ziel WHERE id = ?", -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite3: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    QElapsedTimer timer;
    timer.start();
    for (int key : keys) {
        sqlite3_bind_int(stmt, 1, key);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            found += sqlite3_column_int64(stmt, 0);
            for (int c = 1; c < Columns; ++c)
                length += sqlite3_column_bytes16(stmt, c) / 2;
        }
        sqlite3_reset(stmt);
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return keys.size() / seconds;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    QTemporaryDir dir;
    CConverter converter;
    CDatabase &target = *converter.DestDataBase();
    target.setDatabaseType(dbtAccess);
    target.setDatabaseDirection(dbdTarget);
    target.DatabaseFileName = dir.filePath(QStringLiteral("ziel.mdb"));
    target.OpenForWriting();
    if (target.ErrorNumber() != 0) {
        std::fprintf(stderr, "opening failed: %s\n", qPrintable(target.LastErrorMessage()));
        return 1;
    }
    QStringList columns{QStringLiteral("id INTEGER PRIMARY KEY")};
    QStringList values{QStringLiteral("i")};
    for (int c = 1; c < Columns; ++c) {
        columns << QStringLiteral("spalte%1 %2").arg(c).arg(c % 2 ? "VARCHAR(40)" : "INTEGER");
        values << (c % 2 ? QStringLiteral("'Wert ' || i") : QStringLiteral("i * %1").arg(c));
    }
    delete target.Connection()->Execute(QStringLiteral("CREATE TABLE ziel (%1)").arg(columns.join(u',')));
    delete target.Connection()->Execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO ziel SELECT %2 FROM n")
            .arg(rows)
            .arg(values.join(u',')));

    // An updating job keyed by id on both sides; the source stands on one record whose key
    // changes from lookup to lookup.
    CJob *job = converter.Jobs()->Add();
    job->DestinationUpdate = true;
    CJobItem *item = job->JobDest();
    item->setItemObjectName(QStringLiteral("ziel"));
    item->KeyField = QStringLiteral("id");
    job->JobSource()->KeyField = QStringLiteral("id");
    if (!item->ReloadColumns(true, 1, nullptr)) {
        std::fprintf(stderr, "%s\n", qPrintable(item->LastErrorMessage));
        return 1;
    }
    ado::Recordset source;
    source.fields()->Append(QStringLiteral("id"), ado::adInteger);
    source.Open();
    source.AddNew();
    source.Update();
    job->JobSource()->setRecordset(&source);

    const QList<int> keys = shuffledKeys(rows);
    ado::Recordset found;
    qint64 sum = 0;
    qint64 length = 0;
    QElapsedTimer timer;
    timer.start();
    for (int key : keys) {
        source.setValue(0, vb::Variant(key));
        QString error;
        const converter::BoundStatement search = item->targetSearch(error);
        target.RecordSetClose(&found);
        error += target.RecordSetOpen(&found, search, item->ItemObjectName(), 1, ado::adOpenKeyset,
                                      ado::adLockBatchOptimistic);
        if (!error.isEmpty() || found.isEof()) {
            std::fprintf(stderr, "search for %d failed: %s\n", key, qPrintable(error));
            return 1;
        }
        sum += vb::CLng(found.value(0));
        for (int c = 1; c < Columns; ++c)
            length += vb::CStr(found.value(c)).size();
    }
    const double ours = rows / (double(timer.nsecsElapsed()) / 1e9);
    target.RecordSetClose(&found);
    target.setActive(false);

    qint64 sqliteSum = 0;
    qint64 sqliteLength = 0;
    const double anchor = sqliteRate(target.DatabaseFileName, keys, sqliteSum, sqliteLength);
    if (sqliteSum != sum || sqliteLength != length) {
        std::fprintf(stderr, "the two searches found different rows\n");
        return 1;
    }
    std::printf("%d lookups in a keyed table of %d rows, %d columns read per row (%lld characters)\n", rows, rows,
                Columns, static_cast<long long>(length));
    std::printf("%-40s %12.0f lookups/s\n", "target search (bound, prepared once)", ours);
    std::printf("%-40s %12.0f lookups/s\n", "sqlite3 keyed SELECT (prepared once)", anchor);
    std::printf("%-40s %12.3f (goal >= 0.25)\n", "ratio", ours / anchor);
    return 0;
}
