#include "platform/ado/SqliteProvider.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QUrl>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <cerrno>
#include <limits>
#include <sqlite3.h>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/SqliteHeldValues.h"
#include "platform/ado/SqliteReadStatement.h"
#include "platform/ado/SqliteWriteStatement.h"
#include "platform/ado/files/TableFormat.h"
#include "platform/vb/UnicodeText.h"

namespace ado {

namespace {

sqlite3 *connectionHandle(const QSqlDatabase &db)
{
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

sqlite3_stmt *statementHandle(const QSqlQuery &query)
{
    const QVariant h = query.result() ? query.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(h.constData());
}

QString fromUtf8(const char *text)
{
    return text ? vb::textFromUtf8(text) : QString();
}

} // namespace

SqliteProvider::SqliteProvider(const QString &fileName, bool mustExist)
    : Provider(SqlDialect::Sqlite, QStringLiteral("„%1“").arg(fileName)), m_fileName(fileName), m_mustExist(mustExist)
{
}

bool SqliteProvider::isSqliteFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(16);
    return head.isEmpty() || head == QByteArrayLiteral("SQLite format 3\0");
}

void SqliteProvider::open()
{
    if (m_mustExist && !QFileInfo::exists(m_fileName)) {
        errors::raise(errors::ProviderFailure,
                      QStringLiteral("Die Datenbankdatei „%1“ wurde nicht gefunden.").arg(m_fileName),
                      QStringLiteral("ADODB.Connection"));
    }
    QSqlDatabase db = addDatabase(QStringLiteral("QSQLITE"));
    const bool readOnlyFile = opensFileReadOnly();
    if (readOnlyFile) {
        db.setDatabaseName(readOnlyUri(m_fileName));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    } else {
        db.setDatabaseName(m_fileName);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    if (!db.open())
        raiseOpenError(db.lastError());
    // A file that is no database fails only on its first read.
    QSqlError error;
    {
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")))
            error = probe.lastError();
    }
    if (error.isValid()) {
        close();
        raiseOpenError(error);
    }
    setQuotes(u'"', u'"');
    if (sqlite3 *handle = sqliteHandle())
        sqlite::registerHeldValues(handle);
    if (!readOnlyFile)
        tuneForWriting();
}

QString SqliteProvider::readOnlyUri(const QString &fileName)
{
    // Read-only, SQLite leaves a file in the rollback-journal mode as it is. A file in the
    // write-ahead-log mode would still get its log and shared-memory files beside it, and
    // keep them; when no log is there, everything is in the file itself and no program
    // writes to it, so it is read as a file that does not change.
    QUrl uri = QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath());
    QFile file(fileName);
    QByteArray header;
    if (file.open(QIODevice::ReadOnly))
        header = file.read(20);
    const bool writeAheadLog = header.size() == 20 && header.startsWith(QByteArrayLiteral("SQLite format 3\0"))
                               && header.at(18) == 2;
    uri.setQuery(writeAheadLog && !QFileInfo::exists(fileName + QStringLiteral("-wal"))
                     ? QStringLiteral("mode=ro&immutable=1")
                     : QStringLiteral("mode=ro"));
    return uri.toString(QUrl::FullyEncoded);
}

void SqliteProvider::tuneForWriting()
{
    // A run writes one row per statement without a transaction; with the rollback journal
    // every row costs several flushes to disk. The write-ahead log with NORMAL syncing keeps
    // the file consistent at any moment and loses nothing when the program fails. It needs
    // shared memory between processes, which network file systems do not offer, so files
    // there keep the rollback journal.
    static const QStringList network = {QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"),
                                        QStringLiteral("smbfs"), QStringLiteral("smb3"), QStringLiteral("9p"),
                                        QStringLiteral("afs"), QStringLiteral("fuse.sshfs")};
    const QString fileSystem = QString::fromLatin1(QStorageInfo(QFileInfo(m_fileName).absolutePath()).fileSystemType());
    QSqlQuery query(database());
    if (!network.contains(fileSystem)) {
        query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        query.finish();
    }
    query.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
}

namespace {

// A column of numeric affinity takes any number, with any places, unless its declaration
// gives digits: without them a table made from it must take every number a run carries.
void numericOf(int digits, int places, FieldInfo &info)
{
    info.type = adNumeric;
    info.precision = digits > 0 ? digits : UndeclaredDigits;
    info.numericScale = digits > 0 ? places : UndeclaredDigits;
}

} // namespace

FieldInfo SqliteProvider::fromDeclaredType(const QString &declaredType)
{
    FieldInfo info;
    const QString t = declaredType.trimmed().toUpper();
    static const QRegularExpression sizes(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const QRegularExpressionMatch m = sizes.match(t);
    const int first = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int second = m.hasMatch() && m.capturedLength(2) > 0 ? m.captured(2).toInt() : 0;
    const QString base = m.hasMatch() ? t.left(m.capturedStart()).trimmed() : t;
    auto is = [&](std::initializer_list<const char *> names) {
        for (const char *n : names) {
            if (base == QLatin1String(n))
                return true;
        }
        return false;
    };
    if (is({"TINYINT", "INT1", "BYTE"}))
        info.type = adTinyInt;
    else if (is({"SMALLINT", "INT2", "SHORT"}))
        info.type = adSmallInt;
    else if (is({"BIGINT", "INT8", "UNSIGNED BIG INT"}))
        info.type = adBigInt;
    else if (is({"INTEGER", "INT", "INT4", "MEDIUMINT", "LONG", "COUNTER", "AUTOINCREMENT"}))
        info.type = adInteger;
    else if (is({"SINGLE", "FLOAT4"}))
        info.type = adSingle;
    else if (is({"REAL", "FLOAT", "DOUBLE", "DOUBLE PRECISION", "FLOAT8"}))
        info.type = adDouble;
    else if (is({"CURRENCY", "MONEY"}))
        info.type = adCurrency;
    else if (is({"DECIMAL", "NUMERIC", "NUMBER"}))
        numericOf(first, second, info);
    else if (is({"BOOLEAN", "BOOL", "BIT", "YESNO", "LOGICAL"}))
        info.type = adBoolean;
    else if (is({"DATETIME", "TIMESTAMP"}))
        info.type = adDBTimeStamp;
    else if (is({"DATE"}))
        info.type = adDBDate;
    else if (is({"TIME"}))
        info.type = adDBTime;
    else if (is({"GUID", "UNIQUEIDENTIFIER", "UUID"}))
        info.type = adGUID;
    else if (is({"CHAR", "NCHAR", "CHARACTER", "NATIVE CHARACTER"})) {
        info.type = adWChar;
        info.definedSize = first > 0 ? first : 1;
    } else if (is({"VARCHAR", "NVARCHAR", "VARYING CHARACTER", "NATIONAL VARYING CHARACTER", "CHARACTER VARYING"})) {
        info.type = adVarWChar;
        info.definedSize = first;
    } else if (is({"TEXT", "CLOB", "MEMO", "LONGTEXT", "NTEXT", "LONGCHAR", "MEDIUMTEXT"}))
        info.type = adLongVarWChar;
    else if (is({"BINARY"})) {
        info.type = adBinary;
        info.definedSize = first;
    } else if (is({"VARBINARY"})) {
        info.type = adVarBinary;
        info.definedSize = first;
    } else if (is({"BLOB", "IMAGE", "LONGBINARY", "OLEOBJECT", "LONGBLOB", "BYTEA"}))
        info.type = adLongVarBinary;
    // Anything else by SQLite's own affinity rules.
    else if (base.contains(u"INT"))
        info.type = adInteger;
    else if (base.contains(u"CHAR") || base.contains(u"CLOB") || base.contains(u"TEXT"))
        info.type = first > 0 ? adVarWChar : adLongVarWChar, info.definedSize = first;
    else if (base.contains(u"BLOB"))
        info.type = adLongVarBinary;
    else if (base.contains(u"REAL") || base.contains(u"FLOA") || base.contains(u"DOUB"))
        info.type = adDouble;
    else if (!base.isEmpty())
        numericOf(first, second, info);
    applyTypeDefaults(info);
    return info;
}

QList<FieldInfo> SqliteProvider::describe(const QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i));
    return describe(statementHandle(query), names);
}

