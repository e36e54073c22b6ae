#include "platform/script/jscript/ExactNumbers.h"

#include <bit>

namespace script::js {

QJSValue ExactNumbers::handOut(const vb::Decimal &value)
{
    const double shown = value.toDouble();
    vb::Decimal read;
    // Two numbers that a Double shows alike are one number, whatever places they keep.
    if (vb::Decimal::fromDoubleShortest(shown, read) && vb::Decimal::compare(read, value) == 0) {
        m_numbers.insert(std::bit_cast<quint64>(shown), value);
        return QJSValue(shown);
    }
    const QString digits = value.toString();
    m_texts.insert(digits, value);
    return QJSValue(digits);
}

std::optional<vb::Decimal> ExactNumbers::takeBack(double value) const
{
    if (m_numbers.isEmpty())
        return std::nullopt;
    const auto it = m_numbers.constFind(std::bit_cast<quint64>(value));
    return it == m_numbers.constEnd() ? std::nullopt : std::optional<vb::Decimal>(*it);
}

std::optional<vb::Decimal> ExactNumbers::takeBack(const QString &text) const
{
    if (m_texts.isEmpty())
        return std::nullopt;
    const auto it = m_texts.constFind(text);
    return it == m_texts.constEnd() ? std::nullopt : std::optional<vb::Decimal>(*it);
}

void ExactNumbers::forget()
{
    // Most calls were handed none.
    if (!m_numbers.isEmpty())
        m_numbers.clear();
    if (!m_texts.isEmpty())
        m_texts.clear();
}

} // namespace script::js
