#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>

#include "FileTables.h"
#include "platform/ado/files/DelimitedTextReader.h"
#include "platform/ado/files/DelimitedTextWriter.h"
#include "platform/ado/files/TextValues.h"
#include "platform/vb/Decimal.h"
#include "platform/vb/RegionalSettings.h"

using namespace ado;
using namespace ado::files;
using namespace filetest;

namespace {

class DelimitedText : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    vb::ScopedRegionalSettings m_german{vb::RegionalSettings::german()};
};

} // namespace

TEST_F(DelimitedText, QuotedFieldsRoundTripWithDelimitersQuotesAndLineBreaks)
{
    const QList<QVariantList> rows = {
        {QStringLiteral("Müller; Söhne"), QStringLiteral("sagt \"Grüß Gott\"")},
        {QStringLiteral("zwei\r\nZeilen"), QStringLiteral(" Rand ")},
        {QVariant(), QStringLiteral("ß")},
    };
    {
        DelimitedTextWriter writer(path("t.txt"), u';', {QStringLiteral("Firma Name"), QStringLiteral("Notiz")});
        for (const auto &row : rows)
            writer.writeRow(row);
        writer.commit();
    }
    EXPECT_TRUE(readFile(path("t.txt")).startsWith("Firma Name;Notiz\r\n\"M\xC3\xBCller; S\xC3\xB6hne\";"));
    DelimitedTextReader reader(path("t.txt"), u';');
    EXPECT_TRUE(reader.isUtf8());
    EXPECT_EQ(names(reader.columns()), (QStringList{QStringLiteral("Firma Name"), QStringLiteral("Notiz")}));
    EXPECT_EQ(readAll(reader), rows);
}

TEST_F(DelimitedText, ColumnTypesAreGuessedFromAllValues)
{
    struct Case
    {
        const char *values;   // the column's values, one per line
        int type;
    };
    const Case cases[] = {
        {"1\n-20\n300", adInteger},
        {"1\n5000000000", adBigInt},
        {"1\n2,5\n3.25", adDouble},
        {"0,30000000000000004\n1,50000000000000000000", adDouble},   // every digit a Double keeps
        {"1\n2,5\n3.1415926535897932", adNumeric},                    // digits a Double does not keep
        {"2,5\n9007199254740993", adNumeric},                          // a whole number no Double keeps
        {"1\n9007199254740993", adBigInt},
        {"007\n12", adVarWChar},                 // a leading zero is no number
        {"31.12.2002\n2003-01-15", adDBDate},
        {"31.12.2002\n01.01.2003 14:05:09", adDBTimeStamp},
        {"12\nabc", adVarWChar},
        {"31.02.2002", adVarWChar},              // no such day
        {"1.234,5", adVarWChar},                 // grouped numbers stay text
        {"", adVarWChar},
    };
    for (const Case &c : cases) {
        QByteArray file = "Wert\r\n";
        file += QByteArray(c.values).replace('\n', "\r\n");
        writeBytes(path("g.csv"), file);
        DelimitedTextReader reader(path("g.csv"), u';');
        ASSERT_EQ(reader.columns().size(), 1);
        EXPECT_EQ(reader.columns().at(0).type, c.type) << c.values;
    }
}

TEST_F(DelimitedText, ValuesComeBackTyped)
{
    writeBytes(path("v.csv"), "Nr;Preis;Datum;Zeit;PLZ\r\n1;2,5;31.12.2002;01.01.2003 14:05:09;01067\r\n;3.75;;;\r\n");
    DelimitedTextReader reader(path("v.csv"), u';');
    const QList<QVariantList> rows = readAll(reader);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QVariantList{QVariant::fromValue(qint64(1)), 2.5, QDate(2002, 12, 31),
                                     QDateTime(QDate(2003, 1, 1), QTime(14, 5, 9)), QStringLiteral("01067")}));
    EXPECT_EQ(rows[1], (QVariantList{QVariant(), 3.75, QVariant(), QVariant(), QVariant()}));
    // Written back, numbers and dates take the regional forms a German user reads.
    EXPECT_EQ(valueToText(2.5), QStringLiteral("2,5"));
    EXPECT_EQ(valueToText(QDate(2002, 12, 31)), QStringLiteral("31.12.2002"));
}

