/*
 * Converts between Windows-1252 bytes and QChar. Only bytes 0x80-0x9F go through the table; every
 * other byte equals its Unicode code point, in both directions.
 */
#include "platform/vb/AnsiCodePage.h"

#include <algorithm>
#include <iterator>

namespace vb {

namespace {

constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QChar charFromAnsi(quint8 code)
{
    if (code >= 0x80 && code <= 0x9F)
        return QChar(windows1252High[code - 0x80]);
    return QChar(char16_t(code));
}

quint8 ansiFromChar(QChar c)
{
    const char16_t u = c.unicode();
    // Below 0x80 and from 0xA0 to 0xFF the character maps straight to its own code.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return quint8(u);
    const auto *end = std::end(windows1252High);
    const auto *at = std::find(std::begin(windows1252High), end, u);
    // Any other character is searched for linearly in the table, and its position is added to
    // 0x80: position 5 gives byte 0x85. A character that is not found becomes '?'.
    return at == end ? quint8('?') : quint8(0x80 + (at - std::begin(windows1252High)));
}

} // namespace vb
