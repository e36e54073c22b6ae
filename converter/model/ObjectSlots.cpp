/*
 * Throws the two object-handover errors as vb::Error, with a German message built from the class
 * and member names and the class name as the source.
 */
#include "converter/model/ObjectSlots.h"

#include "platform/vb/Error.h"

namespace converter {

void raiseNothingGiven(const char *className, const char *member)
{
    // One multi-argument arg call substitutes both names in a single pass, so a name that itself
    // holds "%2" is not replaced again.
    throw vb::Error(vb::ObjectVariableNotSet,
                    QStringLiteral("%1.%2 braucht ein Objekt; Nothing ist hier nicht möglich.")
                        .arg(QLatin1String(className), QLatin1String(member)),
                    QLatin1String(className));
}

void raiseOwnedElsewhere(const char *className, const char *member)
{
    throw vb::Error(vb::InvalidProcedureCall,
                    QStringLiteral("%1.%2 kann kein Objekt übernehmen, das schon zu einem anderen Objekt gehört. "
                                   "Übergeben Sie ein neues Objekt oder eine Kopie.")
                        .arg(QLatin1String(className), QLatin1String(member)),
                    QLatin1String(className));
}

} // namespace converter
