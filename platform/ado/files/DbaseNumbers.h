#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QByteArray>
#include <QVariant>

#include "platform/vb/Decimal.h"

// The numbers of dBase tables: the fixed-point texts of numeric fields, and the whole numbers
// of Visual FoxPro's integer and currency fields.
namespace ado::files {

// How a value stands as a number: exactly (a Decimal), as digits beyond a Decimal, or not.
// A Double too small for a Decimal is 0 in any numeric field: it is given as 0, with its own
// digits in digits, which are empty for every other number.
enum class NumberForm { Exact, Digits, None };
NumberForm numberOf(const QVariant &value, vb::Decimal &number, QString &digits);

// The text of a value in a numeric field of that width and places, as dBase programs write
// fixed-point text: a number of any kind (a Double as the number it shows) or the text of
// one, rounded half away from zero to the places, which it always shows, with "-" before a
// negative number, and without the 0 before the point where only that makes it fit; digits
// beyond a Decimal as they stand. False where the value is no number or does not fit the
// width, its sign included.
DRC_ADO_EXPORT bool dbaseNumberText(const QVariant &value, int width, int places, QByteArray &text);
// The same of a value as numberOf gave it.
bool dbaseNumberText(NumberForm form, const vb::Decimal &number, const QString &digits, int width, int places,
                     QByteArray &text);

// The value as a whole number of so many bytes (4: Visual FoxPro's integer, 8: its currency)
// after it is scaled by 10^places and rounded half away from zero. False where it is no
// number or the bytes cannot hold it.
bool dbaseScaledNumber(const QVariant &value, int places, int bytes, qint64 &scaled);
// The same of an exact number.
bool dbaseScaledNumber(const vb::Decimal &number, int places, int bytes, qint64 &scaled);

// Whether a numeric field of that type (N, F; Visual FoxPro's I, Y and B), width and places
// holds the number (not Null), as it is written; true for a field of any other type.
bool dbaseFieldHoldsNumber(char type, int width, int places, const QVariant &value);

// The number of a numeric field's text: a whole number of 64 bits where the column holds
// only such numbers (wholeColumn), else a Decimal of its digits, or the bytes of the digits
// where they are more than a Decimal holds (which a working copy keeps as they are);
// nothing where the field holds no number.
QVariant dbaseFieldNumber(const QByteArray &text, bool wholeColumn);

} // namespace ado::files
