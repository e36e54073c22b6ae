#pragma once

// Private to the Script Control's collections.

#include <QList>

#include "platform/script/ScriptControl.h"
#include "platform/vb/Conversions.h"

namespace script {

// Item(index) of a collection of named items: a text is a name (any case), anything else
// a position from 1. A miss is error 9, raised through the control so that Error holds it.
template<typename T>
T *namedItem(ScriptControl *control, const QList<T *> &items, const vb::Variant &index)
{
    try {
        const vb::Variant key = vb::valueOf(index);
        if (key.isString()) {
            for (T *item : items)
                if (item->name().compare(key.stringValue(), Qt::CaseInsensitive) == 0)
                    return item;
        } else {
            const qint32 position = vb::CLng(key);
            if (position >= 1 && position <= items.size())
                return items.at(position - 1);
        }
    } catch (const vb::Error &e) {
        control->raise(e);
    }
    control->raise(vb::Error(vb::SubscriptOutOfRange));
}

} // namespace script
