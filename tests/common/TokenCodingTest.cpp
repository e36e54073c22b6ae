#include "common/TokenCoding.h"

#include <gtest/gtest.h>

namespace {
struct Coding
{
    const char *plain;
    const char *coded;
};
} // namespace

TEST(EscapeText, CodesSpecialCharacters)
{
    const Coding cases[] = {
        {"", ""},
        {"Kunden", "Kunden"},
        {"a\"b'c\\d", "a[GF]b[HK]c[BS]d"},
        {"x=50%", "x[EQ]50[PR]"},
        {"\r\n|\r|\n", "[CRLF]|[CR]|[LF]"},
        {"\\n", "[BS]n"},
        {"SELECT [Name] FROM [Kunden]", "SELECT [Name] FROM [Kunden]"}, // brackets stay readable
        {"a%20b", "a[PR]20b"},                                          // comes back as written
        {"[PR]", "[%]PR]"},                                             // a token in the text itself
        {"[CR][LF", "[%]CR][LF"},
    };
    for (const Coding &c : cases) {
        const QString plain = QString::fromUtf8(c.plain);
        EXPECT_EQ(EscapeText(plain, true), QString::fromUtf8(c.coded)) << c.plain;
        EXPECT_EQ(EscapeText(QString::fromUtf8(c.coded), false), plain) << c.coded;
    }
}

TEST(EscapeText, ReadsTextsOfOlderFilesAsBefore)
{
    const Coding cases[] = {
        {"a b", "a[LT]b"},           // "%20" was written as [LT]
        {"'", "\\[HK]"},             // a raw backslash before an apostrophe drops
        {"it's", "it\\'s"},
        {"\\'", "\\\\'"},
        {"\\'", "[BS][HK]"},
        {"\r\n", "[CR][LF]"},
        {"[\"", "[[GF]"},
        {"[%]", "[[PR]]"},
        {"[", "["},
    };
    for (const Coding &c : cases)
        EXPECT_EQ(EscapeText(QString::fromUtf8(c.coded), false), QString::fromUtf8(c.plain)) << c.coded;
}

TEST(EscapeText, WritesIntoTheCallersVariable)
{
    QString text = QStringLiteral("a=b");
    EXPECT_EQ(EscapeText(text, true), QStringLiteral("a[EQ]b"));
    EXPECT_EQ(text, QStringLiteral("a[EQ]b"));
    EscapeText(text, false);
    EXPECT_EQ(text, QStringLiteral("a=b"));
}

TEST(TokenCoding, EveryTextSurvivesTheRoundTrip)
{
    // Umlauts first, then the bracket tokens; read back in the same order.
    const char *texts[] = {
        "Größe Übung", "@ae@", "x@oe@ae@", "@oeü", "a@b.de", "@Ae@[HK]\\'%20", "[%]",
        "[[GF]]", "\\[HK]", "[LT] @ä@ [%]PR]", "@@ae@@", "ä@", "=[EQ]=", "\r\r\n\n",
    };
    for (const char *t : texts) {
        const QString plain = QString::fromUtf8(t);
        QString stored = plain;
        UmlautPlaceholders(stored, true);
        EscapeText(stored, true);
        QString read = stored;
        UmlautPlaceholders(read, false);
        EscapeText(read, false);
        EXPECT_EQ(read, plain) << t << " stored as " << stored.toStdString();
    }
}

TEST(UmlautPlaceholders, CodesUmlautsAndKeepsOlderFiles)
{
    EXPECT_EQ(UmlautPlaceholders(QStringLiteral("Größe Übung"), true), QStringLiteral("Gr@oe@ße @Ue@bung"));
    EXPECT_EQ(UmlautPlaceholders(QStringLiteral("ÄäÖöÜü"), true), QStringLiteral("@Ae@@ae@@Oe@@oe@@Ue@@ue@"));
    EXPECT_EQ(UmlautPlaceholders(QStringLiteral("Gr@oe@ße @Ue@bung"), false), QStringLiteral("Größe Übung"));
    // An e-mail address keeps its plain form.
    EXPECT_EQ(UmlautPlaceholders(QStringLiteral("info@müller.de"), true), QStringLiteral("info@m@ue@ller.de"));
    // Older files: tokens are replaced one kind after the other; "@AE@" is no token.
    EXPECT_EQ(UmlautPlaceholders(QStringLiteral("@oe@ae@"), false), QStringLiteral("@oeä"));
    EXPECT_EQ(UmlautPlaceholders(QStringLiteral("@AE@"), false), QStringLiteral("@AE@"));
}

TEST(UmlautsToAscii, SpellsNames)
{
    EXPECT_EQ(UmlautsToAscii(QStringLiteral("Größe Übung%20x")), QStringLiteral("Groesse_UEbungx"));
    QString name = QStringLiteral("Straße");
    UmlautsToAscii(name);
    EXPECT_EQ(name, QStringLiteral("Strasse"));
}

TEST(SafeName, KeepsLettersDigitsAndUnderscore)
{
    const Coding cases[] = {
        {"Preis (EUR)", "Preis__EUR"}, {"Straße 1", "Strasse_1"}, {"a-b", "a_b"}, {"x__", "x_"},
        {"[ID]", "_ID"},               {"a\\b^c`d", "a_b_c_d"},  {"", ""},       {"Café", "Caf"},
    };
    for (const Coding &c : cases)
        EXPECT_EQ(SafeName(QString::fromUtf8(c.plain)), QString::fromUtf8(c.coded)) << c.plain;
}
