#pragma once

#include <QByteArray>
#include <QString>

#include "common/CommonGlobal.h"

namespace common {

// Text files that the system reads are UTF-8, or Windows-1252 when they are not valid UTF-8.
DRC_COMMON_EXPORT QString DecodeText(const QByteArray &bytes);
DRC_COMMON_EXPORT bool IsValidUtf8(const QByteArray &bytes);
DRC_COMMON_EXPORT QString FromWindows1252(const QByteArray &bytes);

} // namespace common
