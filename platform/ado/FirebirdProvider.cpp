/*
 * Connects ADO's layer to Firebird through Qt's QIBASE driver. The constructor splits the database
 * string into host, port and path, and open sets up the connection from them. statementFor sends
 * row-giving statements through readAsTexts, which prepares them, describes the result through the
 * client library and, where the statement can be wrapped, reads exact numbers and times as texts;
 * the chosen text and its fields are learned in m_reads. describe maps the client's types to ADO
 * types with the help of system-table columns cached per table in m_columns, and schemaChanged
 * empties both caches.
 */
#include "platform/ado/FirebirdProvider.h"

#include "platform/ado/FirebirdClient_p.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QSqlResult>

namespace ado {

namespace {

using namespace firebird;

// RDB$FIELD_TYPE codes.
enum : int { RdbSmallInt = 7, RdbInteger = 8, RdbBigInt = 16, RdbChar = 14, RdbVarChar = 37, RdbBlob = 261 };

// The statement without a closing FOR UPDATE [OF columns], which QIBASE takes for a statement
// without rows: it reads none of them. In Firebird the clause locks nothing (WITH LOCK, which
// stays, does) and serves positioned changes, which no statement of the layer makes. "" where
// the statement has no such clause.
QString withoutForUpdate(const QString &body)
{
    // FOR UPDATE with an optional OF list of plain or double-quoted names (doubled quotes inside),
    // matched only right before WITH LOCK or at the end: "SELECT * FROM T FOR UPDATE OF A, \"B\"
    // WITH LOCK" becomes "SELECT * FROM T WITH LOCK".
    static const QRegularExpression forUpdate(
        QStringLiteral("\\s+FOR\\s+UPDATE(?:\\s+OF\\s+(?:\"(?:[^\"]|\"\")*\"|[\\w$]+)"
                       "(?:\\s*,\\s*(?:\"(?:[^\"]|\"\")*\"|[\\w$]+))*)?(?=\\s+WITH\\s+LOCK\\b|$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = forUpdate.match(body);
    if (!m.hasMatch())
        return QString();
    // The blanks before FOR belong to the match, and those before WITH are outside it, so exactly
    // one gap remains.
    return body.left(m.capturedStart()) + body.mid(m.capturedEnd());
}

// A statement as a line of the run log names it.
QString shownStatement(const QString &statement)
{
    const QString shown = statement.simplified();
    // A longer statement becomes its first 77 characters and "...", 80 in all.
    return shown.size() > 80 ? shown.left(77) + QStringLiteral("...") : shown;
}

} // namespace

FirebirdProvider::FirebirdProvider(const QString &database, const QString &user, const QString &password)
    : Provider(SqlDialect::Firebird, QStringLiteral("„%1“").arg(database)), m_user(user), m_password(password),
      m_reads(SqlDialect::Firebird)
{
    // "host:path" or "host/port:path"; a one-letter host is a Windows drive, not a server.
    static const QRegularExpression server(QStringLiteral("^([^:/\\\\]{2,})(?:/(\\d+))?:(.+)$"));
    const QRegularExpressionMatch m = server.match(database.trimmed());
    if (m.hasMatch()) {
        m_host = m.captured(1);
        // -1 marks no port, so open leaves the driver's default.
        m_port = m.capturedLength(2) > 0 ? m.captured(2).toInt() : -1;
        m_path = m.captured(3);
    } else {
        m_path = database.trimmed();
    }
}

void FirebirdProvider::open()
{
    QSqlDatabase db = addDatabase(QStringLiteral("QIBASE"));
    db.setHostName(m_host);
    if (m_port > 0)
        db.setPort(m_port);
    db.setDatabaseName(m_path);
    db.setUserName(m_user.isEmpty() ? QStringLiteral("SYSDBA") : m_user);
    db.setPassword(m_password);
    // With UTF8 as the connection's character set, text lengths come in bytes of UTF-8, which
    // describe divides back into characters.
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!openOnServer(db))
        raiseOpenError(db.lastError());
    setQuotes(u'"', u'"');
}

const QHash<QString, FirebirdProvider::StoredColumn> &FirebirdProvider::storedColumns(const QString &table)
{
    // Cached per table name as given, until schemaChanged.
    auto it = m_columns.find(table);
    if (it != m_columns.end())
        return *it;
    QHash<QString, StoredColumn> columns;
    QSqlQuery query = newQuery();
    prepare(query, QStringLiteral(
        "SELECT TRIM(TRAILING FROM RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$CHARACTER_LENGTH, "
        "F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE, RF.RDB$IDENTITY_TYPE "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = ?"));
    query.addBindValue(table);
    // When the query fails, an empty set is cached, so the table is not asked again until
    // schemaChanged.
    if (run(query)) {
        while (query.next()) {
            StoredColumn c;
            c.type = query.value(1).toInt();
            c.subType = query.value(2).toInt();
            c.characterLength = query.value(3).toInt();
            c.precision = query.value(4).toInt();
            // Firebird stores the scale negative: NUMERIC(9,2) has -2, kept here as 2.
            c.scale = -query.value(5).toInt();
            c.identity = !query.value(6).isNull();
            columns.insert(query.value(0).toString(), c);
        }
    }
    // The reference points into m_columns and holds only until it changes: a later call for
    // another table may move it.
    return *m_columns.insert(table, columns);
}

void FirebirdProvider::schemaChanged()
{
    Provider::schemaChanged();
    m_columns.clear();
    m_reads.clear();
}

QString FirebirdProvider::statementFor(const QString &statement)
{
    // Statements that give no rows and are not EXECUTE pass unchanged and are not learned.
    const bool reads = m_reads.reads(statement);
    // EXECUTE BLOCK and EXECUTE PROCEDURE give rows as well, which no derived table reads.
    if (!reads && m_reads.firstWord(statement) != u"EXECUTE")
        return statement;
    if (const std::optional<QString> known = m_reads.known(statement))
        return *known;
    return readAsTexts(statement, reads);
}

QString FirebirdProvider::readAsTexts(const QString &statement, bool wrappable)
{
    // withoutForUpdate answers "" when there is no such clause, and then the statement is run as
    // given.
    const QString readable = wrappable ? withoutForUpdate(m_reads.body(statement)) : QString();
    QString text = readable.isEmpty() ? statement : readable;
    QList<FieldInfo> fields;
    // What a statement gives is told once it is prepared (QIBASE tells it only once it ran).
    QSqlQuery probe(database());
    QList<ResultColumn> columns;
    if (probe.prepare(text) && describeResult(probe.result()->handle(), columns)) {
        QStringList reads, exactColumns, timeColumns;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const ResultColumn &column = columns.at(i);
            // Bit 1 is the null flag; clearing it leaves the type code.
            const int type = column.sqlType & ~1;
            // Integer storage with a positive scale is a NUMERIC or DECIMAL column.
            const bool exact = (type == SqlShort || type == SqlLong || type == SqlInt64) && column.scale > 0;
            const bool time = type == SqlTimestamp || type == SqlTypeTime;
            if (exact || time) {
                (exact ? exactColumns : timeColumns)
                    << (column.name.isEmpty() ? QStringLiteral("Nr. %1").arg(i + 1) : QStringLiteral("„%1“").arg(column.name));
            }
            // A sign, 19 digits, the point and a zero before it; a time stamp with its ten
            // thousandths of a second, which QIBASE reads to the millisecond.
            reads << (exact || time ? QStringLiteral("CAST(%1 AS VARCHAR(32))") : QString());
        }
        QList<ResultColumn> wrappedColumns;
        const QString wrappedText = wrappable ? m_reads.wrapped(text, reads) : QString();
        // The wrapped text is kept only when it prepares, describes and gives as many columns; the
        // fields are then described from the unwrapped columns, so ADO still sees numbers and
        // times rather than texts.
        if (QSqlQuery wrapped(database());
            !wrappedText.isEmpty() && wrapped.prepare(wrappedText)
            && describeResult(wrapped.result()->handle(), wrappedColumns) && wrappedColumns.size() == columns.size()) {
            text = wrappedText;
            fields = describe(columns);
        } else if (!exactColumns.isEmpty() || !timeColumns.isEmpty()) {
            // Read as it stands, such a statement's exact numbers pass through a Double and its
            // times lose their tenths of a millisecond: said once, when the statement is first read.
            const auto named = [](const QStringList &names) {
                return (names.size() == 1 ? QStringLiteral("Spalte ") : QStringLiteral("Spalten "))
                       + names.join(QStringLiteral(", "));
            };
            QStringList losses;
            if (!exactColumns.isEmpty()) {
                losses << QStringLiteral("ihre genauen Zahlen mit Nachkommastellen (%1) kommen nur mit etwa 15 gültigen "
                                         "Stellen an, da der Firebird-Treiber sie dann als Gleitkommazahlen liest")
                              .arg(named(exactColumns));
            }
            if (!timeColumns.isEmpty()) {
                losses << QStringLiteral("ihre Zeiten (%1) kommen nur auf die Millisekunde genau an, da der "
                                         "Firebird-Treiber sie dann nicht feiner liest")
                              .arg(named(timeColumns));
            }
            // Only when wrapping failed and a column would lose precision.
            hint(QStringLiteral("Warnung: Die Abfrage „%1“ lässt sich aus %2 nicht als abgeleitete Tabelle lesen "
                                "(etwa mit WITH LOCK oder als EXECUTE BLOCK): %3.")
                     .arg(shownStatement(statement), displayName(), losses.join(QStringLiteral("; "))));
        }
    }
    // Recorded with the text chosen, and with fields that stay empty unless the wrapped text was
    // taken.
    m_reads.learn(statement, text, fields);
    return text;
}

QList<FieldInfo> FirebirdProvider::describe(const QSqlQuery &query)
{
    // Learned fields are found by the text that actually ran, which may be the wrapped one.
    if (const QList<FieldInfo> *read = m_reads.fieldsOf(query.lastQuery()))
        return *read;
    const QSqlRecord record = query.record();
    QList<ResultColumn> columns;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        // QIBASE's QSqlField gives a column's scale as its precision, as ResultColumn expects.
        columns.append(ResultColumn{field.name(), field.tableName(), field.typeID(),
                                    field.precision() > 0 ? int(field.precision()) : 0, int(field.length())});
    }
    return describe(columns);
}

QList<FieldInfo> FirebirdProvider::describe(const QList<ResultColumn> &columns)
{
    QList<FieldInfo> result;
    for (const ResultColumn &column : columns) {
        FieldInfo info;
        info.name = column.name;
        info.baseTable = column.table;
        info.baseColumn = info.name;
        StoredColumn stored;
        if (!info.baseTable.isEmpty())
            stored = storedColumns(info.baseTable).value(info.name);
        const int scale = column.scale;
        // RDB$FIELD_SUB_TYPE 1 and 2 mark NUMERIC and DECIMAL kept as integers.
        const bool exact = stored.subType == 1 || stored.subType == 2 || scale > 0;
        switch (column.sqlType & ~1) {
        case SqlShort: info.type = exact ? adNumeric : adSmallInt; break;
        case SqlLong: info.type = exact ? adNumeric : adInteger; break;
        case SqlInt64: info.type = exact ? adNumeric : adBigInt; break;
        case SqlFloat: info.type = adSingle; break;
        case SqlDouble: case SqlDFloat: info.type = adDouble; break;
        case SqlTimestamp: info.type = adDBTimeStamp; break;
        case SqlTypeDate: info.type = adDBDate; break;
        case SqlTypeTime: info.type = adDBTime; break;
        case SqlBoolean: info.type = adBoolean; break;
        case SqlText: info.type = adWChar; break;
        case SqlVarying: info.type = adVarWChar; break;
        // A stored blob of sub-type 1 is text and any other binary; a stored column of another
        // type gives text.
        case SqlBlob: info.type = stored.type == RdbBlob && stored.subType != 1 ? adLongVarBinary : adLongVarWChar;
            // Without a stored column, the client reports a text blob's character set as its scale.
            if (stored.type == 0)
                info.type = column.scale > 0 ? adLongVarWChar : adLongVarBinary;
            break;
        default: info.type = adVarWChar; break;
        }
        if (info.type == adNumeric) {
            // 18 where the stored precision is unknown, and the digits are then not marked as
            // declared.
            info.precision = stored.precision > 0 ? stored.precision : 18;
            info.numericScale = stored.type != 0 ? stored.scale : scale;
            info.declaredDigits = stored.precision > 0;
        } else if (info.type == adWChar || info.type == adVarWChar) {
            // The client reports bytes; the column was declared in characters.
            info.definedSize = stored.characterLength > 0 ? stored.characterLength : column.length / 4;
            info.declaredLength = stored.characterLength > 0;
        }
        // Firebird's dates reach from the year 1 to 9999.
        if (info.type == adDBDate || info.type == adDBTimeStamp)
            info.earliestYear = 1;
        info.nullable = (column.sqlType & 1) != 0;
        info.autoIncrement = stored.identity;
        applyTypeDefaults(info);
        result.append(info);
    }
    return result;
}

QList<SchemaTable> FirebirdProvider::tables()
{
    QSqlQuery query = newQuery();
    // Names are padded with blanks behind; one in front belongs to the name.
    execute(query, QStringLiteral("SELECT TRIM(TRAILING FROM RDB$RELATION_NAME), RDB$VIEW_BLR IS NULL, "
                                  "COALESCE(RDB$SYSTEM_FLAG, 0) FROM RDB$RELATIONS ORDER BY RDB$RELATION_NAME"));
    QList<SchemaTable> result;
    while (query.next()) {
        SchemaTable t;
        t.name = query.value(0).toString();
        t.type = query.value(2).toInt() != 0 ? QStringLiteral("SYSTEM TABLE")
                 : query.value(1).toBool()    ? QStringLiteral("TABLE")
                                              : QStringLiteral("VIEW");
        result.append(t);
    }
    return result;
}

QStringList FirebirdProvider::primaryKey(const QString &table)
{
    QSqlQuery query = newQuery();
    // Ordered by field position, so a compound key keeps its column order.
    execute(query,
            QStringLiteral("SELECT TRIM(TRAILING FROM S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                           "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                           "WHERE C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                           "ORDER BY S.RDB$FIELD_POSITION"),
            {table});
    QStringList result;
    while (query.next())
        result.append(query.value(0).toString());
    return result;
}

QList<IndexDefinition> FirebirdProvider::indexes(const QString &table)
{
    QSqlQuery query = newQuery();
    // One row per index column, ordered by index name then position; the subquery counts
    // primary-key constraints on each index.
    execute(query,
            QStringLiteral("SELECT TRIM(TRAILING FROM I.RDB$INDEX_NAME), COALESCE(I.RDB$UNIQUE_FLAG, 0), "
                           "TRIM(TRAILING FROM S.RDB$FIELD_NAME), "
                           "(SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                           "AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY') "
                           "FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                           "WHERE I.RDB$RELATION_NAME = ? ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"),
            {table});
    QList<IndexDefinition> result;
    while (query.next()) {
        const QString name = query.value(0).toString();
        // Rows of one index arrive together thanks to the ORDER BY: a new definition starts only
        // when the name changes.
        if (result.isEmpty() || result.last().name != name) {
            IndexDefinition index;
            index.name = name;
            index.unique = query.value(1).toInt() != 0;
            index.primaryKey = query.value(3).toInt() > 0;
            result.append(index);
        }
        result.last().columns.append(query.value(2).toString());
    }
    return result;
}

std::function<void()> FirebirdProvider::canceller(QSqlQuery &)
{
    // The driver's handle is the attachment that the canceller needs.
    return firebird::canceller(database().driver()->handle());
}

bool FirebirdProvider::isIntegrityViolation(const QSqlQuery &query) const
{
    // SQLCODEs of unique, foreign key, not null and check violations.
    const int code = query.lastError().nativeErrorCode().toInt();
    return code == -803 || code == -530 || code == -625 || code == -297;
}

} // namespace ado
