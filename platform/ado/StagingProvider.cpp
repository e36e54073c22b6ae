/*
 * Keeps a temporary SQLite working copy of tables read from files. A file table is staged into it
 * the first time a statement needs it; statements then run on SQLite, and flush writes the changed
 * tables back. statementFor is the centre: it rewrites a statement and prepares it while the
 * authorizer collects the tables it writes or creates. If SQLite reports a table that is not
 * staged yet, it stages that table and tries again, then caches the result and checks each written
 * table once for writability. The update hook gathers changed tables in m_changed, except while
 * staging. readStaged reads a staged table back with values suited to its column types.
 */
#include "platform/ado/StagingProvider.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTime>
#include <optional>
#include <utility>
#include <sqlite3.h>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/ReadStatement.h"
#include "platform/ado/WriteStatement.h"
#include "platform/vb/Decimal.h"
#include "platform/vb/UnicodeText.h"

namespace ado {

namespace {

// The error source named by every errors::raise in this file.
const QString Source = QStringLiteral("ADODB.Connection");

sqlite3 *handleOf(const QSqlDatabase &db)
{
    // QSQLITE hands its handle out as a QVariant holding a sqlite3*. The type name check returns
    // nullptr for any other driver.
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

// The declared SQLite type that SqliteProvider reads back as the same ADO type.
QString declaredType(const files::FileColumn &c)
{
    switch (c.type) {
    case adTinyInt: case adUnsignedTinyInt: return QStringLiteral("TINYINT");
    case adSmallInt: return QStringLiteral("SMALLINT");
    case adInteger: case adUnsignedSmallInt: return QStringLiteral("INTEGER");
    case adBigInt: case adUnsignedInt: case adUnsignedBigInt: return QStringLiteral("BIGINT");
    case adSingle: return QStringLiteral("SINGLE");
    case adDouble: return QStringLiteral("DOUBLE");
    case adCurrency: return QStringLiteral("CURRENCY");
    case adDecimal: case adNumeric: case adVarNumeric:
        // A precision at or above UndeclaredDigits means no digits were declared, so the column
        // becomes a plain NUMERIC.
        if (c.precision >= UndeclaredDigits)
            return QStringLiteral("NUMERIC");
        // A precision of 0 falls back to 18 digits. For example, precision 0 with scale 2 gives
        // DECIMAL(18,2).
        return QStringLiteral("DECIMAL(%1,%2)").arg(c.precision > 0 ? c.precision : 18).arg(c.numericScale);
    case adBoolean: return QStringLiteral("BOOLEAN");
    case adDBDate: return QStringLiteral("DATE");
    case adDBTime: return QStringLiteral("TIME");
    case adDate: case adDBTimeStamp: case adFileTime: return QStringLiteral("DATETIME");
    case adGUID: return QStringLiteral("GUID");
    // A binary column of size 0 still declares VARBINARY(1).
    case adBinary: case adVarBinary: return QStringLiteral("VARBINARY(%1)").arg(qMax(c.definedSize, 1));
    case adLongVarBinary: return QStringLiteral("BLOB");
    case adLongVarChar: case adLongVarWChar: return QStringLiteral("TEXT");
    // Every other type, the usual text types included, becomes VARCHAR. A defined size of 0 gives
    // VARCHAR(255).
    default: return QStringLiteral("VARCHAR(%1)").arg(c.definedSize > 0 ? c.definedSize : 255);
    }
}

// Binds one file value by its Qt type at a parameter index counted from 1. An invalid or null
// value binds NULL.
void bind(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong: case QMetaType::Int: case QMetaType::UInt: case QMetaType::ULongLong:
        sqlite3_bind_int64(statement, index, value.toLongLong());
        break;
    case QMetaType::Bool:
        // Booleans are kept as the whole numbers 1 and 0, which columnValue turns back into bool
        // for Boolean columns.
        sqlite3_bind_int64(statement, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Double: case QMetaType::Float:
        sqlite3_bind_double(statement, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the local array may go once the call
        // returns.
        sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        QString text;
        // A time keeps its milliseconds, and one of whole seconds is written without places,
        // as the run writes times.
        const auto time = [](const QTime &t) {
            // A time with milliseconds becomes, for example, 08:05:03.250; one of whole seconds
            // becomes 08:05:03.
            return t.toString(t.msec() != 0 ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
        };
        if (value.typeId() == QMetaType::QDate)
            text = value.toDate().toString(Qt::ISODate);
        else if (value.typeId() == QMetaType::QDateTime)
            text = value.toDateTime().date().toString(Qt::ISODate) + u' ' + time(value.toDateTime().time());
        else if (value.typeId() == QMetaType::QTime)
            text = time(value.toTime());
        else
            text = value.toString();
        // As UTF-8: SQLite takes a U+FEFF at the start of a UTF-16 text for its byte-order mark.
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT copies the text, so the local utf8 array may go after binding.
        sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// A staged time's text with at most the three places of a second that the files keep: Qt
// reads finer ones as the nearest millisecond, into the next second or day too, where they
// are cut.
QString toTheMillisecond(const QString &text)
{
    // The search for the point starts at the last colon, so only a point in the time part is
    // found. A text without a colon is searched from its start.
    const qsizetype point = text.indexOf(u'.', qMax<qsizetype>(text.lastIndexOf(u':'), 0));
    if (point < 0)
        return text;
    qsizetype end = point + 1;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    // For example, "12:30:45.123456" has its point at 8 and its digits end at 15. That is six
    // places, so the result is left(12), "12:30:45.123". Anything after the digits, such as a
    // zone, is kept.
    return end - point - 1 > 3 ? text.left(point + 4) + text.mid(end) : text;
}

// Turns a staged value back into what the file writer takes for adoType, in reverse of bind.
QVariant columnValue(sqlite3_stmt *statement, int column, int adoType)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(statement, column);
        // Booleans, stored as 1 or 0 by bind, come back as bool. Whole numbers in floating or
        // currency columns come back as double.
        if (adoType == adBoolean)
            return v != 0;
        if (adoType == adDouble || adoType == adSingle || adoType == adCurrency)
            return double(v);
        return QVariant::fromValue(v);
    }
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_BLOB: {
        const QByteArray bytes(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                               sqlite3_column_bytes(statement, column));
        // An exact number that a provider keeps as the bytes of its digits.
        if (adoType == adNumeric || adoType == adDecimal || adoType == adVarNumeric)
            return QString::fromLatin1(bytes);
        return bytes;
    }
    default: {
        const char *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const QString text = vb::textFromUtf8({bytes, sqlite3_column_bytes(statement, column)});
        switch (adoType) {
        case adDBDate: {
            // Only the first ten characters are read, so a date text that also carries a time
            // still gives its date.
            const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
            if (d.isValid())
                return d;
            break;
        }
        case adDate: case adDBTimeStamp: {
            // Three readings are tried in turn: ISO with the fraction cut to milliseconds, then
            // the pattern with a space, then a bare date at midnight.
            QDateTime dt = QDateTime::fromString(toTheMillisecond(text), Qt::ISODate);
            if (!dt.isValid())
                dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid() && QDate::fromString(text, Qt::ISODate).isValid())
                dt = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
            if (dt.isValid())
                return dt;
            break;
        }
        case adDBTime: {
            const QTime t = QTime::fromString(toTheMillisecond(text), Qt::ISODate);
            if (t.isValid())
                return t;
            break;
        }
        case adInteger: case adBigInt: case adSmallInt: case adTinyInt: {
            bool ok = false;
            const qint64 v = text.toLongLong(&ok);
            if (ok)
                return QVariant::fromValue(v);
            break;
        }
        case adDouble: case adSingle: case adCurrency: case adNumeric: case adDecimal: {
            bool ok = false;
            const double v = text.toDouble(&ok);
            if (ok)
                return v;
            break;
        }
        default:
            break;
        }
        // Text that no reading fits for its column type is handed back unchanged.
        return text;
    }
    }
}

} // namespace

// The tables that a statement writes or creates, collected while SQLite prepares it.
struct StagingProvider::WrittenTables
{
    // Filled by authorize while m_collecting points at the instance.
    QStringList tables;    // rows or columns changed, or dropped
    QStringList created;
    QStringList altered;   // columns changed or table dropped: written back whatever the rows do
};

// SQLite's authorizer callback for every action while a statement is prepared. first and second
// hold the names the action has.
int StagingProvider::authorize(void *self, int action, const char *first, const char *second, const char *,
                               const char *)
{
    auto *provider = static_cast<StagingProvider *>(self);
    // m_collecting is set only while prepareTables prepares. At other times this callback only
    // passes the actions on, or ignores them.
    if (WrittenTables *written = provider->m_collecting) {
        // ALTER TABLE names the database first and the table second.
        const char *name = action == SQLITE_ALTER_TABLE ? second : first;
        const QString table = name ? vb::textFromUtf8(name) : QString();
        // SQLite's internal sqlite_ tables are not file tables and are never recorded.
        if (!table.isEmpty() && !table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
            switch (action) {
            case SQLITE_ALTER_TABLE: case SQLITE_DROP_TABLE:
                if (!written->altered.contains(table))
                    written->altered.append(table);
                // A table that is altered or dropped is also recorded as written.
                Q_FALLTHROUGH();
            case SQLITE_INSERT: case SQLITE_UPDATE: case SQLITE_DELETE:
                if (!written->tables.contains(table))
                    written->tables.append(table);
                break;
            case SQLITE_CREATE_TABLE:
                // Created names are not checked for duplicates here; prepareTables inserts them
                // into a set.
                written->created.append(table);
                break;
            default:
                break;
            }
        }
    }
    // A DELETE without a condition would empty the table in one step that the update hook
    // does not see; ignoring the action keeps the deletion and makes it go row by row.
    return action == SQLITE_DELETE ? SQLITE_IGNORE : SQLITE_OK;
}

// SQLite's update hook, called for each row that is inserted, updated or deleted.
void StagingProvider::rowChanged(void *self, int, const char *database, const char *table, long long)
{
    auto *provider = static_cast<StagingProvider *>(self);
    // The check is skipped while staging, since those inserts come from the file itself. It is
    // also skipped for databases other than main, and for further rows of the table changed last,
    // so a run of changes to one table stops at this comparison.
    if (provider->m_staging || qstrcmp(database, "main") != 0 || provider->m_lastChangedTable == table)
        return;
    provider->m_lastChangedTable = table;
    const QString name = vb::textFromUtf8(table);
    if (!name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        provider->markChanged(name);
}

void StagingProvider::markChanged(const QString &table)
{
    // Names are compared without case, so each table appears in m_changed once.
    if (!m_changed.contains(table, Qt::CaseInsensitive))
        m_changed.append(table);
}

StagingProvider::StagingProvider(const QString &displayName, bool forWriting)
    : SqliteProvider(QString(), false), m_forWriting(forWriting)
{
    m_displayName = displayName;
}

StagingProvider::~StagingProvider()
{
    // The destructor closes the provider.
    close();
}

// Whole numbers that fit 64 bits stay integers. Other numbers go as the nearest Double only when
// its shortest text is the same number, as for 0.5 or 0.1. Anything else, such as a number of
// thirty significant digits, goes as the Latin-1 bytes of its digits, which bind stores as a blob.
QVariant StagingProvider::boundDecimal(const vb::Decimal &value) const
{
    qint64 whole = 0;
    if (value.toInt64(whole))
        return QVariant::fromValue(whole);
    const vb::Decimal number = value.normalized();
    const double nearest = number.toDouble();
    vb::Decimal shown;
    if (vb::Decimal::fromDoubleShortest(nearest, shown) && vb::Decimal::compare(shown, number) == 0)
        return nearest;
    return number.toString(u'.', false).toLatin1();
}

void StagingProvider::open()
{
    // The folder gets a unique name from the XXXXXX pattern. The QTemporaryDir removes it when
    // m_folder goes.
    m_folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("drc-staging-XXXXXX")));
    if (!m_folder->isValid()) {
        errors::raise(errors::ProviderFailure,
                      QStringLiteral("Für %1 kann kein Arbeitsordner angelegt werden (%2).")
                          .arg(m_displayName, m_folder->errorString()),
                      Source);
    }
    // The file name has to be set before SqliteProvider::open, which opens m_fileName.
    setFileName(m_folder->filePath(QStringLiteral("staging.sqlite")));
    SqliteProvider::open();
    QSqlQuery query(database());
    // A private working copy: a crash loses nothing the store still holds.
    query.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
    query.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    sqlite3 *db = handleOf(database());
    // The authorizer and the update hook receive this provider as their context. They are set on
    // the handle QSQLITE itself uses, so every statement passes through them.
    sqlite3_set_authorizer(db, authorize, this);
    sqlite3_update_hook(db, rowChanged, this);
    // A quoted name that no column has is an error: SQLite would read it as a text and
    // hand out the column's name as every row's value.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    refreshTables();
}

void StagingProvider::refreshTables()
{
    // m_listed stops listedName from reading the store's list again until a refresh is forced.
    m_storeTables = storeTables();
    m_listed = true;
}

QString StagingProvider::listedName(const QString &name)
{
    if (!m_listed)
        refreshTables();
    // Returns the store's own spelling of the name, matched without case, or an empty string when
    // the store has no such table.
    for (const QString &t : std::as_const(m_storeTables)) {
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    }
    return QString();
}

QString StagingProvider::resolveTable(const QString &name)
{
    return listedName(name);
}

bool StagingProvider::isNewTable(const QString &table) const
{
    // m_created keeps names in lower case.
    return m_created.contains(table.toLower());
}

// The list is the store's tables plus the tables created by statements that the store does not
// hold yet. Only the created tables in m_changed are taken, and they are matched against the
// store's tables by lower-case name.
QList<SchemaTable> StagingProvider::tables()
{
    refreshTables();
    QList<SchemaTable> result;
    QSet<QString> seen;
    for (const QString &t : std::as_const(m_storeTables)) {
        result.append({QString(), QString(), t, QStringLiteral("TABLE")});
        seen.insert(t.toLower());
    }
    for (const QString &t : std::as_const(m_changed)) {
        if (!seen.contains(t.toLower()) && m_created.contains(t.toLower()))
            result.append({QString(), QString(), t, QStringLiteral("TABLE")});
    }
    return result;
}

void StagingProvider::raiseOutOfMemory(const QString &what) const
{
    errors::raise(errors::ProviderFailure,
                  QStringLiteral("Beim Lesen %1 aus %2 reicht der Arbeitsspeicher nicht; die Datei ist beschädigt oder "
                                 "zu groß.")
                      .arg(what, m_displayName),
                  Source);
}

void StagingProvider::stage(const QString &table)
{
    // stageRows runs inside withinMemory, with the table named for its message.
    withinMemory(QStringLiteral("der Tabelle „%1“").arg(table), [&] { stageRows(table); });
}

// Creates the table from the file's columns with their declared types and constraints, and inserts
// every row of the file inside a savepoint.
void StagingProvider::stageRows(const QString &table)
{
    std::unique_ptr<files::TableReader> reader = openTable(table);
    // m_staging stays true for the whole function, on a throw too, so rowChanged does not mark the
    // staged table as changed.
    const QScopedValueRollback staging(m_staging, true);
    const QList<files::FileColumn> &columns = reader->columns();
    QStringList definitions, marks;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const files::FileColumn &c = columns.at(i);
        const QString constraint = columnConstraint(table, int(i));
        definitions.append(quoteIdentifier(c.name) + u' ' + declaredType(c)
                           + (constraint.isEmpty() ? QString() : u' ' + constraint));
        marks.append(QStringLiteral("?"));
    }
    sqlite3 *db = handleOf(database());
    // Executes one SQL text. It frees SQLite's message and raises it, naming the table.
    const auto run = [&](const QString &sql) {
        char *message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const QString text = QString::fromUtf8(message);
            sqlite3_free(message);
            errors::raise(errors::ProviderFailure,
                          QStringLiteral("Die Tabelle „%1“ kann nicht bereitgestellt werden: %2").arg(table, text), Source);
        }
    };
    // The file's rows are taken as it holds them: the constraints bound what statements write.
    run(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    // Check constraints are switched on again on every way out of this function.
    const auto checking = qScopeGuard(
        [db] { sqlite3_exec(db, "PRAGMA ignore_check_constraints = OFF", nullptr, nullptr, nullptr); });
    // The savepoint lets a failure leave no half-filled table behind; the catch rolls back to it
    // and releases it.
    run(QStringLiteral("SAVEPOINT staging"));
    sqlite3_stmt *insert = nullptr;
    try {
        run(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(table), definitions.join(QStringLiteral(", "))));
        const QByteArray sql = QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoteIdentifier(table), marks.join(u',')).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr) != SQLITE_OK)
            run(QString::fromUtf8(sql));
        QVariantList row;
        while (reader->next(row)) {
            for (qsizetype i = 0; i < row.size(); ++i) {
                const QVariant &value = row.at(i);
                // Parameters are counted from 1. Decimals go through boundDecimal, and every other
                // value is bound as the file gives it.
                bind(insert, int(i + 1),
                     value.metaType() == QMetaType::fromType<vb::Decimal>() ? boundDecimal(value.value<vb::Decimal>()) : value);
            }
            if (sqlite3_step(insert) != SQLITE_DONE) {
                errors::raise(errors::ProviderFailure,
                              QStringLiteral("Die Tabelle „%1“ kann nicht bereitgestellt werden: %2")
                                  .arg(table, QString::fromUtf8(sqlite3_errmsg(db))),
                              Source);
            }
            // Resetting readies the insert for the next row, and the next row's values replace the
            // old bindings.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        // Clearing the pointer keeps the catch from finalizing the insert a second time if the
        // release throws.
        insert = nullptr;
        run(QStringLiteral("RELEASE staging"));
    } catch (...) {
        sqlite3_finalize(insert);
        sqlite3_exec(db, "ROLLBACK TO staging; RELEASE staging", nullptr, nullptr, nullptr);
        throw;
    }
    // The table counts as staged only once its rows are committed.
    m_staged.insert(table.toLower());
    for (const QString &problem : reader->problems())
        hint(problem);
    if (const QString refusal = reader->writeBackRefusal(); !refusal.isEmpty())
        m_refusals.insert(table.toLower(), refusal);
    // This calls the base directly, so m_prepared stays, which this class's schemaChanged would
    // clear.
    SqliteProvider::schemaChanged();
}

