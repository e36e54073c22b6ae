#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <random>

#include "FileTables.h"
#include "platform/ado/files/DbaseTable.h"
#include "platform/ado/files/ParadoxTable.h"
#include "support/DbaseFileBytes.h"

using namespace ado;
using namespace ado::files;
using namespace filetest;

namespace {

QList<FileColumn> columns()
{
    return {
        {QStringLiteral("Nr"), adInteger, 4},
        {QStringLiteral("Name"), adVarWChar, 40},
        {QStringLiteral("Betrag"), adDouble, 8},
        {QStringLiteral("Datum"), adDBDate, 6},
        {QStringLiteral("Aktiv"), adBoolean, 2},
        {QStringLiteral("Notiz"), adLongVarWChar, 0},
    };
}

QList<QVariantList> rows()
{
    return {
        {QVariant::fromValue(qint64(1)), QStringLiteral("Müller & Söhne"), 12.5, QDate(2002, 12, 31), true,
         QString(600, u'ä') + QStringLiteral("\r\nEnde")},
        {QVariant::fromValue(qint64(2)), QVariant(), -3.25, QVariant(), false, QVariant()},
    };
}

QVariant decimal(const char *digits)
{
    vb::Decimal number;
    EXPECT_EQ(vb::Decimal::fromText(QString::fromLatin1(digits), number), vb::Decimal::Reading::Exact) << digits;
    return QVariant::fromValue(number);
}

template <typename Writer>
void write(const QString &file, const QList<QVariantList> &data)
{
    Writer writer(file, columns());
    for (const auto &row : data)
        writer.writeRow(row);
    writer.commit();
}

} // namespace

TEST(ParadoxTable, RoundTripWithMemo)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Kunden.db"));
    write<ParadoxTableWriter>(file, rows());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Kunden.mb"))));
    ParadoxTableReader reader(file);
    EXPECT_EQ(names(reader.columns()), names(columns()));
    EXPECT_EQ(reader.columns().at(5).type, adLongVarWChar);
    EXPECT_EQ(readAll(reader), rows());
}

TEST(DbaseTable, RoundTripWithMemoAndShortNames)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kunden.dbf"));
    write<DbaseTableWriter>(file, rows());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("kunden.dbt"))));
    DbaseTableReader reader(file);
    EXPECT_EQ(names(reader.columns()), (QStringList{QStringLiteral("NR"), QStringLiteral("NAME"), QStringLiteral("BETRAG"),
                                                    QStringLiteral("DATUM"), QStringLiteral("AKTIV"),
                                                    QStringLiteral("NOTIZ")}));
    // A Double stands in its numeric field of eight places, which reads back as its digits.
    QList<QVariantList> expected = rows();
    expected[0][2] = decimal("12.50000000");
    expected[1][2] = decimal("-3.25000000");
    EXPECT_EQ(readAll(reader), expected);

    // Names longer than dBase's ten characters stay apart.
    const QString longNames = dir.filePath(QStringLiteral("lang.dbf"));
    {
        DbaseTableWriter writer(longNames, {{QStringLiteral("Kundennummer_alt"), adInteger, 4},
                                            {QStringLiteral("Kundennummer_neu"), adInteger, 4}});
        writer.commit();
    }
    DbaseTableReader reader2(longNames);
    EXPECT_EQ(names(reader2.columns()), (QStringList{QStringLiteral("KUNDENNUMM"), QStringLiteral("KUNDENNU_2")}));
}

