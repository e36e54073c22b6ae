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

// What finds the target row of a record: the job's key column with the record's key value,
// and where several rows hold that key, further target columns with the values the record
// gives them, each in the type of its column. The columns are compared exactly (texts in
// their case, accents and blanks); a Null key finds no row, a Null of the others finds the
// rows where the column is Null.
struct RowMatch
{
    QString keyColumn;
    ado::Parameter key;
    QStringList columns;
    QList<ado::Parameter> values;
    // For each of columns, the type in which the target column keeps its values where it
    // keeps them coarser than the record may give them (a decimal's places, a time's
    // fractions of a second), as CAST names it: the value is compared as the column would
    // keep it. "" (or no entry) compares the value as it is.
    QStringList heldTypes;
};

// One source row through a job's mapping as the target receives it: the target columns
// that have a source, each with its value bound in the column's type, and, for an UPDATE,
// what finds the target row. The statement texts are made from it on demand.
struct TargetRow
{
    QString table;              // the target table as named
    QStringList columns;        // the target columns as named
    QList<ado::Parameter> values;
    RowMatch match;             // the UPDATE's row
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
    // The condition that the column (quoted, with its table where wanted) holds exactly the
    // value, whatever its collation (ado::SqlDialect::exactEquality); a Null finds no row.
    StatementWriter &equals(const QString &column, const vb::Variant &value, int adoType);
    // The condition that the column holds the value as it keeps it: the value cast to the
    // column's own type (heldType, as CAST names it) first.
    StatementWriter &equalsAsHeld(const QString &column, const vb::Variant &value, int adoType,
                                  const QString &heldType);
    // The conditions of a match, joined by AND; the key's column and the others are quoted
    // and prefixed with qualifier (the table and a dot, or nothing).
    StatementWriter &matches(const RowMatch &match, const QString &qualifier);

    BoundStatement statement() const { return m_statement; }

private:
    const StoreSyntax &m_syntax;
    BoundStatement m_statement;
};

} // namespace converter
