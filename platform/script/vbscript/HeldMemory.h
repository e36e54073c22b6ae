#pragma once

#include <QList>
#include <QSet>
#include <QtGlobal>

#include "platform/vb/Array.h"

namespace vb {
class Variant;
}

namespace script::vbs {

// Adds up what values hold in memory: their slots, the characters of their texts and the
// elements of their arrays. A text or an array that several values share is counted once;
// objects count nothing here (a script's own objects are added by their fields).
class HeldMemory
{
public:
    // A value in a slot of its own (a variable, a field, an element).
    void addSlot(const vb::Variant &value);
    qint64 bytes() const { return m_bytes; }

private:
    void addContent(const vb::Variant &value);
    bool firstSight(const void *data);

    QSet<const void *> m_seen;
    // Arrays whose elements are still to be added: arrays in arrays are walked one after
    // the other, however deep they nest.
    QList<vb::Array> m_pending;
    qint64 m_bytes = 0;
};

} // namespace script::vbs