// A numeric field holds the digits of every kind of number, rounded half away from zero to
// its places, as dBase programs write them; what its width cannot hold, the sign included, is
// refused.
TEST(DbaseTable, NumbersStandInTheirFieldsDigitForDigit)
{
    const struct
    {
        const char *name;
        QVariant value;
        int width;
        int places;
        const char *text;   // nullptr: refused
    } cases[] = {
        {"cents", decimal("99999999.99"), 12, 2, "99999999.99"},
        {"the sign's place taken by a digit", decimal("999999999.99"), 12, 2, "999999999.99"},
        {"no place for the sign", decimal("-999999999.99"), 12, 2, nullptr},
        {"half away from zero", decimal("2.00005"), 10, 4, "2.0001"},
        {"half away from zero below zero", decimal("-2.00005"), 10, 4, "-2.0001"},
        {"rounded past the width", decimal("99999.99995"), 10, 4, nullptr},
        {"every place shown", decimal("2.5"), 10, 4, "2.5000"},
        {"without the 0 only where it does not fit", decimal("0.5"), 3, 2, ".50"},
        {"with the 0 where it fits", decimal("-0.5"), 5, 2, "-0.50"},
        {"nineteen digits with places", decimal("12345678901234567.89"), 20, 2, "12345678901234567.89"},
        {"twenty digits", decimal("99999999999999999999"), 20, 0, "99999999999999999999"},
        {"twenty digits and a sign", decimal("-99999999999999999999"), 20, 0, nullptr},
        {"a whole number of 64 bits", QVariant::fromValue(qint64(999999999999999999)), 20, 0, "999999999999999999"},
        {"a Double as the number it shows", 99999999.99, 12, 2, "99999999.99"},
        {"a Double too small for a Decimal", 1e-300, 10, 2, "0.00"},
        {"a Double too large for the field", 1e300, 20, 0, nullptr},
        {"digits beyond a Decimal", QStringLiteral("123456789012345678901234567890"), 30, 0,
         "123456789012345678901234567890"},
        {"no number", QStringLiteral("12,5"), 10, 2, nullptr},
    };
    for (const auto &c : cases) {
        QByteArray text;
        EXPECT_EQ(dbaseNumberText(c.value, c.width, c.places, text), c.text != nullptr) << c.name << ": " << text.constData();
        if (c.text) {
            EXPECT_EQ(text, QByteArray(c.text)) << c.name;
        }
    }
}

// A table that another program made keeps its fields when it is written anew, whatever the
// columns it is written from say: its numeric fields give their digits exactly, and the same
// rows written back give the same bytes. A column it lacks gets a field of its own: an exact
// number one of all its digits, its point and its sign, or a text field where no numeric field
// is that wide.
TEST(DbaseTable, AnotherProgramsTableKeepsItsFields)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ZAHLEN.DBF"));
    const QList<support::DbaseFieldBytes> fields{{"ID", 'N', 20, 0}, {"BETRAG", 'N', 12, 2}, {"kurs", 'N', 10, 4}, {"NR", 'N', 5, 0}};
    const QByteArray original = support::dbaseTableBytes(fields, {{"999999999999999999", "-12.50", ".5000", "7"},
                                                    {"-9999999999999999999", "999999999.99", "", "*****"}});
    writeBytes(file, original);

    QList<FileColumn> columns;
    std::optional<DbaseFormat> kept;
    QList<QVariantList> rows;
    {
        DbaseTableReader reader(file);
        columns = reader.columns();
        rows = readAll(reader);
        kept = reader.format();
    }
    ASSERT_EQ(columns.size(), 4);
    EXPECT_EQ(names(columns), (QStringList{"ID", "BETRAG", "kurs", "NR"}));
    const QList<std::tuple<int, int, int>> described{{adNumeric, 20, 0}, {adNumeric, 11, 2}, {adNumeric, 9, 4}, {adInteger, 0, 0}};
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const auto &[type, precision, scale] = described.at(i);
        EXPECT_EQ(columns.at(i).type, type) << i;
        if (type == adNumeric) {
            EXPECT_EQ(std::make_pair(columns.at(i).precision, columns.at(i).numericScale), std::make_pair(precision, scale))
                << i;
        }
    }
    EXPECT_EQ(rows, (QList<QVariantList>{{decimal("999999999999999999"), decimal("-12.50"), decimal("0.5000"), QVariant::fromValue(qint64(7))},
                                         {decimal("-9999999999999999999"), decimal("999999999.99"), QVariant(), QVariant()}}));

    // Written back from columns of other types, as a staged table might describe them.
    for (FileColumn &c : columns)
        c.type = adDouble;
    columns.append({QStringLiteral("Kennung"), adNumeric, 19, 20, 0});
    columns.append({QStringLiteral("Schluessel"), adNumeric, 19, 19, 0});
    columns.append({QStringLiteral("Anteil"), adNumeric, 19, 18, 4});
    {
        DbaseTableWriter writer(file, columns, kept);
        for (QVariantList row : rows)
            writer.writeRow(row << decimal("-1234567890123456789") << decimal("1234567890123456789") << decimal("12345678901234.5678"));
        writer.commit();
        EXPECT_EQ(writer.takeLosses(), QStringList());
    }
    const QByteArray written = readFile(file);
    const int described4 = 32 + 4 * 32;
    EXPECT_EQ(written.mid(32, 4 * 32), original.mid(32, 4 * 32));
    DbaseTableReader reader(file);
    QList<std::tuple<QString, char, int, int>> header;
    for (const DbaseField &f : reader.format().fields)
        header.append({f.name, f.type, f.length, f.decimals});
    EXPECT_EQ(header.mid(4), (QList<std::tuple<QString, char, int, int>>{
                                 {"KENNUNG", 'C', 21, 0}, {"SCHLUESSEL", 'N', 20, 0}, {"ANTEIL", 'N', 20, 4}}));
    const QList<QVariantList> back = readAll(reader);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back.at(0).mid(0, 4), rows.at(0));
    EXPECT_EQ(back.at(0).mid(4), (QVariantList{QStringLiteral("-1234567890123456789"), decimal("1234567890123456789"),
                                               decimal("12345678901234.5678")}));
    // The records of the fields kept stand as another program wrote them, but for the digits
    // shown where they were left out (".5000" is "0.5000") and the number that did not fit.
    const int recordSize = 1 + 20 + 12 + 10 + 5 + 21 + 20 + 20;
    const int start = described4 + 3 * 32 + 1;
    EXPECT_EQ(written.mid(start + 1, 47), QByteArray("  999999999999999999      -12.50    0.5000    7"));
    EXPECT_EQ(written.mid(start + recordSize + 1, 47), QByteArray("-9999999999999999999999999999.99               "));
}

