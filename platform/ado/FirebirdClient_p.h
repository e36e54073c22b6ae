#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// Calls into Firebird's client library, which QIBASE has loaded, for what QIBASE does not
// offer. Each answers "cannot" (nullptr, false) where the library lacks the call.
namespace ado::firebird {

// XSQLVAR type codes without the null flag.
enum : int {
    SqlText = 452, SqlVarying = 448, SqlShort = 500, SqlLong = 496, SqlFloat = 482, SqlDouble = 480,
    SqlDFloat = 530, SqlTimestamp = 510, SqlBlob = 520, SqlTypeTime = 560, SqlTypeDate = 570,
    SqlInt64 = 580, SqlBoolean = 32764,
};

// Cancels what the attachment (QIBASE's driver handle) runs, from any thread.
std::function<void()> canceller(const QVariant &attachment);

// A column of a statement's result as the server describes it, and as QIBASE's QSqlField
// tells it.
struct ResultColumn
{
    QString name;       // as the result names it (its alias)
    QString table;      // the relation it comes from, "" for an expression
    int sqlType = 0;    // with the null flag (1)
    int scale = 0;      // places of an exact number; a text blob's character set
    int length = 0;     // in bytes
};

// The result columns of a statement that QIBASE prepared (its QSqlResult::handle()), which
// QIBASE tells only once the statement ran.
bool describeResult(const QVariant &statement, QList<ResultColumn> &columns);

} // namespace ado::firebird
