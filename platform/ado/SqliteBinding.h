#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// Values between QVariants and SQLite's own interface, as QSQLITE passes them, so that a row
// reads and writes the same whether QtSql or the layer's own statements carry it.
namespace ado::sqlite {

// Binds a value at a position from 1. A text or byte array is bound in place: the value must
// live until the statement is reset.
int bindValue(sqlite3_stmt *statement, int position, const QVariant &value);
// The value of a column of the current row.
QVariant columnValue(sqlite3_stmt *statement, int column);
// The name of a result column, exact: QSQLITE drops every '"' from it.
QString columnName(sqlite3_stmt *statement, int column);
QString errorText(sqlite3 *db);

} // namespace ado::sqlite
