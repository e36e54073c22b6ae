#pragma once

#include <QString>

#include "platform/vb/KeyedCollection.h"

namespace converter {

// The number under which a collection of the model stores its next item: Count + 1, or
// the next number above it that no item holds, so that adding after a removal never
// collides with a key still in use.
template<typename T>
int nextFreeNumber(const vb::KeyedCollection<T> &items)
{
    int number = int(items.count()) + 1;
    while (items.containsKey(QString::number(number)))
        ++number;
    return number;
}

} // namespace converter
