#include "platform/ado/OdbcProvider.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sql.h>
#include <sqlext.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/ConnectionText.h"
#include "platform/ado/OdbcApi.h"
#include "platform/ado/OdbcWriteStatement.h"
#include "platform/ado/StatementWarnings.h"
#include "platform/odbc/NarrowConnect.h"

namespace ado {

namespace {

// The library file of the driver that the text reaches, by the driver's name or through a
// data source ("libmaodbc.so"); "" when unknown.
QString driverLibraryOf(const QString &odbcText)
{
    const ConnectionText text = ConnectionText::parse(odbcText);
    QString driver = text.value(u"DRIVER");
    if (driver.isEmpty() && text.contains(u"DSN"))
        driver = odbc::dataSourceValue(text.value(u"DSN"), QStringLiteral("Driver"));
    if (driver.isEmpty())
        return QString();
    const QString registered = odbc::driverLibrary(driver);
    return registered.isEmpty() ? QFileInfo(driver).fileName() : registered;
}

} // namespace

OdbcProvider::OdbcProvider(const QString &odbcText, const QString &displayName, bool readOnly,
                           SqlDialect::Kind dialect)
    : Provider(dialect, displayName), m_odbcText(odbcText), m_readOnlyDriver(readOnly)
{
    setReadOnly(readOnly);
}

void OdbcProvider::open()
{
    // QODBC reads its database name as a file DSN when it mentions ".dsn", takes it as it
    // stands when it holds "DRIVER=" or "SERVER=", and puts "DSN=" before it otherwise.
    if (m_odbcText.contains(QLatin1String(".dsn"), Qt::CaseInsensitive)) {
        errors::raise(errors::ProviderFailure,
                      QStringLiteral("Die Verbindungsangaben zu %1 dürfen „.dsn“ nicht enthalten.").arg(m_displayName),
                      QStringLiteral("ADODB.Connection"));
    }
    QString name = m_odbcText;
    const bool passedAsIs = name.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive)
                            || name.contains(QLatin1String("SERVER="), Qt::CaseInsensitive);
    if (!passedAsIs && name.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive))
        name = name.mid(4);
    const QString library = driverLibraryOf(m_odbcText);
    // MariaDB's driver leaves the ODBC login time-out aside and keeps one of its own.
    if (loginTimeout() > 0 && library == QLatin1String("libmaodbc.so")
        && !ConnectionText::parse(m_odbcText).contains(u"CONN_TIMEOUT"))
        name += QStringLiteral(";CONN_TIMEOUT=%1").arg(loginTimeout());
    QSqlDatabase db = addDatabase(QStringLiteral("QODBC"));
    db.setDatabaseName(name);
    QStringList options;
    if (m_readOnlyDriver)
        options << QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY");
    if (loginTimeout() > 0)
        options << QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(loginTimeout());
    db.setConnectOptions(options.join(u';'));
    bool opened = false;
    {
        // MDBTools' driver, which reads Jet files, has no wide calls.
        std::optional<::odbc::NarrowConnect> narrow;
        if (library == QLatin1String("libmdbodbc.so"))
            narrow.emplace();
        opened = openOnServer(db);
    }
    if (!opened)
        raiseOpenError(db.lastError());
    const odbc::Handle dbc = odbc::connectionHandle(db);
    const QString quote = odbc::identifierQuote(dbc);
    if (quote.isEmpty() || quote.at(0).isSpace())
        setQuotes(QChar(), QChar());
    else if (quote == u"[")
        setQuotes(u'[', u']');
    else
        setQuotes(quote.at(0), quote.at(0));
    if (dialect().kind() == SqlDialect::Generic)
        setDialect(SqlDialect::kindFromDbmsName(odbc::dbmsName(dbc)));
    m_reads = WrappedReads(dialect().kind());
    // Where QODBC reads texts as UTF-16, they are read so here.
    m_textReading = db.driver()->hasFeature(QSqlDriver::Unicode) ? TextReading::OdbcUtf16 : TextReading::ByDriver;
    if (dialect().kind() == SqlDialect::MySql) {
        QSqlQuery settings = newQuery();
        if (settings.exec(QStringLiteral("SELECT @@character_set_results, @@max_allowed_packet, @@sql_mode"))
            && settings.next()) {
            if (settings.value(0).toString().startsWith(QLatin1String("utf8"), Qt::CaseInsensitive))
                m_textReading = TextReading::OdbcUtf8;
            // The server drops the connection on a statement beyond it.
            setPacketLimit(settings.value(1).toLongLong());
            m_strict = settings.value(2).toString().contains(QLatin1String("STRICT_"), Qt::CaseInsensitive);
        }
        // The texts of the tables made here are kept apart in a collation that this server has:
        // MySQL has no utf8mb4_nopad_bin, MariaDB no utf8mb4_0900_bin.
        QSqlQuery collations = newQuery();
        QStringList listed;
        if (collations.exec(SqlDialect::collationsQuery())) {
            while (collations.next())
                listed << collations.value(0).toString();
        }
        setDialect(SqlDialect(SqlDialect::MySql, SqlDialect::exactTextCollation(listed)));
    }
}

