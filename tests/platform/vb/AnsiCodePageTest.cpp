/*
 * Checks the single-byte code page: each byte round-trips through charFromAnsi and ansiFromChar,
 * and a character with no code becomes '?'.
 */
#include <gtest/gtest.h>

#include "platform/vb/AnsiCodePage.h"

using namespace vb;

namespace {

TEST(AnsiCodePage, EveryCodeRoundTripsAndMissingCharactersBecomeQuestionMarks)
{
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(ansiFromChar(charFromAnsi(quint8(code))), code) << code;

    // 0x80 and 0x9F map to characters above U+00FF, while 0x8D maps to the character of the same
    // number.
    const std::pair<quint8, char16_t> windowsOnly[] = {{0x80, u'\u20ac'}, {0x9F, u'\u0178'}, {0x8D, u'\u008d'}};
    for (const auto &[code, character] : windowsOnly)
        EXPECT_EQ(charFromAnsi(code), QChar(character)) << int(code);
    EXPECT_EQ(charFromAnsi(0xE4), QChar(u'\u00e4'));
    EXPECT_EQ(ansiFromChar(QChar(u'\u0100')), '?');
    EXPECT_EQ(ansiFromChar(QChar(u'\u0080')), '?'); // the C1 control that Windows maps to the euro sign's place
}

} // namespace