// A column of decimals with digits that a Double does not keep is one of exact numbers, wide
// enough for every value: each a Decimal, or the bytes of its digits where it has more than a
// Decimal holds, so that no digit is lost on the way.
TEST_F(DelimitedText, DecimalsThatNoDoubleKeepsAreExactNumbers)
{
    writeBytes(path("e.csv"), "Betrag\r\n3,1415926535897932\r\n99999999999999.9999999999999999\r\n-0,5\r\n\r\n7\r\n");
    DelimitedTextReader reader(path("e.csv"), u';');
    ASSERT_EQ(reader.columns().size(), 1);
    const FileColumn &column = reader.columns().at(0);
    EXPECT_EQ(column.type, adNumeric);
    EXPECT_EQ(column.precision, 30);
    EXPECT_EQ(column.numericScale, 16);
    QStringList values;
    for (const QVariantList &row : readAll(reader)) {
        const QVariant &value = row.at(0);
        if (value.metaType() == QMetaType::fromType<vb::Decimal>())
            values << value.value<vb::Decimal>().toString();
        else
            values << QString::fromLatin1(value.typeName()) + u':' + value.toString();
    }
    EXPECT_EQ(values.join(u'|').toStdString(),
              "3.1415926535897932|QByteArray:99999999999999.9999999999999999|-0.5|7");
}

TEST_F(DelimitedText, AFileThatIsNoUtf8IsReadAsWindows1252)
{
    // "Größe" and "€" in Windows-1252.
    writeBytes(path("w.txt"), "Gr\xF6\xDF" "e;Preis\r\n\x80" "5;1\r\n");
    DelimitedTextReader reader(path("w.txt"), u';');
    EXPECT_FALSE(reader.isUtf8());
    EXPECT_EQ(reader.columns().at(0).name, QStringLiteral("Größe"));
    EXPECT_EQ(readAll(reader).at(0).at(0), QVariant(QStringLiteral("€5")));
}

// The file's own byte-order mark is no part of its text; a U+FEFF after it, at the start of
// a field, a line or alone, is the field's character, and a value written keeps it.
TEST_F(DelimitedText, AFieldKeepsAU0xFEFFThatTheFileMarkDoesNot)
{
    writeBytes(path("m.txt"), "\xEF\xBB\xBF\xEF\xBB\xBFName;Wert\r\n\xEF\xBB\xBF" "a;\xEF\xBB\xBF\r\n");
    {
        DelimitedTextReader reader(path("m.txt"), u';');
        EXPECT_EQ(names(reader.columns()), (QStringList{QStringLiteral("\uFEFFName"), QStringLiteral("Wert")}));
        EXPECT_EQ(readAll(reader), (QList<QVariantList>{{QStringLiteral("\uFEFFa"), QStringLiteral("\uFEFF")}}));
    }
    const QList<QVariantList> rows = {{QStringLiteral("\uFEFF"), QStringLiteral("\uFEFF\u200Bb")}};
    {
        DelimitedTextWriter writer(path("w.txt"), u';', {QStringLiteral("A"), QStringLiteral("B")});
        for (const auto &row : rows)
            writer.writeRow(row);
        writer.commit();
    }
    DelimitedTextReader reader(path("w.txt"), u';');
    EXPECT_EQ(readAll(reader), rows);
}

TEST_F(DelimitedText, OddShapesLoseNothing)
{
    // Blank and repeated names, a record longer than the header, a short one, a blank
    // line, LF-only line ends and a quote left open at the end.
    writeBytes(path("o.txt"), "A;;A\nx;y;z;extra\n\nshort\n\"open;end");
    DelimitedTextReader reader(path("o.txt"), u';');
    EXPECT_EQ(names(reader.columns()), (QStringList{QStringLiteral("A"), QStringLiteral("F2"), QStringLiteral("A_2")}));
    const QList<QVariantList> rows = readAll(reader);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].at(2), QVariant(QStringLiteral("z;extra")));
    EXPECT_EQ(rows[1], (QVariantList{QStringLiteral("short"), QVariant(), QVariant()}));
    EXPECT_EQ(rows[2].at(0), QVariant(QStringLiteral("open;end")));
}

