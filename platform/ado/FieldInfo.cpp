/*
 * Holds predicates over ADO type numbers, and applyTypeDefaults, which fills a FieldInfo's size,
 * precision, scale and attribute flags from its type so that Field reports ADO's values.
 */
#include "platform/ado/FieldInfo.h"

namespace ado {

bool isLongType(int type)
{
    return type == adLongVarChar || type == adLongVarWChar || type == adLongVarBinary;
}

bool isTextType(int type)
{
    switch (type) {
    case adBSTR: case adChar: case adWChar: case adVarChar: case adVarWChar:
    case adLongVarChar: case adLongVarWChar: case adGUID:
        return true;
    default:
        return false;
    }
}

bool isBinaryType(int type)
{
    return type == adBinary || type == adVarBinary || type == adLongVarBinary;
}

void applyTypeDefaults(FieldInfo &info)
{
    // Each fixed-size type with its byte size and precision. For example, adInteger gets
    // DefinedSize 4, Precision 10, NumericScale 255 and adFldFixed.
    struct Fixed { int type; int size; int precision; };
    static constexpr Fixed fixed[] = {
        {adTinyInt, 1, 3}, {adUnsignedTinyInt, 1, 3}, {adSmallInt, 2, 5}, {adUnsignedSmallInt, 2, 5},
        {adInteger, 4, 10}, {adUnsignedInt, 4, 10}, {adBigInt, 8, 19}, {adUnsignedBigInt, 8, 20},
        {adSingle, 4, 7}, {adDouble, 8, 15}, {adCurrency, 8, 19}, {adBoolean, 2, 255},
        {adDate, 8, 255}, {adDBDate, 6, 10}, {adDBTime, 6, 8}, {adDBTimeStamp, 16, 19}, {adGUID, 16, 255},
    };
    // The four flags this function decides are cleared first, so other attribute bits survive and
    // a second call gives the same result.
    int attributes = info.attributes & ~(adFldFixed | adFldLong | adFldIsNullable | adFldMayBeNull);
    for (const Fixed &f : fixed) {
        if (f.type == info.type) {
            info.definedSize = f.size;
            info.precision = f.precision;
            info.numericScale = 255;
            attributes |= adFldFixed;
        }
    }
    // Exact numbers keep their reported precision and scale but always get size 19 and the fixed
    // flag.
    if (info.type == adNumeric || info.type == adDecimal || info.type == adVarNumeric) {
        info.definedSize = 19;
        attributes |= adFldFixed;
    } else if (isLongType(info.type)) {
        // A long type with no reported size gets the largest int, while text and binary types
        // without a size get 255.
        if (info.definedSize <= 0)
            info.definedSize = 2147483647;
        info.precision = 255;
        info.numericScale = 255;
        attributes |= adFldLong;
    } else if (isTextType(info.type) || isBinaryType(info.type)) {
        if (info.definedSize <= 0)
            info.definedSize = 255;
        info.precision = 255;
        info.numericScale = 255;
        // Only the fixed-width text and binary types are flagged fixed here. adGUID already got
        // size 16 and the flag from the table, and keeps them because its size is positive.
        if (info.type == adChar || info.type == adWChar || info.type == adBinary)
            attributes |= adFldFixed;
    }
    // A nullable column gets both nullability flags together.
    if (info.nullable)
        attributes |= adFldIsNullable | adFldMayBeNull;
    info.attributes = attributes;
}

bool isApproximateType(int type)
{
    return type == adSingle || type == adDouble;
}

bool isIntegerType(int type)
{
    switch (type) {
    case adTinyInt: case adUnsignedTinyInt: case adSmallInt: case adUnsignedSmallInt:
    case adInteger: case adUnsignedInt: case adBigInt: case adUnsignedBigInt:
        return true;
    default:
        return false;
    }
}

} // namespace ado
