#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "platform/ado/FieldInfo.h"

class QSqlQuery;

namespace ado {

class Provider;
class QueryReadStatement;

// Reads "SELECT * FROM table [alias] [WHERE condition]" in pages ordered by the table's
// primary key, each page beginning after the last key of the page before. A driver that
// holds a whole result in memory (MariaDB's) then holds one page, however many rows the
// walk passes. The pages are the statement's rows in key order, up to the last key there
// was when the walk began; rows that others change below that key between two pages are
// seen as the later page finds them.
class KeysetPager
{
public:
    static constexpr int PageSize = 5000;

    // A pager, or null when the statement has another form (an order, grouping, limit,
    // several tables, a column list) or the table has no primary key. maxRows (0: none)
    // bounds the first page, so a search for one row reads one row.
    static std::unique_ptr<KeysetPager> forStatement(Provider &provider, const QString &statement,
                                                     const QString &table, int maxRows);

    // Runs the first page on the query; false (with the query's error) when it fails.
    bool runFirstPage(QSqlQuery &query);
    // Whether the pages give every row of the statement: the first page holds them all, or
    // pages can follow it because every key column is an integer or a text of a known
    // collation, whose keys the server compares as its ORDER BY orders them. When not,
    // the statement must run as it stands.
    bool servesAllRows(const QSqlQuery &firstPage, const QList<FieldInfo> &fields);
    // Moves the rows of the query to the next row, running the next page when one ends.
    // Throws when a page fails. The key values are read as every value of the rows is.
    bool next(QueryReadStatement &rows);

private:
    KeysetPager(Provider &provider, QString table, QString head, QString condition, QStringList keys, int pageSize);
    bool firstPageIsAll(const QSqlQuery &query) const;
    bool findKeyColumns(const QList<FieldInfo> &fields);
    // The SQL of each bound key value: a text in the collation of its column. False when
    // a collation is unknown.
    bool prepareKeyValues();
    QString keyComparison(const QString &op, const QString &lastOp) const;
    QString select(const QString &keyCondition, const QString &order, int rows) const;
    // The values that keyComparison binds for a key.
    static QVariantList bound(const QVariantList &key);
    bool readLastKeyOfAll();
    bool runNextPage(QSqlQuery &query);
    void checkFollowsLastKey(const QueryReadStatement &rows) const;

    Provider &m_provider;
    QString m_table;
    QString m_head;        // "SELECT * FROM table [alias]"
    QString m_condition;   // the statement's own WHERE condition, "" when none
    QStringList m_keys;    // primary key columns, in key order
    QStringList m_quotedKeys;
    QList<int> m_keyColumns;
    QList<bool> m_textKeys;
    QStringList m_keyValues;   // "?", or the conversion of a bound text
    int m_pageSize;
    int m_rowsInPage = 0;
    QVariantList m_lastKey;
    QVariantList m_upperKey;   // the last key when the walk began: pages end there
};

} // namespace ado
