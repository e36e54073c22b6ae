/*
 * Chooses at construction how to walk an object: a snapshot list taken from _NewEnum, or calls of
 * the default member (or else Item) with indices 1 to Count, where Count is read once. next
 * advances m_position in either mode, and reset rewinds it, so a new pass reuses the same snapshot
 * or count.
 */
#include "platform/com/Enumerator.h"

#include <QObject>

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace com {

Enumerator::Enumerator(QObject *object)
    : m_object(object)
{
    if (!object)
        throw vb::Error(vb::ObjectVariableNotSet);
    const QMetaObject *metaObject = object->metaObject();
    // _NewEnum is preferred even when the object also has Count.
    if (const Member newEnum = Member::find(metaObject, u"_NewEnum")) {
        const vb::Variant list = newEnum.get(object);
        // A result that is not an array raises 451.
        if (!list.isArray())
            throw vb::Error(vb::NotACollection);
        // Changes to the collection after this point are not seen by the walk.
        m_list = list.arrayValue().toList();
        m_usesList = true;
        return;
    }
    const Member count = Member::find(metaObject, u"Count");
    // Item is used only when the class has no default member.
    m_item = Member::defaultMember(metaObject);
    if (!m_item)
        m_item = Member::find(metaObject, u"Item");
    if (!count || !m_item)
        throw vb::Error(vb::NotACollection);
    // Count is read once, so items added during the walk are not visited.
    m_count = vb::CLng(count.get(object));
}

bool Enumerator::next(vb::Variant &element)
{
    if (m_usesList) {
        if (m_position >= m_list.size())
            return false;
        element = m_list.at(m_position++);
        return true;
    }
    if (m_position >= m_count)
        return false;
    // The QPointer is null once the collection has been deleted.
    if (!m_object)
        throw vb::Error(vb::ObjectVariableNotSet);
    // The pre-increment means position 0 asks for item 1; after Count items m_position equals
    // m_count and the walk ends.
    vb::Variant position(qint32(++m_position));
    element = m_item.get(m_object, Arguments(&position, 1));
    return true;
}

void Enumerator::reset()
{
    // A new pass reuses the old snapshot or count.
    m_position = 0;
}

} // namespace com
