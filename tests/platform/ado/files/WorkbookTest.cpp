/*
 * Tests the workbook readers and writer. Sheets written through XlsxWorkbookWriter are read back
 * through XlsxWorkbook and SheetTableReader, and the tests check the inferred column types and the
 * values. Binary workbooks come from a python3 xlwt script and are read through XlsWorkbook, which
 * reads in a separate program. Damaged input must produce a German error and must not end the test
 * process. The StandInXlsReader fixture swaps that reading program and the XlsLimits for a test
 * and resets both afterwards. Each read follows the same order: open the workbook, call
 * rows(sheet), wrap it in a SheetTableReader, then readAll.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <random>

#include "FileTables.h"
#include "platform/ado/WaitCallback.h"
#include "platform/ado/files/SheetReader.h"
#include "platform/ado/files/XlsWorkbook.h"
#include "platform/ado/files/XlsxWorkbook.h"
#include "platform/ado/files/XlsxWorkbookWriter.h"

using namespace ado;
using namespace ado::files;
using namespace filetest;

namespace {

// Debian's xlwt writes the older binary format, which nothing else here can.
bool writeXls(const QString &fileName, const QString &script)
{
    QProcess python;
    // With -c, the argument after the script becomes sys.argv[1], so the script saves to fileName.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import sys, datetime, xlwt\n") + script, fileName});
    // Returns false if the script takes longer than 30 s, is killed or exits non-zero, for example
    // when the xlwt import fails. Callers ASSERT on this so the tests stop early.
    return python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

// The reading program replaced by one that behaves as its workbook tells it (see
// XlsReaderStandIn.cpp), within bounds a test can wait for.
class StandInXlsReader : public ::testing::Test
{
protected:
    // Each test of this fixture reads through the program at the build-time path
    // DRC_XLS_READER_STAND_IN.
    StandInXlsReader() { XlsWorkbook::setReaderProgram(QStringLiteral(DRC_XLS_READER_STAND_IN)); }
    ~StandInXlsReader() override
    {
        // Both settings are reset so that no later test inherits the program or limits a case set.
        XlsWorkbook::setReaderProgram(QString());
        XlsLimits::setCurrent(XlsLimits());
    }

    // A workbook of the given behaviour: "<rows> <pause ms> <rows before silence>".
    QString workbook(const char *behaviour)
    {
        // The counter numbers the files (Mappe1.xls, Mappe2.xls, …), so several workbooks in one
        // test never overwrite each other.
        const QString file = m_dir.filePath(QStringLiteral("Mappe%1.xls").arg(++m_count));
        // A fixed eight-byte header comes first, followed by the behaviour text and a newline.
        writeBytes(file, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + behaviour + "\n");
        return file;
    }

    // Counts the data rows of the first sheet. value(0) yields an empty name if the workbook lists
    // no sheets. Errors are left to the caller's errorOf.
    static qsizetype rowsOf(const QString &file)
    {
        XlsWorkbook book(file);
        SheetTableReader reader(book.rows(book.sheetNames().value(0)));
        return readAll(reader).size();
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

} // namespace

TEST(Workbook, XlsxSheetsRoundTripWithTypedValues)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Mappe.xlsx"));
    // These cover each column type in turn, plus a null name and a date-time in the second row.
    // The ampersand and umlauts have to survive the round trip through the file format.
    const QList<QVariantList> kunden = {
        {QVariant::fromValue(qint64(1)), QStringLiteral("Müller & Söhne"), 12.5, QDate(2002, 12, 31), true},
        {QVariant::fromValue(qint64(2)), QVariant(), -3.0, QDateTime(QDate(2003, 1, 2), QTime(8, 30)), false},
    };
    {
        XlsxWorkbookWriter writer(file);
        writer.beginSheet(QStringLiteral("Kunden Liste"),
                          {QStringLiteral("Nr"), QStringLiteral("Name"), QStringLiteral("Betrag"),
                           QStringLiteral("Datum"), QStringLiteral("Aktiv")});
        for (const auto &row : kunden)
            writer.writeRow(row);
        writer.beginSheet(QStringLiteral("Leer"), {QStringLiteral("A")});
        // The second sheet has a header and no rows. Only commit makes the file appear (see
        // AnAbandonedWorkbookLeavesTheOldFile), and the closing brace destroys the writer before
        // the workbook is opened.
        writer.commit();
    }
    XlsxWorkbook book(file);
    EXPECT_EQ(book.sheetNames(), (QStringList{QStringLiteral("Kunden Liste"), QStringLiteral("Leer")}));
    // The sheet is requested in lower case, so sheet lookup ignores case.
    SheetTableReader reader(book.rows(QStringLiteral("kunden liste")));
    const QList<FileColumn> &columns = reader.columns();
    ASSERT_EQ(columns.size(), 5);
    EXPECT_EQ(columns[0].type, adInteger);
    EXPECT_EQ(columns[1].type, adVarWChar);
    EXPECT_EQ(columns[2].type, adDouble);
    // Row 0 holds a QDate and row 1 a QDateTime, and the column still comes out as a timestamp.
    // The date therefore reads back as a QDateTime at midnight.
    EXPECT_EQ(columns[3].type, adDBTimeStamp);
    EXPECT_EQ(columns[4].type, adBoolean);
    const QList<QVariantList> rows = readAll(reader);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QVariantList{QVariant::fromValue(qint64(1)), QStringLiteral("Müller & Söhne"), 12.5,
                                     QDateTime(QDate(2002, 12, 31), QTime(0, 0)), true}));
    // The null cell reads back as an invalid QVariant, and the column stays text.
    EXPECT_EQ(rows[1].at(1), QVariant());
    EXPECT_EQ(rows[1].at(3), QVariant(QDateTime(QDate(2003, 1, 2), QTime(8, 30))));

    // A header-only sheet still yields its column names but no rows.
    SheetTableReader empty(book.rows(QStringLiteral("Leer")));
    EXPECT_EQ(names(empty.columns()), QStringList{QStringLiteral("A")});
    EXPECT_TRUE(readAll(empty).isEmpty());
}

TEST(Workbook, MixedColumnsBecomeTextAndSheetNamesAreChecked)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("m.xlsx"));
    {
        XlsxWorkbookWriter writer(file);
        writer.beginSheet(QStringLiteral("S"), {QStringLiteral("Wert")});
        // A number followed by text in one column turns the whole column into text. The 12.0 then
        // reads back as "12", not "12.0".
        writer.writeRow({12.0});
        writer.writeRow({QStringLiteral("zwölf")});
        writer.commit();
    }
    XlsxWorkbook book(file);
    SheetTableReader reader(book.rows(QStringLiteral("S")));
    EXPECT_EQ(reader.columns().at(0).type, adVarWChar);
    EXPECT_EQ(readAll(reader), (QList<QVariantList>{{QStringLiteral("12")}, {QStringLiteral("zwölf")}}));

    // The slash, brackets, a 40-character name and the empty name must each produce a non-empty
    // problem text. The name is printed when the check fails.
    for (const QString &bad : {QStringLiteral("a/b"), QStringLiteral("x[1]"), QString(40, u'x'), QString()})
        EXPECT_NE(XlsxWorkbookWriter::sheetNameProblem(bad), QString()) << bad.toStdString();
    // Umlauts, spaces and digits are accepted.
    EXPECT_EQ(XlsxWorkbookWriter::sheetNameProblem(QStringLiteral("Übersicht 2024")), QString());
}

TEST(Workbook, AnAbandonedWorkbookLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("alt.xlsx"));
    writeBytes(file, "old content");
    {
        // The writer is destroyed without commit.
        XlsxWorkbookWriter writer(file);
        writer.beginSheet(QStringLiteral("S"), {QStringLiteral("A")});
        writer.writeRow({1.0});
    }
    EXPECT_EQ(readFile(file), QByteArray("old content"));
    // QDir::Hidden also counts dot-files, so this checks that no temporary file from the abandoned
    // writer stays beside the original.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(Workbook, DamagedWorkbooksGiveGermanErrors)
{
    QTemporaryDir dir;
    // 3000 bytes of 'x' are a valid workbook in neither format. The constructors themselves must
    // refuse the file.
    writeBytes(dir.filePath(QStringLiteral("kaputt.xlsx")), QByteArray(3000, 'x'));
    writeBytes(dir.filePath(QStringLiteral("kaputt.xls")), QByteArray(3000, 'x'));
    const QString xlsx = errorOf([&] { XlsxWorkbook(dir.filePath(QStringLiteral("kaputt.xlsx"))); });
    EXPECT_TRUE(xlsx.contains(QStringLiteral("kann nicht gelesen werden"))) << xlsx.toStdString();
    const QString xls = errorOf([&] { XlsWorkbook(dir.filePath(QStringLiteral("kaputt.xls"))); });
    EXPECT_TRUE(xls.contains(QStringLiteral("kann nicht gelesen werden"))) << xls.toStdString();
}

TEST(Workbook, XlsSheetsAreRead)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("alt.xls"));
    // If the script fails, the test stops with a hint about the missing package.
    ASSERT_TRUE(writeXls(file, QStringLiteral(
        "b = xlwt.Workbook(encoding='utf-8')\n"
        "s = b.add_sheet('Preise')\n"
        "d = xlwt.easyxf(num_format_str='DD.MM.YYYY')\n"
        "for c, v in enumerate(['Nr', 'Bezeichnung', 'Preis', 'Stand']): s.write(0, c, v)\n"
        "s.write(1, 0, 1); s.write(1, 1, 'Käse'); s.write(1, 2, 4.5); s.write(1, 3, datetime.date(2002, 12, 31), d)\n"
        "s.write(2, 0, 2); s.write(2, 1, 'Brot'); s.write(2, 2, 2)\n"
        "b.add_sheet('Leer')\n"
        "b.save(sys.argv[1])\n")))
        << "python3-xlwt is missing (scripts/bootstrap installs it)";
    XlsWorkbook book(file);
    EXPECT_EQ(book.sheetNames(), (QStringList{QStringLiteral("Preise"), QStringLiteral("Leer")}));
    SheetTableReader reader(book.rows(QStringLiteral("Preise")));
    EXPECT_EQ(names(reader.columns()), (QStringList{QStringLiteral("Nr"), QStringLiteral("Bezeichnung"),
                                                    QStringLiteral("Preis"), QStringLiteral("Stand")}));
    EXPECT_EQ(reader.columns().at(0).type, adInteger);
    EXPECT_EQ(reader.columns().at(2).type, adDouble);
    // A cell with a date-only number format gives adDBDate. Compare adDBTimeStamp for the xlsx
    // sheet, where a date-time shared the column.
    EXPECT_EQ(reader.columns().at(3).type, adDBDate);
    const QList<QVariantList> rows = readAll(reader);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QVariantList{QVariant::fromValue(qint64(1)), QStringLiteral("Käse"), 4.5, QDate(2002, 12, 31)}));
    // The second data row has no cell in the date column, so it reads as null.
    EXPECT_EQ(rows[1].at(3), QVariant());
    SheetTableReader empty(book.rows(QStringLiteral("Leer")));
    EXPECT_TRUE(readAll(empty).isEmpty());
}

// Damaged copies of a valid workbook, some of which make the library crash: it reads in a
// program of its own, so this process lives on and each copy reads or is refused in German.
TEST(Workbook, DamagedXlsCopiesNeverTakeTheProcessDown)
{
    QTemporaryDir dir;
    const QString valid = dir.filePath(QStringLiteral("gut.xls"));
    ASSERT_TRUE(writeXls(valid, QStringLiteral("b = xlwt.Workbook()\ns = b.add_sheet('Kunden')\n"
                                               "d = xlwt.easyxf(num_format_str='DD.MM.YYYY')\n"
                                               "for i, t in enumerate(['Nr', 'Name', 'Seit', 'Betrag']): s.write(0, i, t)\n"
                                               "for i in range(1, 200):\n"
                                               "    s.write(i, 0, i); s.write(i, 1, 'Kunde Müller %d' % i)\n"
                                               "    s.write(i, 2, datetime.date(2000, 1, 1) + datetime.timedelta(days=i), d)\n"
                                               "    s.write(i, 3, i * 1.25)\n"
                                               "b.add_sheet('Artikel').write(0, 0, 'Artikel')\n"
                                               "b.save(sys.argv[1])\n")));
    const QByteArray bytes = readFile(valid);
    // A fixed seed makes the same 120 damaged copies every run, so the crash count below is
    // reproducible.
    std::mt19937 random(20121231);
    int refused = 0, crashed = 0;
    for (int copy = 0; copy < 120; ++copy) {
        QByteArray damaged = bytes;
        // Each copy overwrites between 1 and 19 bytes, each at a random position with a random
        // value.
        for (int n = std::uniform_int_distribution(1, 19)(random); n > 0; --n)
            damaged[std::uniform_int_distribution<qsizetype>(0, damaged.size() - 1)(random)] = char(random() & 0xFF);
        // Every copy reuses one file name, so the expected message prefix depends only on that
        // name.
        const QString file = dir.filePath(QStringLiteral("kaputt.xls"));
        writeBytes(file, damaged);
        const QString error = errorOf([&] {
            XlsWorkbook book(file);
            for (const QString &sheet : book.sheetNames()) {
                SheetTableReader reader(book.rows(sheet));
                readAll(reader);
            }
        });
        // Copies that still read fully are acceptable and are not counted.
        if (error.isEmpty())
            continue;
        ++refused;
        // Every refusal, crash or not, has to begin with this message, with the file name in
        // quotes.
        EXPECT_TRUE(error.startsWith(QStringLiteral("Die Excel-Arbeitsmappe „%1“ kann nicht gelesen werden (").arg(file)))
            << copy << ": " << error.toStdString();
        // A crash ends the helper by a signal, or, in a build with sanitizers, by their exit.
        if (error.contains(QStringLiteral("Excel-97-Formats brach mit")))
            ++crashed;
    }
    EXPECT_GT(refused, 0);
    // The copies must show what the test is for: the library crashed on some of them.
    EXPECT_GT(crashed, 0);
    // The undamaged original still reads all 199 data rows, for i from 1 to 199.
    XlsWorkbook book(valid);
    SheetTableReader reader(book.rows(QStringLiteral("Kunden")));
    EXPECT_EQ(readAll(reader).size(), 199);
}

// A reading program that answers too slowly ever to end is stopped as one that falls
// silent is, and a sheet is never read past the rows the format holds.
TEST_F(StandInXlsReader, SlowSilentAndOversizedSheetsAreRefused)
{
    const struct
    {
        const char *behaviour;
        // These set the silence and total-wait limits in seconds that the case installs through
        // XlsLimits.
        int silenceSeconds, waitSeconds;
        const char *reason;   // "" when the sheet reads
    } cases[] = {
        {"3 0 -1", 30, 300, ""},
        // A row every 5 ms: never silent, but 1500 rows would take the reader 7.5 s.
        {"1500 5 -1", 30, 2, "kam in 2 Sekunden nicht zu Ende"},
        {"10 0 3", 2, 300, "kam in 2 Sekunden nicht voran"},
        {"70000 0 -1", 30, 300, "mehr als 65.536 Zeilen"},
    };
    // The limits are installed before the workbook is created and read, and the fixture destructor
    // resets them after the last case.
    for (const auto &c : cases) {
        XlsLimits limits;
        limits.silenceSeconds = c.silenceSeconds;
        limits.waitSeconds = c.waitSeconds;
        XlsLimits::setCurrent(limits);
        const QString file = workbook(c.behaviour);
        // Starting at -1 means a failed read cannot pass for the expected 3 rows.
        qsizetype rows = -1;
        const QString error = errorOf([&] { rows = rowsOf(file); });
        // An empty reason marks the one case expected to read, "3 0 -1", giving 3 rows.
        if (!*c.reason) {
            EXPECT_EQ(error, QString()) << c.behaviour;
            EXPECT_EQ(rows, 3);
            continue;
        }
        // A refusal must carry both the common prefix and the case's own reason.
        EXPECT_TRUE(error.startsWith(QStringLiteral("Die Excel-Arbeitsmappe „%1“ kann nicht gelesen werden (").arg(file))
                    && error.contains(QString::fromUtf8(c.reason)))
            << c.behaviour << ": " << error.toStdString();
    }
}

// While it waits on the reading program, the reader lets whoever installed the wait
// callback run, and stops when that answers "cancelled". A read that the callback starts
// in turn waits without calling it again.
TEST_F(StandInXlsReader, TheWaitCallbackRunsAndCancels)
{
    // The third number is 0, so this reader produces no rows before going silent. The read only
    // ends through the callback.
    const QString silent = workbook("10 0 0");
    const QString small = workbook("3 0 -1");
    int calls = 0, depth = 0, deepest = 0;
    qsizetype nestedRows = -1;
    // depth counts how deeply the callback is nested. On the first call it reads the small
    // workbook, and that nested read must not call back into it, so deepest stays 1. It answers
    // true, which means cancelled, from the fifth call on.
    const ScopedWaitCallback callback([&] {
        ++calls;
        deepest = std::max(deepest, ++depth);
        if (calls == 1)
            nestedRows = rowsOf(small);
        --depth;
        return calls >= 5;
    });
    const QString error = errorOf([&] { rowsOf(silent); });
    // Cancelling gives its own message, not the "kann nicht gelesen werden" refusal.
    EXPECT_EQ(error, QStringLiteral("Das Lesen der Excel-Arbeitsmappe „%1“ wurde abgebrochen.").arg(silent));
    // Exactly 5 calls shows the reader stops asking once the callback has cancelled.
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(nestedRows, 3);
}
