#include "platform/script/vbscript/HeldMemory.h"

#include "platform/vb/Array.h"
#include "platform/vb/Variant.h"

namespace script::vbs {

namespace {

// What a text's or an array's shared block needs besides its payload.
constexpr qint64 BlockHeader = 32;

} // namespace

bool HeldMemory::firstSight(const void *data)
{
    if (m_seen.contains(data))
        return false;
    m_seen.insert(data);
    return true;
}

void HeldMemory::addSlot(const vb::Variant &value)
{
    m_bytes += qint64(sizeof(vb::Variant));
    addContent(value);
    while (!m_pending.isEmpty()) {
        const vb::Array array = m_pending.takeLast();
        for (const vb::Variant &element : array) {
            m_bytes += qint64(sizeof(vb::Variant));
            addContent(element);
        }
    }
}

void HeldMemory::addContent(const vb::Variant &value)
{
    if (value.isString()) {
        const QString &text = value.stringValue();
        // An unshared text is held by this value alone: no need to remember it.
        if (text.capacity() == 0 || (!text.isDetached() && !firstSight(text.constData())))
            return;
        m_bytes += BlockHeader + qint64(text.capacity()) * qint64(sizeof(QChar));
        return;
    }
    if (value.isArray()) {
        const vb::Array &array = value.arrayValue();
        if (array.size() == 0 || !firstSight(array.constData()))
            return;
        m_bytes += BlockHeader;
        m_pending.append(array);
    }
}

} // namespace script::vbs
