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
