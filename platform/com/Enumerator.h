#pragma once

#include <QList>
#include <QPointer>

#include "platform/com/ComGlobal.h"
#include "platform/com/Member.h"

namespace com {

// For Each over an object: the list that its Q_INVOKABLE _NewEnum returns (a
// QList<vb::Variant>, QVariantList or QObjectList), or else items 1 .. Count of its
// default member. Any other object raises error 451 "Object not a collection".
// Arrays are enumerated by the script engine itself.
class DRC_COM_EXPORT Enumerator
{
public:
    explicit Enumerator(QObject *object);

    // The next element; false at the end.
    bool next(vb::Variant &element);
    void reset();

private:
    QPointer<QObject> m_object;   // a collection deleted while it is walked ends with error 91
    QList<vb::Variant> m_list;   // from _NewEnum
    bool m_usesList = false;
    Member m_item;
    qint32 m_count = 0;
    qint32 m_position = 0;
};

} // namespace com
