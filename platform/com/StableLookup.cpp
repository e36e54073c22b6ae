#include "platform/com/StableLookup.h"

#include <QObject>

namespace com {

namespace detail {
std::atomic<quint64> lookupLifetimeEpoch{1};
} // namespace detail

namespace {
// Shared by all objects, so that a generation names one state of one object: an object
// made where a destroyed one was never matches what a caller kept of the old one.
std::atomic<quint64> lastGeneration{0};
} // namespace

StableLookup::StableLookup() : m_generation(lastGeneration.fetch_add(1, std::memory_order_relaxed) + 1)
{
}

StableLookup::~StableLookup()
{
    detail::lookupLifetimeEpoch.fetch_add(1, std::memory_order_relaxed);
}

StableLookup *StableLookup::from(QObject *object) noexcept
{
    return dynamic_cast<StableLookup *>(object);
}

quint64 StableLookup::itemsChanged() noexcept
{
    m_generation = lastGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
    return m_generation;
}

void StableLookup::itemsReturnedTo(quint64 generation) noexcept
{
    m_generation = generation;
}

} // namespace com