QList<FieldInfo> SqliteProvider::describe(sqlite3_stmt *stmt, const QStringList &names)
{
    sqlite3 *db = connectionHandle(database());
    QList<FieldInfo> result;
    for (int i = 0; i < names.size(); ++i) {
        const char *decl = stmt ? sqlite3_column_decltype(stmt, i) : nullptr;
        FieldInfo info;
        if (decl) {
            info = fromDeclaredType(fromUtf8(decl));
        } else {
            // An expression: its type is that of the value, as far as one is known.
            switch (stmt ? sqlite3_column_type(stmt, i) : SQLITE_NULL) {
            case SQLITE_INTEGER: info.type = adBigInt; break;
            case SQLITE_FLOAT: info.type = adDouble; break;
            case SQLITE_BLOB: info.type = adLongVarBinary; break;
            default: info.type = adVarWChar; break;
            }
            applyTypeDefaults(info);
        }
        if (keepsEveryDay() && (info.type == adDBDate || info.type == adDBTimeStamp)) {
            info.earliestYear = std::numeric_limits<int>::min();
            info.latestYear = std::numeric_limits<int>::max();
            info.holdsInfinity = true;
        }
        // Qt's driver drops every '"' from a column's name; SQLite's own name is exact.
        info.name = stmt ? fromUtf8(sqlite3_column_name(stmt, i)) : names.at(i);
        if (stmt) {
            info.baseTable = fromUtf8(sqlite3_column_table_name(stmt, i));
            info.baseColumn = fromUtf8(sqlite3_column_origin_name(stmt, i));
        }
        if (db && !info.baseTable.isEmpty()) {
            int notNull = 0, inKey = 0, autoIncrement = 0;
            const QByteArray table = info.baseTable.toUtf8(), column = info.baseColumn.toUtf8();
            if (sqlite3_table_column_metadata(db, fromUtf8(sqlite3_column_database_name(stmt, i)).toUtf8().constData(),
                                              table.constData(), column.constData(), nullptr, nullptr, &notNull,
                                              &inKey, &autoIncrement)
                == SQLITE_OK) {
                info.nullable = notNull == 0 && inKey == 0;
                // An INTEGER PRIMARY KEY numbers its rows itself, with or without AUTOINCREMENT.
                info.autoIncrement = autoIncrement != 0
                                     || (inKey && decl && QByteArray(decl).toUpper() == "INTEGER"
                                         && keyColumnCount(info.baseTable) == 1);
                if (inKey)
                    info.attributes |= adFldKeyColumn;
                applyTypeDefaults(info);
            }
        }
        result.append(info);
    }
    if (keepsAnyNumber()) {
        // A file that is only read is described by what it holds; one that a run writes, by
        // what its columns declare, which take any number all the same. The tables of a
        // store staged here hold what its reader made of them.
        if (db && stmt && opensFileReadOnly())
            sqlite::describeByHeldValues(db, stmt, result);
        // A table's own numbering (INTEGER PRIMARY KEY) holds whole numbers of 64 bits only.
        for (FieldInfo &info : result)
            info.takesAnyNumber = (isIntegerType(info.type) && !info.autoIncrement) || info.type == adCurrency;
    }
    return result;
}