// The header decides the columns. A record of more fields (a separator too many, a quote
// at a field's start that takes the next line into it) keeps the rest in its last column,
// one of fewer gets empty fields; each is named with its lines and both counts, and the
// file is not written back in the shape it was read in.
TEST_F(DelimitedText, RecordsThatDoNotMatchTheHeaderKeepTheirDataAndAreNamed)
{
    const struct
    {
        QByteArray record;
        QVariantList row;
        const char *problem;   // "" when there is none
    } cases[] = {
        {"1;Meier;Bonn", {1, QStringLiteral("Meier"), QStringLiteral("Bonn")}, ""},
        {"1;Mei;er;Bonn", {1, QStringLiteral("Mei"), QStringLiteral("er;Bonn")},
         "der Datensatz in Zeile 2 hat 4 Felder, die Kopfzeile 3; die Felder ab dem 3. stehen, durch „;“ getrennt, im "
         "letzten Feld."},
        {"1;Meier;Bonn;", {1, QStringLiteral("Meier"), QStringLiteral("Bonn")},
         "der Datensatz in Zeile 2 hat 4 Felder, die Kopfzeile 3; die leeren Felder am Ende wurden übergangen."},
        {"1;Meier", {1, QStringLiteral("Meier"), QVariant()},
         "der Datensatz in Zeile 2 hat 2 Felder, die Kopfzeile 3; die fehlenden Felder bleiben leer."},
        // The quote before "Rohr" takes the next record in up to the quote before "Köln".
        {"1;\"Rohr 3 Zoll;Lager\r\n2;Meier;\"K\xC3\xB6ln\"",
         {1, QStringLiteral("Rohr 3 Zoll;Lager\r\n2;Meier;Köln\""), QVariant()},
         "der Datensatz in den Zeilen 2 bis 3 (ein Feld in Anführungszeichen reicht über das Zeilenende hinaus) hat 2 "
         "Felder, die Kopfzeile 3;"},
    };
    for (const auto &c : cases) {
        writeBytes(path("k.csv"), "Nr;Name;Ort\r\n" + c.record + "\r\n7;Schulz;Ulm\r\n");
        DelimitedTextReader reader(path("k.csv"), u';');
        EXPECT_EQ(names(reader.columns()), (QStringList{QStringLiteral("Nr"), QStringLiteral("Name"), QStringLiteral("Ort")}));
        const QList<QVariantList> rows = readAll(reader);
        ASSERT_EQ(rows.size(), 2) << c.record.toStdString();
        EXPECT_EQ(rows[0], c.row) << c.record.toStdString();
        EXPECT_EQ(rows[1], (QVariantList{7, QStringLiteral("Schulz"), QStringLiteral("Ulm")}));
        const QString problems = reader.problems().join(u'\n');
        if (!*c.problem) {
            EXPECT_EQ(problems, QString());
            EXPECT_EQ(reader.writeBackRefusal(), QString());
            continue;
        }
        EXPECT_TRUE(problems.startsWith(QStringLiteral("Die Textdatei „%1“: ").arg(path("k.csv")))
                    && problems.contains(QString::fromUtf8(c.problem)))
            << problems.toStdString();
        EXPECT_TRUE(reader.writeBackRefusal().contains(QStringLiteral("Zeile 2 hat"))) << reader.writeBackRefusal().toStdString();
    }

    // Many such records: the first ten by their lines, the others counted.
    QByteArray many = "Nr;Name\r\n";
    for (int i = 1; i <= 13; ++i)
        many += QByteArray::number(i) + ";a;b\r\n";
    writeBytes(path("m.csv"), many);
    DelimitedTextReader reader(path("m.csv"), u';');
    EXPECT_EQ(readAll(reader).size(), 13);
    ASSERT_EQ(reader.problems().size(), 11);
    EXPECT_TRUE(reader.problems().at(9).contains(QStringLiteral("Zeile 11 hat 3 Felder")));
    EXPECT_TRUE(reader.problems().at(10).contains(QStringLiteral("3 weitere Datensätze"))) << reader.problems().at(10).toStdString();
}

TEST_F(DelimitedText, EmptyFilesAreEmptyTables)
{
    writeBytes(path("header.txt"), "Name;Ort\r\n");
    DelimitedTextReader header(path("header.txt"), u';');
    EXPECT_EQ(header.columns().size(), 2);
    EXPECT_TRUE(readAll(header).isEmpty());

    writeBytes(path("nothing.txt"), "");
    DelimitedTextReader nothing(path("nothing.txt"), u';');
    EXPECT_EQ(nothing.columns().size(), 1);
    EXPECT_TRUE(readAll(nothing).isEmpty());
}

