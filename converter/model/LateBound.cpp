/*
 * Forwards to com::get only when com::hasMember finds the member; a null object or absent member
 * answers an empty Variant.
 */
#include "converter/model/LateBound.h"

#include "platform/com/Dispatch.h"

#include <QList>

namespace converter {

vb::Variant callIfPresent(QObject *object, QStringView member, std::initializer_list<vb::Variant> arguments)
{
    if (!object || !com::hasMember(object, member))
        return {};
    QList<vb::Variant> list(arguments);
    return com::get(object, member, list);
}

} // namespace converter
