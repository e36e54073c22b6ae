#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/ado/FieldInfo.h"
#include "platform/vb/Variant.h"

namespace ado {

class Provider;
class WriteStatement;

// Writes rows of a recordset into its base table with bound values. A row is found by the
// table's primary key when the recordset holds all key columns; else by the key columns its
// caller names (those by which it found the row); else, and where several rows hold that
// key, by all its original values but floating-point numbers, which may not read back bit
// for bit (NULL compared with IS NULL). Texts compare exactly, whatever their collation.
// Finding no row or several is an error; a change without the primary key is counted
// first, so several rows are never changed.
//
// Each statement is prepared once per set of columns it names and bound anew for every row.
// Inside a write group the writer tells the group about each row, and may leave a new row to
// the group to be inserted with others.
class RowWriter : public std::enable_shared_from_this<RowWriter>
{
public:
    // rowKey: the columns that identify a row where the table has no primary key, as the
    // caller knows them; none when it does not.
    RowWriter(Provider &provider, const QString &table, const QList<FieldInfo> &fields,
              const QStringList &rowKey = {});
    ~RowWriter();

    const QString &table() const { return m_table; }
    const QList<FieldInfo> &fields() const { return m_fields; }
    const QStringList &rowKey() const { return m_rowKey; }

    // Inserts the changed columns; fills in an automatic number the store assigned.
    void insert(QList<vb::Variant> &values, const QList<bool> &changed);
    void update(const QList<vb::Variant> &values, const QList<vb::Variant> &originals, const QList<bool> &changed);
    void remove(const QList<vb::Variant> &originals);
    // Inserts rows of bound values of the given columns together. When it throws, `written`
    // tells which rows are in the store all the same.
    void insertRows(const QList<int> &columns, const QList<QVariantList> &rows, QList<bool> &written);
    // Starts inserting the rows in the background where the provider can; false when it
    // cannot, and nothing was written. Until finishInsertRows, nothing else may use the connection.
    bool startInsertRows(const QList<int> &columns, const QList<QVariantList> &rows);
    // Waits for the rows started and throws as insertRows would.
    void finishInsertRows(QList<bool> &written);
    // Lets the statements kept prepared go; they are prepared anew when used again.
    void releaseStatements();

    // Whether the field is a column of the base table (expressions and joined columns are not).
    bool isColumn(int index) const;

private:
    struct Statement
    {
        QString text;
        std::unique_ptr<WriteStatement> prepared;   // made on first use
    };

    struct KeyHash
    {
        size_t operator()(const QByteArray &key) const { return qHash(key); }
    };

    QString column(int index) const;
    // The fields of the named columns, none when one is missing or holds approximate numbers.
    QList<int> identifyingFields(const QStringList &columns) const;
    QString insertText(const QList<int> &columns, qsizetype rows) const;
    static QByteArray insertKey(const QList<int> &columns, qsizetype rows);
    // Whether the rows go as arrays to the INSERT of one row.
    bool insertsArrays(const QList<QVariantList> &rows) const;
    QVariant bound(const vb::Variant &value, int index) const;
    // The statement kept under the key, made from the text on first use.
    Statement &statement(const QByteArray &key, const std::function<QString()> &text);
    // Runs a statement with the values; throws the store's error.
    WriteStatement &run(Statement &statement, const QVariantList &values);
    // Runs a statement by the work given, which binds the values itself.
    WriteStatement &run(Statement &statement, const std::function<void(WriteStatement &)> &work);
    // The WHERE clause that finds a row by the originals of the columns given, and the values
    // it binds. The clause depends on which originals are NULL, which whereKey tells.
    QString where(const QList<int> &columns, const QList<vb::Variant> &originals) const;
    QByteArray whereKey(const QList<int> &columns, const QList<vb::Variant> &originals) const;
    // Where the field's value goes in a statement (SqlDialect::placeholder).
    QString placeholder(int index, bool compared) const;
    void whereValues(const QList<int> &columns, const QList<vb::Variant> &originals, QVariantList &values) const;
    // Every column whose original can be compared: not floating-point numbers, which may not
    // read back bit for bit, nor long values where the store cannot compare them.
    QList<int> comparableColumns() const;
    // The columns that find exactly the row of the originals; throws when no row or several
    // hold them.
    QList<int> findingColumns(const QList<vb::Variant> &originals);
    qint64 countRows(const QList<int> &columns, const QList<vb::Variant> &originals);
    [[noreturn]] void raiseRowCount(qint64 rows) const;

    Provider &m_provider;
    QString m_table;
    QString m_quotedTable;
    QList<FieldInfo> m_fields;
    bool m_fieldsKnowTables = false;
    QList<bool> m_isColumn;
    // For each field, how often the condition that its column holds a value binds the value
    // (SqlDialect::exactEquality).
    QList<int> m_timesBound;
    QStringList m_rowKey;
    QList<int> m_key;             // the fields that find a row, none when the originals do
    bool m_keyIsPrimary = false;  // a row is found by its primary key: no count needed
    std::unordered_map<QByteArray, Statement, KeyHash> m_statements;
    Statement m_once;   // a statement that is not kept, for the time of one call
    Statement *m_background = nullptr;   // running rows that startInsertRows started
    // The columns of the last insert, by the fields it changed.
    struct Insertion
    {
        QList<bool> changed;
        QByteArray key;
        QList<int> columns;
        int numbered = -1;   // the automatically numbered column it leaves to the store
    };
    Insertion m_inserted;
};

} // namespace ado
