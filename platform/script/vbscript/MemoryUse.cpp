// What the scripts of an interpreter hold in memory, and the checks that keep a single
// value from taking more than the ceiling at once.

#include "platform/script/vbscript/Environment.h"
#include "platform/script/vbscript/HeldMemory.h"
#include "platform/script/vbscript/Interpreter.h"

namespace script::vbs {

qint64 Interpreter::heldBytes() const
{
    HeldMemory held;
    for (const auto &module : m_env.modules()) {
        for (const vb::Variant &variable : module->variables)
            held.addSlot(variable);
    }
    for (const ClassInstance *instance : m_objects->instances) {
        for (const vb::Variant &field : const_cast<ClassInstance *>(instance)->fields())
            held.addSlot(field);
    }
    for (const auto &[first, count] : m_frameSlots) {
        for (qsizetype i = 0; i < count; ++i)
            held.addSlot(first[i]);
    }
    for (const vb::Variant &value : m_withStack)
        held.addSlot(value);
    return held.bytes();
}

void Interpreter::requireRoomForText(qint64 characters)
{
    m_memory.take(characters * qint64(sizeof(QChar)));
}

void Interpreter::requireRoomToAppend(qint64 characters, qint64 made)
{
    m_memory.take(characters * qint64(sizeof(QChar)), made * qint64(sizeof(QChar)));
}

void Interpreter::requireRoomForElements(std::span<const int> upperBounds)
{
    const qint64 ceiling = m_memory.limit();
    if (ceiling <= 0)
        return;
    qint64 bytes = qint64(sizeof(vb::Variant));
    for (const int upper : upperBounds) {
        const qint64 count = qMax<qint64>(qint64(upper) + 1, 0);
        // Past the ceiling the exact product does not matter, and it could overflow.
        if (count > 0 && bytes > ceiling / count) {
            bytes = ceiling;
            break;
        }
        bytes *= count;
    }
    m_memory.take(bytes);
}

} // namespace script::vbs
