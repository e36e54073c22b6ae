/*
 * Tests two reversible codings, EscapeText for special characters and UmlautPlaceholders for
 * umlauts, along with UmlautsToAscii and SafeName. Fixed cases pin exact coded forms, and two
 * property tests take thousands of texts glued from confusing pieces by the seeded PieceText. One
 * checks the round trip in both orders of the codings; the other checks decoding against the
 * replace-all rules of the classic helpers here, so stored texts of older files read back as
 * before. Both codings also write into their argument.
 */
#include "common/TokenCoding.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
// A plain text and its coded form, both UTF-8.
struct Coding
{
    const char *plain;
    const char *coded;
};

// The coding rules as earlier versions applied them: one replace-all pass per step, in
// this order. Stored texts of their files must read back exactly as these rules say.
using Steps = std::initializer_list<std::pair<const char *, const char *>>;

// Each step replaces every occurrence before the next starts, so a later step also sees text an
// earlier one produced; the order of the list is part of the rule.
QString replaceStepByStep(QString text, Steps steps)
{
    for (const auto &[from, to] : steps)
        text.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    return text;
}

QString classicEscapeDecode(const QString &text)
{
    // The order decides how older texts read: "\[HK]" becomes "\'" at the second step and "'" at
    // the third, which is why a raw backslash before an apostrophe drops; [CRLF] goes before [CR]
    // and [LF].
    return replaceStepByStep(text, {{"[GF]", "\""}, {"[HK]", "'"}, {"\\'", "'"}, {"[BS]", "\\"}, {"[CRLF]", "\r\n"},
                                    {"[CR]", "\r"}, {"[LF]", "\n"}, {"[LT]", " "}, {"[PR]", "%"}, {"[EQ]", "="}});
}

QString classicEscapeEncode(const QString &text)
{
    // "%20" becomes [LT] before a lone "%" becomes [PR], so the later step no longer sees it.
    return replaceStepByStep(text, {{"\"", "[GF]"}, {"'", "[HK]"}, {"\\", "[BS]"}, {"\r\n", "[CRLF]"}, {"\r", "[CR]"},
                                    {"\n", "[LF]"}, {"%20", "[LT]"}, {"%", "[PR]"}, {"=", "[EQ]"}});
}

const std::pair<const char *, const char *> UmlautPairs[] = {
    {"@ae@", "ä"}, {"@Ae@", "Ä"}, {"@oe@", "ö"}, {"@Oe@", "Ö"}, {"@ue@", "ü"}, {"@Ue@", "Ü"},
};

// One replace-all per row, in table order: in "@oe@ae@" the first row finds "@ae@" at the end and
// gives "@oeä", and the "@oe@" row then finds nothing.
QString classicUmlautDecode(QString text)
{
    for (const auto &[token, umlaut] : UmlautPairs)
        text.replace(QString::fromUtf8(token), QString::fromUtf8(umlaut));
    return text;
}

// Tokens are ASCII, so replacing one umlaut never creates another.
QString classicUmlautEncode(QString text)
{
    for (const auto &[token, umlaut] : UmlautPairs)
        text.replace(QString::fromUtf8(umlaut), QString::fromUtf8(token));
    return text;
}

// Texts glued from the pieces that can confuse the codings: every special character, every
// token, half tokens, umlauts, "@", brackets, "%", "20", CR and LF.
class PieceText
{
public:
    // The seed makes every run produce the same texts, so a failing round repeats.
    explicit PieceText(quint32 seed) : m_random(seed) {}

