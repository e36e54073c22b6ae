#include "converter/model/KeyValue.h"

#include "converter/model/FieldTypes.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/ValueConversion.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace converter {

namespace {

bool isDateOrTime(int type)
{
    return type == ado::adDate || type == ado::adDBDate || type == ado::adDBTime || type == ado::adDBTimeStamp;
}

bool isByteString(int type)
{
    return type == ado::adBinary || type == ado::adVarBinary || type == ado::adLongVarBinary;
}

} // namespace

vb::Variant keyValueForColumn(const vb::Variant &sourceValue, int keyType)
{
    const vb::Variant value = vb::valueOf(sourceValue);
    if (value.isNull() || value.isEmpty())
        return vb::Variant::null();
    if (isByteString(keyType))
        return value;
    if (IsNumericType(keyType)) {
        if (value.isNumber())
            return value;
        // A whole number beyond what a Double holds comes as its digits, and is compared so:
        // as a Double it would be its neighbour, which may be another row's key.
        const vb::Variant digits(value.isString() ? value.stringValue().trimmed() : QString());
        quint64 beyond = 0;
        if (ado::values::roundedByDouble(digits) || ado::values::beyondSignedRange(digits, beyond))
            return digits;
        double number = 0;
        if (value.isString() && vb::parseNumber(value.stringValue(), number))
            return vb::Variant(number);
        return vb::Variant();
    }
    if (IsBooleanType(keyType)) {
        try {
            return vb::Variant(vb::CBool(value));
        } catch (const vb::Error &) {
            vb::PendingError::clear();
            return vb::Variant();
        }
    }
    if (isDateOrTime(keyType)) {
        if (vb::isDate(value)) {
            try {
                return vb::Variant::fromDate(vb::CDate(value).value);
            } catch (const vb::Error &) {
                vb::PendingError::clear();
                return vb::Variant();
            }
        }
        // A date of a day that no Date holds is compared as the text the run writes of it.
        const QString unheld = ado::values::unheldDayText(value, keyType);
        return unheld.isEmpty() ? vb::Variant() : vb::Variant(unheld);
    }
    if (keyType == ado::adIUnknown && value.isNumber())
        return value;
    // The text as the copy writes it, blanks at its ends included: a trimmed key would not
    // find the row the job itself wrote, where the store compares blanks.
    return value.isString() ? value : vb::Variant(vb::CStr(value));
}

} // namespace converter
