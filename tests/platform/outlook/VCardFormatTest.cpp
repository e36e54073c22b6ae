/*
 * Checks that VCardReader turns vCard bytes of versions 2.1 and 3.0 into version 4.0 form and
 * rejects input that is not a vCard, and that VCardWriter folds and escapes cards so that the
 * reader gives them back unchanged. Tests read through readOne, which yields the first card, and
 * look at properties through find, which picks the nth property of a name. The writer tests read
 * their own output back, so reader and writer are checked against each other as well as against
 * literal bytes.
 */
#include <QStringDecoder>

#include "ContactFixtures.h"
#include "platform/outlook/VCardReader.h"
#include "platform/outlook/VCardWriter.h"

using namespace outlook;
using namespace contacttest;

namespace {

// A failed read is recorded as a test failure carrying the reader's message, and the test still
// continues with whatever cards() holds at index 0.
VCard readOne(const QByteArray &bytes)
{
    VCardReader reader(bytes);
    EXPECT_TRUE(reader.read()) << reader.errorString().toStdString();
    return reader.cards().value(0);
}

// Returns the nth property called name, counting from 0, or nullptr when there are fewer. Each
// round searches from one past the previous hit, and i starts at -1 so the first search begins at
// 0. For nth = 1 with matches at 3 and 7, round one finds 3 and round two searches from 4 and
// finds 7.
const VCardProperty *find(const VCard &card, const QString &name, int nth = 0)
{
    int i = -1;
    for (int k = 0; k <= nth; ++k) {
        i = card.indexOf(name, i + 1);
        if (i < 0)
            return nullptr;
    }
    // i is a valid index here, because every miss has already returned.
    return &card.properties().at(i);
}

} // namespace

TEST(VCardReader, UnfoldsUnescapesAndUpgradesVersion30)
{
    // The card keeps reporting 3.0 as its version even though its properties are brought into 4.0
    // form.
    const VCard card = readOne(meier30());
    EXPECT_EQ(card.version(), "3.0");
    EXPECT_EQ(card.text("FN"), QString::fromUtf8("Dr. Jürgen Karl Müller-Meier"));
    EXPECT_EQ(find(card, "ORG")->components(), (QStringList{QString::fromUtf8("Grüß & Söhne, KG"), "Vertrieb"}));
    // A line break inside the value and a text longer than one 75-octet line must both come
    // through whole.
    EXPECT_EQ(card.text("NOTE"), QString::fromUtf8("Erste Zeile\nZweite Zeile mit einem sehr langen Text, der über die Grenze "
                                                   "von fünfundsiebzig Zeichen hinaus geht"));
    // A PREF type becomes the PREF parameter of version 4.0.
    const VCardProperty *tel = find(card, "TEL");
    EXPECT_EQ(tel->types(), (QStringList{"work", "voice"}));
    EXPECT_EQ(tel->parameter("PREF"), QStringList{"1"});
    // Binary values become data URIs; the label moves onto its address.
    EXPECT_EQ(find(card, "PHOTO")->rawValue(), "data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAAAQABAAD");
    // The ENCODING parameter that marked the binary value is gone once the value is a data URI.
    EXPECT_FALSE(find(card, "PHOTO")->hasParameter("ENCODING"));
    // No LABEL property remains, because its text now sits on ADR as a parameter.
    EXPECT_EQ(card.indexOf("LABEL"), -1);
    EXPECT_EQ(find(card, "ADR")->parameter("LABEL"), QStringList{QString::fromUtf8("Hauptstraße 1\n10115 Berlin")});
    // A group prefix is kept on its property.
    EXPECT_EQ(find(card, "X-ABLABEL")->group(), "item1");
    // Index 1 picks the second X-DRCONVERT-USER, which shows that unknown X- properties keep their
    // own parameters.
    EXPECT_EQ(find(card, "X-DRCONVERT-USER", 1)->parameter("X-NAME"), QStringList{"Bemerkung: intern"});
}

