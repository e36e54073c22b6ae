/*
 * Reports a counted object's class name for TypeName and, by default, deletes the object once its
 * last reference is released.
 */
#include "platform/vb/CountedObject.h"

namespace vb {

QString CountedObject::typeName() const
{
    return QString::fromLatin1(metaObject()->className());
}

void CountedObject::lastReferenceReleased() noexcept
{
    delete this;
}

} // namespace vb
