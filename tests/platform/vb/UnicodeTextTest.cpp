#include <gtest/gtest.h>

#include "platform/vb/UnicodeText.h"

namespace {

// A value's UTF-8 decodes to every character it holds: U+FEFF at its start is its own
// character, not a byte-order mark to drop; everything else decodes as Qt decodes UTF-8.
TEST(UnicodeText, Utf8KeepsEveryCharacter)
{
    const struct
    {
        const char *bytes;
        QString text;
    } cases[] = {
        {"\xEF\xBB\xBF" "Anfang", QStringLiteral("\uFEFFAnfang")},
        {"\xEF\xBB\xBF", QStringLiteral("\uFEFF")},
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "zwei", QStringLiteral("\uFEFF\uFEFFzwei")},
        {"Mit\xEF\xBB\xBFte", QStringLiteral("Mit\uFEFFte")},
        {"\xE2\x80\x8B" "Null", QStringLiteral("\u200BNull")},
        {"Gr\xC3\xBC\xC3\x9F" "e", QStringLiteral("Grüße")},
        {"\xEF\xBB\xBF" "ab\xFF", QStringLiteral("\uFEFFab\uFFFD")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vb::textFromUtf8(c.bytes), c.text) << c.bytes;
    EXPECT_TRUE(vb::textFromUtf8(QByteArrayView()).isNull());
    EXPECT_FALSE(vb::textFromUtf8(QByteArrayView("", 0)).isNull());
}

TEST(UnicodeText, Utf16KeepsEveryCharacter)
{
    const char16_t units[] = {0xFEFF, u'a', 0xFEFF};
    EXPECT_EQ(vb::textFromUtf16(units, 3), QStringLiteral("\uFEFFa\uFEFF"));
    EXPECT_EQ(vb::textFromUtf16(units, 1), QStringLiteral("\uFEFF"));
}

// A decoder with the flags for values keeps the mark at the start of its first piece.
TEST(UnicodeText, DecoderForValuesKeepsALeadingMark)
{
    QStringDecoder decoder(QStringDecoder::Utf8, vb::KeepEveryCharacter);
    QString text = decoder.decode(QByteArrayView("\xEF\xBB"));
    text += decoder.decode(QByteArrayView("\xBFx"));
    EXPECT_EQ(text, QStringLiteral("\uFEFFx"));
}

} // namespace