int OdbcProvider::adoType(int sqlType, bool isUnsigned)
{
    switch (sqlType) {
    case SQL_CHAR: return adChar;
    case SQL_VARCHAR: return adVarChar;
    case SQL_LONGVARCHAR: return adLongVarChar;
    case SQL_WCHAR: return adWChar;
    case SQL_WVARCHAR: return adVarWChar;
    case SQL_WLONGVARCHAR: return adLongVarWChar;
    case SQL_DECIMAL: case SQL_NUMERIC: return adNumeric;
    case SQL_SMALLINT: return isUnsigned ? adUnsignedSmallInt : adSmallInt;
    case SQL_INTEGER: return isUnsigned ? adUnsignedInt : adInteger;
    case SQL_REAL: return adSingle;
    case SQL_FLOAT: case SQL_DOUBLE: return adDouble;
    case SQL_BIT: return adBoolean;
    case SQL_TINYINT: return isUnsigned ? adUnsignedTinyInt : adTinyInt;
    case SQL_BIGINT: return isUnsigned ? adUnsignedBigInt : adBigInt;
    case SQL_BINARY: return adBinary;
    case SQL_VARBINARY: return adVarBinary;
    case SQL_LONGVARBINARY: return adLongVarBinary;
    case SQL_TYPE_DATE: case SQL_DATE: return adDBDate;
    case SQL_TYPE_TIME: case SQL_TIME: case -154 /* SQL_SS_TIME2 */: return adDBTime;
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP: case -155 /* SQL_SS_TIMESTAMPOFFSET */: return adDBTimeStamp;
    case SQL_GUID: return adGUID;
    default: return adVarWChar;
    }
}

QList<FieldInfo> OdbcProvider::describe(const QSqlQuery &query)
{
    if (const QList<FieldInfo> *read = m_reads.fieldsOf(query.lastQuery()))
        return *read;
    const odbc::Handle stmt = odbc::statementHandle(query);
    const QSqlRecord record = query.record();
    QList<odbc::ColumnDescription> columns;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        odbc::ColumnDescription column;
        column.name = field.name();
        column.sqlType = field.typeID();
        column.size = field.length() > 0 ? field.length() : 0;
        column.digits = field.precision() > 0 ? field.precision() : 0;
        column.nullable = field.requiredStatus() != QSqlField::Required;
        column.attributes = odbc::columnAttributes(stmt, i);
        column.attributes.autoIncrement = column.attributes.autoIncrement || field.isAutoValue();
        columns.append(column);
    }
    return describe(columns);
}

