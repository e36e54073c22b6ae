#pragma once

#include <QString>
#include <QStringList>

#include "platform/ado/AdoGlobal.h"
#include "platform/ado/Parameter.h"

namespace ado {

struct ColumnDefinition;

// The SQL that differs between database systems, for the statements that the layer
// writes itself: row limits, counting, column types of created tables, automatic
// numbering and the index names that must not repeat. Identifiers arrive quoted.
class DRC_ADO_EXPORT SqlDialect
{
public:
    enum Kind { Generic, Sqlite, MySql, PostgreSql, Firebird, SqlServer, Oracle, Access };

    explicit SqlDialect(Kind kind = Generic) : m_kind(kind) {}
    SqlDialect(Kind kind, const QString &exactTextCollation) : m_kind(kind), m_exactTextCollation(exactTextCollation) {}
    // The name of the derived table that a row limit wraps a statement in.
    static constexpr const char *LimitAlias = "drc_limited";
    // The kind from a DBMS name as ODBC's SQL_DBMS_NAME gives it.
    static Kind kindFromDbmsName(const QString &dbmsName);

    Kind kind() const { return m_kind; }

    // The query of the collations a MySQL or MariaDB server has of those it chooses among, and
    // the one of the collations listed (its rows) that keeps apart every two texts which differ,
    // blanks at their end included: the binary collation without padding where the server has
    // one (MariaDB's utf8mb4_nopad_bin, MySQL 8's utf8mb4_0900_bin), else utf8mb4_bin, which
    // every server has and which pads.
    static QString collationsQuery();
    static QString exactTextCollation(const QStringList &listedCollations);
    // The collation of the texts of created tables on MySQL and MariaDB, as the server told
    // it; utf8mb4_bin while the server is not known.
    QString exactTextCollation() const;

    // Whether a statement reads (SELECT or WITH) or changes tables (CREATE, DROP, ALTER, RENAME).
    static bool isReading(const QString &statement);
    static bool changesSchema(const QString &statement);
    // A name in the quotes open and close, taken out of them with each doubled closing quote
    // undone. A text that is not exactly one such quoted name is a name as it stands: blanks
    // and brackets can be part of a table's name.
    static QString unquotedName(const QString &text, QChar open, QChar close);
    // An identifier of a statement, quoted in any of the ways the systems' SQL knows.
    static QString unquoteIdentifier(const QString &name);
    // The single table of a plain "SELECT ... FROM table [alias] [WHERE ...]", "" for others.
    static QString tableOfSelect(const QString &statement);

    // How a literal of a statement may be bound in its place: Exact where a bound value
    // compares as the literal does (SQLite), MatchingColumn where it does so only against a
    // column of its own kind (PostgreSQL's typed parameters), WholeNumbers where only a whole
    // number against an integer column does (MySQL: QODBC hands a text over with its
    // terminating zero, and one bound as bytes compares as bytes), None where that is unknown.
    enum class LiteralBinding { None, Exact, MatchingColumn, WholeNumbers };
    LiteralBinding literalBinding() const;

    // A SELECT limited to maxRows rows, or "" when the statement is no plain SELECT.
    QString limitedSelect(const QString &select, int maxRows) const;
    // The statement that limitedSelect limited, or "" for a text that is no such limit.
    QString unlimitedSelect(const QString &limited) const;
    // SELECT COUNT(*) over a SELECT, or "" when the statement is no plain SELECT.
    QString countSelect(const QString &select) const;

    // The type of a created column (without NULL / NOT NULL).
    QString columnType(const ColumnDefinition &column) const;
    // The whole definition of an automatically numbered column, or "" when the
    // database cannot number that column type; primaryKey tells whether this column is
    // the table's only key column (SQLite numbers only such a column).
    QString autoIncrementColumn(const QString &quotedName, const ColumnDefinition &column, bool primaryKey) const;
    // Whether an automatically numbered column carries its own PRIMARY KEY clause.
    bool autoIncrementIsPrimaryKey() const { return m_kind == Sqlite; }

    QString insertDefaultValues(const QString &quotedTable) const;
    // A query listing the index names that must be unique, "" when index names are
    // unique per table only.
    QString indexNamesQuery() const;
    // Whether a select list may give its columns other names (AS): MDBTools' parser, which
    // reads Access files here, refuses every alias.
    bool takesColumnAliases() const { return m_kind != Access; }
    // Comparing long columns in a WHERE clause is refused by some systems.
    bool canCompareLongColumns() const { return m_kind != SqlServer && m_kind != Oracle && m_kind != Access; }
    // The condition that a column of the ADO type holds exactly the value: a text counts its
    // case, its accents and the blanks at its end, whatever the column's collation (a column
    // of fixed length compares as its blanks pad it). Given as the pieces between which the
    // value goes, as "?" or as a literal: the condition binds the value once less than it
    // has pieces. A Null value holds for no row.
    QStringList exactEquality(const QString &quotedColumn, int adoType) const;
    // A query of the columns of a table (its name bound, as the store keeps it) that keep
    // their values coarser than a bound value may come: exact decimals with few places (on
    // PostgreSQL every exact number, and a domain as its base type), numbers of single
    // precision, times with few fractions of a second. Each row gives a column's name and its type as CAST
    // names it, so that a value is compared as the column keeps it. "" where the store keeps
    // a value as it comes or converts it in a comparison with the column itself (SQLite).
    QString heldTypesQuery() const;
    // A query of the declared lengths of a table's columns of texts (its name bound), in
    // characters, where the driver does not tell them apart from texts of any length (a
    // PostgreSQL varchar without one): each row gives a column's name and its length; a
    // column of texts of any length is not listed. "" where the driver tells them.
    QString declaredLengthsQuery() const;
    // Where a value for a column of the ADO type goes in a statement that the layer writes,
    // assigned to a column or compared with one: "?", or around it what makes the store take an
    // exact number (DECIMAL, NUMERIC), which goes as the text of its digits
    // (Provider::boundDecimal), as that number. PostgreSQL casts it to NUMERIC; MySQL and
    // MariaDB compare it as a DECIMAL (a text compared with a decimal column is compared as a
    // Double there) and store the text itself, which a decimal column reads exactly and a text
    // column keeps; Firebird takes it as a text, which it reads into the column exactly
    // (QIBASE would pass a number through a Double). Firebird takes a date or time as its text
    // too, which keeps the ten thousandths of a second of its times (QIBASE binds milliseconds).
    QString placeholder(int adoType, bool compared) const;
    // The value bound where a column's values are compared as the column keeps them
    // (CAST(? AS castType)): for a column of exact numbers, the number that the column takes
    // of it when it is written (values::exactNumber), so that the comparison rounds it to the
    // column's places as the write did, through the column's index; for a column of times, the
    // time cut to the column's places of a second, as the write cut it.
    static Parameter castParameter(const Parameter &value, const QString &castType);

private:
    static QString stripSemicolon(const QString &select);
    Kind m_kind;
    QString m_exactTextCollation;
};

} // namespace ado
