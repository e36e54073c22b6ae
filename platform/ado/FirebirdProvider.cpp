#include "platform/ado/FirebirdProvider.h"

#include "platform/ado/FirebirdClient_p.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>

namespace ado {

namespace {

using namespace firebird;

// RDB$FIELD_TYPE codes.
enum : int { RdbSmallInt = 7, RdbInteger = 8, RdbBigInt = 16, RdbChar = 14, RdbVarChar = 37, RdbBlob = 261 };

// The closing quote of Firebird's other quoting of a text (q'{...}', q'!...!'), which ends with
// the closer of the character that opened it.
QChar alternateQuoteEnd(QChar open)
{
    switch (open.unicode()) {
    case u'(': return u')';
    case u'[': return u']';
    case u'{': return u'}';
    case u'<': return u'>';
    default: return open;
    }
}

// The statement as Firebird reads it, without the comments and blanks before it and the ";",
// comments and blanks after it: what stands as a derived table between brackets. Texts, quoted
// names and comments are passed over as Firebird's own reading does, so that nothing in them is
// taken for the statement's end.
QString statementBody(const QString &statement)
{
    const qsizetype size = statement.size();
    qsizetype begin = -1, end = 0;
    const auto significant = [&](qsizetype from, qsizetype to) {
        if (begin < 0)
            begin = from;
        end = to;
    };
    for (qsizetype i = 0; i < size;) {
        const QChar c = statement.at(i);
        const QChar next = i + 1 < size ? statement.at(i + 1) : QChar();
        if (c.isSpace() || c == u';') {
            ++i;
        } else if (c == u'-' && next == u'-') {
            // A line comment ends with the line; Firebird ends it at a line feed only.
            const qsizetype lineEnd = statement.indexOf(u'\n', i);
            i = lineEnd < 0 ? size : lineEnd + 1;
        } else if (c == u'/' && next == u'*') {
            const qsizetype commentEnd = statement.indexOf(QLatin1StringView("*/"), i + 2);
            i = commentEnd < 0 ? size : commentEnd + 2;
        } else if ((c == u'q' || c == u'Q') && next == u'\'' && i + 2 < size
                   && (i == 0 || !(statement.at(i - 1).isLetterOrNumber() || statement.at(i - 1) == u'_'
                                   || statement.at(i - 1) == u'$'))) {
            const QChar close = alternateQuoteEnd(statement.at(i + 2));
            qsizetype j = i + 3;
            while (j + 1 < size && !(statement.at(j) == close && statement.at(j + 1) == u'\''))
                ++j;
            const qsizetype after = qMin(j + 2, size);
            significant(i, after);
            i = after;
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote stands for itself and goes on.
            qsizetype j = i + 1;
            for (; j < size; ++j) {
                if (statement.at(j) != c)
                    continue;
                if (j + 1 < size && statement.at(j + 1) == c)
                    ++j;
                else
                    break;
            }
            const qsizetype after = qMin(j + 1, size);
            significant(i, after);
            i = after;
        } else {
            significant(i, i + 1);
            ++i;
        }
    }
    return begin < 0 ? QString() : statement.mid(begin, end - begin);
}

// Whether two results have columns of the same types, one by one.
bool sameColumns(const QList<ResultColumn> &a, const QList<ResultColumn> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ResultColumn &x, const ResultColumn &y) {
        return (x.sqlType & ~1) == (y.sqlType & ~1) && x.scale == y.scale && x.length == y.length;
    });
}

bool beginsWithComment(const QString &statement)
{
    const QStringView text = QStringView(statement).trimmed();
    return text.startsWith(QLatin1StringView("--")) || text.startsWith(QLatin1StringView("/*"));
}

// A statement as a line of the run log names it.
QString shownStatement(const QString &statement)
{
    const QString shown = statement.simplified();
    return shown.size() > 80 ? shown.left(77) + QStringLiteral("...") : shown;
}

} // namespace

FirebirdProvider::FirebirdProvider(const QString &database, const QString &user, const QString &password)
    : Provider(SqlDialect::Firebird, QStringLiteral("„%1“").arg(database)), m_user(user), m_password(password)
{
    // "host:path" or "host/port:path"; a one-letter host is a Windows drive, not a server.
    static const QRegularExpression server(QStringLiteral("^([^:/\\\\]{2,})(?:/(\\d+))?:(.+)$"));
    const QRegularExpressionMatch m = server.match(database.trimmed());
    if (m.hasMatch()) {
        m_host = m.captured(1);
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
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!openOnServer(db))
        raiseOpenError(db.lastError());
    setQuotes(u'"', u'"');
}

const QHash<QString, FirebirdProvider::StoredColumn> &FirebirdProvider::storedColumns(const QString &table)
{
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
    if (run(query)) {
        while (query.next()) {
            StoredColumn c;
            c.type = query.value(1).toInt();
            c.subType = query.value(2).toInt();
            c.characterLength = query.value(3).toInt();
            c.precision = query.value(4).toInt();
            c.scale = -query.value(5).toInt();
            c.identity = !query.value(6).isNull();
            columns.insert(query.value(0).toString(), c);
        }
    }
    return *m_columns.insert(table, columns);
}

void FirebirdProvider::schemaChanged()
{
    Provider::schemaChanged();
    m_columns.clear();
    m_exactReads.clear();
    m_wrappedReads.clear();
}