// What a numeric field cannot hold is named: a number rounded to its places, and one that no
// check met before (a table written from its columns alone) and that does not fit.
TEST(DbaseTable, RoundingAndOverflowAreNamed)
{
    QTemporaryDir dir;
    DbaseTableWriter writer(dir.filePath(QStringLiteral("t.dbf")), {{QStringLiteral("Betrag"), adNumeric, 19, 6, 2}});
    for (const char *digits : {"1234.56", "2.345", "-12345.67"})
        writer.writeRow({decimal(digits)});
    writer.commit();
    const QStringList losses = writer.takeLosses();
    ASSERT_EQ(losses.size(), 2) << losses.join(u'\n').toStdString();
    EXPECT_TRUE(losses.at(0).contains(QStringLiteral("Zeile 2")) && losses.at(0).contains(QStringLiteral("2.345 wurde auf 2 Nachkommastellen gerundet")))
        << losses.at(0).toStdString();
    EXPECT_TRUE(losses.at(1).contains(QStringLiteral("Zeile 3")) && losses.at(1).contains(QStringLiteral("-12345.67 passt nicht")))
        << losses.at(1).toStdString();
}

namespace {

using support::DbaseFileBytes;
using support::dbaseRecords;

// The table and its memo file (beside it, of the kind's extension) written into the folder.
QString writeTable(const QTemporaryDir &dir, const QString &name, const DbaseFileBytes &table, const char *memoExtension = nullptr)
{
    const QString file = dir.filePath(name + QStringLiteral(".dbf"));
    writeBytes(file, table.table());
    if (memoExtension)
        writeBytes(dir.filePath(name + u'.' + QLatin1String(memoExtension)), table.memoFile());
    return file;
}

// The table read and written anew from the rows read, in its own format; what the writer
// could not hold.
QStringList rewritten(const QString &file, const QList<QVariantList> &extra = {})
{
    DbaseTableReader reader(file);
    const QList<QVariantList> rows = readAll(reader);
    const QList<FileColumn> columns = reader.columns();
    const DbaseFormat format = reader.format();
    DbaseTableWriter writer(file, columns, format);
    for (const QVariantList &row : rows + extra)
        writer.writeRow(row);
    writer.commit();
    return writer.takeLosses();
}

} // namespace

