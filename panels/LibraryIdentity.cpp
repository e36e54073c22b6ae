/*
 * Formats the library version as major.minor.patch from build macros.
 */
#include "panels/LibraryIdentity.h"

namespace panels {

QString libraryVersion()
{
    return QStringLiteral("%1.%2.%3").arg(DRC_VERSION_MAJOR).arg(DRC_VERSION_MINOR).arg(DRC_VERSION_PATCH);
}

} // namespace panels
