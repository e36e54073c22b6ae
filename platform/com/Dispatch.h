#pragma once

#include <QList>
#include <QStringView>
#include <initializer_list>

#include "platform/com/ComGlobal.h"
#include "platform/com/Member.h"

namespace com {

// Calls by name on QObjects, following the rules of Member. Names are compared without
// regard to case; a missing member raises error 438, a null object error 91.
DRC_COM_EXPORT vb::Variant get(QObject *object, QStringView name, Arguments arguments = {});
DRC_COM_EXPORT void put(QObject *object, QStringView name, Arguments arguments, const vb::Variant &value,
         PutKind kind = PutKind::Let);
inline void put(QObject *object, QStringView name, const vb::Variant &value, PutKind kind = PutKind::Let)
{
    put(object, name, {}, value, kind);
}

// Convenience for callers with a list: by-reference results land in the list.
inline vb::Variant get(QObject *object, QStringView name, QList<vb::Variant> &arguments)
{
    return get(object, name, Arguments(arguments.data(), size_t(arguments.size())));
}

// A call by name with arguments passed by value: `com::call(window, u"SetInfo", {text})`.
inline vb::Variant call(QObject *object, QStringView name, std::initializer_list<vb::Variant> arguments)
{
    QList<vb::Variant> copies(arguments);
    return get(object, name, copies);
}

// Calling an object with arguments: its default member (error 438 without one).
DRC_COM_EXPORT vb::Variant getDefault(QObject *object, Arguments arguments = {});
// Assigning to an object (obj(args) = value): to its default member.
DRC_COM_EXPORT void putDefault(QObject *object, Arguments arguments, const vb::Variant &value, PutKind kind = PutKind::Let);

// An object in a value context: the value of its default member, again and again while
// that is an object. Values that are no objects come back as they are.
DRC_COM_EXPORT vb::Variant valueOf(const vb::Variant &value);

DRC_COM_EXPORT bool hasMember(const QObject *object, QStringView name);

} // namespace com