// A text stands in the code page that the table's language driver declares, read and
// written: the Windows and DOS pages of dBase and FoxPro, the multi-byte ones of Windows, and
// Windows-1252 where the table declares none. A character that the page has no place for
// becomes "?", and the run log names the page.
TEST(DbaseTable, TextsStandInTheCodePageTheTableDeclares)
{
    const struct
    {
        const char *name;
        quint8 driver;
        QByteArray bytes;
        QString text;
        const char *codePage;
    } cases[] = {
        {"Windows-1251", 0xC9, "\xC6\xF3\xEA", QStringLiteral("Жук"), "Windows-1251"},
        {"DOS 866 of dBase", 0x65, "\x86\xE3\xAA", QStringLiteral("Жук"), "DOS-Codepage 866"},
        {"DOS 866 of FoxPro", 0x26, "\x86\xE3\xAA", QStringLiteral("Жук"), "DOS-Codepage 866"},
        {"DOS 850", 0x02, "Gr\x81\xE1" "e", QStringLiteral("Grüße"), "DOS-Codepage 850"},
        {"DOS 437", 0x01, "Gr\x81\xE1" "e", QStringLiteral("Grüße"), "DOS-Codepage 437"},
        {"Windows-1250", 0xC8, "\xA3\xF3" "d\x9F", QStringLiteral("Łódź"), "Windows-1250"},
        {"Windows-1253", 0xCB, "\xC1\xE8\xDE\xED\xE1", QStringLiteral("Αθήνα"), "Windows-1253"},
        {"Shift-JIS", 0x13, "\x93\xFA\x96\x7B", QStringLiteral("日本"), "Windows-932"},
        {"none declared", 0x00, "M\xFCller\x80", QStringLiteral("Müller€"), "Windows-1252"},
        {"Windows ANSI", 0x57, "M\xFCller\x80", QStringLiteral("Müller€"), "Windows-1252"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        DbaseFileBytes table(0x03, c.driver);
        table.field("NAME", 'C', 12).record({c.bytes});
        const QString file = writeTable(dir, QStringLiteral("t"), table);
        {
            DbaseTableReader reader(file);
            EXPECT_EQ(readAll(reader), (QList<QVariantList>{{c.text}}));
            EXPECT_EQ(reader.writeBackRefusal(), QString());
        }
        const QStringList losses = rewritten(file, {{c.text + QStringLiteral("✓")}});
        const QByteArray written = readFile(file);
        EXPECT_EQ(quint8(written.at(29)), c.driver);
        EXPECT_EQ(dbaseRecords(written), (QByteArrayList{' ' + c.bytes.leftJustified(12), ' ' + (c.bytes + '?').leftJustified(12)}));
        ASSERT_EQ(losses.size(), 1);
        EXPECT_TRUE(losses.at(0).contains(QStringLiteral("Zeile 2")) && losses.at(0).contains(QStringLiteral("(außerhalb von %1)").arg(QLatin1String(c.codePage))))
            << losses.at(0).toStdString();
    }

    // A code page that the system has no converter for: read as Windows-1252, named, and
    // never written back.
    QTemporaryDir dir;
    DbaseFileBytes kamenicky(0x03, 0x68);
    kamenicky.field("NAME", 'C', 5).record({"abc"});
    DbaseTableReader reader(writeTable(dir, QStringLiteral("k"), kamenicky));
    EXPECT_EQ(readAll(reader), (QList<QVariantList>{{QStringLiteral("abc")}}));
    EXPECT_TRUE(reader.problems().join(u'\n').contains(QStringLiteral("Codepage 895"))) << reader.problems().join(u'\n').toStdString();
    EXPECT_TRUE(reader.writeBackRefusal().contains(QStringLiteral("Codepage 895"))) << reader.writeBackRefusal().toStdString();
}

// The memo file read and written is the one that the table's version names, whatever other
// one lies beside it: FoxPro's .fpt (with its block size), dBase III's and dBase IV's .dbt.
// A memo file that the table did not have before gets the table's mode.
TEST(DbaseTable, TheMemoFileIsTheOneTheVersionNames)
{
    const struct
    {
        const char *name;
        quint8 version;
        DbaseFileBytes::Memo memo;
        quint32 blockSize;
        const char *extension;
        const char *stale;
    } cases[] = {
        {"Visual FoxPro", 0x30, DbaseFileBytes::Memo::FoxPro, 32, "fpt", "dbt"},
        {"FoxPro 2", 0xF5, DbaseFileBytes::Memo::FoxPro, 64, "fpt", "dbt"},
        {"dBase III", 0x83, DbaseFileBytes::Memo::DbaseIII, 512, "dbt", "fpt"},
        {"dBase IV", 0x8B, DbaseFileBytes::Memo::DbaseIV, 1024, "dbt", "fpt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        DbaseFileBytes table(c.version, 0x03, c.memo, c.blockSize, c.version == 0x30 ? 0x02 : 0);
        const int width = c.version == 0x30 ? 4 : 10;
        table.field("NR", 'N', 3).field("NOTIZ", 'M', width);
        table.record({"  1", table.memo("Erste Notiz\r\nZeile 2")}).record({"  2", table.memo(QByteArray(700, 'x'))});
        const QString file = writeTable(dir, QStringLiteral("t"), table, c.extension);
        const QString stale = dir.filePath(QStringLiteral("t.") + QLatin1String(c.stale));
        writeBytes(stale, QByteArray(1024, '\x1A'));
        const QList<QVariantList> expected{{QVariant::fromValue(qint64(1)), QStringLiteral("Erste Notiz\r\nZeile 2")},
                                           {QVariant::fromValue(qint64(2)), QString(700, u'x')}};
        {
            DbaseTableReader reader(file);
            EXPECT_EQ(readAll(reader), expected);
        }
        EXPECT_EQ(rewritten(file, {{QVariant::fromValue(qint64(3)), QStringLiteral("Neu")}}), QStringList());
        DbaseTableReader reader(file);
        EXPECT_EQ(readAll(reader), expected + QList<QVariantList>({{QVariant::fromValue(qint64(3)), QStringLiteral("Neu")}}));
        EXPECT_EQ(reader.format().version(), c.version);
        EXPECT_EQ(reader.format().memoBlockSize, c.blockSize);
        EXPECT_EQ(readFile(stale), QByteArray(1024, '\x1A'));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // A table without memo file that gets a memo field.
    QTemporaryDir dir;
    DbaseFileBytes plain(0x03, 0x57);
    plain.field("NR", 'N', 3).record({"  1"});
    const QString file = writeTable(dir, QStringLiteral("neu"), plain);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    {
        DbaseTableReader reader(file);
        const QList<QVariantList> rows = readAll(reader);
        QList<FileColumn> columns = reader.columns();
        columns.append({QStringLiteral("Notiz"), adLongVarWChar, 0});
        DbaseTableWriter writer(file, columns, reader.format());
        writer.writeRow(QVariantList(rows.at(0)) << QStringLiteral("lang"));
        writer.commit();
    }
    EXPECT_EQ(quint8(readFile(file).at(0)), 0x83);
    EXPECT_EQ(QFile::permissions(dir.filePath(QStringLiteral("neu.dbt"))), QFile::permissions(file));
}

// Records marked as deleted stay where they stood, with their memos, when the table is
// written anew; the rows around them are what the writer is given.
TEST(DbaseTable, RecordsMarkedAsDeletedStayWhereTheyStood)
{
    QTemporaryDir dir;
    DbaseFileBytes table(0x30, 0x03, DbaseFileBytes::Memo::FoxPro, 64, 0x02);
    table.field("NAME", 'C', 6).field("NOTIZ", 'M', 4);
    table.record({"erst", table.memo("eins")})
        .record({"weg", table.memo("gel\xF6scht")}, true)
        .record({"dritt", DbaseFileBytes::int32(0)})
        .record({"auch", table.memo("fort")}, true);
    const QString file = writeTable(dir, QStringLiteral("t"), table, "fpt");
    EXPECT_EQ(rewritten(file), QStringList());
    const QByteArrayList written = dbaseRecords(readFile(file));
    ASSERT_EQ(written.size(), 4);
    EXPECT_EQ(QByteArrayList({written.at(0).left(7), written.at(1).left(7), written.at(2).left(7), written.at(3).left(7)}),
              QByteArrayList({" erst  ", "*weg   ", " dritt ", "*auch  "}));
    DbaseTableReader reader(file);
    EXPECT_EQ(readAll(reader), (QList<QVariantList>{{QStringLiteral("erst"), QStringLiteral("eins")}, {QStringLiteral("dritt"), QVariant()}}));
    DbaseTableReader deleted(file);
    QVariantList row;
    quint32 before = 0;
    ASSERT_TRUE(deleted.nextDeleted(row, before));
    EXPECT_EQ(row, (QVariantList{QStringLiteral("weg"), QStringLiteral("gelöscht")}));
    EXPECT_EQ(before, 1u);
    ASSERT_TRUE(deleted.nextDeleted(row, before));
    EXPECT_EQ(row, (QVariantList{QStringLiteral("auch"), QStringLiteral("fort")}));
    EXPECT_EQ(before, 2u);
}

// Visual FoxPro's fields of bytes hold their values as Visual FoxPro writes them: an integer
// of 32 bits, a currency in ten-thousandths, a time stamp as its day and milliseconds, a
// Double; a field that holds Null does so by its bit in _NullFlags, which is no column. The
// same rows written back give the same bytes.
TEST(DbaseTable, VisualFoxProFieldsHoldTheirValuesInTheirOwnBytes)
{
    QTemporaryDir dir;
    DbaseFileBytes table(0x30, 0x03, DbaseFileBytes::Memo::FoxPro, 64, 0x02);
    table.field("NR", 'I', 4)
        .field("BETRAG", 'Y', 8, 4)
        .field("ZEIT", 'T', 8)
        .field("WERT", 'B', 8, 2)
        .field("NAME", 'C', 8, 0, 0x02)
        .field("ANZAHL", 'I', 4, 0, 0x02)
        .field("NOTIZ", 'M', 4, 0, 0x02)
        .field("_NullFlags", '0', 1, 0, 0x05);
    // 2449678 is 21 November 1994; 48938999 ms 13:35:38.999.
    table.record({DbaseFileBytes::int32(-2147483647), DbaseFileBytes::currency(-9223372036854775807LL),
                  DbaseFileBytes::timeStamp(2449678, 48938999), DbaseFileBytes::real(0.1), "Anna", DbaseFileBytes::int32(7),
                  table.memo("Notiz"), QByteArray(1, '\0')});
    // NAME, ANZAHL and NOTIZ Null: bits 0, 1 and 2.
    table.record({DbaseFileBytes::int32(0), DbaseFileBytes::currency(123456789), DbaseFileBytes::timeStamp(0, 0),
                  DbaseFileBytes::real(-2.5), "", DbaseFileBytes::int32(0), DbaseFileBytes::int32(0), QByteArray(1, '\x07')});
    const QString file = writeTable(dir, QStringLiteral("t"), table, "fpt");
    const QByteArray original = readFile(file);
    {
        DbaseTableReader reader(file);
        EXPECT_EQ(names(reader.columns()), (QStringList{"NR", "BETRAG", "ZEIT", "WERT", "NAME", "ANZAHL", "NOTIZ"}));
        EXPECT_EQ(readAll(reader), (QList<QVariantList>{
                                       {QVariant::fromValue(qint64(-2147483647)), decimal("-922337203685477.5807"),
                                        QDateTime(QDate(1994, 11, 21), QTime(13, 35, 38, 999)), 0.1, QStringLiteral("Anna"),
                                        QVariant::fromValue(qint64(7)), QStringLiteral("Notiz")},
                                       {QVariant::fromValue(qint64(0)), decimal("12345.6789"), QVariant(), -2.5, QVariant(),
                                        QVariant(), QVariant()}}));
    }
    EXPECT_EQ(rewritten(file), QStringList());
    const QByteArray written = readFile(file);
    EXPECT_EQ(written.mid(12, 20), original.mid(12, 20));
    EXPECT_EQ(written.mid(32), original.mid(32));
}

// An autoincrementing integer of Visual FoxPro keeps its next value past every value written,
// so that Visual FoxPro does not give one of them again.
TEST(DbaseTable, AnAutoincrementingIntegerCountsOnPastTheRowsWritten)
{
    for (const qint32 next : {3, 20}) {
        SCOPED_TRACE(next);
        QTemporaryDir dir;
        DbaseFileBytes table(0x31, 0x03);
        table.field("NR", 'I', 4, 0, 0x0C).record({DbaseFileBytes::int32(1)}).record({DbaseFileBytes::int32(2)});
        QByteArray bytes = table.table();
        qToLittleEndian<qint32>(next, bytes.data() + 32 + 19);
        bytes[32 + 23] = 1;
        const QString file = dir.filePath(QStringLiteral("t.dbf"));
        writeBytes(file, bytes);
        EXPECT_EQ(rewritten(file, {{QVariant::fromValue(qint64(7))}}), QStringList());
        EXPECT_EQ(qFromLittleEndian<qint32>(readFile(file).constData() + 32 + 19), qMax(next, 8));
    }
}

// A field name that stands twice is a column of its own, named once as such; the table
// keeps both names when it is written back. A table of dBase 7 is refused by its version.
TEST(DbaseTable, ANameThatStandsTwiceIsAColumnOfItsOwn)
{
    QTemporaryDir dir;
    DbaseFileBytes table(0x03, 0x57);
    table.field("NAME", 'C', 4).field("name", 'C', 4).record({"a", "b"});
    const QString file = writeTable(dir, QStringLiteral("doppelt"), table);
    {
        DbaseTableReader reader(file);
        EXPECT_EQ(names(reader.columns()), (QStringList{"NAME", "name_2"}));
        EXPECT_EQ(reader.problems(), QStringList{QStringLiteral("Die dBase-Tabelle „%1“ hat das Feld „name“ mehr als einmal; das "
                                                                "weitere heißt hier „name_2“.")
                                                     .arg(file)});
    }
    EXPECT_EQ(rewritten(file), QStringList());
    EXPECT_EQ(readFile(file).mid(32), table.table().mid(32));

    QByteArray level7 = DbaseFileBytes(0x03, 0x57).field("NAME", 'C', 4).record({"a"}).table();
    level7[0] = 0x8C;
    const QString seven = dir.filePath(QStringLiteral("sieben.dbf"));
    writeBytes(seven, level7);
    EXPECT_EQ(errorOf([&] { DbaseTableReader reader(seven); }),
              QStringLiteral("Die dBase-Tabelle „%1“ kann nicht gelesen werden (sie ist eine Tabelle von dBase 7 (Stufe 7), "
                             "deren Format nicht gelesen wird).")
                  .arg(seven));
}

// A production index beside the table no longer matches it once the table is written anew:
// the table is written without it, and that is said; a flag without the index stays.
TEST(DbaseTable, AProductionIndexThatNoLongerMatchesIsLetGo)
{
    for (const bool indexThere : {true, false}) {
        SCOPED_TRACE(indexThere ? "with .cdx" : "without .cdx");
        QTemporaryDir dir;
        DbaseFileBytes table(0x30, 0x03, DbaseFileBytes::Memo::None, 0, 0x01);
        table.field("NR", 'N', 3).record({"  1"});
        const QString file = writeTable(dir, QStringLiteral("t"), table);
        if (indexThere)
            writeBytes(dir.filePath(QStringLiteral("t.CDX")), QByteArray(512, '\0'));
        const QStringList losses = rewritten(file);
        EXPECT_EQ(quint8(readFile(file).at(28)), indexThere ? 0x00 : 0x01);
        EXPECT_EQ(losses, indexThere ? QStringList{QStringLiteral("Tabelle „t“: ihr Index „t.CDX“ passt nicht mehr zu ihren "
                                                                  "Sätzen; die Tabelle wurde ohne ihn geschrieben.")}
                                     : QStringList());
    }
}

TEST(FileTables, AnAbandonedWriteLeavesTheOldTables)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("t.db")), dbf = dir.filePath(QStringLiteral("t.dbf"));
    write<ParadoxTableWriter>(db, rows());
    write<DbaseTableWriter>(dbf, rows());
    const QByteArray oldDb = readFile(db), oldDbf = readFile(dbf);
    {
        ParadoxTableWriter writer(db, columns());
        writer.writeRow(rows().at(0));
    }
    {
        DbaseTableWriter writer(dbf, columns());
        writer.writeRow(rows().at(0));
    }
    EXPECT_EQ(readFile(db), oldDb);
    EXPECT_EQ(readFile(dbf), oldDbf);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST(FileTables, DamagedTablesGiveGermanErrors)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    QByteArray header(32, '\0');
    header[0] = 3;
    header[8] = 33;        // a header length that points past the file
    header[10] = 10;
    const Case cases[] = {
        {"leer.db", QByteArray()},
        {"text.db", QByteArray(5000, 'x')},
        {"leer.dbf", QByteArray()},
        {"kopf.dbf", header},
    };
    for (const Case &c : cases) {
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        writeBytes(file, c.bytes);
        const QString error = errorOf([&] {
            std::unique_ptr<TableReader> reader;
            if (file.endsWith(QLatin1String(".db")))
                reader = std::make_unique<ParadoxTableReader>(file);
            else
                reader = std::make_unique<DbaseTableReader>(file);
            readAll(*reader);
        });
        EXPECT_TRUE(error.contains(QStringLiteral("kann nicht gelesen werden")) || error.contains(QStringLiteral("beschädigt")))
            << c.name << ": " << error.toStdString();
    }
}

// Tables damaged where the library walks without looking: a chain of data blocks that loops
// kept it busy for ever, a file cut short in its last block gave invented rows. Each is
// refused with a German reason instead.
TEST(ParadoxTable, ADamagedBlockChainOrACutFileIsRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Kunden.db"));
    {
        ParadoxTableWriter writer(file, {{QStringLiteral("Nr"), adInteger, 4}, {QStringLiteral("Name"), adVarWChar, 20}});
        for (int i = 1; i <= 300; ++i)
            writer.writeRow({QVariant::fromValue(qint64(i)), QStringLiteral("Kunde %1").arg(i)});
        writer.commit();
    }
    const QByteArray valid = readFile(file);
    ParadoxTableReader sound(file);
    ASSERT_EQ(readAll(sound).size(), 300);

    const auto le16 = [&](int at) { return int(quint8(valid.at(at))) | int(quint8(valid.at(at + 1))) << 8; };
    const int headerSize = le16(2), blockSize = quint8(valid.at(5)) * 1024;
    const auto block = [&](int n) { return headerSize + (n - 1) * blockSize; };
    ASSERT_GT(valid.size(), block(3)) << "the table should take several blocks";
    const auto patched = [&](int at, QByteArray bytes) { return QByteArray(valid).replace(at, bytes.size(), bytes); };
    const struct
    {
        const char *damage;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"first block names itself next", patched(block(1), QByteArray("\x01\x00", 2)), "kehrt zu Block 1 zurück"},
        {"third block leads back", patched(block(3), QByteArray("\x02\x00", 2)), "kehrt zu Block 2 zurück"},
        {"cut in the last block", valid.left(valid.size() - blockSize + 100), "abgeschnitten"},
        {"cut before a block", valid.left(block(3) + 2), "abgeschnitten"},
        {"header promises more rows", patched(6, QByteArray("\x2D\x01", 2)), "der Kopf der Tabelle nennt 301"},
        {"encrypted", patched(0x5C, QByteArray("\x11\x22\x33\x44", 4)), "verschlüsselt"},
        {"a record longer than a block", patched(0, QByteArray("\xFF\x7F", 2)), "Satzlänge"},
        {"a whole number eight bytes long", patched(0x78, QByteArray("\x04\x08\x01\x10", 4)), "nicht zusammenpassen"},
        {"an unknown version", patched(0x39, QByteArray("\x63", 1)), "Dateiversion 99"},
    };
    for (const auto &c : cases) {
        writeBytes(file, c.bytes);
        const QString error = errorOf([&] {
            ParadoxTableReader reader(file);
            readAll(reader);
        });
        EXPECT_TRUE(error.contains(QStringLiteral("„%1“ kann nicht gelesen werden").arg(file))
                    && error.contains(QString::fromUtf8(c.reason)))
            << c.damage << ": " << error.toStdString();
    }
}

