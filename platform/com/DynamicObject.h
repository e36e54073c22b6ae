#pragma once

#include <QStringView>

#include "platform/com/ComGlobal.h"
#include "platform/com/Member.h"
#include "platform/vb/CountedObject.h"

namespace com {

// An object whose members are known only while it runs, such as an instance of a class
// that a script declares: calls by name and to the default member reach it here instead
// of through Qt's meta-object. Such objects are counted, as the values that hold them
// decide their life.
class DRC_COM_EXPORT DynamicObject : public vb::CountedObject
{
    Q_OBJECT

public:
    // The same rules as Member: a missing member raises 438, wrong arguments 450.
    virtual vb::Variant getMember(QStringView name, Arguments arguments) = 0;
    virtual void putMember(QStringView name, Arguments arguments, const vb::Variant &value, PutKind kind) = 0;
    virtual vb::Variant getDefault(Arguments arguments) = 0;
    virtual void putDefault(Arguments arguments, const vb::Variant &value, PutKind kind) = 0;

    static DynamicObject *from(QObject *object) noexcept
    {
        return object && object->metaObject()->inherits(&staticMetaObject) ? static_cast<DynamicObject *>(object)
                                                                            : nullptr;
    }
};

} // namespace com
