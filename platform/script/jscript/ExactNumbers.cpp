/*
 * Remembers the exact decimals handed to JScript as doubles, so that a double coming back can be
 * turned into the decimal it stood for. Each entry holds the double's bits, the decimal and the
 * object it came from. Entries with the same bits form a chain through next, starting at the first
 * one added. Up to 16 entries are found by scanning; beyond that m_index maps bits to the chain's
 * start. takeBack returns the decimal when the chain agrees, chooses by origin when it does not,
 * and raises an error when it cannot tell.
 */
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
    // Without an index, the scan stops at the first entry with these bits, which is the chain's
    // start, since later entries are only appended.
    if (m_index.isEmpty()) {
        for (size_t i = 0; i < m_handed.size(); ++i) {
            if (m_handed[i].bits == bits)
                return qsizetype(i);
        }
        return -1;
    }
    return m_index.value(bits, -1);
}

double ExactNumbers::handOut(const vb::Decimal &value, const QObject *origin)
{
    const double shown = value.toDouble();
    const quint64 bits = std::bit_cast<quint64>(shown);
    const qsizetype at = indexOf(bits);
    qsizetype last = -1;
    // Walks the chain for this double. An equal number from the same origin is overwritten instead
    // of added, so the entry keeps the places last handed out (1.50 replaces 1.5).
    for (qsizetype i = at; i >= 0; i = m_handed[size_t(i)].next) {
        Handed &handed = m_handed[size_t(i)];
        // Numbers that differ only in their places (1.50, 1.5) are one number.
        if (handed.origin == origin && vb::Decimal::compare(handed.value, value) == 0) {
            handed.value = value;
            return shown;
        }
        last = i;
    }
    const qsizetype added = qsizetype(m_handed.size());
    // next is -1 at the end of a chain; the new entry is linked after the last one visited.
    m_handed.push_back(Handed{bits, value, origin, -1});
    if (last >= 0)
        m_handed[size_t(last)].next = added;
    // At the 17th entry the index is built from the whole list, each bits value mapped to its
    // first entry. Later on only a new chain start (last < 0) needs inserting, since other entries
    // are reached through next.
    if (m_handed.size() > LookedUpInTurn) {
        // The index holds where each Double was first handed out.
        if (m_index.isEmpty()) {
            for (size_t i = 0; i < m_handed.size(); ++i) {
                if (!m_index.contains(m_handed[i].bits))
                    m_index.insert(m_handed[i].bits, qsizetype(i));
            }
        } else if (last < 0) {
            m_index.insert(bits, added);
        }
    }
    return shown;
}

std::optional<vb::Decimal> ExactNumbers::takeBack(double value, QObject *written, const ValueSource &source) const
{
    const qsizetype at = m_handed.empty() ? -1 : indexOf(std::bit_cast<quint64>(value));
    if (at < 0)
        return std::nullopt;
    const Handed &first = m_handed[size_t(at)];
    bool several = false;
    // several is set only when the chain holds two different numbers; the same number from
    // different origins counts as one.
    for (qsizetype i = first.next; i >= 0 && !several; i = m_handed[size_t(i)].next)
        several = vb::Decimal::compare(m_handed[size_t(i)].value, first.value) != 0;
    if (!several)
        return first.value;
    // The one that the object written into carries by the host's mapping, where it gave one.
    const QObject *meant = written && source ? source(written) : nullptr;
    std::optional<vb::Decimal> found;
    for (qsizetype i = at; meant && i >= 0; i = m_handed[size_t(i)].next) {
        const Handed &handed = m_handed[size_t(i)];
        if (handed.origin != meant)
            continue;
        // Two entries from the intended origin with different numbers cannot be told apart either.
        if (found && vb::Decimal::compare(*found, handed.value) != 0)
            raiseAmbiguity(at);
        found = handed.value;
    }
    if (!found)
        raiseAmbiguity(at);
    return found;
}

void ExactNumbers::raiseAmbiguity(qsizetype first) const
{
    const Handed &handed = m_handed[size_t(first)];
    qsizetype other = handed.next;
    // Finds the first entry in the chain with a number different from the start's, so the message
    // can name both; the caller reaches here only when one exists.
    while (other >= 0 && vb::Decimal::compare(m_handed[size_t(other)].value, handed.value) == 0)
        other = m_handed[size_t(other)].next;
    Q_ASSERT(other >= 0);
    throw vb::Error(vb::InvalidProcedureCall,
                    QStringLiteral("JScript sieht „%1“ und „%2“ als dieselbe Zahl: welche der beiden das Skript "
                                   "übergibt, ist nicht zu erkennen.")
                        .arg(handed.value.toString(), m_handed[size_t(other)].value.toString()));
}

void ExactNumbers::forget()
{
    // The list keeps its room for the next call; most calls were handed few or none.
    m_handed.clear();
    if (!m_index.isEmpty())
        m_index.clear();
}

} // namespace script::js
