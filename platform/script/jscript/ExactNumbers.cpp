#include "platform/script/jscript/ExactNumbers.h"

#include <bit>

#include "platform/vb/Error.h"

namespace script::js {

double ExactNumbers::handOut(const vb::Decimal &value)
{
    const double shown = value.toDouble();
    const quint64 bits = std::bit_cast<quint64>(shown);
    const auto it = m_numbers.find(bits);
    if (it == m_numbers.end())
        m_numbers.insert(bits, Handed{value, std::nullopt});
    // Numbers that differ only in their places (1.50, 1.5) are one number.
    else if (vb::Decimal::compare(it->value, value) == 0)
        it->value = value;
    else if (!it->other)
        it->other = value;
    return shown;
}

std::optional<vb::Decimal> ExactNumbers::takeBack(double value) const
{
    if (m_numbers.isEmpty())
        return std::nullopt;
    const auto it = m_numbers.constFind(std::bit_cast<quint64>(value));
    if (it == m_numbers.constEnd())
        return std::nullopt;
    if (it->other) {
        throw vb::Error(vb::InvalidProcedureCall,
                        QStringLiteral("JScript sieht „%1“ und „%2“ als dieselbe Zahl: welche der beiden das Skript "
                                       "übergibt, ist nicht zu erkennen.")
                            .arg(it->value.toString(), it->other->toString()));
    }
    return it->value;
}

void ExactNumbers::forget()
{
    // Most calls were handed none.
    if (!m_numbers.isEmpty())
        m_numbers.clear();
}

} // namespace script::js
