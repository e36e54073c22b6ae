#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/ado/OdbcPieces.h"

class QSqlDatabase;
class QSqlQuery;

// The calls into unixODBC that QODBC does not offer: driver information, catalog
// functions, column attributes and the installer's registration of drivers and data sources.
namespace ado::odbc {

using Handle = void *;

// How a driver is called: through its wide calls in UTF-16, or through its narrow calls in
// UTF-8, for a driver without wide calls (MDBTools), whose wide calls unixODBC maps only in
// part.
enum class Calls { Wide, Narrow };

// The ODBC handles behind a QODBC connection and query (nullptr for other drivers).
Handle connectionHandle(const QSqlDatabase &db);
Handle statementHandle(const QSqlQuery &query);

QString infoText(Handle dbc, unsigned short infoType);
// SQL_IDENTIFIER_QUOTE_CHAR; a blank when the driver knows no quoted identifiers.
QString identifierQuote(Handle dbc);
QString dbmsName(Handle dbc);

struct ColumnAttributes
{
    bool isUnsigned = false;
    bool autoIncrement = false;
    QString baseTable;
    QString baseColumn;
    QString typeName;
    long long displaySize = 0;
};
ColumnAttributes columnAttributes(Handle stmt, int column);
// A result column as the driver describes it (SQLDescribeCol): its SQL type, its size (0 when
// the driver does not know it) and its decimal digits.
struct ColumnDescription
{
    QString name;
    int sqlType = 0;
    long long size = 0;
    int digits = 0;
    bool nullable = true;
    ColumnAttributes attributes;
};
// The columns of the statement's result, through the driver's narrow or wide call.
QList<ColumnDescription> describeColumns(Handle stmt, Calls calls);
// The SQL types of the columns of the statement's result as SQLDescribeCol gives them, by
// which QODBC decodes them, read without touching its rows.
QList<int> columnTypes(Handle stmt);
// The text of a column (0-based) of the statement's current row with every character it
// holds, read in pieces: as the bytes the driver holds, taken as UTF-8, or as the driver's
// UTF-16 (wide). False when the driver has none to give (the column was read already).
// null: the value is NULL; the empty text is not null.
bool columnText(Handle stmt, int column, bool wide, QString &text, bool &null);

// A whole number of a column (0-based) of the statement's current row, read as a signed 64-bit
// number (SQL_C_SBIGINT). False when the driver has none to give. null: the value is NULL.
bool columnWholeNumber(Handle stmt, int column, qint64 &value, bool &null);

// A time stamp of a column (0-based) of the statement's current row, read as the ODBC
// structure (SQL_C_TYPE_TIMESTAMP) as QODBC reads it, but with the whole fraction of a second,
// which the driver gives in nanoseconds. False when the driver has none to give. null: the
// value is NULL.
struct TimeStamp
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    quint32 nanoseconds = 0;
};
bool columnTimeStamp(Handle stmt, int column, TimeStamp &value, bool &null);

// One value of a column (0-based) of the statement's current row, read in pieces as the kind
// tells: SQL_C_BINARY bytes, SQL_C_CHAR or SQL_C_WCHAR text units (readPieces).
PiecesRead columnData(Handle stmt, int column, PieceKind kind, QByteArray &data, bool &null);

// What names the failure of the first diagnostic record of a statement: its SQLSTATE and
// the number that the server (or driver) gives it.
struct ErrorCode
{
    QString state;
    int native = 0;
};
ErrorCode errorCode(Handle stmt);
// SQLSTATE of the first diagnostic record of a statement.
QString sqlState(Handle stmt);
// The messages of all diagnostic records of a statement, as QODBC joins them; through the
// narrow call, the message of the first.
QString diagnostics(Handle stmt, Calls calls = Calls::Wide);
// The same of a connection.
QString connectionDiagnostics(Handle dbc);
// Asks the driver to cancel what the statement runs (SQLCancel), from any thread; a driver
// that cancels what its connection runs takes any statement of it.
void cancel(Handle stmt);
// Whether the driver finds the connection to its server lost (SQL_ATTR_CONNECTION_DEAD); false
// when it cannot tell. A driver may ask its server.
bool connectionDead(Handle dbc);

// The catalog (database) that the connection works in; "" when the driver has no catalogs.
QString currentCatalog(Handle dbc);

// Runs a catalog function on a statement of its own, for the connection's current
// catalog, and hands each row to the visitor, which reads columns (1-based) as text.
// Throws vb::Error on failure. Through narrow calls only the tables are listed.
enum class Catalog { Tables, PrimaryKeys, Statistics };
void catalogRows(Handle dbc, Catalog function, const QString &table,
                 const std::function<void(const std::function<QString(int)> &column)> &visitor,
                 Calls calls = Calls::Wide);
// Runs a statement of the connection on a statement handle of its own, beside any other, and
// hands each row of its result to the visitor as catalogRows does; false when it fails. A
// call that touches no Qt object: it may run on any thread that has the connection alone.
bool statementRows(Handle dbc, const QString &statement,
                   const std::function<void(const std::function<QString(int)> &column)> &visitor);

// Registration in odbcinst.ini.
QStringList installedDrivers();
bool isDriverRegistered(const QString &driver);
// The library file name of a registered driver ("psqlodbcw.so"), "" when unknown.
QString driverLibrary(const QString &driver);
// The registered driver whose library has this file name ("libmaodbc.so"), "" when none.
QString driverForLibrary(const QString &libraryFileName);
// The first registered driver whose name contains the text, "" when none.
QString driverNameContaining(const QString &text);
// A value of a data source in odbc.ini (user, then system), "" when missing.
QString dataSourceValue(const QString &dataSource, const QString &key);
bool dataSourceExists(const QString &dataSource);

} // namespace ado::odbc
