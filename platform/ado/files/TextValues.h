#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include "platform/ado/files/TableFormat.h"

namespace ado::files {

// The type of a column of delimited text, guessed from all its values the way a user
// reads them: whole numbers, decimal numbers with "." or the regional decimal sign,
// dates in ISO form or in the regional short-date order (with or without a time), and
// text for everything else. Numbers with a leading zero ("007", postal codes) stay text,
// since a number would lose the zero. Decimal numbers are Doubles, unless one of them has
// digits that a Double does not keep (3.1415926535897932): then they are exact numbers
// (adNumeric) of as many digits and places as they have.
class DRC_ADO_EXPORT TextColumnGuess
{
public:
    void add(QStringView value);
    // The column as guessed; a column without any value is text.
    FileColumn fileColumn(const QString &name) const;

private:
    // A number's digits (as decimalText gives them), and whether a Double loses some.
    void noteDigits(QStringView number, bool beyondDouble);

    enum Kind { None, Integer, BigInteger, Decimal, Date, DateTime, Text };
    Kind m_kind = None;
    qsizetype m_longest = 0;
    bool m_beyondDouble = false;
    qsizetype m_wholeDigits = 0;
    qsizetype m_places = 0;
};

// A value of a column of the guessed type, as TableReader hands it out; a field of nothing
// (a null view) is Null, a quoted empty field (an empty view that is not null) is the
// empty text in a text column. A value that does not parse stays text, so nothing is lost.
// An exact number is a vb::Decimal, or, where it has more digits than a Decimal holds, the
// bytes of its digits (Latin-1, "." before the places).
DRC_ADO_EXPORT QVariant textToValue(QStringView text, int adoType);

// A value as written into a delimited text file: numbers with the regional decimal sign,
// dates in the regional short-date order.
DRC_ADO_EXPORT QString valueToText(const QVariant &value);

} // namespace ado::files