// Random changes to the header of a valid table: some made the library walk for ever or
// read outside what it holds. Every copy must read or be refused in German, without hanging.
TEST(ParadoxTable, RandomHeaderDamageNeverHangsOrCrashes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Kunden.db"));
    QList<QVariantList> data;
    for (int i = 1; i <= 200; ++i)
        data.append({QVariant::fromValue(qint64(i)), QStringLiteral("Kunde %1").arg(i), i * 1.5, QDate(2000, 1, 1).addDays(i),
                     i % 2 == 0, i % 10 == 0 ? QVariant(QString(300, u'x')) : QVariant()});
    write<ParadoxTableWriter>(file, data);
    const QByteArray valid = readFile(file);
    const QByteArray memo = readFile(dir.filePath(QStringLiteral("Kunden.mb")));
    // The fixed part of the header, with the sizes, counts and block numbers the library
    // trusts, and the field types that follow it.
    const int described = 0x78 + 2 * 6;

    std::mt19937 random(19960401);
    int refused = 0;
    for (int copy = 0; copy < 400; ++copy) {
        QByteArray damaged = valid;
        for (int n = std::uniform_int_distribution(1, 4)(random); n > 0; --n)
            damaged[std::uniform_int_distribution(0, described - 1)(random)] = char(random() & 0xFF);
        writeBytes(file, damaged);
        writeBytes(dir.filePath(QStringLiteral("Kunden.mb")), memo);
        const QString error = errorOf([&] {
            ParadoxTableReader reader(file);
            readAll(reader);
        });
        if (error.isEmpty())
            continue;
        ++refused;
        EXPECT_TRUE(error.contains(QStringLiteral("Paradox-Tabelle „%1“").arg(file))) << copy << ": " << error.toStdString();
    }
    EXPECT_GT(refused, 0);
}
