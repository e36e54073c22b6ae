#include "platform/ado/KeysetPager.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Provider.h"

namespace ado {

namespace {

bool isIntegerType(int type)
{
    switch (type) {
    case adTinyInt: case adUnsignedTinyInt: case adSmallInt: case adUnsignedSmallInt:
    case adInteger: case adUnsignedInt: case adBigInt: case adUnsignedBigInt:
        return true;
    default:
        return false;
    }
}

// Whether a condition keeps its meaning in parentheses beside another one: its quotes
// close and its parentheses pair up (else "a) OR (b" would swallow the key condition),
// it holds no comment, and nothing in it orders, groups, limits or numbers rows, which
// pages would change.
bool standsAlone(const QString &condition)
{
    static const QRegularExpression rowWise(
        QStringLiteral("\\b(ORDER|GROUP|HAVING|LIMIT|OFFSET|UNION|INTO|PROCEDURE|FOR|LOCK|WINDOW|OVER)\\b|@"),
        QRegularExpression::CaseInsensitiveOption);
    if (condition.contains(rowWise))
        return false;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < condition.size(); ++i) {
        const QChar c = condition.at(i);
        const QChar next = i + 1 < condition.size() ? condition.at(i + 1) : QChar();
        if (!quote.isNull()) {
            if (c == u'\\' && quote != u'`')
                ++i;
            else if (c == quote)
                quote = QChar();   // a doubled quote closes and opens again
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')' && --depth < 0)
            return false;
        else if (c == u'#' || (c == u'-' && next == u'-') || (c == u'/' && next == u'*'))
            return false;
    }
    return quote.isNull() && depth == 0;
}

} // namespace

KeysetPager::KeysetPager(Provider &provider, QString head, QString condition, QStringList keys, int pageSize)
    : m_provider(provider), m_head(std::move(head)), m_condition(std::move(condition)), m_keys(std::move(keys)),
      m_pageSize(pageSize)
{
}

std::unique_ptr<KeysetPager> KeysetPager::forStatement(Provider &provider, const QString &statement,
                                                       const QString &table, int maxRows)
{
    static const QRegularExpression shape(
        QStringLiteral("^(SELECT\\s+\\*\\s+FROM\\s+(?:\"(?:[^\"]|\"\")+\"|`(?:[^`]|``)+`|[\\w$]+)"
                       "(?:\\s+(?:AS\\s+)?(?!WHERE\\b)\\w+)?)(?:\\s+WHERE\\b(.*))?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString s = statement.trimmed();
    while (s.endsWith(u';'))
        s = s.chopped(1).trimmed();
    const QRegularExpressionMatch m = shape.match(s);
    if (table.isEmpty() || !m.hasMatch())
        return nullptr;
    const QString condition = m.captured(2).trimmed();
    if (m.capturedStart(2) >= 0 && (condition.isEmpty() || !standsAlone(condition)))
        return nullptr;
    const QStringList keys = provider.cachedPrimaryKey(table);
    if (keys.isEmpty())
        return nullptr;
    const int pageSize = maxRows > 0 ? qMin(maxRows, PageSize) : PageSize;
    return std::unique_ptr<KeysetPager>(new KeysetPager(provider, m.captured(1), condition, keys, pageSize));
}

QString KeysetPager::pageStatement(bool afterKey) const
{
    QStringList quoted;
    for (const QString &key : m_keys)
        quoted.append(m_provider.quoteIdentifier(key));
    QStringList conditions;
    if (!m_condition.isEmpty())
        conditions.append(u'(' + m_condition + u')');
    if (afterKey) {
        // (k1, k2) > (v1, v2) spelled out, which the server turns into ranges of the key's index.
        QStringList alternatives;
        for (qsizetype i = 0; i < quoted.size(); ++i) {
            QStringList parts;
            for (qsizetype j = 0; j < i; ++j)
                parts.append(quoted.at(j) + QStringLiteral(" = ?"));
            parts.append(quoted.at(i) + QStringLiteral(" > ?"));
            alternatives.append(u'(' + parts.join(QStringLiteral(" AND ")) + u')');
        }
        conditions.append(u'(' + alternatives.join(QStringLiteral(" OR ")) + u')');
    }
    QString page = m_head;
    if (!conditions.isEmpty())
        page += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return page + QStringLiteral(" ORDER BY %1 LIMIT %2").arg(quoted.join(QStringLiteral(", "))).arg(m_pageSize);
}

QVariantList KeysetPager::boundKey() const
{
    QVariantList values;
    for (qsizetype i = 0; i < m_lastKey.size(); ++i)
        values.append(m_lastKey.mid(0, i + 1));
    return values;
}

bool KeysetPager::runFirstPage(QSqlQuery &query)
{
    m_rowsInPage = 0;
    m_lastKey.clear();
    return query.exec(pageStatement(false));
}

bool KeysetPager::canContinue(const QList<FieldInfo> &fields)
{
    m_keyColumns.clear();
    for (const QString &key : m_keys) {
        qsizetype column = -1;
        for (qsizetype i = 0; i < fields.size() && column < 0; ++i) {
            if (fields.at(i).name.compare(key, Qt::CaseInsensitive) == 0)
                column = i;
        }
        if (column < 0 || !isIntegerType(fields.at(column).type)) {
            m_keyColumns.clear();
            return false;
        }
        m_keyColumns.append(int(column));
    }
    return true;
}

bool KeysetPager::firstPageIsAll(const QSqlQuery &query) const
{
    const int rows = query.numRowsAffected();
    return m_pageSize < PageSize || (rows >= 0 && rows < m_pageSize);
}

bool KeysetPager::runNextPage(QSqlQuery &query)
{
    if (m_keyColumns.isEmpty() || m_rowsInPage < m_pageSize)
        return false;
    m_provider.execute(query, pageStatement(true), boundKey());
    m_rowsInPage = 0;
    return true;
}

bool KeysetPager::next(QSqlQuery &query)
{
    do {
        if (query.next()) {
            if (m_rowsInPage == 0 && !m_lastKey.isEmpty())
                checkFollowsLastKey(query);
            m_lastKey.resize(m_keyColumns.size());
            for (qsizetype i = 0; i < m_keyColumns.size(); ++i)
                m_lastKey[i] = query.value(m_keyColumns.at(i));
            ++m_rowsInPage;
            return true;
        }
    } while (runNextPage(query));
    return false;
}

void KeysetPager::checkFollowsLastKey(const QSqlQuery &query) const
{
    // Each page begins after the last key, or the walk would never end.
    for (qsizetype i = 0; i < m_keyColumns.size(); ++i) {
        const QPartialOrdering order = QVariant::compare(query.value(m_keyColumns.at(i)), m_lastKey.at(i));
        if (order == QPartialOrdering::Greater)
            return;
        if (order != QPartialOrdering::Equivalent || i + 1 == m_keyColumns.size())
            break;
    }
    errors::raise(errors::CommandFailed,
                  QStringLiteral("Die Zeilen der Abfrage kamen nicht in der Folge ihres Primärschlüssels; das Lesen "
                                 "wurde abgebrochen."),
                  QStringLiteral("ADODB.Recordset"));
}

} // namespace ado
