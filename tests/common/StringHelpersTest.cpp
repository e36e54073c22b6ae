/*
 * Checks the text helpers against fixed inputs, mainly their edge cases: null and empty texts,
 * positions and counts out of range, case-insensitive matching and which characters are trimmed.
 * Positions count from 1, with 0 for not found. EnsureTrailing is the only helper here that raises
 * on empty input.
 */
#include "common/StringHelpers.h"

#include "platform/vb/Error.h"

#include <gtest/gtest.h>

TEST(StringHelpers, ComparisonAndSearch)
{
    // StrEqual trims blanks and ignores case, so a null text equals one made of blanks only.
    EXPECT_TRUE(common::StrEqual(QStringLiteral(" abc "), QStringLiteral("ABC")));
    EXPECT_TRUE(common::StrEqual(QString(), QStringLiteral("  ")));
    EXPECT_FALSE(common::StrEqual(QStringLiteral("\tabc"), QStringLiteral("abc"))); // only blanks are trimmed

    // Positions count from 1: "WHERE" starts at the tenth character of "select * WHERE x".
    EXPECT_EQ(common::InStrNoCase(QStringLiteral("where"), QStringLiteral("select * WHERE x")), 10);
    EXPECT_EQ(common::InStrNoCase(QStringLiteral("abc"), QStringLiteral("ab")), 0);
    EXPECT_EQ(common::InStrNoCase(QStringLiteral("a"), QString()), 0);
    // An empty search text is found at position 1, while a search text longer than the text
    // searched gives 0.
    EXPECT_EQ(common::InStrNoCase(QString(), QStringLiteral("x")), 1);

    // The separator is matched ignoring case; true returns the text before it and false the text
    // after it, and a missing separator returns the whole text.
    EXPECT_EQ(common::TextBeforeOrAfter(QStringLiteral("Kunden.TXT"), QStringLiteral(".txt"), true), QStringLiteral("Kunden"));
    EXPECT_EQ(common::TextBeforeOrAfter(QStringLiteral("Kunden.TXT"), QStringLiteral(".csv"), true), QStringLiteral("Kunden.TXT"));
    EXPECT_EQ(common::TextBeforeOrAfter(QStringLiteral("a=b"), QStringLiteral("="), false), QStringLiteral("b"));
}

TEST(StringHelpers, TokensAndPieces)
{
    const QString list = QStringLiteral("a, b ,c");
    // Tokens count from 1 and are trimmed; positions 0 and past the last token give an empty text.
    EXPECT_EQ(common::GetToken(list, QStringLiteral(","), 2), QStringLiteral("b"));
    EXPECT_EQ(common::GetToken(list, QStringLiteral(","), 4), QString());
    EXPECT_EQ(common::GetToken(list, QStringLiteral(","), 0), QString());
    EXPECT_EQ(common::GetToken(QString(), QStringLiteral(","), 1), QString());

    // MidStr starts at a 1-based position and stops at the end of the text when the length runs
    // past it.
    EXPECT_EQ(common::MidStr(QStringLiteral("abcdef"), 2, 3), QStringLiteral("bcd"));
    EXPECT_EQ(common::MidStr(QStringLiteral("abc"), 2, 10), QStringLiteral("bc"));
    // Every occurrence is removed and the outer blanks are trimmed.
    EXPECT_EQ(common::RemoveText(QStringLiteral(" xaxbx "), QStringLiteral("x")), QStringLiteral("ab"));
    EXPECT_EQ(common::StringRepeat(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(common::StringRepeat(QStringLiteral("ab"), 0), QString());

    EXPECT_EQ(common::PadLeft(QStringLiteral("5"), 2, QStringLiteral("0")), QStringLiteral("05"));
    // A text longer than the width is cut to its leftmost characters.
    EXPECT_EQ(common::PadLeft(QStringLiteral("12345"), 2, QStringLiteral("0")), QStringLiteral("12"));
    EXPECT_EQ(common::PadRight(QStringLiteral("7"), 4, QStringLiteral("0")), QStringLiteral("7000"));
}

TEST(StringHelpers, CharactersAtTheEnds)
{
    struct Case
    {
        const char *path;
        const char *expected;
    };
    // AddBackslash uses a backslash when the path holds one and a slash otherwise, adds nothing
    // when the separator is already there, and leaves an empty text empty.
    const Case backslash[] = {
        {"C:\\Daten", "C:\\Daten\\"}, {"", ""}, {"C:\\Daten\\", "C:\\Daten\\"}, {"/tmp/daten", "/tmp/daten/"},
        {"/tmp/", "/tmp/"},           {"daten", "daten/"},
    };
    for (const Case &c : backslash)
        EXPECT_EQ(common::AddBackslash(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;

    EXPECT_EQ(common::EnsureTrailing(QStringLiteral("abc"), QStringLiteral(";")), QStringLiteral("abc;"));
    EXPECT_EQ(common::EnsureTrailing(QStringLiteral("abc;"), QStringLiteral(";")), QStringLiteral("abc;"));
    // An empty text raises error 5 here, while EnsureLeading below returns the prefix alone.
    try {
        common::EnsureTrailing(QString(), QStringLiteral(";"));
        FAIL() << "an empty text must raise";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.number(), 5);
    }
    EXPECT_EQ(common::EnsureLeading(QString(), QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(common::EnsureLeading(QStringLiteral("/a"), QStringLiteral("/")), QStringLiteral("/a"));
    EXPECT_EQ(common::EnsureLeading(QStringLiteral("a"), QStringLiteral("/")), QStringLiteral("/a"));

    EXPECT_EQ(common::RemoveSuffix(QStringLiteral("Name_"), QStringLiteral("_")), QStringLiteral("Name"));
    // Only one suffix is removed, its case ignored; an empty suffix leaves the text as it is.
    EXPECT_EQ(common::RemoveSuffix(QStringLiteral("Name__"), QStringLiteral("_")), QStringLiteral("Name_"));
    EXPECT_EQ(common::RemoveSuffix(QStringLiteral("Kunden.TXT"), QStringLiteral(".txt")), QStringLiteral("Kunden"));
    EXPECT_EQ(common::RemoveSuffix(QStringLiteral("Name"), QString()), QStringLiteral("Name"));

    // Tabs, CR, LF and the outer blanks go, while a blank inside the text stays.
    EXPECT_EQ(common::TrimControlChars(QStringLiteral(" a\tb\r\nc ")), QStringLiteral("abc"));
    EXPECT_EQ(common::TrimControlChars(QStringLiteral("a b")), QStringLiteral("a b"));
}

TEST(StringHelpers, QuoteValueDoublesQuotes)
{
    EXPECT_EQ(common::QuoteValue(QStringLiteral("ab")), QStringLiteral("\"ab\""));
    // Each quote inside is doubled before the text is enclosed in quotes; an empty text gives two
    // quotes.
    EXPECT_EQ(common::QuoteValue(QStringLiteral("15\" Monitor")), QStringLiteral("\"15\"\" Monitor\""));
    EXPECT_EQ(common::QuoteValue(QString()), QStringLiteral("\"\""));
}
