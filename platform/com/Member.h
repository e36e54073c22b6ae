#pragma once

#include <QList>
#include <QString>
#include <span>

#include "platform/com/ComGlobal.h"
#include "platform/vb/Variant.h"

struct QMetaObject;
class QObject;

namespace com {

// Arguments of a call, in order. The span is writable: by-reference parameters
// (a Q_INVOKABLE taking QString &, vb::Variant & ...) write their value back into it.
using Arguments = std::span<vb::Variant>;

// How an assignment reaches a property: Let assigns a value (an object on the right
// gives its default member's value unless the property takes an object), Set an object
// reference.
enum class PutKind { Let, Set };

class MemberEntry;
class LookupValidity;

// A member of a class resolved once by name: the properties and Q_INVOKABLE methods
// that carry that name (compared without regard to case). Handles are cheap to copy,
// stay valid for the life of the process, and call without any lookup by text.
//
// Call rules (those of late-bound calls in VB):
// - get: a method with as many parameters as arguments is called; a property, or a
//   method without parameters, is read and any arguments go on to the default member
//   of the object it returned (or index the array it returned); otherwise error 450.
// - put: a writable property without arguments is written; with arguments a method
//   "set" + name that takes them and the value is called where there is one, else the
//   member is read with as many as it takes and the rest, with the value, go to the
//   default member of the object it returned.
// Argument types that cannot convert raise error 13; errors thrown by the member pass
// through as they are.
class DRC_COM_EXPORT Member
{
public:
    Member() = default;

    // The member of a class by name; invalid when the class has none.
    static Member find(const QMetaObject *metaObject, QStringView name);
    // The member named by the class's Q_CLASSINFO("DefaultMember", ...); invalid without one.
    static Member defaultMember(const QMetaObject *metaObject);

    bool isValid() const { return m_entry != nullptr; }
    explicit operator bool() const { return isValid(); }
    // The member's name as the class declares it.
    QString name() const;
    const QMetaObject *metaObject() const;
    bool isProperty() const;
    bool isWritable() const;
    // Named in the class's Q_CLASSINFO("StableLookups", ...): see StableLookup.
    bool isStableLookup() const;

    // For an object of another class than metaObject() (or a subclass), the member of
    // the same name in the object's own class is used.
    vb::Variant get(QObject *object, Arguments arguments = {}) const;
    // The same, telling whether the object answered may be kept: `validity` is made known
    // only when every member the call went through is a stable lookup of an object that
    // announces its changes, and the answer is an object. Where it is known, assigning
    // to the call (put with the same arguments) assigns to that object's default member.
    vb::Variant get(QObject *object, Arguments arguments, LookupValidity &validity) const;
    void put(QObject *object, Arguments arguments, const vb::Variant &value, PutKind kind = PutKind::Let) const;

    friend bool operator==(Member a, Member b) { return a.m_entry == b.m_entry; }

private:
    explicit Member(const MemberEntry *entry) : m_entry(entry) {}
    const MemberEntry *m_entry = nullptr;
    friend class MemberEntry;
};

} // namespace com