TEST_F(DelimitedText, AnAbandonedWriteLeavesTheOldFile)
{
    writeBytes(path("keep.txt"), "A\r\n1\r\n");
    {
        DelimitedTextWriter writer(path("keep.txt"), u';', {QStringLiteral("B")});
        writer.writeRow({QStringLiteral("neu")});
    }
    EXPECT_EQ(readFile(path("keep.txt")), QByteArray("A\r\n1\r\n"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    EXPECT_NE(errorOf([&] { DelimitedTextReader(path("missing.txt"), u';'); }), QString());
}

TEST_F(DelimitedText, AUtf8FileWithStrayBytesStaysUtf8AndNamesTheirLines)
{
    const QByteArray chunkFiller(256 * 1024 - 4, 'x');
    const struct
    {
        QByteArray bytes;
        bool utf8;
        QStringList values;
        const char *lines;   // the lines a problem names; "" when there is none
    } cases[] = {
        // One stray Windows-1252 byte among UTF-8 umlauts: only that byte is Windows-1252.
        {"Name\r\nM\xC3\xBCller\r\nM\xFCller\r\nM\xC3\xBCller\r\n", true,
         {QStringLiteral("Müller"), QStringLiteral("Müller"), QStringLiteral("Müller")}, "Zeile 3 "},
        // A sequence cut at the end of the file, and one after a line broken by CR only.
        {"Name\r\n\xC3\xA4\xC3\xB6\rx\xC3", true, {QStringLiteral("äö"), QStringLiteral("xÃ")}, "Zeile 3 "},
        // A valid sequence that straddles two pieces of reading, and a cut one.
        {"A\r\n" + chunkFiller + "\xC3\xBC\r\n", true, {QString::fromLatin1(chunkFiller) + QStringLiteral("ü")}, ""},
        {"A\r\n\xC3\xBC" + chunkFiller.chopped(2) + "\xC3x\r\n", true,
         {QStringLiteral("ü") + QString::fromLatin1(chunkFiller.chopped(2)) + QStringLiteral("Ãx")}, "Zeile 2 "},
        // Windows-1252 throughout: no stray bytes to report.
        {"Name\r\nM\xFCller\r\nGr\xF6\xDF" "e\r\n", false, {QStringLiteral("Müller"), QStringLiteral("Größe")}, ""},
    };
    for (const auto &c : cases) {
        writeBytes(path("u.txt"), c.bytes);
        DelimitedTextReader reader(path("u.txt"), u';');
        EXPECT_EQ(reader.isUtf8(), c.utf8) << c.bytes.left(40).toStdString();
        QStringList values;
        for (const QVariantList &row : readAll(reader))
            values.append(row.at(0).toString());
        EXPECT_EQ(values, c.values) << c.bytes.left(40).toStdString();
        const QString problems = reader.problems().join(u'\n');
        if (*c.lines) {
            EXPECT_TRUE(problems.contains(QString::fromLatin1(c.lines)) && problems.contains(path("u.txt")))
                << problems.toStdString();
        } else {
            EXPECT_EQ(problems, QString());
        }
        EXPECT_EQ(reader.writeBackRefusal(), QString());
    }
}

TEST_F(DelimitedText, AQuoteLeftOpenIsReportedWithItsLineAndRefusesTheWriteBack)
{
    // A closed quote over two lines counts both; the open one starts on line 4.
    writeBytes(path("q.csv"), "Nr;Name\r\n1;\"zwei\r\nZeilen\"\r\n2;\"Anna\r\n3;Bernd\r\n4;Clara\r\n");
    DelimitedTextReader reader(path("q.csv"), u';');
    const QList<QVariantList> rows = readAll(reader);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].at(1), QVariant(QStringLiteral("Anna\r\n3;Bernd\r\n4;Clara\r\n")));
    ASSERT_EQ(reader.problems().size(), 1);
    EXPECT_TRUE(reader.problems().at(0).contains(QStringLiteral("Zeile 4 "))) << reader.problems().at(0).toStdString();
    EXPECT_TRUE(reader.writeBackRefusal().contains(path("q.csv"))) << reader.writeBackRefusal().toStdString();

    writeBytes(path("ok.csv"), "Nr;Name\r\n1;\"zwei\r\nZeilen\"\r\n");
    DelimitedTextReader closed(path("ok.csv"), u';');
    EXPECT_EQ(closed.problems(), QStringList());
    EXPECT_EQ(closed.writeBackRefusal(), QString());
}
