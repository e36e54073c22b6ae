#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "converter/model/StoreSyntax.h"
#include "platform/ado/Parameter.h"
#include "platform/vb/Variant.h"

namespace converter {

// A statement whose values travel bound: sql holds "?" where a value goes, parameters
// the values in their order. sql stays the same from record to record, so a store can
// prepare it once. text is the same statement with every value written as a literal of
// the store, for the run log and for messages; it is never what runs.
struct BoundStatement
{
    QString sql;
    QList<ado::Parameter> parameters;
    QString text;
    // The columns by which the statement finds its rows (a search by a key column), none
    // when it does not tell: a row it opened is found by them again when it is saved, where
    // the table has no primary key.
    QStringList rowKey;

    bool isEmpty() const { return sql.isEmpty(); }
};

// One source row through a job's mapping as the target receives it: the target columns
// that have a source, each with its value bound in the column's type, and, for an UPDATE,
// the key that finds the target row. The statement texts are made from it on demand.
struct TargetRow
{
    QString table;              // the target table as named
    QStringList columns;        // the target columns as named
    QList<ado::Parameter> values;
    ado::Parameter key;         // the UPDATE's key value, in the type of the key column
};

// Builds a BoundStatement piece by piece: SQL text goes into both forms, a value becomes
// "?" in sql and a literal of the store in text.
class StatementWriter
{
public:
    explicit StatementWriter(const StoreSyntax &syntax) : m_syntax(syntax) {}

    StatementWriter &operator<<(const QString &sql);
    // adoType tells the store how to bind a Null.
    StatementWriter &value(const vb::Variant &value, int adoType);

    BoundStatement statement() const { return m_statement; }

private:
    const StoreSyntax &m_syntax;
    BoundStatement m_statement;
};

} // namespace converter
