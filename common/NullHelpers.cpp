/*
 * Replaces Null with a default, reading object values such as fields first, and falls back to a
 * value of the default's kind when the read throws. Nz does the resolving, NzTrim trims blanks
 * from its result, and NzTrimSafe also absorbs std::exception. The reference overloads write the
 * replaced default or the resolved value back into the caller's variables; the const overloads
 * work on copies.
 */
#include "common/NullHelpers.h"

#include "common/StringHelpers.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <QDate>
#include <QDateTime>

namespace common {

namespace {

constexpr int NoCurrentRecord = 3021;

// What a default becomes when reading the value failed: a value of the default's own kind
// that does no harm in a statement.
vb::Variant neutralValue(const vb::Variant &defaultValue)
{
    switch (defaultValue.type()) {
    case vb::vbInteger:
    case vb::vbLong:
    case vb::vbSingle:
    case vb::vbDouble:
    case vb::vbCurrency:
        // Numbers become the text "0", not a numeric zero: a failed read with default 5 yields
        // "0".
        return vb::Variant(QStringLiteral("0"));
    case vb::vbDate:
        return vb::Variant(QDateTime(QDate::currentDate(), QTime(0, 0)));
    case vb::vbEmpty:
    case vb::vbNull:
    case vb::vbString:
    case vb::vbObject:
    case vb::vbError:
    case vb::vbBoolean:
    case vb::vbVariant:
    case vb::vbDecimal:
    case vb::vbByte:
    case vb::vbArray:
        return vb::Variant(QString());
    default:
        return defaultValue;
    }
}

bool isField(const vb::Variant &value)
{
    return value.isObject() && value.typeName().compare(QLatin1String("Field"), Qt::CaseInsensitive) == 0;
}

vb::Variant failedRead(const vb::Variant &value, int errorNumber, vb::Variant &defaultValue)
{
    // Only a Field reporting no current record keeps the caller's default untouched; every other
    // failure also overwrites the caller's default with the neutral value.
    if (isField(value) && errorNumber == NoCurrentRecord)
        return defaultValue;
    defaultValue = neutralValue(defaultValue);
    return defaultValue;
}

} // namespace

vb::Variant Nz(const vb::Variant &value, vb::Variant &defaultValue)
{
    try {
        const vb::Variant current = value.isObject() ? vb::valueOf(value) : value;
        return current.isNull() ? defaultValue : current;
    } catch (const vb::Error &error) {
        return failedRead(value, error.number(), defaultValue);
    } catch (const std::exception &) {
        return failedRead(value, vb::InternalError, defaultValue);
    }
}

vb::Variant Nz(const vb::Variant &value, const vb::Variant &defaultValue)
{
    vb::Variant copy = defaultValue;
    return Nz(value, copy);
}

vb::Variant NzTrim(vb::Variant &value, vb::Variant &defaultValue)
{
    value = Nz(value, defaultValue);
    const QString text = TrimBlanks(vb::CStr(value));
    // An all-blank result falls back to the trimmed default, which Nz may already have replaced:
    // value "   " with default " - " gives "-".
    if (text.isEmpty())
        return vb::Variant(TrimBlanks(vb::CStr(defaultValue)));
    return vb::Variant(text);
}

vb::Variant NzTrim(const vb::Variant &value, const vb::Variant &defaultValue)
{
    vb::Variant valueCopy = value;
    vb::Variant defaultCopy = defaultValue;
    return NzTrim(valueCopy, defaultCopy);
}

vb::Variant NzTrimSafe(vb::Variant &value, vb::Variant &defaultValue)
{
    try {
        return NzTrim(value, defaultValue);
    } catch (const std::exception &) {
        // The default returned here may already have been replaced by failedRead.
        return defaultValue;
    }
}

vb::Variant NzTrimSafe(const vb::Variant &value, const vb::Variant &defaultValue)
{
    vb::Variant valueCopy = value;
    vb::Variant defaultCopy = defaultValue;
    return NzTrimSafe(valueCopy, defaultCopy);
}

} // namespace common