TEST(VCardReader, ReadsVersion21QuotedPrintableAndBareParameters)
{
    // Version 2.1 lets parameters stand without a name, as QUOTED-PRINTABLE, WORK and VOICE do
    // here, and the reader must take them as the encoding and the types.
    const VCard card = readOne("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                               "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n"
                               "NOTE;QUOTED-PRINTABLE;CHARSET=UTF-8:Zeile=C3=A4 eins=0D=0AZeile zwei mit =\r\n"
                               "Fortsetzung\r\n"
                               "TEL;WORK;VOICE:030 1\r\n"
                               "END:VCARD\r\n");
    EXPECT_EQ(find(card, "N")->components(), (QStringList{QString::fromUtf8("Müller"), QString::fromUtf8("Jürgen")}));
    // CHARSET is used up by decoding, so it no longer appears on the property.
    EXPECT_FALSE(find(card, "N")->hasParameter("CHARSET"));
    // A trailing = is a soft line break that joins the next physical line, and an encoded CR LF in
    // the value becomes a single newline.
    EXPECT_EQ(card.text("NOTE"), QString::fromUtf8("Zeileä eins\nZeile zwei mit Fortsetzung"));
    EXPECT_EQ(find(card, "TEL")->types(), (QStringList{"work", "voice"}));
}

// The file's own byte-order mark is no part of the card; a U+FEFF at the start of a value,
// written as it stands or quoted-printable, is the value's character.
TEST(VCardReader, AValueKeepsAU0xFEFFThatTheFileMarkDoesNot)
{
    const VCard card = readOne("\xEF\xBB\xBF" "BEGIN:VCARD\r\nVERSION:2.1\r\n"
                               "FN:\xEF\xBB\xBF" "Anna\r\n"
                               "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=EF=BB=BF=EF=BB=BFzwei\r\n"
                               "TITLE;ENCODING=QUOTED-PRINTABLE:=EF=BB=BF\r\n"
                               "END:VCARD\r\n");
    // FN checks the mark written as it stands, NOTE checks two marks in a row, and TITLE checks a
    // value that is nothing but the mark and must not come out empty.
    EXPECT_EQ(card.text("FN"), QStringLiteral("\uFEFFAnna"));
    EXPECT_EQ(card.text("NOTE"), QStringLiteral("\uFEFF\uFEFFzwei"));
    EXPECT_EQ(card.text("TITLE"), QStringLiteral("\uFEFF"));
}

TEST(VCardReader, TakesWindows1252WhenTheFileIsNotUtf8)
{
    // The FN bytes are not valid UTF-8, so they are read as Windows-1252, which gives the expected
    // text.
    const VCard card = readOne("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:J\xfcrgen \x80\r\nEND:VCARD\r\n");
    EXPECT_EQ(card.text("FN"), QString::fromUtf8("Jürgen €"));
}

TEST(VCardReader, RejectsWhatIsNoVCard)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"empty", "", "keine vCard"},
        {"plain text", "Hallo Welt\r\n", "keine vCard-Zeile"},
        {"text before the card", "Name: Hans\r\nBEGIN:VCARD\r\nEND:VCARD\r\n", "Außerhalb einer vCard"},
        {"no end", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\n", "END:VCARD"},
        {"line without colon", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN A\r\nEND:VCARD\r\n", "keine vCard-Zeile"},
        {"open quote", "BEGIN:VCARD\r\nTEL;TYPE=\"work:1\r\nEND:VCARD\r\n", "keine vCard-Zeile"},
        {"binary", QByteArray("BEGIN:VCARD\0\x01", 13), "keine Textdatei"},
    };
    // Every case must fail, must name its reason fragment in errorString, and must leave no
    // partial card behind.
    for (const auto &c : cases) {
        VCardReader reader(c.bytes);
        EXPECT_FALSE(reader.read()) << c.name;
        // contains pins only a fragment of the message, so the wording around it may change.
        EXPECT_TRUE(reader.errorString().contains(QString::fromUtf8(c.reason))) << c.name << ": " << reader.errorString().toStdString();
        EXPECT_TRUE(reader.cards().isEmpty()) << c.name;
    }
}