QList<FieldInfo> OdbcProvider::describe(const QList<odbc::ColumnDescription> &columns)
{
    QList<FieldInfo> result;
    for (const odbc::ColumnDescription &column : columns) {
        FieldInfo info = fieldInfo(column);
        if ((info.type == adTinyInt || info.type == adUnsignedTinyInt) && dialect().kind() == SqlDialect::MySql
            && !info.baseTable.isEmpty())
            info.holdsTruth = declaredBooleans(info.baseTable).contains(info.baseColumn.toLower());
        // Such a column is one digit wide as declared, which is what a table made from it
        // goes by, as a schema keeps only the column's type and sizes.
        if (info.holdsTruth)
            info.precision = 1;
        // psqlODBC describes a NUMERIC without declared digits, which takes any number, as
        // NUMERIC(28,6), just as one declared so: the catalogue tells them apart. A computed
        // column, which the catalogue does not know, is one without, as its 28 and 6 say.
        if (info.type == adNumeric && dialect().kind() == SqlDialect::PostgreSql) {
            bool undeclared = column.size == 28 && column.digits == 6;
            if (!info.baseTable.isEmpty())
                undeclared = undeclaredNumerics(info.baseTable).value(info.baseColumn, undeclared);
            if (undeclared) {
                info.precision = UndeclaredDigits;
                info.numericScale = UndeclaredDigits;
                info.declaredDigits = false;
            }
        }
        // The servers refuse (or, without strict mode, cut) a text longer than its column
        // declares. psqlODBC reports a varchar without a length as one of 255 characters: the
        // catalogue tells the lengths declared.
        const bool boundedText = info.type == adChar || info.type == adWChar || info.type == adVarChar
                                 || info.type == adVarWChar;
        if (boundedText && dialect().kind() == SqlDialect::MySql) {
            info.declaredLength = column.size > 0;
        } else if (boundedText && dialect().kind() == SqlDialect::PostgreSql && !info.baseTable.isEmpty()) {
            if (const int length = declaredLengths(info.baseTable).value(info.baseColumn); length > 0) {
                info.definedSize = length;
                info.declaredLength = true;
            }
        }
        result.append(info);
    }
    return result;
}

QString OdbcProvider::statementFor(const QString &statement)
{
    if (dialect().kind() != SqlDialect::PostgreSql || !m_reads.reads(statement))
        return statement;
    if (const std::optional<QString> known = m_reads.known(statement))
        return *known;
    return datesAsTexts(statement);
}

bool OdbcProvider::describesPrepared(QSqlQuery &query, const QString &statement)
{
    // psqlODBC has the server prepare a statement once it is asked for its columns. A statement
    // that PostgreSQL refuses spoils the open transaction: a write group takes it back.
    statementStarts();
    SQLSMALLINT columns = 0;
    const bool ok = connectionCall([&] {
        return query.prepare(statement) && SQL_SUCCEEDED(SQLNumResultCols(odbc::statementHandle(query), &columns));
    });
    QString error;
    if (!ok) {
        error = odbc::diagnostics(odbc::statementHandle(query));
        if (error.isEmpty())
            error = query.lastError().text();
    }
    statementEnded(ok, false, error);
    return ok;
}

