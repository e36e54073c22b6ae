#pragma once

#include <QString>

#include "platform/vb/Variant.h"
#include "platform/vb/VbGlobal.h"

class QDate;
class QDateTime;

namespace vb {

// VB's conversion functions. They follow VB's coercion rules and the regional settings
// in force: integer conversions round half to even, a result out of range raises error
// 6, a text that is no number error 13, Null error 94; Empty converts to 0, "" or False.
// An object converts through its default member (see setObjectValueReader).
DRC_VB_EXPORT QString CStr(const Variant &value);
DRC_VB_EXPORT qint32 CLng(const Variant &value);
DRC_VB_EXPORT qint16 CInt(const Variant &value);
DRC_VB_EXPORT quint8 CByte(const Variant &value);
DRC_VB_EXPORT double CDbl(const Variant &value);
DRC_VB_EXPORT float CSng(const Variant &value);
DRC_VB_EXPORT bool CBool(const Variant &value);
DRC_VB_EXPORT Date CDate(const Variant &value);
DRC_VB_EXPORT Currency CCur(const Variant &value);
// A Decimal as VB converts to one: whole numbers, Currency and texts exactly, a Double or
// Date by its 15 significant digits (a Single by its 7); error 6 beyond the range.
DRC_VB_EXPORT Decimal CDec(const Variant &value);

// The same conversions as Variants of the target subtype, as the script functions return them.
DRC_VB_EXPORT Variant toVarType(const Variant &value, VarType type);

// The value itself unless it is an object: then the value of its default member
// (error 91 for Nothing, 438 for an object without a default member). Arrays stay arrays.
DRC_VB_EXPORT Variant valueOf(const Variant &value);

// Conversions of objects need the component runtime, which sits above this library:
// it installs the reader of default members here when it is loaded.
using ObjectValueReader = Variant (*)(QObject *object);
DRC_VB_EXPORT void setObjectValueReader(ObjectValueReader reader);

// IsNumeric and IsDate as VBScript answers them.
DRC_VB_EXPORT bool isNumeric(const Variant &value);
DRC_VB_EXPORT bool isDate(const Variant &value);

// Text to number and date under the regional settings. The number parse accepts blanks
// around, a leading sign, thousands signs in the integer part, the decimal sign, an
// exponent, and &H/&O prefixes; false when the text is no number.
DRC_VB_EXPORT bool parseNumber(QStringView text, double &result);
// The same texts read exactly as a Currency (scaled by 10000, half to even at the fourth
// place). False when the text is no number; overflow set when it is out of range.
DRC_VB_EXPORT bool parseCurrency(QStringView text, qint64 &scaled, bool &overflow);
// The same texts read exactly as a Decimal; Rounded where places beyond 28 were rounded
// half to even.
DRC_VB_EXPORT Decimal::Reading parseDecimal(QStringView text, Decimal &result);
// Dates in the short-date order (other orders when that one cannot be meant), ISO
// yyyy-mm-dd, English or German month names, two-digit years (00-29 → 2000s), and times
// h:mm with optional seconds and AM/PM; either part may stand alone.
DRC_VB_EXPORT bool parseDate(QStringView text, double &oleDate);

// Number and date to text as CStr writes them: Doubles with up to 15 significant
// digits and Singles with up to 7 (exponent form below 1E-4 and from 1E+15 / 1E+7 on),
// dates as the short date, the long time, or both (the time alone on day zero).
DRC_VB_EXPORT QString formatDouble(double value);
DRC_VB_EXPORT QString formatSingle(float value);
DRC_VB_EXPORT QString formatCurrency(qint64 scaled);
// Every digit, without the zeros at the end of its places and without an exponent.
DRC_VB_EXPORT QString formatDecimal(const Decimal &value);
DRC_VB_EXPORT QString formatDate(double oleDate);

// The date alone as the short date of the regional settings (CStr writes the time alone
// for day zero, this never does).
DRC_VB_EXPORT QString shortDateText(const QDate &date);

// An OLE date on the calendar alone, without time zones, so that a day with a
// daylight-saving switch still has 24 hours: its day and the second of that day, rounded
// to whole seconds as VB takes dates apart (the last second of 9999 stays in 9999).
// joinOleDate is the reverse and checks no range.
DRC_VB_EXPORT void splitOleDate(double oleDate, QDate &date, int &secondOfDay);
DRC_VB_EXPORT double joinOleDate(const QDate &date, int secondOfDay);

// OLE date ↔ QDateTime (local time). Out of range gives an invalid QDateTime or false.
DRC_VB_EXPORT QDateTime dateTimeFromOleDate(double oleDate);
DRC_VB_EXPORT bool oleDateFromDateTime(const QDateTime &dateTime, double &oleDate);
// The date range VB accepts: 1 Jan 100 to 31 Dec 9999.
DRC_VB_EXPORT bool isValidOleDate(double oleDate);

// Rounding half to even as VB's integer conversions do; the result is then range-checked
// by the caller.
DRC_VB_EXPORT double roundHalfEven(double value);

} // namespace vb
