#pragma once

#include <QVariant>

#include "platform/ado/AdoGlobal.h"
#include "platform/vb/Variant.h"

namespace ado {

struct FieldInfo;

// Values between the drivers' QVariants and VB Variants, by the field's ADO type.
namespace values {

// A value read from a driver. Null stays Null; a text that the field's type cannot
// parse (a date column of a SQLite file holding free text) stays a text, so nothing is lost,
// and so does a date of a day that no Date holds (before the year 100, after 9999), as the
// store gave it or as its ISO text. A time finer than a Date holds is cut to what it holds.
DRC_ADO_EXPORT vb::Variant fromSql(const QVariant &value, int adoType);
// A date or time stamp of a day that no Date holds, given as its text, in the form in which a
// column of the ADO type takes it: as the stores' own date functions write dates, the day
// alone for a date column ("0050-01-01"), with its time of day for a time stamp ("0050-01-01
// 10:00:00.500"), a year beyond 9999 with its own digits. Such a date travels as that text,
// which is what a record's script sees, and is written and compared so where its column holds
// the day (coerce). "" for any other value (a Date, a text of a day that a Date holds, a text
// that is no date) and for a column of a time of day.
DRC_ADO_EXPORT QString unheldDayText(const vb::Variant &value, int adoType);
// A whole number read from a driver, as fromSql gives it for a field of the ADO type: a
// Decimal beyond a Long.
DRC_ADO_EXPORT vb::Variant fromInteger(qint64 value, int adoType);
// The number of a whole Decimal of 64 bits, as such a field's value is, or of a text that is
// nothing but such a number; false for any other value.
DRC_ADO_EXPORT bool exactWholeNumber(const vb::Variant &value, qint64 &n);
// The number of a value that only an unsigned 64-bit column holds: a whole Decimal, as such a
// number is read, a text of its digits or a whole Double from 2^63 on; false for any other value.
DRC_ADO_EXPORT bool beyondSignedRange(const vb::Variant &value, quint64 &n);
// Whether the value is such a whole number whose number a Double holds only as a neighbour.
// A field of Doubles keeps it as it is until it is written, so that the rounding can be named.
DRC_ADO_EXPORT bool roundedByDouble(const vb::Variant &value);
// The number that a column of exact numbers (DECIMAL, NUMERIC) takes for a value, the one
// rule by which such a column is written and compared: a Decimal as it is, a whole number or
// Currency exactly, a Double as the number it shows (its shortest digits that read back as
// it), a text as VB reads it. False where it is no number or has more digits than a Decimal
// holds.
DRC_ADO_EXPORT bool exactNumber(const vb::Variant &value, vb::Decimal &result);
// Whether a column of single precision (FLOAT, REAL) cannot hold the number: one so small
// that it becomes 0, or one beyond its range. A field of Singles keeps a number that would
// become 0 as a Double until it is written, so that the loss can be named; it is written as 0.
DRC_ADO_EXPORT bool lostBySingle(const vb::Variant &value);

// A value assigned to a field, converted to the field's type as ADO converts it
// (regional settings apply to texts). Empty becomes Null. An exact-number field holds a
// Decimal (exactNumber); where the field tells its declared digits, a number with more whole
// digits, once rounded to its places as the store rounds it, does not fit; a number with more
// digits than a Decimal holds is refused as one no run carries. A truth value for a column that
// holds truth values as numbers (FieldInfo::holdsTruth) becomes 1 or 0. A date field keeps a
// date of a day that no Date holds as its text (unheldDayText) where it holds the day
// (FieldInfo::earliestYear, latestYear); a time finer than the column keeps is cut to its places
// (FieldInfo::fractionDigits). A value that does not fit raises error -2147217887 naming the
// field.
DRC_ADO_EXPORT vb::Variant coerce(const vb::Variant &value, const FieldInfo &field);
// The line by which a value that a field cannot hold is refused, naming both.
QString doesNotFitText(const vb::Variant &value, const QString &fieldName);
// A Date, or the text of a day that no Date holds, with its time of day cut to that many places
// of a second; any other value as it is.
vb::Variant cutToPlaces(const vb::Variant &value, int places);

// How dates are handed to a driver: as QDate, QTime and QDateTime, which hold milliseconds
// (QTime reaches an ODBC driver without them), a finer time cut to them; as the ISO texts of
// the store's own date functions, to the microsecond; natively where the time is of whole
// seconds and as that text where it has fractions, for servers that read such a text into
// their column; or as such texts cut to ten thousandths of a second, Firebird's unit, which
// the statements of the layer have the store read into its column (SqlDialect::placeholder).
enum class DateBinding { Native, IsoText, FractionsAsText, TenThousandthsText };

// A coerced value as a bound statement parameter. A Decimal that no whole-number or
// floating-point column takes stays a vb::Decimal, which the provider binds. A date of a day
// that no Date holds goes as its text, or natively where dates are bound so.
DRC_ADO_EXPORT QVariant toSql(const vb::Variant &value, int adoType, DateBinding dates);
// Whether a bound value goes to the store as NULL, by QtSql's rule, for statements bound on a
// driver's own interface.
DRC_ADO_EXPORT bool bindsAsNull(const QVariant &value);

} // namespace values
} // namespace ado