QString OdbcProvider::datesAsTexts(const QString &statement)
{
    QString text = statement;
    QList<FieldInfo> fields;
    // What a statement gives is told once it is prepared, which psqlODBC does at the server.
    QSqlQuery probe(database());
    probe.setForwardOnly(true);
    // Several statements are not asked about: the server would refuse them prepared.
    if (const QString body = m_reads.body(statement); !body.isEmpty() && describesPrepared(probe, body)) {
        const odbc::Handle handle = odbc::statementHandle(probe);
        QList<odbc::ColumnDescription> columns = odbc::describeColumns(handle, odbc::Calls::Wide);
        QStringList reads;
        for (int i = 0; i < columns.size(); ++i) {
            odbc::ColumnDescription &column = columns[i];
            column.attributes = odbc::columnAttributes(handle, i);
            const QString type = column.attributes.typeName.toLower();
            const bool stamp = column.sqlType == SQL_TYPE_TIMESTAMP || column.sqlType == SQL_TIMESTAMP;
            if (column.sqlType == SQL_TYPE_DATE || column.sqlType == SQL_DATE
                || (stamp && (type == u"timestamp" || type == u"timestamp without time zone"))) {
                reads << QStringLiteral("CAST(%1 AS TEXT)");
            } else if (stamp && (type == u"timestamptz" || type == u"timestamp with time zone")) {
                // Told in the session's zone, as the driver reads it: a day that a Date holds as
                // the time there, any other as the server's text with its zone's offset.
                reads << QStringLiteral("CASE WHEN CAST(%1 AS TIMESTAMP) >= '0100-01-01' AND CAST(%1 AS TIMESTAMP) "
                                        "< '10000-01-01' THEN CAST(CAST(%1 AS TIMESTAMP) AS TEXT) "
                                        "ELSE CAST(%1 AS TEXT) END");
            } else {
                reads << QString();
            }
        }
        const QString wrappedText = m_reads.wrapped(statement, reads);
        if (QSqlQuery wrapped(database()); !wrappedText.isEmpty() && describesPrepared(wrapped, wrappedText)) {
            text = wrappedText;
            fields = describe(columns);
        }
    }
    m_reads.learn(statement, text, fields);
    return text;
}

FieldInfo OdbcProvider::fieldInfo(const odbc::ColumnDescription &column) const
{
    const odbc::ColumnAttributes &attributes = column.attributes;
    FieldInfo info;
    info.name = column.name;
    info.type = adoType(column.sqlType, attributes.isUnsigned);
    // psqlodbc reports booleans as texts unless told otherwise; its type name tells.
    if (attributes.typeName.compare(u"bool", Qt::CaseInsensitive) == 0)
        info.type = adBoolean;
    if (column.size <= 0 && info.type == adVarChar)
        info.type = adLongVarChar;
    else if (column.size <= 0 && info.type == adVarWChar)
        info.type = adLongVarWChar;
    info.definedSize = column.size > 0 ? int(qMin<long long>(column.size, 0x7fffffff)) : 0;
    if (info.type == adNumeric) {
        info.precision = column.size > 0 ? info.definedSize : 18;
        info.numericScale = column.digits > 0 ? column.digits : 0;
        // The servers refuse (or, without strict mode, change) a number beyond the declared
        // digits; SQLite and the files behind other drivers keep any. Whether a PostgreSQL
        // column declares its digits at all is told by describe().
        const SqlDialect::Kind kind = dialect().kind();
        info.declaredDigits = column.size > 0
                              && (kind == SqlDialect::PostgreSql || kind == SqlDialect::MySql
                                  || kind == SqlDialect::SqlServer || kind == SqlDialect::Oracle);
    }
    if (info.type == adDBDate || info.type == adDBTimeStamp)
        holdDays(info, attributes.typeName);
    // The servers' drivers tell the places of a second that a column keeps as its digits.
    const SqlDialect::Kind kind = dialect().kind();
    const bool server = kind == SqlDialect::PostgreSql || kind == SqlDialect::MySql;
    if (server && (info.type == adDBTimeStamp || info.type == adDBTime))
        info.fractionDigits = qBound(0, column.digits, 6);
    info.nullable = column.nullable;
    info.autoIncrement = attributes.autoIncrement;
    info.baseTable = attributes.baseTable;
    info.baseColumn = attributes.baseColumn.isEmpty() ? info.name : attributes.baseColumn;
    applyTypeDefaults(info);
    return info;
}