TEST(VCardWriter, FoldsAt75OctetsWithoutSplittingCharacters)
{
    VCard card;
    VCardProperty note("NOTE", QString());
    // "NOTE:" takes 5 octets and each of the 40 ä takes 2, so a full first line of 75 octets holds
    // exactly 35 of them. A fold placed at an odd offset would split a character. The tail then
    // adds a semicolon, a newline, a comma and a backslash to be escaped.
    note.setText(QString(40, QChar(0x00E4)) + QStringLiteral("; Ende\nzweite, Zeile\\"));
    card.properties().append(note);
    const QByteArray bytes = VCardWriter::write(card);
    // A card without VERSION is still written with BEGIN and VERSION:4.0 first.
    EXPECT_TRUE(bytes.startsWith("BEGIN:VCARD\r\nVERSION:4.0\r\n"));
    EXPECT_TRUE(bytes.endsWith("END:VCARD\r\n"));
    // Splitting on LF leaves the CR at the end of each piece, which is why the limit is 76. The
    // piece after the final LF is empty.
    for (const QByteArray &line : bytes.split('\n')) {
        EXPECT_LE(line.size(), 76) << line.constData();   // 75 octets and the CR
        // A fresh decoder for each line turns a lead byte left dangling at a line's end into an
        // error here, instead of letting it join the next line's bytes.
        QStringDecoder utf8(QStringDecoder::Utf8);
        utf8.decode(line);
        EXPECT_FALSE(utf8.hasError()) << "a character was split: " << line.toHex().constData();
    }
    // Semicolon, newline, comma and backslash each appear escaped in the written text.
    EXPECT_TRUE(bytes.contains("\\; Ende\\nzweite\\, Zeile\\\\"));
    // Reading the output back unfolds and unescapes it to the exact original text.
    EXPECT_EQ(readOne(bytes).text("NOTE"), note.text());
}

TEST(VCardWriter, ParameterValuesRoundTrip)
{
    VCard card;
    VCardProperty p("X-DRCONVERT-USER", QStringLiteral("x"));
    // These values hold a colon, semicolon, comma, quotes, a caret and a newline, which a writer
    // must quote or escape inside a parameter.
    const QStringList tricky{QStringLiteral("Kunden-Nr."), QStringLiteral("a:b;c,d"), QStringLiteral("Zitat \"x\" ^ neu\nzeile")};
    for (const QString &name : tricky) {
        p.setParameter("X-NAME", {name});
        // Replacing the whole list on each round keeps the card at one property, so find sees only
        // this round's value.
        card.properties() = {p};
        const QByteArray bytes = VCardWriter::write(card);
        EXPECT_EQ(find(readOne(bytes), "X-DRCONVERT-USER")->parameter("X-NAME"), QStringList{name}) << bytes.constData();
    }
}

TEST(VCardWriter, KeepsGroupsParametersAndUnknownPropertiesOfARereadCard)
{
    const VCard card = readOne(meier30());
    const VCard again = readOne(VCardWriter::write(card));
    // ASSERT stops the test on a size mismatch, so the index loop below does not read past the
    // shorter list.
    ASSERT_EQ(again.properties().size(), card.properties().size());
    for (int i = 0; i < card.properties().size(); ++i) {
        const VCardProperty &a = card.properties().at(i), &b = again.properties().at(i);
        EXPECT_EQ(a.group(), b.group());
        EXPECT_EQ(a.name(), b.name());
        // rawValue compares the stored text, so escapes and data URIs must come back identical,
        // not merely equivalent.
        EXPECT_EQ(a.rawValue(), b.rawValue());
        // ASSERT here keeps the inner loop within both parameter lists.
        ASSERT_EQ(a.parameters().size(), b.parameters().size()) << a.name().toStdString();
        for (int k = 0; k < a.parameters().size(); ++k)
            EXPECT_EQ(a.parameters().at(k).values, b.parameters().at(k).values) << a.name().toStdString();
    }
}
