#pragma once

#include <QString>

#include "common/CommonGlobal.h"

namespace common {

// A colour kept as text in the session ("&HEFEBE7" or "14270901"): a Windows colour number
// with red in the low byte. Decimal text and hexadecimal text with "&H" are accepted; any
// other text raises error 13, as the panels' start-up expects of a bad colour.
DRC_COMMON_EXPORT qint32 OleColorFromText(const QString &text);

// Red, green and blue of a Windows colour number.
constexpr int OleRed(qint32 color) { return color & 0xFF; }
constexpr int OleGreen(qint32 color) { return (color >> 8) & 0xFF; }
constexpr int OleBlue(qint32 color) { return (color >> 16) & 0xFF; }

} // namespace common
