#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>

#include "FileTables.h"
#include "platform/ado/files/DelimitedTextReader.h"
#include "platform/ado/files/DelimitedTextWriter.h"
#include "platform/ado/files/TextValues.h"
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
    EXPECT_TRUE(readBytes(path("t.txt")).startsWith("Firma Name;Notiz\r\n\"M\xC3\xBCller; S\xC3\xB6hne\";"));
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

TEST_F(DelimitedText, AFileThatIsNoUtf8IsReadAsWindows1252)
{
    // "Größe" and "€" in Windows-1252.
    writeBytes(path("w.txt"), "Gr\xF6\xDF" "e;Preis\r\n\x80" "5;1\r\n");
    DelimitedTextReader reader(path("w.txt"), u';');
    EXPECT_FALSE(reader.isUtf8());
    EXPECT_EQ(reader.columns().at(0).name, QStringLiteral("Größe"));
    EXPECT_EQ(readAll(reader).at(0).at(0), QVariant(QStringLiteral("€5")));
}

TEST_F(DelimitedText, OddShapesLoseNothing)
{
    // Blank and repeated names, a record longer than the header, a short one, a blank
    // line, LF-only line ends and a quote left open at the end.
    writeBytes(path("o.txt"), "A;;A\nx;y;z;extra\n\nshort\n\"open;end");
    DelimitedTextReader reader(path("o.txt"), u';');
    EXPECT_EQ(names(reader.columns()),
              (QStringList{QStringLiteral("A"), QStringLiteral("F2"), QStringLiteral("A_2"), QStringLiteral("F4")}));
    const QList<QVariantList> rows = readAll(reader);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].at(3), QVariant(QStringLiteral("extra")));
    EXPECT_EQ(rows[1], (QVariantList{QStringLiteral("short"), QVariant(), QVariant(), QVariant()}));
    EXPECT_EQ(rows[2].at(0), QVariant(QStringLiteral("open;end")));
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
    EXPECT_EQ(readBytes(path("keep.txt")), QByteArray("A\r\n1\r\n"));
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
