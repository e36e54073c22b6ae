#pragma once

#include <QObject>
#include <QString>

#include "platform/vb/VbGlobal.h"

namespace vb {

// An object that lives as long as values refer to it, as the objects a script makes do:
// every Variant that holds it counts once, and when the last one lets go the object is
// told. Objects of the host are not counted; C++ owns them.
class DRC_VB_EXPORT CountedObject : public QObject
{
    Q_OBJECT

public:
    CountedObject() = default;

    void addReference() noexcept { ++m_references; }
    void releaseReference() noexcept
    {
        if (--m_references == 0)
            lastReferenceReleased();
    }
    int references() const noexcept { return m_references; }

    // What TypeName answers for the object.
    virtual QString typeName() const;

    // The object behind a pointer when it is counted, else null. Cheap enough for every
    // object that enters a Variant.
    static CountedObject *from(QObject *object) noexcept
    {
        return object && object->metaObject()->inherits(&staticMetaObject) ? static_cast<CountedObject *>(object)
                                                                            : nullptr;
    }

protected:
    // The default deletes the object. It must not throw: it runs where a value is dropped.
    virtual void lastReferenceReleased() noexcept;

private:
    int m_references = 0;
};

} // namespace vb
