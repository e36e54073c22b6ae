#pragma once

#include <QObject>
#include <QString>

#include "converter/ConverterGlobal.h"

namespace converter {

// Whether a holder becomes the parent of an object handed to one of its set members.
enum class TakeOver {
    Always,      // the object moves to the holder, also from another owner
    WhenUnowned, // only an object without an owner; one with an owner stays with it
};

// Puts object into the holder's slot (a plain pointer or a QPointer). A former object
// that the holder owned is released once control is back in the event loop, since the
// caller that replaced it may still be using it.
template<typename Slot, typename T>
void replaceChild(QObject *holder, Slot &slot, T *object, TakeOver takeOver)
{
    if (slot == object)
        return;
    QObject *old = slot;
    slot = object;
    if (object && (takeOver == TakeOver::Always || !object->parent()))
        object->setParent(holder);
    if (old && old->parent() == holder)
        old->deleteLater();
}

// The errors of an object that a member is handed. Each names the class and member, so
// that a script's error trap shows what it passed where.

// Nothing where the member needs an object: error 91.
[[noreturn]] DRC_CONVERTER_EXPORT void raiseNothingGiven(const char *className, const char *member);
// An object that another object of the model owns, handed to a member that would own it
// too: error 5. Two owners would each delete it.
[[noreturn]] DRC_CONVERTER_EXPORT void raiseOwnedElsewhere(const char *className, const char *member);

// The object a member needs; Nothing raises error 91.
template<typename T>
T &requireObject(T *object, const char *className, const char *member)
{
    if (!object)
        raiseNothingGiven(className, member);
    return *object;
}


// Puts object into a slot that always holds one of the holder's own objects (a
// converter's stores and lists, a job's items, a store's schema list, ...). Nothing and
// an object that belongs to another holder are refused and the slot keeps its object;
// otherwise the object becomes the holder's own and the former one goes as in
// replaceChild.
template<typename Slot, typename T>
void replaceOwnedChild(QObject *holder, Slot &slot, T *object, const char *className, const char *member)
{
    if (!object)
        raiseNothingGiven(className, member);
    if (slot == object)
        return;
    // Only an object without an owner (made by a script, or handed out as a copy): one
    // that the holder or another object holds would be held twice.
    if (object->parent())
        raiseOwnedElsewhere(className, member);
    replaceChild(holder, slot, object, TakeOver::Always);
}

} // namespace converter
