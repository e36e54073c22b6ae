#pragma once

// Private to platform/com: Variants in and out of the typed storage of a meta-call.

#include <QMetaType>

#include "platform/vb/Variant.h"

namespace com {

// Constructs a value of the type at storage from a Variant, with VB's conversions.
// A value that cannot become that type raises error 13 (Null into a text 94, a missing
// argument into anything but a Variant 449); nothing is constructed then.
void constructArgument(QMetaType type, void *storage, const vb::Variant &value);

// The Variant for a value of the type at storage.
vb::Variant variantFromStorage(QMetaType type, const void *storage);

bool isObjectType(QMetaType type);

// Storage for the arguments and the result of one meta-call. Small values live on the
// stack; each constructed value is destroyed when the frame ends, also when the call throws.
class CallFrame
{
public:
    static constexpr int InlineSlots = 8;
    static constexpr int SlotSize = 64;
    static constexpr int MaxSlots = 32;   // the result and up to 31 arguments

    explicit CallFrame(int slotCount);
    ~CallFrame();
    CallFrame(const CallFrame &) = delete;
    CallFrame &operator=(const CallFrame &) = delete;

    // Storage for slot i, default-constructed or converted from a Variant.
    void *construct(int slot, QMetaType type);
    void *construct(int slot, QMetaType type, const vb::Variant &value);
    void *storage(int slot) const { return m_pointers[slot]; }

private:
    void *reserve(int slot, QMetaType type);

    // Only the first m_slots entries are initialised: a frame is made for every call, and
    // clearing all of them cost more than most calls.
    int m_slots;
    void *m_pointers[MaxSlots];
    const QtPrivate::QMetaTypeInterface *m_types[MaxSlots];
    bool m_heap[MaxSlots];
    alignas(std::max_align_t) char m_inline[InlineSlots][SlotSize];
};

} // namespace com