// Prepares the statement only to learn its tables, and stages one missing table per attempt, for
// at most 64 attempts. It returns the tables written and created, or nullopt when preparation
// fails for another reason.
std::optional<QStringList> StagingProvider::prepareTables(const QString &statement)
{
    sqlite3 *db = handleOf(database());
    const QByteArray sql = statement.toUtf8();
    for (int attempt = 0; attempt < 64; ++attempt) {
        WrittenTables written;
        // m_collecting is set only around the prepare, so authorize records this statement alone.
        m_collecting = &written;
        sqlite3_stmt *prepared = nullptr;
        const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &prepared, nullptr);
        m_collecting = nullptr;
        // The prepared statement is thrown away at once, since only the tables it names are
        // needed.
        sqlite3_finalize(prepared);
        if (rc == SQLITE_OK) {
            for (const QString &t : std::as_const(written.created))
                m_created.insert(t.toLower());
            // New tables and changed columns are written back whatever happens to rows.
            for (const QString &t : written.created + written.altered)
                markChanged(t);
            return written.tables + written.created;
        }
        // A table that is not staged yet: stage it and prepare again. Any other error is
        // left for the statement itself to report.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        static const QString missing = QStringLiteral("no such table: ");
        if (!message.startsWith(missing))
            return std::nullopt;
        QString name = message.mid(missing.size());
        // For example, "no such table: main.orders" leaves the name "orders".
        if (name.startsWith(QLatin1String("main."), Qt::CaseInsensitive))
            name = name.mid(5);
        QString table = resolveTable(name);
        if (table.isEmpty()) {
            // A name the list lacks makes the store be listed again once, since the file may have
            // appeared meanwhile.
            refreshTables();
            table = resolveTable(name);
        }
        // The loop stops when the table is not in the store, when it is already staged (staging
        // did not help), or when it resolves to another name.
        if (table.isEmpty() || isStaged(table) || table.compare(name, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        stage(table);
    }
    // After 64 attempts the statement counts as not prepared.
    return std::nullopt;
}

QString StagingProvider::statementFor(const QString &given)
{
    if (!isOpen())
        return given;
    // The cache is keyed by the statement as given, before rewrite.
    auto known = m_prepared.constFind(given);
    if (known == m_prepared.constEnd()) {
        const QString statement = rewrite(given);
        const std::optional<QStringList> written = prepareTables(statement);
        // A statement that does not prepare fails with SQLite's own message; it is not
        // kept, since the table it lacks may yet come (a file written meanwhile).
        if (!written)
            return statement;
        // Once it holds more than 256 statements, the cache is emptied as a whole.
        if (m_prepared.size() > 256)
            m_prepared.clear();
        known = m_prepared.insert(given, {statement, *written});
    }
    // A table is checked before its first change since the store was opened or written
    // back; a run writing row by row does not look at the file for every row.
    for (const QString &t : known->written) {
        if (m_checked.contains(t.toLower()))
            continue;
        // A store opened only to read is never written back.
        Provider::checkWritable();
        if (const auto refusal = m_refusals.constFind(t.toLower()); refusal != m_refusals.constEnd())
            errors::raise(errors::ProviderFailure, *refusal, Source);
        // The two-argument checkWritable checks this table and is told whether a statement created
        // it.
        checkWritable(t, isNewTable(t));
        // A table is marked checked only after every check passed. A check that raises leaves it
        // to be checked again next time.
        m_checked.insert(t.toLower());
    }
    return known->statement;
}

std::unique_ptr<ReadStatement> StagingProvider::prepareRead(const QString &statement)
{
    // statementFor stages every table the statement needs before SqliteProvider prepares it.
    return SqliteProvider::prepareRead(statementFor(statement));
}

std::unique_ptr<WriteStatement> StagingProvider::prepareWrite(const QString &statement)
{
    return SqliteProvider::prepareWrite(statementFor(statement));
}

void StagingProvider::schemaChanged()
{
    // Cached statements and their table lists may no longer fit a changed schema, so they are
    // dropped.
    m_prepared.clear();
    SqliteProvider::schemaChanged();
}

QStringList StagingProvider::primaryKey(const QString &table)
{
    // Preparing a query that reads no rows makes statementFor stage the table before the base
    // reads its key from the staged copy.
    statementFor(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(quoteIdentifier(table)));
    return SqliteProvider::primaryKey(table);
}

QList<IndexDefinition> StagingProvider::indexes(const QString &)
{
    // File tables keep no indexes.
    return {};
}

QList<ColumnDefinition> StagingProvider::columns(const QString &table)
{
    // Same as in primaryKey: the table is staged first, so its columns are read from the staged
    // copy.
    statementFor(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(quoteIdentifier(table)));
    return SqliteProvider::columns(table);
}

// Reads the staged columns back through fromDeclaredType. An empty declared type gives adVarWChar,
// and precision and scale are kept only for adNumeric. A failed query gives an empty list.
QList<files::FileColumn> StagingProvider::stagedColumns(const QString &table)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"));
    query.addBindValue(table);
    QList<files::FileColumn> result;
    if (!query.exec())
        return result;
    while (query.next()) {
        const FieldInfo info = fromDeclaredType(query.value(1).toString());
        files::FileColumn fileColumn;
        fileColumn.name = query.value(0).toString();
        fileColumn.type = query.value(1).toString().trimmed().isEmpty() ? adVarWChar : info.type;
        fileColumn.definedSize = info.definedSize;
        fileColumn.precision = info.type == adNumeric ? info.precision : 0;
        fileColumn.numericScale = info.type == adNumeric ? info.numericScale : 0;
        result.append(fileColumn);
    }
    return result;
}

