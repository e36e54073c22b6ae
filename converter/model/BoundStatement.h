#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "converter/model/StoreSyntax.h"
#include "platform/ado/AdoEnums.h"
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

// How a target column keeps the values by which a row is found, as far as the search needs
// to know it.
struct HeldColumn
{
    // The column's ADO type as the target table has it: a text of fixed width pads what it
    // holds, a text column holds a number as its digits. adEmpty where the target does not
    // tell, and the value's own type decides.
    int type = ado::adEmpty;
    // The type in which the column keeps values coarser than a record may give them (a
    // decimal's places, a floating-point number's precision, a time's fractions of a second),
    // as CAST names it: the value is compared as the column keeps it. "" compares the value
    // as it comes.
    QString castType;
};

// One column by which a row is found, with the record's value for it, bound as the run
// writes it.
struct ComparedColumn
{
    QString name;             // the target column as named
    ado::Parameter value;
    HeldColumn held;
};

// What finds the target row of a record: the job's key column with the record's key value,
// and further target columns with the values the record gives them. The columns are compared
// exactly (texts in their case, accents and blanks), as the target keeps them; a Null finds
// the rows where the column is Null, a key the key column cannot hold (Empty, as
// keyValueForColumn gives it) finds no row.
struct RowMatch
{
    ComparedColumn key;
    QList<ComparedColumn> others;

    // The key's column and the others', in this order.
    QStringList columns() const;
    // Whether it finds rows where a column is Null, which a unique index may hold in several.
    bool holdsNull() const;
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
    // adoType tells the store how to bind the value (a Null, an exact number); compared, that
    // it is compared with a column rather than assigned to one (ado::SqlDialect::placeholder).
    StatementWriter &value(const vb::Variant &value, int adoType, bool compared = false);
    // The condition that the column (quoted, with its table where wanted) holds exactly the
    // value, whatever its collation (ado::SqlDialect::exactEquality); a Null finds no row.
    StatementWriter &equals(const QString &column, const vb::Variant &value, int adoType);
    // The same where the column keeps another type than the value is bound in (a text column
    // holding a number's digits, a column of fixed width): columnType decides the form.
    StatementWriter &equals(const QString &column, const vb::Variant &value, int columnType, int valueType);
    // The condition that the column holds the value as it keeps it (HeldColumn): a number
    // that a text column holds as its text is compared as that text.
    StatementWriter &equalsAsHeld(const QString &column, const ado::Parameter &value, const HeldColumn &held);
    // The conditions of a match, joined by AND; the key's column and the others are quoted
    // and prefixed with qualifier (the table and a dot, or nothing).
    StatementWriter &matches(const RowMatch &match, const QString &qualifier);

    BoundStatement statement() const { return m_statement; }

private:
    const StoreSyntax &m_syntax;
    BoundStatement m_statement;
};

} // namespace converter
