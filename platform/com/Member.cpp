#include "platform/com/Member.h"

#include <QMetaObject>
#include <QObject>
#include <QVariant>

#include "platform/com/ArgumentConversion_p.h"
#include "platform/com/DynamicObject.h"
#include "platform/com/MemberEntry_p.h"
#include "platform/com/StableLookup.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/CountedObject.h"
#include "platform/vb/Error.h"

namespace com {

namespace {

[[noreturn]] void raise(int number)
{
    throw vb::Error(number);
}

// A member whose type Qt cannot name has no conversion to a Variant.
void checkKnownType(QMetaType type)
{
    if (!type.isValid())
        raise(vb::UnsupportedAutomationType);
}

// An object property that hands its default member arguments on (recordset.Fields("x"))
// passes its object on without a Variant of its own, which would only be made and dropped
// again. An object that counts its references gets the Variant, so that it lives while
// its member runs.
bool needsHolder(const QObject *object)
{
    return !object || vb::CountedObject::from(const_cast<QObject *>(object));
}

bool isVariantType(QMetaType type)
{
    return type == QMetaType::fromType<vb::Variant>();
}

// `rawObject`: where a method that answers an object may leave it without a Variant
// (the Variant answered is then Empty); see needsHolder.
vb::Variant invokeMethod(QObject *object, const MethodSlot &slot, Arguments arguments, QObject **rawObject = nullptr)
{
    const int count = slot.parameterCount();
    CallFrame frame(count + 1);
    void *argv[CallFrame::MaxSlots];
    // Results that are Variants or objects are taken over as they are, without a copy
    // through storage of the frame.
    vb::Variant variantResult;
    QObject *objectResult = nullptr;
    const bool returnsValue = slot.returnType.isValid() && slot.returnType.id() != QMetaType::Void;
    const bool returnsVariant = returnsValue && isVariantType(slot.returnType);
    const bool returnsObject = returnsValue && (slot.returnType.flags() & QMetaType::PointerToQObject);
    if (returnsVariant)
        argv[0] = &variantResult;
    else if (returnsObject)
        argv[0] = &objectResult;
    else
        argv[0] = returnsValue ? frame.construct(0, slot.returnType) : nullptr;
    for (int i = 0; i < count; ++i) {
        const QMetaType type = slot.parameterTypes.at(i);
        checkKnownType(type);
        // A Variant parameter reads the argument itself; one taken by reference writes
        // into it, which is the write-back a by-reference argument needs anyway.
        argv[i + 1] = isVariantType(type) ? static_cast<void *>(&arguments[size_t(i)])
                                          : frame.construct(i + 1, type, arguments[size_t(i)]);
    }

    object->qt_metacall(QMetaObject::InvokeMetaMethod, slot.index, argv);

    for (int i = 0; slot.byReferenceMask && i < count; ++i) {
        if ((slot.byReferenceMask & (1u << i)) && !isVariantType(slot.parameterTypes.at(i)))
            arguments[size_t(i)] = variantFromStorage(slot.parameterTypes.at(i), argv[i + 1]);
    }
    if (returnsVariant)
        return variantResult;
    if (returnsObject) {
        if (rawObject) {
            *rawObject = objectResult;
            return vb::Variant();
        }
        return vb::Variant(objectResult);
    }
    return returnsValue ? variantFromStorage(slot.returnType, argv[0]) : vb::Variant();
}

// The object an object property holds, read straight into a pointer.
QObject *readObjectProperty(QObject *object, const MemberEntry &entry)
{
    QObject *value = nullptr;
    int status = -1;
    void *argv[] = {&value, nullptr, &status};
    object->qt_metacall(QMetaObject::ReadProperty, entry.propertyIndex, argv);
    return value;
}

vb::Variant readProperty(QObject *object, const MemberEntry &entry)
{
    checkKnownType(entry.propertyType);
    int status = -1;
    // The common kinds are read straight into their result.
    if (isVariantType(entry.propertyType)) {
        vb::Variant value;
        void *argv[] = {&value, nullptr, &status};
        object->qt_metacall(QMetaObject::ReadProperty, entry.propertyIndex, argv);
        return value;
    }
    if (entry.propertyType.flags() & QMetaType::PointerToQObject)
        return vb::Variant(readObjectProperty(object, entry));
    CallFrame frame(1);
    void *value = frame.construct(0, entry.propertyType);
    void *argv[] = {value, nullptr, &status};
    object->qt_metacall(QMetaObject::ReadProperty, entry.propertyIndex, argv);
    return variantFromStorage(entry.propertyType, value);
}

void writeProperty(QObject *object, const MemberEntry &entry, const vb::Variant &value)
{
    checkKnownType(entry.propertyType);
    int status = -1;
    int flags = 0;
    if (isVariantType(entry.propertyType)) {
        // A property's setter takes its value as a constant.
        void *argv[] = {const_cast<vb::Variant *>(&value), nullptr, &status, &flags};
        object->qt_metacall(QMetaObject::WriteProperty, entry.propertyIndex, argv);
        return;
    }
    CallFrame frame(1);
    void *storage = frame.construct(0, entry.propertyType, value);
    void *argv[] = {storage, nullptr, &status, &flags};
    object->qt_metacall(QMetaObject::WriteProperty, entry.propertyIndex, argv);
}

// Arguments left over after a member took its own go to what it returned: the default
// member of an object, or the elements of an array.
vb::Variant applyRest(const vb::Variant &result, Arguments rest, int depth)
{
    if (rest.empty())
        return result;
    if (result.isObject()) {
        if (!result.objectValue())
            raise(vb::ObjectVariableNotSet);
        return getDefault(result.objectValue(), rest, depth + 1);
    }
    if (result.isArray()) {
        QVarLengthArray<int, 4> indices;
        for (const vb::Variant &index : rest)
            indices.append(vb::CLng(index));
        return result.arrayValue().at(std::span<const int>(indices.data(), size_t(indices.size())));
    }
    raise(vb::WrongArgumentCount);
}

// The validity of an answer of `owner`'s stable member; unknown where the owner does not
// announce its changes, as then nothing tells a caller when the answer goes stale.
void makeKnown(LookupValidity &validity, QObject *owner)
{
    if (StableLookup *stable = StableLookup::from(owner))
        validity = LookupValidity(stable->generationSlot(), stable->generation());
}

bool takesObjects(QMetaType type)
{
    return isObjectType(type) || type == QMetaType::fromType<vb::Variant>() || type == QMetaType::fromType<QVariant>();
}

} // namespace

vb::Variant MemberEntry::get(QObject *object, Arguments arguments, int depth, LookupValidity *validity) const
{
    if (depth > MaxDefaultMemberDepth)
        raise(vb::OutOfStackSpace);
    // Only a chain of stable lookups makes the validity known, and its last link decides.
    if (validity && !stableLookup)
        validity = nullptr;
    if (const MethodSlot *slot = methodWith(qsizetype(arguments.size()))) {
        vb::Variant result = invokeMethod(object, *slot, arguments);
        if (validity && result.isObject() && !needsHolder(result.objectValue()))
            makeKnown(*validity, object);
        return result;
    }
    if (propertyIndex >= 0) {
        if (!arguments.empty() && isObjectType(propertyType)) {
            QObject *target = readObjectProperty(object, *this);
            if (!needsHolder(target))
                return getDefault(target, arguments, depth + 1, validity && StableLookup::from(object) ? validity : nullptr);
            return applyRest(vb::Variant(target), arguments, depth);
        }
        if (validity && arguments.empty() && isObjectType(propertyType)) {
            QObject *target = readObjectProperty(object, *this);
            if (!needsHolder(target))
                makeKnown(*validity, object);
            return vb::Variant(target);
        }
        return applyRest(readProperty(object, *this), arguments, depth);
    }
    if (const MethodSlot *slot = methodWith(0))
        return applyRest(invokeMethod(object, *slot, {}), arguments, depth);
    raise(vb::WrongArgumentCount);
}

void MemberEntry::put(QObject *object, Arguments arguments, const vb::Variant &value, PutKind kind, int depth) const
{
    if (depth > MaxDefaultMemberDepth)
        raise(vb::OutOfStackSpace);
    if (arguments.empty() && propertyIndex >= 0 && propertyWritable) {
        if (kind == PutKind::Set) {
            if (!value.isObject())
                raise(vb::ObjectRequired);
            if (!takesObjects(propertyType))
                raise(vb::TypeMismatch);
            writeProperty(object, *this, value);
        } else if (value.isObject() && !isObjectType(propertyType)) {
            writeProperty(object, *this, vb::valueOf(value));
        } else {
            writeProperty(object, *this, value);
        }
        return;
    }

    // A Qt class offers a property with parameters as a getter and a setter "set" + name
    // that takes the same arguments and then the value: obj.Name(args) = value calls it.
    if (!arguments.empty()) {
        const MemberEntry *setter = object->metaObject() == metaObject
                                        ? this->setter
                                        : find(object->metaObject(), QString(QStringLiteral("set") + name));
        if (const MethodSlot *slot = setter ? setter->methodWith(qsizetype(arguments.size()) + 1) : nullptr) {
            QList<vb::Variant> withValue(arguments.begin(), arguments.end());
            withValue.append(value);
            invokeMethod(object, *slot, Arguments(withValue.data(), size_t(withValue.size())));
            return;
        }
    }

    // Read the member with the arguments it takes; the rest and the value go to the
    // default member of the object it returns.
    vb::Variant target;
    Arguments rest = arguments;
    const MethodSlot *slot = nullptr;
    for (qsizetype taken = qsizetype(arguments.size()); taken >= 0 && !slot; --taken) {
        slot = methodWith(taken);
        if (slot) {
            rest = arguments.subspan(size_t(taken));
            QObject *raw = nullptr;
            target = invokeMethod(object, *slot, arguments.first(size_t(taken)), &raw);
            if (slot->returnType.flags() & QMetaType::PointerToQObject) {
                if (!needsHolder(raw))
                    return putDefault(raw, rest, value, kind, depth + 1);
                target = vb::Variant(raw);
            }
        }
    }
    if (!slot) {
        if (propertyIndex < 0)
            raise(vb::WrongArgumentCount);
        if (isObjectType(propertyType)) {
            QObject *held = readObjectProperty(object, *this);
            if (!needsHolder(held))
                return putDefault(held, rest, value, kind, depth + 1);
            target = vb::Variant(held);
        } else {
            target = readProperty(object, *this);
        }
    }
    if (!target.isObject())
        raise(vb::WrongArgumentCount);
    if (!target.objectValue())
        raise(vb::ObjectVariableNotSet);
    putDefault(target.objectValue(), rest, value, kind, depth + 1);
}

vb::Variant getDefault(QObject *object, Arguments arguments, int depth, LookupValidity *validity)
{
    if (!object)
        raise(vb::ObjectVariableNotSet);
    if (DynamicObject *dynamic = DynamicObject::from(object))
        return dynamic->getDefault(arguments);
    const MemberEntry *entry = MemberEntry::defaultMember(object->metaObject());
    if (!entry)
        raise(vb::MemberNotSupported);
    return entry->get(object, arguments, depth, validity);
}

void putDefault(QObject *object, Arguments arguments, const vb::Variant &value, PutKind kind, int depth)
{
    if (!object)
        raise(vb::ObjectVariableNotSet);
    if (DynamicObject *dynamic = DynamicObject::from(object))
        return dynamic->putDefault(arguments, value, kind);
    const MemberEntry *entry = MemberEntry::defaultMember(object->metaObject());
    if (!entry)
        raise(vb::MemberNotSupported);
    entry->put(object, arguments, value, kind, depth);
}

Member Member::find(const QMetaObject *metaObject, QStringView name)
{
    return Member(MemberEntry::find(metaObject, name));
}

Member Member::defaultMember(const QMetaObject *metaObject)
{
    return Member(MemberEntry::defaultMember(metaObject));
}

QString Member::name() const
{
    return m_entry ? m_entry->name : QString();
}

const QMetaObject *Member::metaObject() const
{
    return m_entry ? m_entry->metaObject : nullptr;
}

bool Member::isProperty() const
{
    return m_entry && m_entry->propertyIndex >= 0;
}

bool Member::isWritable() const
{
    return m_entry && m_entry->propertyWritable;
}

bool Member::isStableLookup() const
{
    return m_entry && m_entry->stableLookup;
}

namespace {

// The member's indices hold for its own class and subclasses only; an object of another
// class is served by the member of the same name in its own class.
const MemberEntry &entryFor(const MemberEntry *entry, QObject *object)
{
    if (!object)
        raise(vb::ObjectVariableNotSet);
    if (!entry)
        raise(vb::MemberNotSupported);
    const QMetaObject *metaObject = object->metaObject();
    if (metaObject == entry->metaObject || metaObject->inherits(entry->metaObject))
        return *entry;
    const MemberEntry *own = MemberEntry::find(metaObject, entry->name);
    if (!own)
        raise(vb::MemberNotSupported);
    return *own;
}

// A member resolved on a class of the host, used on an object that a script made.
DynamicObject *dynamicOther(const MemberEntry *entry, QObject *object)
{
    if (!entry || !object || object->metaObject() == entry->metaObject)
        return nullptr;
    return DynamicObject::from(object);
}

} // namespace

vb::Variant Member::get(QObject *object, Arguments arguments) const
{
    if (DynamicObject *dynamic = dynamicOther(m_entry, object))
        return dynamic->getMember(m_entry->name, arguments);
    return entryFor(m_entry, object).get(object, arguments, 0);
}

vb::Variant Member::get(QObject *object, Arguments arguments, LookupValidity &validity) const
{
    validity.reset();
    if (DynamicObject *dynamic = dynamicOther(m_entry, object))
        return dynamic->getMember(m_entry->name, arguments);
    return entryFor(m_entry, object).get(object, arguments, 0, &validity);
}

void Member::put(QObject *object, Arguments arguments, const vb::Variant &value, PutKind kind) const
{
    if (DynamicObject *dynamic = dynamicOther(m_entry, object))
        return dynamic->putMember(m_entry->name, arguments, value, kind);
    entryFor(m_entry, object).put(object, arguments, value, kind, 0);
}

} // namespace com