void OdbcProvider::holdDays(FieldInfo &info, const QString &typeName) const
{
    // Of the servers' types that keep days no Date holds, as the driver names them: MariaDB's
    // and MySQL's DATE and DATETIME from the year 1 (their TIMESTAMP starts in 1970),
    // PostgreSQL's date and timestamp from 4713 BC to the years 5874897 and 294276 and the
    // ends of time (one with a time zone keeps a Date's: it may move a day into another), and
    // SQLite's texts, which keep any.
    const QString type = typeName.toLower();
    switch (dialect().kind()) {
    case SqlDialect::MySql:
        if (type == u"date" || type == u"datetime")
            info.earliestYear = 1;
        break;
    case SqlDialect::PostgreSql:
        if (type == u"date") {
            info.earliestYear = -4713;
            info.latestYear = 5874897;
            info.holdsInfinity = true;
        } else if (type == u"timestamp" || type == u"timestamp without time zone") {
            info.earliestYear = -4713;
            info.latestYear = 294276;
            info.holdsInfinity = true;
        }
        break;
    case SqlDialect::Sqlite:
        info.earliestYear = std::numeric_limits<int>::min();
        info.latestYear = std::numeric_limits<int>::max();
        info.holdsInfinity = true;
        break;
    default:
        break;
    }
}

const QSet<QString> &OdbcProvider::declaredBooleans(const QString &table)
{
    auto it = m_declaredBooleans.constFind(table);
    if (it != m_declaredBooleans.constEnd())
        return *it;
    QSet<QString> columns;
    // The width of a TINYINT shows only in the declared type; a table of another database
    // than the connection's is not looked for.
    catalogueRows(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                 "AND TABLE_NAME = ? AND COLUMN_TYPE LIKE 'tinyint(1)%'"),
                  table, [&](const QSqlQuery &query) { columns.insert(query.value(0).toString().toLower()); });
    return *m_declaredBooleans.insert(table, columns);
}

bool OdbcProvider::catalogueRows(const QString &text, const QString &table,
                                 const std::function<void(const QSqlQuery &)> &row)
{
    QSqlQuery query = newQuery();
    if (!prepare(query, text))
        return false;
    query.addBindValue(bindable(table));
    if (!run(query))
        return false;
    while (query.next())
        row(query);
    return true;
}

const QHash<QString, bool> &OdbcProvider::undeclaredNumerics(const QString &table)
{
    auto it = m_undeclaredNumerics.constFind(table);
    if (it != m_undeclaredNumerics.constEnd())
        return *it;
    QHash<QString, bool> columns;
    // A column's declared digits are its type modifier, a domain's those of the domain: the
    // types that hold the values name them, and "numeric" alone is one without.
    if (catalogueRows(dialect().heldTypesQuery(), table, [&](const QSqlQuery &query) {
            if (const QString type = query.value(1).toString(); type.startsWith(u"numeric"))
                columns.insert(query.value(0).toString(), type == u"numeric");
        }))
        return *m_undeclaredNumerics.insert(table, columns);
    // Asked again next time: the catalogue may answer once the connection can.
    static const QHash<QString, bool> unknown;
    return unknown;
}

const QHash<QString, int> &OdbcProvider::declaredLengths(const QString &table)
{
    auto it = m_declaredLengths.constFind(table);
    if (it != m_declaredLengths.constEnd())
        return *it;
    QHash<QString, int> columns;
    if (catalogueRows(dialect().declaredLengthsQuery(), table,
                      [&](const QSqlQuery &query) { columns.insert(query.value(0).toString(), query.value(1).toInt()); }))
        return *m_declaredLengths.insert(table, columns);
    static const QHash<QString, int> unknown;
    return unknown;
}

void OdbcProvider::schemaChanged()
{
    Provider::schemaChanged();
    m_declaredBooleans.clear();
    m_undeclaredNumerics.clear();
    m_declaredLengths.clear();
    m_reads.clear();
}

QList<SchemaTable> OdbcProvider::tables()
{
    return catalogTables(odbc::Calls::Wide);
}

QList<SchemaTable> OdbcProvider::catalogTables(odbc::Calls calls)
{
    QList<SchemaTable> result;
    const odbc::Handle dbc = odbc::connectionHandle(database());
    runCall([&] {
        odbc::catalogRows(
            dbc, odbc::Catalog::Tables, QString(),
            [&](const auto &column) {
                result.append(SchemaTable{column(1), column(2), column(3), column(4).trimmed().toUpper()});
            },
            calls);
    });
    return result;
}

