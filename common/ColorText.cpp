#include "common/ColorText.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace common {

qint32 OleColorFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A bare number in another form (a date, "1e3", "True") is no colour text.
    bool plainDigits = !trimmed.isEmpty();
    const bool hexadecimal = trimmed.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive);
    for (QChar c : hexadecimal ? trimmed.mid(2) : trimmed) {
        const bool digit = c.isDigit() || (hexadecimal && QStringLiteral("abcdefABCDEF").contains(c));
        plainDigits = plainDigits && digit;
    }
    if (!plainDigits || trimmed.size() == (hexadecimal ? 2 : 0))
        throw vb::Error(vb::TypeMismatch);
    return vb::CLng(vb::Variant(trimmed));
}

} // namespace common
