#pragma once

#include <QtGlobal>
#include <atomic>

#include "platform/com/ComGlobal.h"

class QObject;

namespace com {

namespace detail {
DRC_COM_EXPORT extern std::atomic<quint64> lookupLifetimeEpoch;
} // namespace detail

// An object whose lookups a caller may keep: `rs.Fields("x")` names the same field object
// record after record, and a script that asks for it ten times per record need not walk
// the member table and the field names each time.
//
// The class names the members that answer such lookups in
// Q_CLASSINFO("StableLookups", "Name1 Name2"):
// - a property gives the same object for the whole life of its owner (rs.Fields);
// - a method gives the same object for the same arguments as long as the owner's
//   generation stays (Fields.Item). The owner moves it with itemsChanged() whenever an
//   answer could differ: other names, another count, a closed recordset.
// Such members have no "set" + name: assigning through them is assigning to the object
// they answer.
class DRC_COM_EXPORT StableLookup
{
public:
    StableLookup();
    // Moves the lifetime epoch: an address a caller kept may now belong to another object.
    virtual ~StableLookup();

    StableLookup(const StableLookup &) = delete;
    StableLookup &operator=(const StableLookup &) = delete;

    static StableLookup *from(QObject *object) noexcept;

    // Where the generation lives, for callers that check a kept answer (LookupValidity).
    const quint64 *generationSlot() const noexcept { return &m_generation; }
    quint64 generation() const noexcept { return m_generation; }

protected:
    // A generation never used before in this process; returns it.
    quint64 itemsChanged() noexcept;
    // Back to a state the object had before under `generation` (the same names reopened):
    // answers kept then hold again.
    void itemsReturnedTo(quint64 generation) noexcept;

private:
    quint64 m_generation;
};

// Moves when an object with stable lookups is destroyed.
inline quint64 lookupLifetimeEpoch() noexcept
{
    return detail::lookupLifetimeEpoch.load(std::memory_order_relaxed);
}

// Whether an answer of Member::get, kept by the caller, still is the answer: the owner
// whose generation it depends on lives and has kept that generation. A default-made
// validity never holds; get() leaves it so for every call that is no stable lookup.
class LookupValidity
{
public:
    LookupValidity() = default;
    LookupValidity(const quint64 *generation, quint64 value) noexcept
        : m_generation(generation), m_value(value), m_lifetime(lookupLifetimeEpoch())
    {
    }

    bool isKnown() const noexcept { return m_generation != nullptr; }
    // Checked before each use: the lifetime epoch first, so that the generation is only
    // read while its owner surely lives.
    bool holds() const noexcept
    {
        return m_generation && m_lifetime == lookupLifetimeEpoch() && *m_generation == m_value;
    }
    void reset() noexcept { m_generation = nullptr; }

private:
    const quint64 *m_generation = nullptr;
    quint64 m_value = 0;
    quint64 m_lifetime = 0;
};

} // namespace com
