#pragma once

#include <QString>

#include "platform/vb/Variant.h"

class QDate;
class QDateTime;

namespace vb {

// VB's conversion functions. They follow VB's coercion rules and the regional settings
// in force: integer conversions round half to even, a result out of range raises error
// 6, a text that is no number error 13, Null error 94; Empty converts to 0, "" or False.
// An object converts through its default member (see setObjectValueReader).
QString CStr(const Variant &value);
qint32 CLng(const Variant &value);
qint16 CInt(const Variant &value);
quint8 CByte(const Variant &value);
double CDbl(const Variant &value);
float CSng(const Variant &value);
bool CBool(const Variant &value);
Date CDate(const Variant &value);
Currency CCur(const Variant &value);

// The same conversions as Variants of the target subtype, as the script functions return them.
Variant toVarType(const Variant &value, VarType type);

// The value itself unless it is an object: then the value of its default member
// (error 91 for Nothing, 438 for an object without a default member). Arrays stay arrays.
Variant valueOf(const Variant &value);

// Conversions of objects need the component runtime, which sits above this library:
// it installs the reader of default members here when it is loaded.
using ObjectValueReader = Variant (*)(QObject *object);
void setObjectValueReader(ObjectValueReader reader);

// IsNumeric and IsDate as VBScript answers them.
bool isNumeric(const Variant &value);
bool isDate(const Variant &value);

// Text to number and date under the regional settings. The number parse accepts blanks
// around, a leading sign, thousands signs in the integer part, the decimal sign, an
// exponent, and &H/&O prefixes; false when the text is no number.
bool parseNumber(QStringView text, double &result);
// The same texts read exactly as a Currency (scaled by 10000, half to even at the fourth
// place). False when the text is no number; overflow set when it is out of range.
bool parseCurrency(QStringView text, qint64 &scaled, bool &overflow);
// Dates in the short-date order (other orders when that one cannot be meant), ISO
// yyyy-mm-dd, English or German month names, two-digit years (00-29 → 2000s), and times
// h:mm with optional seconds and AM/PM; either part may stand alone.
bool parseDate(QStringView text, double &oleDate);

// Number and date to text as CStr writes them: Doubles with up to 15 significant
// digits and Singles with up to 7 (exponent form below 1E-4 and from 1E+15 / 1E+7 on),
// dates as the short date, the long time, or both (the time alone on day zero).
QString formatDouble(double value);
QString formatSingle(float value);
QString formatCurrency(qint64 scaled);
QString formatDate(double oleDate);

// The date alone as the short date of the regional settings (CStr writes the time alone
// for day zero, this never does).
QString shortDateText(const QDate &date);

// An OLE date on the calendar alone, without time zones, so that a day with a
// daylight-saving switch still has 24 hours: its day and the second of that day, rounded
// to whole seconds as VB takes dates apart. joinOleDate is the reverse and checks no range.
void splitOleDate(double oleDate, QDate &date, int &secondOfDay);
double joinOleDate(const QDate &date, int secondOfDay);

// OLE date ↔ QDateTime (local time). Out of range gives an invalid QDateTime or false.
QDateTime dateTimeFromOleDate(double oleDate);
bool oleDateFromDateTime(const QDateTime &dateTime, double &oleDate);
// The date range VB accepts: 1 Jan 100 to 31 Dec 9999.
bool isValidOleDate(double oleDate);

// Rounding half to even as VB's integer conversions do; the result is then range-checked
// by the caller.
double roundHalfEven(double value);

} // namespace vb