QStringList OdbcProvider::primaryKey(const QString &table)
{
    QList<std::pair<int, QString>> parts;
    const odbc::Handle dbc = odbc::connectionHandle(database());
    runCall([&] {
        odbc::catalogRows(dbc, odbc::Catalog::PrimaryKeys, table,
                          [&](const auto &column) { parts.append({column(5).toInt(), column(4)}); });
    });
    std::sort(parts.begin(), parts.end());
    QStringList result;
    for (const auto &part : parts)
        result.append(part.second);
    return result;
}

QList<IndexDefinition> OdbcProvider::indexes(const QString &table)
{
    QList<IndexDefinition> result;
    const QStringList key = primaryKey(table);
    const odbc::Handle dbc = odbc::connectionHandle(database());
    runCall([&] {
        odbc::catalogRows(dbc, odbc::Catalog::Statistics, table, [&](const auto &column) {
            const QString name = column(6);
            if (name.isEmpty() || column(7).toInt() == SQL_TABLE_STAT)
                return;
            IndexDefinition *index = nullptr;
            for (IndexDefinition &existing : result) {
                if (existing.name == name)
                    index = &existing;
            }
            if (!index) {
                IndexDefinition found;
                found.name = name;
                result.append(found);
                index = &result.last();
                index->unique = column(4).toInt() == SQL_FALSE;
                index->clustered = column(7).toInt() == SQL_INDEX_CLUSTERED;
            }
            index->columns.append(column(9));
        });
    });
    for (IndexDefinition &index : result)
        index.primaryKey = index.unique && !key.isEmpty() && index.columns == key;
    listKeyIndex(result, key);
    return result;
}

QVariant OdbcProvider::lastInsertId(QSqlQuery &)
{
    return insertedId();
}

std::unique_ptr<WriteStatement> OdbcProvider::prepareWrite(const QString &statement)
{
    // The servers that rows are written to in runs; other drivers keep QtSql's binding.
    const SqlDialect::Kind kind = dialect().kind();
    if (kind == SqlDialect::PostgreSql || kind == SqlDialect::MySql)
        return std::make_unique<OdbcWriteStatement>(*this, odbc::connectionHandle(database()), statement);
    return Provider::prepareWrite(statement);
}

QVariant OdbcProvider::insertedId()
{
    QString statement;
    switch (dialect().kind()) {
    case SqlDialect::MySql: statement = QStringLiteral("SELECT LAST_INSERT_ID()"); break;
    case SqlDialect::Sqlite: statement = QStringLiteral("SELECT last_insert_rowid()"); break;
    case SqlDialect::SqlServer: statement = QStringLiteral("SELECT @@IDENTITY"); break;
    case SqlDialect::PostgreSql: statement = QStringLiteral("SELECT lastval()"); break;
    default: return QVariant();
    }
    QSqlQuery query = newQuery();
    if (!run(query, statement) || !query.next())
        return QVariant();
    return query.value(0);
}

values::DateBinding OdbcProvider::dateBinding() const
{
    const SqlDialect::Kind kind = dialect().kind();
    return kind == SqlDialect::PostgreSql || kind == SqlDialect::MySql ? values::DateBinding::FractionsAsText
                                                                      : values::DateBinding::Native;
}

QVariant OdbcProvider::bindable(const QVariant &value) const
{
    // QODBC hands a text over with its terminating zero counted in its length; the MariaDB
    // driver stores that zero as part of the text. As UTF-8 bytes the text arrives exactly.
    if (dialect().kind() == SqlDialect::MySql && value.metaType().id() == QMetaType::QString && !value.isNull())
        return QVariant(value.toString().toUtf8());
    // PostgreSQL keeps no character 0 in a text, and psqlODBC would end the text there: the
    // character goes, the rest of the text stays (textLoss tells).
    if (value.metaType().id() == QMetaType::QString && !textLoss(value.toString()).isEmpty())
        return QVariant(value.toString().remove(QChar(0)));
    return value;
}

