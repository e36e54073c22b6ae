#pragma once

#include <QString>

#include "platform/ado/AdoEnums.h"
#include "platform/ado/AdoGlobal.h"

namespace ado {

// What a provider knows about one column of a result: the ADO description that Field
// shows, and where the column comes from, which the row writer needs.
struct DRC_ADO_EXPORT FieldInfo
{
    QString name;
    int type = adVarWChar;
    int definedSize = 0;
    int precision = 255;
    int numericScale = 255;
    int attributes = 0;
    QString baseTable;   // empty for expressions and joins the provider cannot resolve
    QString baseColumn;
    bool autoIncrement = false;
    bool nullable = true;
    // A whole-number column that the store declares as its Boolean (MariaDB's BOOLEAN, which
    // is TINYINT(1)): a truth value goes there as 1 or 0, as the store's own TRUE is, not as
    // VB's True (-1), which its comparison with TRUE would not find.
    bool holdsTruth = false;
    // An exact number (DECIMAL, NUMERIC) of a store that keeps it to its declaration: it holds
    // at most precision digits, numericScale of them places. Where this is false (SQLite), a
    // number of any size goes to the store.
    bool declaredDigits = false;
    // A column of whole numbers or Currency of a store that keeps any number in it, whatever
    // it declares (SQLite): a number that the declared type would round, or could not hold,
    // goes to the store as it is.
    bool takesAnyNumber = false;
    // A column of texts of a store that keeps a text to its declared length, definedSize
    // characters (blanks at its end aside, which the stores cut): a longer text does not fit.
    // Where this is false, the store takes any text, or its length is not known.
    bool declaredLength = false;
    // The years whose days a date or time-stamp column holds: beyond those of a Date (100 to
    // 9999) where its store keeps days that no Date holds, which then go there as the text of
    // their date (values::coerce); a year before Christ counts as QDate counts it (1 BC is
    // -1). A store that keeps none, or is not known to, keeps a Date's. Whether the column
    // holds the ends of time, PostgreSQL's "infinity" and "-infinity", beside its days.
    int earliestYear = 100;
    int latestYear = 9999;
    bool holdsInfinity = false;
    // The places of a second that a time-stamp or time column keeps (PostgreSQL's and MariaDB's
    // TIMESTAMP(3) three): a finer time is cut to them before it goes there, where the store
    // would round it, into the next second or day too (values::coerce).
    int fractionDigits = 6;

    bool operator==(const FieldInfo &) const = default;
};

// The precision and scale of an exact number whose column declares no digits and takes any
// number (PostgreSQL's NUMERIC, SQLite's numeric columns without them): ADO's "not given".
// A table made from such a column gets one that takes every number a run carries.
inline constexpr int UndeclaredDigits = 255;

// ADO's fixed sizes and precisions for the types that have them; text, binary and
// decimal types keep what the provider reported.
DRC_ADO_EXPORT void applyTypeDefaults(FieldInfo &info);

DRC_ADO_EXPORT bool isLongType(int type);
DRC_ADO_EXPORT bool isIntegerType(int type);
DRC_ADO_EXPORT bool isTextType(int type);
DRC_ADO_EXPORT bool isBinaryType(int type);
// Floating-point numbers: what a driver reads of one need not be what the store holds, bit
// for bit, so a row is never found by comparing them.
DRC_ADO_EXPORT bool isApproximateType(int type);

} // namespace ado
