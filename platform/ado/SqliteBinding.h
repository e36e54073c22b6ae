#pragma once

#include <QString>
#include <QVariant>
#include <vector>

#include "platform/ado/WriteStatement.h"

struct sqlite3;
struct sqlite3_stmt;

// Values between QVariants and SQLite's own interface, as QSQLITE passes them, so that a row
// reads and writes the same whether QtSql or the layer's own statements carry it.
namespace ado::sqlite {

// Binds a value at a position from 1. A byte array is held by the buffer, a text is bound as
// UTF-8 from it: the buffer must live until the statement is reset.
int bindValue(sqlite3_stmt *statement, int position, const QVariant &value, QByteArray &buffer);
// Binds values at positions 1, 2, ...; a buffer per text stays in buffers.
int bindValues(sqlite3_stmt *statement, const QVariantList &values, std::vector<QByteArray> &buffers);
// Binds the fields' values of a row at positions 1, 2, ... as bindValues binds their bound
// QVariants; the usual kinds go straight from the Variant, the per-row cost of a run.
int bindRow(sqlite3_stmt *statement, const FieldValues &row, std::vector<QByteArray> &buffers);
// The value of a column of the current row.
QVariant columnValue(sqlite3_stmt *statement, int column);
// The name of a result column, exact: QSQLITE drops every '"' from it.
QString columnName(sqlite3_stmt *statement, int column);
QString errorText(sqlite3 *db);

} // namespace ado::sqlite