QString OdbcProvider::textLoss(const QString &text) const
{
    if (dialect().kind() != SqlDialect::PostgreSql || !text.contains(QChar(0)))
        return QString();
    return QStringLiteral("das Zeichen mit dem Code 0 kann PostgreSQL in einem Text nicht speichern; es wird aus dem "
                          "Text entfernt.");
}

QList<StatementWarning> OdbcProvider::statementWarnings()
{
    // Asking costs a round trip a statement: only a server that keeps values in part is asked.
    if (!warnsOfValues())
        return {};
    return mariaDbWarnings(odbc::connectionHandle(database()));
}

void OdbcProvider::statementRan(const QString &statement)
{
    if (dialect().kind() != SqlDialect::MySql || !statement.contains(QLatin1String("sql_mode"), Qt::CaseInsensitive))
        return;
    QSqlQuery mode = newQuery();
    if (mode.exec(QStringLiteral("SELECT @@sql_mode")) && mode.next())
        m_strict = mode.value(0).toString().contains(QLatin1String("STRICT_"), Qt::CaseInsensitive);
}

bool OdbcProvider::transactionLost()
{
    // InnoDB takes back the whole transaction on a deadlock.
    if (dialect().kind() != SqlDialect::MySql)
        return false;
    QSqlQuery query = newQuery();
    return connectionCall([&] { return query.exec(QStringLiteral("SELECT @@in_transaction")); }) && query.next()
           && query.value(0).toInt() == 0;
}

void OdbcProvider::endFailedRead()
{
    // psqlODBC, told to leave rollbacks to the layer, keeps the transaction it began for the
    // cursor of a failed reading statement: every later statement would be refused. SQLEndTran
    // does nothing in autocommit, so the server is told itself.
    if (dialect().kind() != SqlDialect::PostgreSql)
        return;
    QSqlQuery rollback = newQuery();
    connectionCall([&] { return rollback.exec(QStringLiteral("ROLLBACK")); });
}

int OdbcProvider::insertBatchRows(int columns) const
{
    // A round trip per row is what a server store costs; a hundred rows in one INSERT take
    // most of that away. The bound values of one statement stay far below what psqlODBC
    // takes (it drops the connection beyond about 7,500), so wide tables get shorter runs.
    // MariaDB's rows go as arrays to the INSERT of one row, which its driver sends in one
    // packet, so its runs are longer.
    constexpr int MaxBoundValues = 2000;
    constexpr int MaxMariaDbValues = 8000;
    const SqlDialect::Kind kind = dialect().kind();
    if ((kind != SqlDialect::PostgreSql && kind != SqlDialect::MySql) || columns <= 0)
        return 0;
    if (kind == SqlDialect::MySql)
        return qMax(1, qMin(400, MaxMariaDbValues / columns));
    return qMin(100, MaxBoundValues / columns);
}

bool OdbcProvider::bindsInArrays(const QVariantList &row) const
{
    // MariaDB's driver keeps the time structure it makes for each date or time of an array
    // and never frees it: such rows go in one INSERT of many rows instead.
    for (const QVariant &value : row) {
        const int type = value.metaType().id();
        if (type == QMetaType::QDate || type == QMetaType::QTime || type == QMetaType::QDateTime)
            return false;
    }
    return true;
}

OdbcProvider::~OdbcProvider()
{
    beforeClose();
}

void OdbcProvider::beforeClose()
{
    // The spare statement goes before its connection, which would free it along.
    if (m_spareStatement)
        SQLFreeHandle(SQL_HANDLE_STMT, m_spareStatement);
    m_spareStatement = nullptr;
}

bool OdbcProvider::waitsOnServer() const
{
    const SqlDialect::Kind kind = dialect().kind();
    return kind != SqlDialect::Sqlite && kind != SqlDialect::Access;
}

bool OdbcProvider::fetchWaitsOnServer() const
{
    // A driver that holds a whole result has it all once the statement ran; the others may
    // fetch rows from the server as they go (PostgreSQL's through a cursor, in parts).
    return waitsOnServer() && !buffersResults();
}

