/*
 * Walks a one-table SELECT page by page in primary-key order, so a driver that buffers whole
 * results holds one page at a time. forStatement accepts only the plain shape and a table with a
 * primary key. runFirstPage runs the first page, then servesAllRows decides from its fields
 * whether later pages are possible and reads the walk's upper key. next then hands out rows,
 * remembers each row's key, and runs the following page once a full page is used up. Paging state
 * (key columns, last key, upper key, rows in page) is shared by these calls and reset by
 * runFirstPage and servesAllRows.
 */
#include "platform/ado/KeysetPager.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Provider.h"
#include "platform/ado/ReadStatement.h"

namespace ado {

namespace {

// Whether a condition keeps its meaning in parentheses beside another one: its quotes
// close and its parentheses pair up (else "a) OR (b" would swallow the key condition),
// it holds no comment, and nothing in it orders, groups, limits or numbers rows, which
// pages would change.
bool standsAlone(const QString &condition)
{
    // A '@' or any of these words anywhere, even inside a quoted literal, refuses the condition;
    // refusing too much only means the statement runs unpaged.
    static const QRegularExpression rowWise(
        QStringLiteral("\\b(ORDER|GROUP|HAVING|LIMIT|OFFSET|UNION|INTO|PROCEDURE|FOR|LOCK|WINDOW|OVER)\\b|@"),
        QRegularExpression::CaseInsensitiveOption);
    if (condition.contains(rowWise))
        return false;
    // Scans outside quotes for parentheses and comment starts; inside a quote only the escape and
    // the closing quote matter.
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < condition.size(); ++i) {
        const QChar c = condition.at(i);
        const QChar next = i + 1 < condition.size() ? condition.at(i + 1) : QChar();
        if (!quote.isNull()) {
            // A backslash escapes the next character in '' and "" literals but not in backtick
            // names, so the escaped character is skipped.
            if (c == u'\\' && quote != u'`')
                ++i;
            else if (c == quote)
                quote = QChar();   // a doubled quote closes and opens again
            continue;
        }
        // Example: "a) OR (b" drops depth to -1 at its first ')' and is refused.
        if (c == u'\'' || c == u'"' || c == u'`')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')' && --depth < 0)
            return false;
        else if (c == u'#' || (c == u'-' && next == u'-') || (c == u'/' && next == u'*'))
            return false;
    }
    // An unclosed quote or an unclosed parenthesis also refuses.
    return quote.isNull() && depth == 0;
}

} // namespace

KeysetPager::KeysetPager(Provider &provider, QString table, QString head, QString condition, QStringList keys,
                         int pageSize)
    : m_provider(provider), m_table(std::move(table)), m_head(std::move(head)), m_condition(std::move(condition)),
      m_keys(std::move(keys)), m_pageSize(pageSize)
{
    // Quoted once here, in the same order as m_keys, and reused by every ORDER BY and key
    // comparison.
    for (const QString &key : std::as_const(m_keys))
        m_quotedKeys.append(provider.quoteIdentifier(key));
}

