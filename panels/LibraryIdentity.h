#pragma once

#include <QString>

namespace panels {

// The panel library's name, which its snap-in and its controls give as their plug-in name,
// and its version as major.minor.revision.
inline QString libraryName()
{
    return QStringLiteral("drConverterCTL");
}

QString libraryVersion();

} // namespace panels
