#pragma once

#include <QString>
#include <QVariant>

#include "platform/ado/AdoGlobal.h"

// What a driver's answers for one value are worth, for reading a result through the driver's
// own interface (OdbcReadStatement). Internal to the data layer; exported for its tests.
namespace ado::odbc {

// The number in a buffer that the driver filled for SQL_C_DOUBLE, by the length it
// answered: a double for 8 bytes; a Single for 4, as a driver of Single columns (MDBTools)
// writes the float it holds whatever type it is asked for. Invalid for any other length: the
// buffer holds no number then.
DRC_ADO_EXPORT QVariant approximateNumber(const void *buffer, long long length);

// A value of the SQL type from the driver's text of it, exactly: whole numbers and Booleans
// as numbers, dates and times as such (a text "yyyy-MM-dd HH:mm:ss[.zzz]", or its date or
// time part; a date answered with its time keeps the time), and every other value as its
// text, which a decimal keeps exactly. A date
// that the text does not give (a driver writes day 0 for one it cannot decode) is a null
// value of its kind, and unreadable tells so.
DRC_ADO_EXPORT QVariant valueOfText(int sqlType, const QString &text, bool &unreadable);

// Whether a column of the SQL type holds texts (narrow or wide, of any length).
DRC_ADO_EXPORT bool isTextSqlType(int sqlType);

} // namespace ado::odbc