std::unique_ptr<KeysetPager> KeysetPager::forStatement(Provider &provider, const QString &statement,
                                                       const QString &table, int maxRows)
{
    // Group 1 is the head up to an optional alias (a quoted, backticked or plain name, the alias
    // never being WHERE); group 2 is everything after WHERE.
    static const QRegularExpression shape(
        QStringLiteral("^(SELECT\\s+\\*\\s+FROM\\s+(?:\"(?:[^\"]|\"\")+\"|`(?:[^`]|``)+`|[\\w$]+)"
                       "(?:\\s+(?:AS\\s+)?(?!WHERE\\b)\\w+)?)(?:\\s+WHERE\\b(.*))?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Trailing semicolons and whitespace are dropped so "SELECT * FROM t;" still matches.
    QString s = statement.trimmed();
    while (s.endsWith(u';'))
        s = s.chopped(1).trimmed();
    const QRegularExpressionMatch m = shape.match(s);
    if (table.isEmpty() || !m.hasMatch())
        return nullptr;
    const QString condition = m.captured(2).trimmed();
    // A WHERE with nothing after it, or a condition that cannot stand in parentheses, gives no
    // pager.
    if (m.capturedStart(2) >= 0 && (condition.isEmpty() || !standsAlone(condition)))
        return nullptr;
    const QStringList keys = provider.cachedPrimaryKey(table);
    if (keys.isEmpty())
        return nullptr;
    // maxRows 1 gives pages of 1, maxRows 0 or 20000 gives 5000.
    const int pageSize = maxRows > 0 ? qMin(maxRows, PageSize) : PageSize;
    return std::unique_ptr<KeysetPager>(new KeysetPager(provider, table, m.captured(1), condition, keys, pageSize));
}

QString KeysetPager::keyComparison(const QString &op, const QString &lastOp) const
{
    // (k1, k2) op (v1, v2) spelled out, which the server turns into ranges of the key's index.
    QStringList alternatives;
    // For keys (a, b), op " > " and lastOp " <= " this builds "((a > ?) OR (a = ? AND b <= ?))",
    // three placeholders in all.
    for (qsizetype i = 0; i < m_quotedKeys.size(); ++i) {
        QStringList parts;
        for (qsizetype j = 0; j < i; ++j)
            parts.append(m_quotedKeys.at(j) + QStringLiteral(" = ") + m_keyValues.at(j));
        parts.append(m_quotedKeys.at(i) + (i + 1 == m_quotedKeys.size() ? lastOp : op) + m_keyValues.at(i));
        alternatives.append(u'(' + parts.join(QStringLiteral(" AND ")) + u')');
    }
    return u'(' + alternatives.join(QStringLiteral(" OR ")) + u')';
}

QString KeysetPager::select(const QString &keyCondition, const QString &order, int rows) const
{
    // The statement's own condition is parenthesised and ANDed with the key range, so an OR in it
    // cannot widen the range.
    QStringList conditions;
    if (!m_condition.isEmpty())
        conditions.append(u'(' + m_condition + u')');
    if (!keyCondition.isEmpty())
        conditions.append(keyCondition);
    QString select = m_head;
    if (!conditions.isEmpty())
        select += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Joined, not arg()-substituted: the key names in order may hold "%1".
    return select + QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT ") + QString::number(rows);
}

QVariantList KeysetPager::bound(const QVariantList &key)
{
    QVariantList values;
    // For a key (v1, v2) this yields [v1, v1, v2], the placeholder order keyComparison writes.
    for (qsizetype i = 0; i < key.size(); ++i)
        values.append(key.mid(0, i + 1));
    return values;
}

bool KeysetPager::runFirstPage(QSqlQuery &query)
{
    m_rowsInPage = 0;
    m_lastKey.clear();
    if (!m_provider.run(query, select(QString(), m_quotedKeys.join(QStringLiteral(", ")), m_pageSize)))
        return false;
    // With no key columns yet (the first run, before servesAllRows) no upper key is read; on a
    // later rerun the upper key is read again.
    return m_keyColumns.isEmpty() || readLastKeyOfAll();
}

bool KeysetPager::readLastKeyOfAll()
{
    // Rows that come after the walk began, by others or by this very run writing into its
    // own source, stay out, as they would from a statement read at once; a run copying a
    // table into itself would never end otherwise.
    QStringList descending;
    for (const QString &key : std::as_const(m_quotedKeys))
        descending.append(key + QStringLiteral(" DESC"));
    QSqlQuery query = m_provider.newQuery();
    m_upperKey.clear();
    // Same condition, keys descending, one row: the greatest key at this moment.
    const QString statement = select(QString(), descending.join(QStringLiteral(", ")), 1);
    if (!m_provider.run(query, statement))
        return false;
    QueryReadStatement last(m_provider, std::move(query), statement);
    // An empty result leaves the upper key empty, and runNextPage then runs no page.
    if (last.nextOfQuery()) {
        for (int column : std::as_const(m_keyColumns))
            m_upperKey.append(last.value(column));
    }
    return true;
}

bool KeysetPager::servesAllRows(const QSqlQuery &firstPage, const QList<FieldInfo> &fields)
{
    m_keyColumns.clear();
    m_textKeys.clear();
    m_keyValues.clear();
    // When everything fit in the first page, no key columns are kept, so next never pages.
    if (firstPageIsAll(firstPage))
        return true;
    if (findKeyColumns(fields) && prepareKeyValues() && readLastKeyOfAll())
        return true;
    // Clearing the key columns on any failure makes next stop after the first page.
    m_keyColumns.clear();
    return false;
}

bool KeysetPager::findKeyColumns(const QList<FieldInfo> &fields)
{
    for (const QString &key : m_keys) {
        qsizetype column = -1;
        for (qsizetype i = 0; i < fields.size() && column < 0; ++i) {
            if (fields.at(i).name.compare(key, Qt::CaseInsensitive) == 0)
                column = i;
        }
        // A key column missing from the fields gets adEmpty, which is neither text nor integer, so
        // paging is refused.
        const int type = column < 0 ? adEmpty : fields.at(column).type;
        const bool text = isTextType(type) && !isLongType(type);
        if (!text && !isIntegerType(type))
            return false;
        m_keyColumns.append(int(column));
        m_textKeys.append(text);
    }
    return true;
}

bool KeysetPager::firstPageIsAll(const QSqlQuery &query) const
{
    const int rows = query.numRowsAffected();
    // A page smaller than PageSize means maxRows bounded the read, so no further page is wanted;
    // otherwise a known row count below the page size means the first page held everything, and -1
    // (unknown) does not.
    return m_pageSize < PageSize || (rows >= 0 && rows < m_pageSize);
}

bool KeysetPager::prepareKeyValues()
{
    // A text arrives bound as UTF-8 bytes (Provider::bindable); a bare binary value would
    // compare byte by byte, not as the column's collation orders the pages.
    QHash<QString, std::pair<QString, QString>> collations;
    // The catalogue is read only when some key is a text.
    if (m_textKeys.contains(true)) {
        QSqlQuery query = m_provider.newQuery();
        query.prepare(QStringLiteral("SELECT COLUMN_NAME, CHARACTER_SET_NAME, COLLATION_NAME FROM "
                                     "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"));
        query.addBindValue(m_provider.bindable(m_table));
        if (!m_provider.run(query))
            return false;
        while (query.next())
            collations.insert(query.value(0).toString().toLower(), {query.value(1).toString(), query.value(2).toString()});
    }
    // Charset and collation are spliced into SQL, so each must be a single word.
    static const QRegularExpression name(QStringLiteral("^\\w+$"));
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (!m_textKeys.at(i)) {
            m_keyValues.append(QStringLiteral("?"));
            continue;
        }
        // A key column absent from the catalogue gives empty names, which fail the word check and
        // refuse paging.
        const auto [charset, collation] = collations.value(m_keys.at(i).toLower());
        if (!name.match(charset).hasMatch() || !name.match(collation).hasMatch())
            return false;
        // E.g. latin1 and latin1_swedish_ci give "(CONVERT(CONVERT(? USING utf8mb4) USING latin1)
        // COLLATE latin1_swedish_ci)".
        m_keyValues.append(QStringLiteral("(CONVERT(CONVERT(? USING utf8mb4) USING %1) COLLATE %2)").arg(charset, collation));
    }
    return true;
}

bool KeysetPager::runNextPage(QSqlQuery &query)
{
    // A page that came back with fewer rows than the page size was the last one.
    if (m_keyColumns.isEmpty() || m_upperKey.isEmpty() || m_rowsInPage < m_pageSize)
        return false;
    // Rows strictly after the last key read, up to and including the upper key.
    const QString keys = keyComparison(QStringLiteral(" > "), QStringLiteral(" > ")) + QStringLiteral(" AND ")
                         + keyComparison(QStringLiteral(" < "), QStringLiteral(" <= "));
    // The last key's values bind first, then the upper key's, matching the two comparisons'
    // placeholders in order.
    m_provider.execute(query, select(keys, m_quotedKeys.join(QStringLiteral(", ")), m_pageSize),
                       bound(m_lastKey) + bound(m_upperKey));
    m_rowsInPage = 0;
    return true;
}

bool KeysetPager::next(QueryReadStatement &rows)
{
    QSqlQuery &query = *rows.query();
    do {
        // An empty follow-up page ends the loop: no row, m_rowsInPage is 0, so runNextPage
        // refuses.
        const bool row = rows.nextOfQuery();
        // A page that breaks off is no end of the rows.
        if (!row && query.lastError().isValid()) {
            const QString error = query.lastError().text();
            m_provider.statementEnded(false, false, error, true);
            m_provider.raiseStatementError(query, query.lastQuery());
        }
        if (row) {
            // Checked only at the first row of a later page, and only for integer keys, which
            // QVariant compares as the server orders them.
            if (m_rowsInPage == 0 && !m_lastKey.isEmpty() && !m_textKeys.contains(true))
                checkFollowsLastKey(rows);
            m_lastKey.resize(m_keyColumns.size());
            for (qsizetype i = 0; i < m_keyColumns.size(); ++i)
                m_lastKey[i] = rows.value(m_keyColumns.at(i));
            ++m_rowsInPage;
            return true;
        }
    } while (runNextPage(query));
    return false;
}

void KeysetPager::checkFollowsLastKey(const QueryReadStatement &rows) const
{
    // Each page begins after the last key, or the walk would never end.
    for (qsizetype i = 0; i < m_keyColumns.size(); ++i) {
        // Compares column by column: the first greater column passes; an equal column passes on to
        // the next, unless it is the last.
        const QPartialOrdering order = QVariant::compare(rows.value(m_keyColumns.at(i)), m_lastKey.at(i));
        if (order == QPartialOrdering::Greater)
            return;
        // Example: last key (5, 7), new row (5, 7): equal on every column, so it breaks and
        // raises; (5, 8) is greater on the second column and returns.
        if (order != QPartialOrdering::Equivalent || i + 1 == m_keyColumns.size())
            break;
    }
    errors::raise(errors::CommandFailed,
                  QStringLiteral("Die Zeilen der Abfrage kamen nicht in der Folge ihres Primärschlüssels; das Lesen "
                                 "wurde abgebrochen."),
                  QStringLiteral("ADODB.Recordset"));
}

} // namespace ado
