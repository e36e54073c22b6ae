#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <memory>
#include <unordered_map>

#include "platform/ado/FieldInfo.h"

namespace ado {

class Provider;
class ReadStatement;

// The reading statements that a run repeats for every row (the search of a target row, a
// table opened again) stay prepared with the description of their columns, so that a
// repetition only binds and runs: no parsing, no server round trip to prepare, no schema
// read. A statement is lent while a recordset reads it; asked for while it is out, it is
// prepared once more. Everything goes when the schema changes or the connection closes.
class StatementCache
{
public:
    static constexpr int Capacity = 32;

    explicit StatementCache(Provider &provider);
    ~StatementCache();

    // The statement prepared; nullptr when the driver refuses to prepare it (the statement
    // then runs as it stands and reports its own error).
    std::unique_ptr<ReadStatement> take(const QString &statement);
    // Takes back a statement that take lent; its rows are let go.
    void giveBack(const QString &statement, std::unique_ptr<ReadStatement> prepared);
    // The columns of the statement as described before; nullptr when unknown.
    const QList<FieldInfo> *columns(const QString &statement) const;
    void setColumns(const QString &statement, const QList<FieldInfo> &columns);
    void clear();

private:
    struct Entry
    {
        std::unique_ptr<ReadStatement> prepared;
        QList<FieldInfo> columns;
        bool described = false;
        quint64 used = 0;
    };
    struct TextHash
    {
        size_t operator()(const QString &text) const { return qHash(text); }
    };
    Entry &entry(const QString &statement);

    Provider &m_provider;
    std::unordered_map<QString, Entry, TextHash> m_entries;
    quint64 m_clock = 0;
};

} // namespace ado