void StagingProvider::readStaged(const QString &table, const std::function<void(const QVariantList &)> &row)
{
    const QList<files::FileColumn> columns = stagedColumns(table);
    sqlite3 *db = handleOf(database());
    sqlite3_stmt *select = nullptr;
    const QByteArray sql = QStringLiteral("SELECT * FROM %1").arg(quoteIdentifier(table)).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr) != SQLITE_OK) {
        errors::raise(errors::ProviderFailure,
                      QStringLiteral("Die Tabelle „%1“ kann nicht gelesen werden: %2")
                          .arg(table, QString::fromUtf8(sqlite3_errmsg(db))),
                      Source);
    }
    // The same list is filled anew for every row and passed to row, so a callback that keeps a row
    // must copy it.
    QVariantList values(columns.size());
    try {
        int rc;
        while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
            for (int i = 0; i < int(columns.size()); ++i)
                values[i] = columnValue(select, i, columns.at(i).type);
            row(values);
        }
        // Stepping stops on SQLITE_DONE or on an error, and an error is raised.
        if (rc != SQLITE_DONE) {
            errors::raise(errors::ProviderFailure,
                          QStringLiteral("Die Tabelle „%1“ kann nicht gelesen werden: %2")
                              .arg(table, QString::fromUtf8(sqlite3_errmsg(db))),
                          Source);
        }
    } catch (...) {
        // The select is finalized on any exception as well, including one thrown by the row
        // callback.
        sqlite3_finalize(select);
        throw;
    }
    sqlite3_finalize(select);
}

QStringList StagingProvider::takeWarnings()
{
    // Returns the warnings gathered so far and leaves none behind.
    return std::exchange(m_warnings, QStringList());
}

// Writes back the changed tables that still exist, and starts a new round of change tracking.
void StagingProvider::flush()
{
    if (m_changed.isEmpty() || !isOpen())
        return;
    // Tables dropped meanwhile have nothing to write.
    QStringList tables;
    for (const QString &t : std::as_const(m_changed)) {
        QSqlQuery query(database());
        // The name is matched without case, as markChanged matches it.
        query.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
        query.addBindValue(t);
        if (query.exec() && query.next())
            tables.append(t);
    }
    m_changed.clear();
    m_checked.clear();
    // After m_changed is emptied, the next change to the table changed last must be recorded
    // again, so the shortcut in rowChanged is cleared as well.
    m_lastChangedTable.clear();
    if (!tables.isEmpty())
        writeBack(tables);
}

} // namespace ado