    // With false, pieces holding "%" or one of the table's umlauts are skipped, giving texts like
    // hand edits of stored forms; "ß" is not in the table and still appears.
    QString next(bool withPercentAndUmlauts = true)
    {
        static const char *const pieces[] = {
            "\"", "'", "\\", "\r", "\n", "\r\n", "%", "%20", "20", "=", "[", "]", "@", " ", "a", "e", "A",
            "Oe", "x", "ä", "Ä", "ö", "Ö", "ü", "Ü", "ß", "[GF]", "[HK]", "[BS]",
            "[CRLF]", "[CR]", "[LF]", "[LT]", "[PR]", "[EQ]", "[%]", "@ae@", "@Ae@", "@oe@", "@Oe@", "@ue@",
            "@Ue@", "@AE@", "@ä@", "[C", "R]", "LF]", "[GF", "ae@", "@u", "\\'", "\\[HK]",
        };
        QString text;
        // count is a target length of 0 to 11 characters; whole pieces are added until it is
        // reached, so a text may run past it, and 0 gives the empty text.
        const int count = m_random.bounded(0, 12);
        while (text.size() < count || (count > 0 && text.isEmpty())) {
            // Pieces are drawn uniformly; a skipped piece just means another draw.
            const QString piece = QString::fromUtf8(pieces[m_random.bounded(int(std::size(pieces)))]);
            if (!withPercentAndUmlauts && (piece.contains(u'%') || containsUmlaut(piece)))
                continue;
            text += piece;
        }
        return text;
    }

private:
    static bool containsUmlaut(const QString &text)
    {
        for (const auto &[token, umlaut] : UmlautPairs) {
            if (text.contains(QString::fromUtf8(umlaut)))
                return true;
        }
        return false;
    }

    QRandomGenerator m_random;
};

// Random texts per property test.
constexpr int PropertyRounds = 4000;
} // namespace

TEST(EscapeText, CodesSpecialCharacters)
{
    // Each case runs both ways. A bracket followed by a token name in the plain text is stored
    // with "[%]", so "[PR]" becomes "[%]PR]" and does not read back as "%".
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
        EXPECT_EQ(common::EscapeText(plain, true), QString::fromUtf8(c.coded)) << c.plain;
        EXPECT_EQ(common::EscapeText(QString::fromUtf8(c.coded), false), plain) << c.coded;
    }
}

TEST(EscapeText, ReadsTextsOfOlderFilesAsBefore)
{
    // Only decoding is checked: these forms come from older files or hand edits, and "[[PR]]"
    // reads as "[%]" because only the inner [PR] is decoded.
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
        EXPECT_EQ(common::EscapeText(QString::fromUtf8(c.coded), false), QString::fromUtf8(c.plain)) << c.coded;
}

TEST(EscapeText, WritesIntoTheCallersVariable)
{
    QString text = QStringLiteral("a=b");
    // The result is returned and also written into text.
    EXPECT_EQ(common::EscapeText(text, true), QStringLiteral("a[EQ]b"));
    EXPECT_EQ(text, QStringLiteral("a[EQ]b"));
    common::EscapeText(text, false);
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
        // A copy, so plain stays as it was for the comparison.
        QString stored = plain;
        common::UmlautPlaceholders(stored, true);
        common::EscapeText(stored, true);
        QString read = stored;
        common::UmlautPlaceholders(read, false);
        common::EscapeText(read, false);
        EXPECT_EQ(read, plain) << t << " stored as " << stored.toStdString();
    }
}

TEST(TokenCoding, RandomTextsSurviveTheRoundTripInEitherOrder)
{
    // A fixed seed gives the same 4000 texts on each run.
    PieceText texts(20260314);
    for (int round = 0; round < PropertyRounds; ++round) {
        const QString plain = texts.next();
        const QString stored = common::EscapeText(common::UmlautPlaceholders(plain, true), true);
        ASSERT_EQ(common::EscapeText(common::UmlautPlaceholders(stored, false), false), plain)
            << "round " << round << ": " << plain.toStdString() << " stored as " << stored.toStdString();
        // The two codings use disjoint characters, so the order does not matter.
        ASSERT_EQ(common::UmlautPlaceholders(common::EscapeText(stored, false), false), plain) << plain.toStdString();
        // Encoding escapes first and umlauts second must read back too.
        const QString storedOtherWay = common::UmlautPlaceholders(common::EscapeText(plain, true), true);
        ASSERT_EQ(common::UmlautPlaceholders(common::EscapeText(storedOtherWay, false), false), plain) << plain.toStdString();
    }
}

