#include "common/SqlValueText.h"

#include "common/DateHelpers.h"
#include "common/NullHelpers.h"
#include "common/StringHelpers.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/RegionalSettings.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace common {

namespace {

const QString DefaultDecimalFormat = QStringLiteral("#,##0.00");

bool isDateType(int fieldType)
{
    return fieldType == 133 || fieldType == 7 || fieldType == 135 || fieldType == 134;
}

bool isDecimalType(int fieldType)
{
    return fieldType == 14 || fieldType == 5 || fieldType == 6 || fieldType == 131;
}

// A number as SQL reads it: "." as decimal sign, no grouping, no exponent.
QString sqlNumber(double number, int decimals)
{
    QString text = QString::number(number, 'f', decimals);
    if (text.startsWith(u'-') && QString(text).remove(u'-').remove(u'0').remove(u'.').isEmpty())
        text.remove(0, 1); // no negative zero
    return text;
}

// What a statement takes as a number literal. Names such as "inf" or "nan", which the
// C library would read as numbers, are no SQL.
bool isSqlNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!pattern.match(text).hasMatch())
        return false;
    bool ok = false;
    return std::isfinite(QLocale::c().toDouble(text, &ok)) && ok;
}

QString sqlNumberShortest(const vb::Variant &number)
{
    if (number.type() == vb::vbCurrency) {
        const qint64 scaled = number.currencyScaled();
        const qint64 whole = scaled / vb::Currency::Scale;
        QString fraction = QString::number(qAbs(scaled % vb::Currency::Scale)).rightJustified(4, u'0');
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
        QString text = (scaled < 0 && whole == 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
        return fraction.isEmpty() ? text : text + u'.' + fraction;
    }
    if (number.type() == vb::vbDecimal)
        return number.decimalValue().toString(u'.', false);
    // An infinite or undefined value is no number a statement could take.
    if (number.type() == vb::vbSingle) {
        // The shortest digits of the Single itself: 0.1 and not the 0.100000001490116 of its Double.
        const float value = number.singleValue();
        if (!std::isfinite(value))
            return QStringLiteral("0");
        char digits[64];
        const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed).ptr;
        const QString text = QString::fromLatin1(digits, end - digits);
        return text == QLatin1String("-0") ? QStringLiteral("0") : text;
    }
    const double value = number.type() == vb::vbDouble ? number.doubleValue() : vb::CDbl(number);
    return std::isfinite(value) ? sqlNumber(value, QLocale::FloatingPointShortest) : QStringLiteral("0");
}

// Decimal places that a number format such as "#,##0.00" asks for.
int decimalsOf(const QString &format)
{
    const qsizetype point = format.indexOf(u'.');
    if (point < 0)
        return 0;
    int decimals = 0;
    for (qsizetype i = point + 1; i < format.size() && (format[i] == u'0' || format[i] == u'#'); ++i)
        ++decimals;
    return decimals;
}

// The text of a number under a format, with "." and no grouping; a text that is no
// number stays as it is.
QString formatNumber(const QString &text, const QString &format)
{
    double number = 0;
    if (!vb::parseNumber(text, number) || !std::isfinite(number))
        return text;
    return sqlNumber(number, decimalsOf(format));
}

} // namespace

QString SQLNumberText(vb::Variant &value)
{
    vb::Variant zero(qint32(0));
    const vb::Variant trimmed = NzTrim(value, zero);
    if (value.isNumber())
        return sqlNumberShortest(value);

    const vb::RegionalSettings &regional = vb::RegionalSettings::current();
    QString s = vb::CStr(trimmed);
    s.remove(regional.thousandsSeparator);
    s.replace(regional.decimalSeparator, u'.');
    if (s.startsWith(u'.'))
        s.prepend(u'0');
    return isSqlNumber(s) ? s : QStringLiteral("0");
}

QString SQLNumberText(const vb::Variant &value)
{
    vb::Variant copy = value;
    return SQLNumberText(copy);
}

QString FormatFieldValue(vb::Variant &value, int fieldType, vb::Variant &format, bool keepLocalDate)
{
    QString result;
    try {
        vb::Variant blank{QString()};
        value = NzTrim(value, blank);
        const QString text = vb::CStr(value);
        if (text.isEmpty())
            return {};
        InitDateSettings();
        result = text;
        if (isDateType(fieldType)) {
            value = vb::Variant(ToLocalDate(value));
            if (!keepLocalDate)
                value = vb::Variant(ToDisplayDate(value));
        } else if (isDecimalType(fieldType)) {
            if (vb::CStr(format).isEmpty())
                format = vb::Variant(DefaultDecimalFormat);
            result = formatNumber(text, vb::CStr(format));
        } else if (!vb::CStr(format).isEmpty()) {
            result = formatNumber(text, vb::CStr(format));
        }
        return result;
    } catch (const std::exception &) {
        try {
            return vb::CStr(value);
        } catch (const std::exception &) {
            return result;
        }
    }
}

QString FormatFieldValue(const vb::Variant &value, int fieldType, const vb::Variant &format, bool keepLocalDate)
{
    vb::Variant valueCopy = value;
    vb::Variant formatCopy = format;
    return FormatFieldValue(valueCopy, fieldType, formatCopy, keepLocalDate);
}

} // namespace common