odbc::Handle OdbcProvider::cancelHandle(odbc::Handle running)
{
    if (dialect().kind() != SqlDialect::MySql)
        return running;
    if (!m_spareStatement) {
        const odbc::Handle dbc = odbc::connectionHandle(database());
        if (!dbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_spareStatement)))
            m_spareStatement = nullptr;
    }
    return m_spareStatement;
}

std::function<void()> OdbcProvider::canceller(QSqlQuery &query)
{
    const odbc::Handle cancel = cancelHandle(odbc::statementHandle(query));
    return [cancel] { odbc::cancel(cancel); };
}

bool OdbcProvider::runQuery(QSqlQuery &query, const QString *text)
{
    // QODBC makes a new statement handle for a text it runs as it stands, while it runs: where
    // only that handle cancels, the text is prepared first, which the driver does without
    // asking its server.
    if (text && waitsNow() && dialect().kind() != SqlDialect::MySql) {
        if (!query.prepare(*text))
            return false;
        text = nullptr;
    }
    const bool ok = Provider::runQuery(query, text);
    if (!ok)
        checkFailure(odbc::errorCode(odbc::statementHandle(query)), query.lastError().text());
    return ok;
}

bool OdbcProvider::isUnusable()
{
    // MariaDB's driver answers by asking its server (a ping, a round trip): a failure whose
    // code shows it to be the statement's alone is not worth one.
    const FailureClass failure = std::exchange(m_failureClass, FailureClass::Unknown);
    if (dialect().kind() == SqlDialect::MySql && failure == FailureClass::Statement)
        return false;
    return odbc::connectionDead(odbc::connectionHandle(database()));
}

void OdbcProvider::checkFailure(const odbc::ErrorCode &code, const QString &error)
{
    if (isDiskFull(code, error))
        keepFault(QStringLiteral("Bei %1 ist kein Platz mehr frei: %2").arg(m_displayName, error.trimmed()));
    // The connection class of SQLSTATE, and MariaDB's own numbers of a server gone away and
    // of a connection lost during a query, which its driver may report under another state.
    const bool connection = code.state.isEmpty() || code.state.startsWith(QLatin1String("08"))
                            || (dialect().kind() == SqlDialect::MySql && (code.native == 2006 || code.native == 2013));
    m_failureClass = connection ? FailureClass::Connection : FailureClass::Statement;
}

bool OdbcProvider::isDiskFull(const odbc::ErrorCode &code, const QString &error) const
{
    // By the codes, which are the same in every language of the server's texts.
    switch (dialect().kind()) {
    case SqlDialect::PostgreSql:
        return code.state == u"53100";   // disk_full
    case SqlDialect::MySql:
        switch (code.native) {
        case 1021:   // ER_DISK_FULL
        case 1114:   // ER_RECORD_FILE_FULL: the table cannot grow (InnoDB on a full disk)
            return true;
        case 3:      // EE_WRITE
        case 1026:   // ER_ERROR_ON_WRITE
        case 1030: {   // ER_GET_ERRNO
            // A failed write names the system's error as its number and text, 28 "No space left
            // on device" (ENOSPC), in every language of the server.
            static const QRegularExpression noSpace(QStringLiteral("(?<![0-9])28 \""));
            return noSpace.match(error).hasMatch();
        }
        default:
            return false;
        }
    default:
        return false;
    }
}

bool OdbcProvider::isIntegrityViolation(const QSqlQuery &query) const
{
    if (odbc::sqlState(odbc::statementHandle(query)).startsWith(QLatin1String("23")))
        return true;
    // Some drivers (SQLite3) report a violation under a general state.
    return looksLikeIntegrityViolation(query.lastError().databaseText());
}

bool OdbcProvider::looksLikeIntegrityViolation(const QString &text)
{
    return text.contains(QLatin1String("constraint"), Qt::CaseInsensitive)
           || text.contains(QLatin1String("Duplicate"), Qt::CaseInsensitive);
}

} // namespace ado
