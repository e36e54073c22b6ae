/*
 * Implements calls by name. Each entry point first hands a DynamicObject its own member calls.
 * Otherwise it finds the MemberEntry for the object's meta-object and delegates to it with a
 * default-member depth of 0. At static initialisation it also installs readDefaultValue as the
 * value layer's object reader, so vb::valueOf reads an object through its default member.
 */
#include "platform/com/Dispatch.h"

#include <QObject>

#include "platform/com/DynamicObject.h"
#include "platform/com/MemberEntry_p.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace com {

namespace {

const MemberEntry &memberOf(QObject *object, QStringView name)
{
    // A null object raises 91 before any lookup.
    if (!object)
        throw vb::Error(vb::ObjectVariableNotSet);
    const MemberEntry *entry = MemberEntry::find(object->metaObject(), name);
    // A name the class lacks raises 438.
    if (!entry)
        throw vb::Error(vb::MemberNotSupported);
    return *entry;
}

vb::Variant readDefaultValue(QObject *object)
{
    // The default member is read with no arguments, starting at depth 0.
    return getDefault(object, {}, 0);
}

// The value layer reads objects in value contexts through their default member.
const bool objectValueReaderInstalled = (vb::setObjectValueReader(&readDefaultValue), true);

} // namespace

vb::Variant get(QObject *object, QStringView name, Arguments arguments)
{
    if (DynamicObject *dynamic = DynamicObject::from(object))
        return dynamic->getMember(name, arguments);
    return memberOf(object, name).get(object, arguments, 0);
}

void put(QObject *object, QStringView name, Arguments arguments, const vb::Variant &value, PutKind kind)
{
    if (DynamicObject *dynamic = DynamicObject::from(object))
        return dynamic->putMember(name, arguments, value, kind);
    memberOf(object, name).put(object, arguments, value, kind, 0);
}

vb::Variant getDefault(QObject *object, Arguments arguments)
{
    return getDefault(object, arguments, 0);
}

void putDefault(QObject *object, Arguments arguments, const vb::Variant &value, PutKind kind)
{
    putDefault(object, arguments, value, kind, 0);
}

vb::Variant valueOf(const vb::Variant &value)
{
    Q_UNUSED(objectValueReaderInstalled);
    return vb::valueOf(value);
}

bool hasMember(const QObject *object, QStringView name)
{
    // from takes a non-const pointer; it only reads the meta-object.
    if (DynamicObject::from(const_cast<QObject *>(object))) {
        // Asked by calling: members of a script's class exist only as code.
        return false;
    }
    // A null object has no members.
    return object && MemberEntry::find(object->metaObject(), name) != nullptr;
}

} // namespace com