int SqliteProvider::keyColumnCount(const QString &table)
{
    return int(cachedPrimaryKey(table).size());
}


QList<SchemaTable> SqliteProvider::tables()
{
    QSqlQuery query = newQuery();
    execute(query, QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY name"));
    QList<SchemaTable> result;
    while (query.next()) {
        SchemaTable t;
        t.name = query.value(0).toString();
        const bool system = t.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
        t.type = query.value(1).toString() == u"view" ? QStringLiteral("VIEW")
                 : system                             ? QStringLiteral("SYSTEM TABLE")
                                                      : QStringLiteral("TABLE");
        result.append(t);
    }
    return result;
}

QStringList SqliteProvider::primaryKey(const QString &table)
{
    QSqlQuery query = newQuery();
    execute(query, QStringLiteral("SELECT name, pk FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {table});
    QStringList result;
    while (query.next())
        result.append(query.value(0).toString());
    return result;
}

QList<IndexDefinition> SqliteProvider::indexes(const QString &table)
{
    QList<IndexDefinition> result;
    const QStringList key = primaryKey(table);
    QSqlQuery list = newQuery();
    execute(list, QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?)"), {table});
    while (list.next()) {
        IndexDefinition index;
        const QString name = list.value(0).toString();
        index.unique = list.value(1).toInt() != 0;
        index.primaryKey = list.value(2).toString() == u"pk";
        // SQLite names the index of a declared key after the table ("sqlite_autoindex_..."),
        // a name reserved to it that no other store takes; it is listed as the key that
        // the other stores report.
        index.name = index.primaryKey ? QStringLiteral("PrimaryKey") : name;
        QSqlQuery columns = newQuery();
        execute(columns, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {name});
        while (columns.next())
            index.columns.append(columns.value(0).toString());
        result.append(index);
    }
    // An INTEGER PRIMARY KEY is the row id and has no index of its own.
    listKeyIndex(result, key);
    return result;
}

QList<ColumnDefinition> SqliteProvider::columns(const QString &table)
{
    QList<ColumnDefinition> result = Provider::columns(table);
    QSqlQuery query = newQuery();
    execute(query, QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)"), {table});
    while (query.next()) {
        for (ColumnDefinition &c : result) {
            if (c.name != query.value(0).toString())
                continue;
            const FieldInfo declared = fromDeclaredType(query.value(1).toString());
            c.precision = declared.type == adNumeric ? declared.precision : c.precision;
            c.numericScale = declared.type == adNumeric ? declared.numericScale : c.numericScale;
            if (query.value(2).toInt() != 0 || query.value(3).toInt() != 0)
                c.attributes &= ~adColNullable;
        }
    }
    return result;
}

sqlite3 *SqliteProvider::sqliteHandle() const
{
    return connectionHandle(database());
}

QVariant SqliteProvider::boundDecimal(const vb::Decimal &value) const
{
    qint64 whole = 0;
    if (value.toInt64(whole))
        return QVariant(qlonglong(whole));
    if (value.isWhole())
        return QVariant(value.toString(u'.', false).toLatin1());
    return QVariant(value.toDouble());
}

std::unique_ptr<ReadStatement> SqliteProvider::prepareRead(const QString &statement)
{
    if (sqlite3 *db = connectionHandle(database()))
        return SqliteReadStatement::prepare(*this, db, statement);
    return Provider::prepareRead(statement);
}

std::unique_ptr<WriteStatement> SqliteProvider::prepareWrite(const QString &statement)
{
    sqlite3 *db = connectionHandle(database());
    if (!db)
        return Provider::prepareWrite(statement);
    return std::make_unique<SqliteWriteStatement>(*this, db, statement);
}

bool SqliteProvider::transactionLost()
{
    // Some failures (a full disk, a constraint declared ON CONFLICT ROLLBACK) end the
    // transaction in which they happen.
    sqlite3 *db = connectionHandle(database());
    return db && sqlite3_get_autocommit(db) != 0;
}

bool SqliteProvider::isUnusable()
{
    // The code of the connection's last failure, which is the one just reported. A write past
    // the size a file may have (EFBIG) comes as an I/O error, a full disk as SQLITE_FULL.
    sqlite3 *db = connectionHandle(database());
    if (!db)
        return false;
    switch (sqlite3_extended_errcode(db) & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return true;
    default:
        return false;
    }
}

QString SqliteProvider::faultReport(const QString &error) const
{
    sqlite3 *db = connectionHandle(database());
    if (!db)
        return Provider::faultReport(error);
    const int code = sqlite3_extended_errcode(db);
    QString failed = QStringLiteral("geschrieben");
    QString reason;
    switch (code & 0xff) {
    case SQLITE_FULL:
        reason = files::systemErrorText(ENOSPC);
        break;
    case SQLITE_IOERR: {
        if (code == SQLITE_IOERR_READ || code == SQLITE_IOERR_SHORT_READ)
            failed = QStringLiteral("gelesen");
        const int system = sqlite3_system_errno(db);
        reason = files::systemErrorText(system != 0 ? system : EIO);
        break;
    }
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        failed = QStringLiteral("gelesen");
        reason = QStringLiteral("sie ist beschädigt");
        break;
    default:
        return Provider::faultReport(error);
    }
    return files::fileFaultText(fileKind(), m_fileName, failed,
                                QStringLiteral("%1 (SQLite: %2)").arg(reason, fromUtf8(sqlite3_errmsg(db))));
}

bool SqliteProvider::runQuery(QSqlQuery &query, const QString *text)
{
    const QVariantList bound = text ? QVariantList() : query.boundValues();
    QList<int> marked;
    for (qsizetype i = 0; i < bound.size(); ++i) {
        const QVariant &value = bound.at(i);
        if (value.metaType().id() != QMetaType::QString)
            continue;
        const QString &s = *static_cast<const QString *>(value.constData());
        if (s.startsWith(QChar(0xFEFF)) || s.startsWith(QChar(0xFFFE))) {
            query.bindValue(int(i), QString(QChar(0xFEFF) + s));
            marked.append(int(i));
        }
    }
    const bool ok = Provider::runQuery(query, text);
    // The caller's values again, should it run the query once more as it is.
    for (int i : std::as_const(marked))
        query.bindValue(i, bound.at(i));
    return ok;
}

bool SqliteProvider::isIntegrityViolation(const QSqlQuery &query) const
{
    // SQLITE_CONSTRAINT and its extended codes (SQLITE_CONSTRAINT_UNIQUE = 2067, ...).
    const int code = query.lastError().nativeErrorCode().toInt();
    return (code & 0xff) == SQLITE_CONSTRAINT;
}

} // namespace ado
