#include "platform/script/jscript/ExactNumbers.h"

#include <bit>

#include "platform/vb/Error.h"

namespace script::js {

namespace {

// Beyond this many a look-up goes through the index.
constexpr size_t LookedUpInTurn = 16;

} // namespace

qsizetype ExactNumbers::indexOf(quint64 bits) const
{
    if (m_index.isEmpty()) {
        for (size_t i = 0; i < m_handed.size(); ++i) {
            if (m_handed[i].bits == bits)
                return qsizetype(i);
        }
        return -1;
    }
    return m_index.value(bits, -1);
}

double ExactNumbers::handOut(const vb::Decimal &value)
{
    const double shown = value.toDouble();
    const quint64 bits = std::bit_cast<quint64>(shown);
    if (const qsizetype at = indexOf(bits); at >= 0) {
        Handed &handed = m_handed[size_t(at)];
        // Numbers that differ only in their places (1.50, 1.5) are one number.
        if (vb::Decimal::compare(handed.value, value) == 0)
            handed.value = value;
        else if (!handed.other)
            handed.other = value;
        return shown;
    }
    m_handed.push_back(Handed{bits, value, std::nullopt});
    if (m_handed.size() > LookedUpInTurn) {
        if (m_index.isEmpty()) {
            for (size_t i = 0; i + 1 < m_handed.size(); ++i)
                m_index.insert(m_handed[i].bits, qsizetype(i));
        }
        m_index.insert(bits, qsizetype(m_handed.size() - 1));
    }
    return shown;
}

std::optional<vb::Decimal> ExactNumbers::takeBack(double value) const
{
    const qsizetype at = m_handed.empty() ? -1 : indexOf(std::bit_cast<quint64>(value));
    if (at < 0)
        return std::nullopt;
    const Handed &handed = m_handed[size_t(at)];
    if (handed.other) {
        throw vb::Error(vb::InvalidProcedureCall,
                        QStringLiteral("JScript sieht „%1“ und „%2“ als dieselbe Zahl: welche der beiden das Skript "
                                       "übergibt, ist nicht zu erkennen.")
                            .arg(handed.value.toString(), handed.other->toString()));
    }
    return handed.value;
}

void ExactNumbers::forget()
{
    // The list keeps its room for the next call; most calls were handed few or none.
    m_handed.clear();
    if (!m_index.isEmpty())
        m_index.clear();
}

} // namespace script::js