QString FirebirdProvider::statementFor(const QString &statement)
{
    // A statement that begins with a comment reads where the word after the comment does.
    if (!SqlDialect::isReading(statement)
        && !(beginsWithComment(statement) && SqlDialect::isReading(statementBody(statement))))
        return statement;
    return exactRead(statement);
}

QString FirebirdProvider::exactRead(const QString &statement)
{
    if (const auto known = m_exactReads.constFind(statement); known != m_exactReads.constEnd())
        return *known;
    // Statements that differ in their literals alone would be learnt without end.
    constexpr qsizetype Kept = 512;
    if (m_exactReads.size() >= Kept) {
        m_exactReads.clear();
        m_wrappedReads.clear();
    }
    QString text = statement;
    // What a statement gives is told once it is prepared (QIBASE tells it only once it ran).
    QSqlQuery probe(database());
    QList<ResultColumn> columns;
    if (probe.prepare(statement) && describeResult(probe.result()->handle(), columns)) {
        const auto scaled = [](const ResultColumn &column) {
            const int type = column.sqlType & ~1;
            return (type == SqlShort || type == SqlLong || type == SqlInt64) && column.scale > 0;
        };
        QStringList exactColumns;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (scaled(columns.at(i)))
                exactColumns << (columns.at(i).name.isEmpty() ? QStringLiteral("Nr. %1").arg(i + 1)
                                                               : QStringLiteral("„%1“").arg(columns.at(i).name));
        }
        if (exactColumns.isEmpty()) {
            // A statement made of a wrapped one (limited to some rows) reads its columns as they
            // are: its fields are those of the statement wrapped.
            for (auto it = m_wrappedReads.cbegin(); it != m_wrappedReads.cend(); ++it) {
                if (sameColumns(it->columns, columns) && statement.contains(it.key())) {
                    m_wrappedReads.insert(statement, *it);
                    break;
                }
            }
        } else {
            // The derived table names its columns by their places, and so does the select of
            // it: an expression's name, or a name that two columns share, is no name a derived
            // table takes. The fields keep the names the statement gives them (describe).
            QStringList derived, selected;
            for (qsizetype i = 0; i < columns.size(); ++i) {
                const QString name = QStringLiteral("C%1").arg(i + 1);
                derived << name;
                // A sign, 19 digits, the point and a zero before it.
                selected << (scaled(columns.at(i)) ? QStringLiteral("CAST(drc_exact.%1 AS VARCHAR(32)) AS %1").arg(name)
                                                   : QStringLiteral("drc_exact.") + name);
            }
            // The statement stands on lines of its own, so that no comment of it reaches the
            // closing bracket.
            const QString wrappedText = QStringLiteral("SELECT %1 FROM (\n%2\n) drc_exact (%3)")
                                            .arg(selected.join(QStringLiteral(", ")), statementBody(statement),
                                                 derived.join(QStringLiteral(", ")));
            QList<ResultColumn> wrappedColumns;
            if (QSqlQuery wrapped(database());
                wrapped.prepare(wrappedText) && describeResult(wrapped.result()->handle(), wrappedColumns)
                && wrappedColumns.size() == columns.size()) {
                text = wrappedText;
                m_wrappedReads.insert(text, WrappedRead{describe(columns), wrappedColumns});
            } else {
                // Read as it stands, such a statement's exact numbers pass through a Double: said
                // once, when the statement is first read.
                hint(QStringLiteral("Warnung: Die Abfrage „%1“ lässt sich aus %2 nicht als abgeleitete Tabelle lesen "
                                    "(etwa wegen WITH LOCK): ihre genauen Zahlen mit Nachkommastellen (%3 "
                                    "%4) kommen nur mit etwa 15 gültigen Stellen an, da der Firebird-Treiber sie dann "
                                    "als Gleitkommazahlen liest.")
                         .arg(shownStatement(statement), displayName(),
                              exactColumns.size() == 1 ? QStringLiteral("Spalte") : QStringLiteral("Spalten"),
                              exactColumns.join(QStringLiteral(", "))));
            }
        }
    }
    m_exactReads.insert(statement, text);
    return text;
}

QList<FieldInfo> FirebirdProvider::describe(const QSqlQuery &query)
{
    if (const auto read = m_wrappedReads.constFind(query.lastQuery()); read != m_wrappedReads.constEnd())
        return read->fields;
    const QSqlRecord record = query.record();
    QList<ResultColumn> columns;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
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
        case SqlBlob: info.type = stored.type == RdbBlob && stored.subType != 1 ? adLongVarBinary : adLongVarWChar;
            // Without a stored column, the client reports a text blob's character set as its scale.
            if (stored.type == 0)
                info.type = column.scale > 0 ? adLongVarWChar : adLongVarBinary;
            break;
        default: info.type = adVarWChar; break;
        }
        if (info.type == adNumeric) {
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
    return firebird::canceller(database().driver()->handle());
}

bool FirebirdProvider::isIntegrityViolation(const QSqlQuery &query) const
{
    // SQLCODEs of unique, foreign key, not null and check violations.
    const int code = query.lastError().nativeErrorCode().toInt();
    return code == -803 || code == -530 || code == -625 || code == -297;
}

} // namespace ado
