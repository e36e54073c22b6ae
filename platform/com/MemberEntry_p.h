#pragma once

// Private to platform/com: what a resolved member holds.

#include <QMetaType>
#include <QString>
#include <QVarLengthArray>

#include "platform/com/Member.h"

namespace com {

// One Q_INVOKABLE method (or public slot) of a member's name: Qt gives each count of
// parameters, including the ones that default arguments produce, a method of its own.
struct MethodSlot
{
    int index = -1;                              // absolute, for qt_metacall
    QMetaType returnType;
    QVarLengthArray<QMetaType, 4> parameterTypes;
    quint32 byReferenceMask = 0;                 // bit i: parameter i is a non-const reference
    int parameterCount() const { return int(parameterTypes.size()); }
};

class MemberEntry
{
public:
    const QMetaObject *metaObject = nullptr;
    QString name;
    int propertyIndex = -1;                      // absolute; -1 without a property
    QMetaType propertyType;
    bool propertyWritable = false;
    QVarLengthArray<MethodSlot, 2> methods;
    // The member "set" + name of the same class, which takes an assignment with arguments.
    const MemberEntry *setter = nullptr;
    // Named in Q_CLASSINFO("StableLookups") and without a setter.
    bool stableLookup = false;

    Member handle() const { return Member(this); }

    const MethodSlot *methodWith(qsizetype parameterCount) const
    {
        for (const MethodSlot &slot : methods) {
            if (slot.parameterCount() == parameterCount)
                return &slot;
        }
        return nullptr;
    }

    // `validity`, where given, is made known for an answer that may be kept (Member::get).
    vb::Variant get(QObject *object, Arguments arguments, int depth, LookupValidity *validity = nullptr) const;
    void put(QObject *object, Arguments arguments, const vb::Variant &value, PutKind kind, int depth) const;

    // Members of a class, built once per class and kept for the life of the process.
    static const MemberEntry *find(const QMetaObject *metaObject, QStringView name);
    static const MemberEntry *defaultMember(const QMetaObject *metaObject);
};

// Default-member chains longer than this are taken as a fault of the object model.
constexpr int MaxDefaultMemberDepth = 16;

vb::Variant getDefault(QObject *object, Arguments arguments, int depth, LookupValidity *validity = nullptr);
void putDefault(QObject *object, Arguments arguments, const vb::Variant &value, PutKind kind, int depth);

} // namespace com