TEST(TokenCoding, StoredFormsOfOlderFilesReadAsTheOldRulesSay)
{
    // Older files hold what the old coding wrote (no raw "%" and no raw umlaut survive it),
    // and hand-edited texts made of the same characters.
    PieceText texts(4711);
    for (int round = 0; round < PropertyRounds; ++round) {
        // What the classic encoders wrote must decode exactly as the classic decoders read it, not
        // just survive a round trip.
        const QString written = classicEscapeEncode(classicUmlautEncode(texts.next()));
        ASSERT_EQ(common::EscapeText(written, false), classicEscapeDecode(written)) << written.toStdString();
        ASSERT_EQ(common::UmlautPlaceholders(written, false), classicUmlautDecode(written)) << written.toStdString();

        // Texts without "%" or umlauts stand for hand edits, and on them too each decoder must
        // match its classic counterpart.
        const QString edited = texts.next(false);
        ASSERT_EQ(common::EscapeText(edited, false), classicEscapeDecode(edited)) << edited.toStdString();
        ASSERT_EQ(common::UmlautPlaceholders(edited, false), classicUmlautDecode(edited)) << edited.toStdString();
    }
}

TEST(UmlautPlaceholders, CodesUmlautsAndKeepsOlderFiles)
{
    // Only the six table umlauts are coded; "ß" stays.
    EXPECT_EQ(common::UmlautPlaceholders(QStringLiteral("Größe Übung"), true), QStringLiteral("Gr@oe@ße @Ue@bung"));
    EXPECT_EQ(common::UmlautPlaceholders(QStringLiteral("ÄäÖöÜü"), true), QStringLiteral("@Ae@@ae@@Oe@@oe@@Ue@@ue@"));
    EXPECT_EQ(common::UmlautPlaceholders(QStringLiteral("Gr@oe@ße @Ue@bung"), false), QStringLiteral("Größe Übung"));
    // An e-mail address keeps its plain form.
    EXPECT_EQ(common::UmlautPlaceholders(QStringLiteral("info@müller.de"), true), QStringLiteral("info@m@ue@ller.de"));
    // Older files: tokens are replaced one kind after the other; "@AE@" is no token.
    EXPECT_EQ(common::UmlautPlaceholders(QStringLiteral("@oe@ae@"), false), QStringLiteral("@oeä"));
    EXPECT_EQ(common::UmlautPlaceholders(QStringLiteral("@AE@"), false), QStringLiteral("@AE@"));
}

TEST(UmlautsToAscii, SpellsNames)
{
    // Umlauts become two letters, a capital one two capitals, "ß" becomes "ss", a blank becomes an
    // underscore, and "%20" is dropped.
    EXPECT_EQ(common::UmlautsToAscii(QStringLiteral("Größe Übung%20x")), QStringLiteral("Groesse_UEbungx"));
    QString name = QStringLiteral("Straße");
    // The name is also changed in place.
    common::UmlautsToAscii(name);
    EXPECT_EQ(name, QStringLiteral("Strasse"));
}

TEST(SafeName, KeepsLettersDigitsAndUnderscore)
{
    // One trailing underscore is dropped unless it is the whole name: "Preis (EUR)" gives
    // "Preis__EUR" and "x__" gives "x_". Other signs become underscores, except that "é" is
    // dropped.
    const Coding cases[] = {
        {"Preis (EUR)", "Preis__EUR"}, {"Straße 1", "Strasse_1"}, {"a-b", "a_b"}, {"x__", "x_"},
        {"[ID]", "_ID"},               {"a\\b^c`d", "a_b_c_d"},  {"", ""},       {"Café", "Caf"},
        // A name of one sign keeps a name: the empty text can name no column.
        {"°", "_"},                    {"_", "_"},               {"°%", "_"},
    };
    for (const Coding &c : cases)
        EXPECT_EQ(common::SafeName(QString::fromUtf8(c.plain)), QString::fromUtf8(c.coded)) << c.plain;
}
