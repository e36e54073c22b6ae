#pragma once

#include <QList>

#include "platform/ado/FieldInfo.h"

struct sqlite3;
struct sqlite3_stmt;

// SQLite keeps any value in any column: one declared with "INT" (INTEREST_RATE as well) may
// hold reals and whole numbers wider than its declaration, a MONEY column numbers of any
// places. Read by its declared type such a column would round them; described by the values'
// storage classes, which SQLite tells as it steps over them, each arrives as SQLite holds it.
namespace ado::sqlite {

// Makes the aggregate that describeByHeldValues runs known to the connection; once, after the
// database opens.
void registerHeldValues(sqlite3 *db);

// The statement's columns of whole numbers and Currency that come straight from a table,
// described by what the table's column holds where that is more than the declared type holds:
// as Doubles where it holds reals; as whole numbers of 64 bits where it holds wider ones than
// declared; as exact numbers without declared digits where it holds reals beside whole numbers
// that no Double holds, numbers of more digits than a Double keeps, or (Currency) numbers of
// more than four places or beyond Currency's range. One pass over each table that such a
// column comes from; a table that cannot be read keeps the declared description.
void describeByHeldValues(sqlite3 *db, sqlite3_stmt *statement, QList<FieldInfo> &fields);

} // namespace ado::sqlite
