/*
 * Exercises the file-backed stores that a Connection opens from a connection text: a folder of
 * semicolon text files, an Excel workbook, and a Paradox folder that also serves dBASE tables.
 * Each test writes its files into a temporary folder and opens a store with openStore. It then
 * lists tables with tableNames, runs statements with rowsOf, Execute or addRow, and checks the
 * bytes on disk after Close. Changes are held in memory until Close or writeBack, so a test reads
 * the file before and after Close to show when it is written. The fixture fixes German regional
 * settings for every test, and the expected texts with decimal commas and day.month.year dates
 * depend on that.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "FileTables.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/files/DbaseTable.h"
#include "platform/ado/files/SheetReader.h"
#include "platform/ado/files/XlsxWorkbook.h"
#include "platform/ado/files/XlsxWorkbookWriter.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/RegionalSettings.h"

using namespace ado;
using namespace filetest;

namespace {

// The connection texts that the stores build for these kinds.
QString textStore(const QString &folder)
{
    // The folder is placed into DBQ. The semicolon named by DC matches the separator of every text
    // file these tests write.
    return QStringLiteral("Driver={Microsoft Text Driver (*.txt; *.csv)};DBQ=%1;Extensions=asc,csv,tab,txt;"
                          "Persist Security Info=False;FIL=TEXT;MaxBufferSize=2048;TT=CHARACTER;DC=\";\";FLN=1")
        .arg(folder);
}

QString excelStore(const QString &file)
{
    // The workbook file itself, not a folder, is the data source. Its extension decides between
    // the .xlsx and .xls paths tested below.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties=\"Excel 8.0;\";").arg(file);
}

QString paradoxStore(const QString &folder)
{
    // Like the text store, this takes a folder. Every table file in it becomes a table.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties=Paradox 5.x;"
                          "Persist Security Info=False")
        .arg(folder);
}

// Errors thrown by Open leave this helper unhandled, so the tests that expect an opening error
// call it inside errorOf.
std::unique_ptr<Connection> openStore(const QString &text, bool target = false)
{
    auto connection = std::make_unique<Connection>();
    // Only stores opened with target set are written to by these tests. Stores opened for reading
    // use adModeUnknown.
    connection->setMode(target ? adModeReadWrite : adModeUnknown);
    connection->Open(text);
    return connection;
}

QStringList tableNames(Connection &connection)
{
    // OpenSchema returns a Recordset that the caller owns. The unique_ptr frees it when the names
    // have been read.
    std::unique_ptr<Recordset> rows(connection.OpenSchema(adSchemaTables));
    QStringList names;
    // Each schema row is one table. Only TABLE_NAME is taken, in the order the store reports it.
    for (; !rows->isEof(); rows->MoveNext())
        names.append(vb::CStr(rows->fields()->Item(vb::Variant("TABLE_NAME"))->value()));
    return names;
}

// The rows of a statement, each as its values' texts joined with "|".
QStringList rowsOf(Connection &connection, const QString &sql)
{
    Recordset rs;
    // A keyset cursor with optimistic locking, the form the generated statements are run with.
    rs.Open(vb::Variant(sql), vb::Variant(&connection), adOpenKeyset, adLockOptimistic);
    QStringList rows;
    for (; !rs.isEof(); rs.MoveNext()) {
        QStringList values;
        for (int i = 0; i < rs.fields()->count(); ++i) {
            const vb::Variant v = rs.value(i);
            // A null shows as "NULL", so it can be told apart from an empty text. Other values go
            // through CStr, which uses the German settings: 2.5 becomes "2,5" and a date becomes
            // "31.12.2002".
            values.append(v.isNull() ? QStringLiteral("NULL") : vb::CStr(v));
        }
        rows.append(values.join(u'|'));
    }
    return rows;
}

// Adds one row with batch locking: AddNew, set each named field, Update, then UpdateBatch. The
// file still changes only when the store is closed.
void addRow(Connection &connection, const QString &sql, const QList<std::pair<const char *, vb::Variant>> &values)
{
    Recordset rs;
    // Batch optimistic locking makes UpdateBatch the step that hands the added row to the store.
    rs.Open(vb::Variant(sql), vb::Variant(&connection), adOpenKeyset, adLockBatchOptimistic);
    rs.AddNew();
    for (const auto &[field, value] : values)
        rs.fields()->Item(vb::Variant(field))->setValue(value);
    rs.Update();
    rs.UpdateBatch();
}

class FileStores : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    // Lives as long as the test, so every conversion inside the test uses a comma as the decimal
    // sign and day.month.year dates.
    vb::ScopedRegionalSettings m_german{vb::RegionalSettings::german()};
};

} // namespace

TEST_F(FileStores, TextFolderRunsTheGeneratedStatementsAndWritesBackOnClose)
{
    writeBytes(path("Kunden Übersicht.csv"), "Nr;Name;Ort\r\n1;Müller;München\r\n2;Schmidt;Köln\r\n3;Weiß;München\r\n");
    writeBytes(path("notiz.md"), "no table");
    auto store = openStore(textStore(m_dir.path()), true);
    // The .md file is not offered as a table, while the .csv file is.
    EXPECT_EQ(tableNames(*store), QStringList{QStringLiteral("Kunden Übersicht.csv")});

    // The forms of the generated texts: a folder prefix in backticks, ".TXT" appended to a
    // name that has an extension, the bare name as alias, and quoted columns in a filter.
    const QString from = QStringLiteral(" FROM    `%1`\\Kunden Übersicht.csv.TXT    Kunden Übersicht").arg(m_dir.path());
    // The statement keeps the tabs, line breaks and wide spacing of generated text. The filter on
    // "Ort" returns rows 1 and 3.
    EXPECT_EQ(rowsOf(*store, QStringLiteral(" SELECT \r\n\t\"Nr\",\r\n\t\"Name\"\r\n") + from
                                 + QStringLiteral(" WHERE (\"Ort\" = 'München'\r\n)")),
              (QStringList{QStringLiteral("1|Müller"), QStringLiteral("3|Weiß")}));
    EXPECT_EQ(rowsOf(*store, QStringLiteral(" SELECT COUNT(*)\r\n") + from), QStringList{QStringLiteral("3")});

    // A new table whose header a target wrote, filled row by row, and a delete.
    writeBytes(path("Ziel.TXT"), "Nr;Name\r\n");
    // The header-only file becomes a table with columns Nr and Name, and the row is added to it.
    addRow(*store, QStringLiteral(" SELECT \"Nr\", \"Name\"\r\n FROM    `%1`\\Ziel.TXT    Ziel").arg(m_dir.path()),
           {{"Nr", vb::Variant(qint32(7))}, {"Name", vb::Variant(QStringLiteral("Grün; \"neu\""))}});
    // Removes row 2 ("Köln") from the customer file. Like the insert, the change waits for Close.
    store->Execute(QStringLiteral("DELETE FROM `%1`\\Kunden Übersicht.csv.TXT WHERE (\"Ort\" = 'Köln'\r\n)").arg(m_dir.path()));
    // Nothing is written while the store is open.
    EXPECT_EQ(readFile(path("Ziel.TXT")), QByteArray("Nr;Name\r\n"));
    store->Close();
    // A value holding the separator or quotes is written inside quotes, with each inner quote
    // doubled: Grün; "neu" becomes "Grün; ""neu""".
    EXPECT_EQ(readFile(path("Ziel.TXT")), QByteArray("Nr;Name\r\n7;\"Gr\xC3\xBCn; \"\"neu\"\"\"\r\n"));
    // The deleted row is gone and the other rows come back in UTF-8.
    EXPECT_EQ(readFile(path("Kunden Übersicht.csv")),
              QByteArray("Nr;Name;Ort\r\n1;M\xC3\xBCller;M\xC3\xBCnchen\r\n3;Wei\xC3\x9F;M\xC3\xBCnchen\r\n"));
    // A file that is not a table is left as it was.
    EXPECT_EQ(readFile(path("notiz.md")), QByteArray("no table"));
}

// A text file's decimals that a Double does not keep are read as exact numbers, every digit:
// a Decimal, or the text of its digits where it has more than a Decimal holds. Written back
// with a change of another column, the file keeps them, with the regional decimal sign.
TEST_F(FileStores, TextDecimalsKeepEveryDigitReadAndWrittenBack)
{
    // Row 2 has more digits than a Decimal holds, and row 4 is a whole number with 17 digits.
    writeBytes(path("Kurse.csv"),
               "Nr;Betrag;Name\r\n1;3,1415926535897932;a\r\n2;99999999999999.9999999999999999;b\r\n3;2,5;c\r\n"
               "4;12345678901234567;d\r\n");
    auto store = openStore(textStore(m_dir.path()), true);
    {
        Recordset rows;
        rows.Open(vb::Variant(QStringLiteral("SELECT \"Betrag\" FROM \"Kurse.csv\" ORDER BY \"Nr\"")),
                  vb::Variant(store.get()));
        const Field *betrag = rows.fields()->at(0);
        // One column type for all values, wide enough for the longest whole part and the most
        // decimal places.
        EXPECT_EQ(betrag->type(), adNumeric);
        EXPECT_EQ(betrag->precision(), 33);   // 17 whole digits and 16 places
        EXPECT_EQ(betrag->numericScale(), 16);
        QStringList values;
        for (; !rows.isEof(); rows.MoveNext())
            values << rows.value(0).typeName() + u':' + vb::CStr(rows.value(0));
        // The value that no Decimal holds comes back as a String of its digits. It still takes the
        // German decimal comma when shown.
        EXPECT_EQ(values.join(u'|').toStdString(),
                  "Decimal:3,1415926535897932|String:99999999999999,9999999999999999|Decimal:2,5|"
                  "Decimal:12345678901234567");
    }
    // Execute returns a Recordset that the caller deletes. Only the Name of row 3 changes.
    delete store->Execute(QStringLiteral("UPDATE \"Kurse.csv\" SET \"Name\" = 'x' WHERE \"Nr\" = 3"));
    store->Close();
    // All rows are written back. Row 2 keeps all 16 places, but its dot becomes the regional
    // comma.
    EXPECT_EQ(readFile(path("Kurse.csv")),
              QByteArray("Nr;Betrag;Name\r\n1;3,1415926535897932;a\r\n2;99999999999999,9999999999999999;b\r\n3;2,5;x\r\n"
                         "4;12345678901234567;d\r\n"));
}

TEST_F(FileStores, TextTablesStayInTheirFolder)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("daten"));
    auto store = openStore(textStore(path("daten")), true);
    // A parent path with a slash, the same with a backslash, and an absolute path: each would
    // place the table outside the store's folder.
    for (const QString &name : {QStringLiteral("../raus"), QStringLiteral("..\\raus"), QStringLiteral("/tmp/raus")}) {
        // Close is inside the lambda, so a refusal counts whether it comes from the statement or
        // from the write-back.
        const QString error = errorOf([&] {
            store->Execute(QStringLiteral("CREATE TABLE \"%1\" (A TEXT)").arg(name));
            store->Close();
        });
        EXPECT_TRUE(error.contains(QStringLiteral("bleibt in seinem Ordner"))) << error.toStdString();
    }
    // Neither the parent folder nor the store's folder gained a file, so no refused table was
    // created anywhere.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(path("daten")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(FileStores, AWriteProtectedTextFileIsRefusedAndKept)
{
    writeBytes(path("fest.txt"), "A\r\n1\r\n");
    // Only the owner may read, so the store cannot replace the file.
    QFile::setPermissions(path("fest.txt"), QFile::ReadOwner);
    auto store = openStore(textStore(m_dir.path()), true);
    // The refusal comes as soon as the statement tries to change the table, not later at Close.
    const QString error = errorOf([&] { store->Execute(QStringLiteral("DELETE FROM \"fest.txt\"")); });
    EXPECT_TRUE(error.contains(QStringLiteral("schreibgeschützt"))) << error.toStdString();
    store->Close();
    EXPECT_EQ(readFile(path("fest.txt")), QByteArray("A\r\n1\r\n"));
}

TEST_F(FileStores, AFileAnotherProgramHasOpenIsLeftAsItIs)
{
    writeBytes(path("offen.csv"), "A\r\n1\r\n");
    // A lock file of this name beside the table marks it as open in another program, and the store
    // leaves such a table alone.
    writeBytes(path(".~lock.offen.csv#"), "someone");
    auto store = openStore(textStore(m_dir.path()), true);
    const QString error = errorOf([&] { store->Execute(QStringLiteral("DELETE FROM \"offen.csv\"")); });
    EXPECT_TRUE(error.contains(QStringLiteral("in einem anderen Programm geöffnet"))) << error.toStdString();
    store->Close();
    EXPECT_EQ(readFile(path("offen.csv")), QByteArray("A\r\n1\r\n"));
}

TEST_F(FileStores, ANewWorkbookTargetAndARewriteThatKeepsTheOtherSheets)
{
    const QString file = path("Ziel.xlsx");
    {
        // The workbook does not exist yet. A target store starts with no tables and creates the
        // file on Close.
        auto store = openStore(excelStore(file), true);
        EXPECT_TRUE(tableNames(*store).isEmpty());
        // Bracketed names and a TEXT(255) column, the form of a generated CREATE TABLE.
        store->Execute(QStringLiteral("CREATE TABLE [Kunden] (\r\n        [Nr] INTEGER\r\n        ,[Name] TEXT(255)\r\n)"));
        addRow(*store, QStringLiteral(" SELECT *  FROM    [Kunden]"),
               {{"Nr", vb::Variant(qint32(1))}, {"Name", vb::Variant(QStringLiteral("Ähre"))}});
        store->Close();
    }
    {
        // Builds a second workbook directly, with mixed kinds in one column of "Preise", to check
        // that a rewrite keeps those cells unchanged.
        files::XlsxWorkbookWriter writer(path("Mappe.xlsx"));
        writer.beginSheet(QStringLiteral("Preise"), {QStringLiteral("Artikel"), QStringLiteral("Preis")});
        writer.writeRow({QStringLiteral("Brot"), 2.5});
        writer.writeRow({12.0, QStringLiteral("gemischt")});
        writer.beginSheet(QStringLiteral("Kunden"), {QStringLiteral("Nr")});
        writer.writeRow({1.0});
        writer.commit();
    }
    auto store = openStore(excelStore(file));
    EXPECT_EQ(tableNames(*store), QStringList{QStringLiteral("Kunden")});
    // The sheet is listed as "Kunden", but a SELECT names it with a trailing "$".
    EXPECT_EQ(rowsOf(*store, QStringLiteral(" SELECT *  FROM [Kunden$]")), QStringList{QStringLiteral("1|Ähre")});
    store->Close();

    // Emptying one sheet rewrites the whole workbook. The sheet order and the untouched sheet must
    // survive.
    auto book = openStore(excelStore(path("Mappe.xlsx")), true);
    book->Execute(QStringLiteral("DELETE FROM [Kunden$]"));
    book->Close();
    files::XlsxWorkbook rewritten(path("Mappe.xlsx"));
    EXPECT_EQ(rewritten.sheetNames(), (QStringList{QStringLiteral("Preise"), QStringLiteral("Kunden")}));
    std::unique_ptr<files::SheetRows> rows = rewritten.rows(QStringLiteral("Preise"));
    QVariantList cells;
    QList<QVariantList> preise;
    while (rows->nextRow(cells))
        preise.append(cells);
    // The untouched sheet keeps each cell's own kind, even in a column of mixed kinds.
    EXPECT_EQ(preise, (QList<QVariantList>{{QStringLiteral("Artikel"), QStringLiteral("Preis")},
                                           {QStringLiteral("Brot"), 2.5},
                                           {12.0, QStringLiteral("gemischt")}}));
    // The sheet's first row is taken as the header. An emptied sheet therefore gives no data rows.
    files::SheetTableReader kunden(rewritten.rows(QStringLiteral("Kunden")));
    EXPECT_TRUE(readAll(kunden).isEmpty());
}

// Files may not grow past a size while it lives, as on a full disk; a write past it fails
// instead of stopping the process.
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored, so a write past the limit fails with an error instead of ending the
    // process. Only the soft limit changes, and the old limits are kept for the destructor.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the saved limits. The signal stays ignored after this.
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};

TEST_F(FileStores, AWriteBackThatFailsLeavesTheWorkbookAsItWas)
{
    const QString file = path("Mappe.xlsx");
    {
        files::XlsxWorkbookWriter writer(file);
        writer.beginSheet(QStringLiteral("Notizen"), {QStringLiteral("Text")});
        writer.writeRow({QStringLiteral("alt")});
        writer.commit();
    }
    const QByteArray before = readFile(file);
    auto store = openStore(excelStore(file), true);
    // A text that packs badly, written while files may not grow past 8 KiB (as on a full
    // disk): the workbook cannot be written.
    QString text;
    // A fixed-seed linear congruential sequence gives letters that compress poorly. From seed 1
    // the next seed is 1103527590, which shifted right by 16 gives 16838, and 16838 % 26 = 16, so
    // the first letter is 'q'.
    quint32 seed = 1;
    for (int i = 0; i < 30000; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += QChar(u'a' + (seed >> 16) % 26);
    }
    addRow(*store, QStringLiteral("SELECT * FROM [Notizen$]"), {{"Text", vb::Variant(text)}});
    QString error;
    {
        // The limit covers only Close, because the workbook is written there and not when the row
        // is added.
        const FileSizeLimit limit(8 * 1024);
        error = errorOf([&] { store->Close(); });
    }
    EXPECT_TRUE(error.contains(QStringLiteral("kann nicht geschrieben werden"))) << error.toStdString();
    // The failed write leaves the old bytes in place.
    EXPECT_EQ(readFile(file), before);
    // No temporary file is left in the folder either.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Mappe.xlsx")});
}

// More than an Excel cell holds: the text is cut to what it holds, and the loss is told.
TEST_F(FileStores, ATextLongerThanACellHoldsIsCutAndTold)
{
    const QString file = path("Mappe.xlsx");
    auto store = openStore(excelStore(file), true);
    // The column is plain TEXT, with no length given.
    delete store->Execute(QStringLiteral("CREATE TABLE Notizen (Text TEXT)"));
    addRow(*store, QStringLiteral("SELECT * FROM Notizen"), {{"Text", vb::Variant(QString(40000, u'x'))}});
    // writeBack writes the changes before Close and returns the warnings, here one for the
    // shortened cell, named by its row and column.
    const QStringList warnings = store->writeBack();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("Zeile 1, Spalte „Text“"))) << warnings.first().toStdString();
    store->Close();
    files::XlsxWorkbook written(file);
    files::SheetTableReader notes(written.rows(QStringLiteral("Notizen")));
    const QList<QVariantList> rows = readAll(notes);
    ASSERT_EQ(rows.size(), 1);
    // Of the 40000 characters, 32767 remain: the most an Excel cell holds.
    EXPECT_EQ(rows.first().first().toString(), QString(32767, u'x'));
}

TEST_F(FileStores, WorkbooksThatCannotBeWrittenOrReadGiveGermanErrors)
{
    // A few header bytes followed by zeros. The expected error is that the workbook cannot be
    // read, not that it is missing or is no workbook.
    writeBytes(path("alt.xls"), QByteArray("\xD0\xCF\x11\xE0", 4) + QByteArray(4000, '\0'));
    const QString damaged = errorOf([&] { openStore(excelStore(path("alt.xls"))); });
    EXPECT_TRUE(damaged.contains(QStringLiteral("kann nicht gelesen werden"))) << damaged.toStdString();

    // A .xlsx file that is not a zip archive gets its own error text.
    writeBytes(path("text.xlsx"), "kein Zip");
    const QString other = errorOf([&] { openStore(excelStore(path("text.xlsx"))); });
    EXPECT_TRUE(other.contains(QStringLiteral("keine Excel-Arbeitsmappe"))) << other.toStdString();

    const QString missing = errorOf([&] { openStore(excelStore(path("fehlt.xlsx"))); });
    EXPECT_TRUE(missing.contains(QStringLiteral("nicht gefunden"))) << missing.toStdString();

    // An .xls workbook is a source only.
    ASSERT_TRUE(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                  {QStringLiteral("-c"),
                                   QStringLiteral("import sys, xlwt\nb = xlwt.Workbook()\ns = b.add_sheet('S')\n"
                                                  "s.write(0, 0, 'A'); s.write(1, 0, 1)\nb.save(sys.argv[1])\n"),
                                   path("quelle.xls")})
                == 0);
    // The .xls bytes are kept, to show below that the refused store did not touch them.
    const QByteArray xls = readFile(path("quelle.xls"));
    auto store = openStore(excelStore(path("quelle.xls")), true);
    EXPECT_EQ(rowsOf(*store, QStringLiteral("SELECT * FROM [S$]")), QStringList{QStringLiteral("1")});
    // Reading an .xls works, but any change is refused as soon as it is run.
    const QString refused = errorOf([&] { store->Execute(QStringLiteral("DELETE FROM [S$]")); });
    EXPECT_TRUE(refused.contains(QStringLiteral("nur gelesen werden"))) << refused.toStdString();
    store->Close();
    EXPECT_EQ(readFile(path("quelle.xls")), xls);
}

TEST_F(FileStores, ParadoxFolderServesParadoxAndDbaseTables)
{
    {
        // A four-wide integer column and a long text column. The second row's text is null, and
        // the UPDATE below fills it.
        files::DbaseTableWriter writer(path("artikel.dbf"), {{QStringLiteral("NR"), adInteger, 4},
                                                               {QStringLiteral("TEXT"), adLongVarWChar, 0}});
        writer.writeRow({QVariant::fromValue(qint64(1)), QStringLiteral("langer Text")});
        writer.writeRow({QVariant::fromValue(qint64(2)), QVariant()});
        writer.commit();
    }
    // This .db file is not a Paradox table, and it is left out of the listing below.
    writeBytes(path("sqlite.db"), QByteArray("SQLite format 3\0", 16) + QByteArray(100, '\0'));
    {
        auto store = openStore(paradoxStore(m_dir.path()), true);
        EXPECT_EQ(tableNames(*store), QStringList{QStringLiteral("artikel")});
        // A Paradox store creates the new table as "Kunden Liste.db", as checked after Close.
        store->Execute(QStringLiteral("CREATE TABLE \"Kunden Liste\" (\"Nr\" INTEGER, \"Name\" VARCHAR(30), \"Seit\" DATE)"));
        addRow(*store, QStringLiteral(" SELECT * FROM \"Kunden Liste\""),
               {{"Nr", vb::Variant(qint32(1))}, {"Name", vb::Variant(QStringLiteral("Jörg"))},
                {"Seit", vb::Variant(QDateTime(QDate(2002, 12, 31), QTime(0, 0)))}});
        // The UPDATE on the dBASE table reaches the null row and gives it a text.
        store->Execute(QStringLiteral("UPDATE \"artikel\" SET \"TEXT\" = 'geändert' WHERE \"NR\" = 2"));
        store->Close();
    }
    EXPECT_TRUE(QFile::exists(path("Kunden Liste.db")));
    auto store = openStore(paradoxStore(m_dir.path()));
    EXPECT_EQ(tableNames(*store), (QStringList{QStringLiteral("Kunden Liste"), QStringLiteral("artikel")}));
    // The date written at midnight comes back as a date alone, in German form.
    EXPECT_EQ(rowsOf(*store, QStringLiteral(" SELECT \r\n\t\"Nr\",\r\n\t\"Name\",\r\n\t\"Seit\" FROM    \"Kunden Liste\"")),
              QStringList{QStringLiteral("1|Jörg|31.12.2002")});
    EXPECT_EQ(rowsOf(*store, QStringLiteral("SELECT * FROM \"artikel\"")),
              (QStringList{QStringLiteral("1|langer Text"), QStringLiteral("2|geändert")}));

    // Ten bytes are too short to be a dBASE table. The error comes when the table is queried, not
    // when the store opens.
    writeBytes(path("kaputt.dbf"), QByteArray(10, 'x'));
    const QString error = errorOf([&] { rowsOf(*store, QStringLiteral("SELECT * FROM \"kaputt\"")); });
    EXPECT_TRUE(error.contains(QStringLiteral("kann nicht gelesen werden"))) << error.toStdString();
}

TEST_F(FileStores, OnlyTablesWhoseRowsChangedAreWrittenBack)
{
    // Repeated and blank column names, which a write-back renames ("A_2", "F3").
    const QByteArray original = "A;A;;B\r\n1;2;3;x\r\n4;5;6;y\r\n";
    // Each statement and whether it must rewrite t.csv. Any rewrite would rename the repeated and
    // blank headers, so its bytes differ from the original.
    const struct
    {
        const char *statement;
        bool writes;
    } cases[] = {
        {"SELECT * FROM \"t.csv\"", false},
        {"DELETE FROM \"t.csv\" WHERE 1 = 0", false},
        {"UPDATE \"t.csv\" SET \"B\" = 'z' WHERE \"B\" = 'nie'", false},
        {"INSERT INTO \"t.csv\" SELECT * FROM \"t.csv\" WHERE 1 = 0", false},
        {"UPDATE \"t.csv\" SET \"B\" = 'z' WHERE \"B\" = 'x'", true},
        // Emptied in one statement: the table is written all the same.
        {"DELETE FROM \"t.csv\"", true},
        // Last, so that the other table's rows are seen after the loop.
        {"INSERT INTO \"other.csv\" SELECT \"A\" FROM \"t.csv\"", false},
    };
    // Each case starts from fresh files and a fresh store, so no case sees another's changes.
    for (const auto &c : cases) {
        writeBytes(path("t.csv"), original);
        writeBytes(path("other.csv"), "A\r\n");
        // The modification time is checked too, so a rewrite with the same bytes would still be
        // noticed.
        const QDateTime stamp = QFileInfo(path("t.csv")).lastModified();
        auto store = openStore(textStore(m_dir.path()), true);
        // Statements that match no rows, or only read, leave the table unwritten. An UPDATE that
        // matches a row, or a DELETE of every row, writes it.
        delete store->Execute(QString::fromLatin1(c.statement));
        store->Close();
        if (c.writes) {
            EXPECT_NE(readFile(path("t.csv")), original) << c.statement;
            continue;
        }
        EXPECT_EQ(readFile(path("t.csv")), original) << c.statement;
        EXPECT_EQ(QFileInfo(path("t.csv")).lastModified(), stamp) << c.statement;
    }
    // The other table got its rows.
    EXPECT_EQ(readFile(path("other.csv")), QByteArray("A\r\n1\r\n4\r\n"));
}

TEST_F(FileStores, OnlyRegularFilesInsideTheFolderAreTextTables)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("daten"));
    QDir(m_dir.path()).mkdir(QStringLiteral("fremd"));
    writeBytes(path("fremd/geheim.csv"), "A\r\n1\r\n");
    writeBytes(path("daten/echt.csv"), "A\r\n2\r\n");
    // Four links and a pipe: a link to a file outside the folder, one to a device, one to a
    // missing file, a relative one inside the folder, and a FIFO.
    ASSERT_TRUE(QFile::link(path("fremd/geheim.csv"), path("daten/hinaus.csv")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("daten/null.csv")));
    ASSERT_TRUE(QFile::link(path("fremd/fehlt.csv"), path("daten/fehlt.csv")));
    ASSERT_TRUE(QFile::link(QStringLiteral("echt.csv"), path("daten/innen.csv")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("daten/rohr.csv")).constData(), 0600), 0);

    auto store = openStore(textStore(path("daten")), true);
    // Only the regular file and the link that stays inside the folder are listed.
    EXPECT_EQ(tableNames(*store), (QStringList{QStringLiteral("echt.csv"), QStringLiteral("innen.csv")}));
    // Reading through the inner link gives the rows of echt.csv.
    EXPECT_EQ(rowsOf(*store, QStringLiteral("SELECT * FROM \"innen.csv\"")), QStringList{QStringLiteral("2")});
    for (const char *statement : {"INSERT INTO \"hinaus.csv\" VALUES (9)", "SELECT * FROM \"null.csv\"",
                                  "SELECT * FROM \"rohr.csv\"", "CREATE TABLE \"fehlt.csv\" (A INTEGER)",
                                  "CREATE TABLE \"hinaus.csv\" (A INTEGER)"}) {
        // Each of these statements is refused, whether it reads, inserts or creates through a link
        // or pipe.
        EXPECT_NE(errorOf([&] { delete store->Execute(QString::fromLatin1(statement)); }), QString()) << statement;
    }
    // Creating a table over the outward link is refused with a reason that names the file as not a
    // regular file.
    const QString refusal = errorOf([&] { delete store->Execute(QStringLiteral("CREATE TABLE \"hinaus.csv\" (A INTEGER)")); });
    EXPECT_TRUE(refusal.contains(QStringLiteral("keine gewöhnliche Datei"))) << refusal.toStdString();
    store->Close();
    // The file outside the folder is unchanged, and the missing link target was not created.
    EXPECT_EQ(readFile(path("fremd/geheim.csv")), QByteArray("A\r\n1\r\n"));
    EXPECT_FALSE(QFile::exists(path("fremd/fehlt.csv")));
}

TEST_F(FileStores, TextFilesReadByAGuessAreReportedAndNeverRewrittenSo)
{
    // An open quote on line 3, and a UTF-8 file with one Windows-1252 byte on line 3.
    const QByteArray open = "Nr;Name\r\n1;Anna\r\n2;\"Bernd\r\n3;Clara\r\n";
    writeBytes(path("offen.csv"), open);
    writeBytes(path("gemischt.csv"), "Nr;Name\r\n1;M\xC3\xBCller\r\n2;M\xFCller\r\n3;Wei\xC3\x9F\r\n");
    auto store = openStore(textStore(m_dir.path()), true);
    QStringList hints;
    // Hints about guessed reads arrive as InfoMessage signals, and they are collected here to
    // check after Close.
    QObject::connect(store.get(), &Connection::InfoMessage, [&](const QString &text) { hints.append(text); });

    // The open quote takes the rest of the file into Bernd's field, line breaks included.
    EXPECT_EQ(rowsOf(*store, QStringLiteral("SELECT * FROM \"offen.csv\"")),
              (QStringList{QStringLiteral("1|Anna"), QStringLiteral("2|Bernd\r\n3;Clara\r\n")}));
    // Changing a table read through an open quote is refused, naming the line where the quote
    // opens.
    const QString refusal = errorOf([&] { delete store->Execute(QStringLiteral("INSERT INTO \"offen.csv\" VALUES (4, 'Dora')")); });
    EXPECT_TRUE(refusal.contains(QStringLiteral("wird nicht geschrieben")) && refusal.contains(QStringLiteral("Zeile 3 ")))
        << refusal.toStdString();

    EXPECT_EQ(rowsOf(*store, QStringLiteral("SELECT * FROM \"gemischt.csv\"")),
              (QStringList{QStringLiteral("1|Müller"), QStringLiteral("2|Müller"), QStringLiteral("3|Weiß")}));
    // Unlike the open quote, the mixed file may be changed. It is written back wholly in UTF-8.
    delete store->Execute(QStringLiteral("INSERT INTO \"gemischt.csv\" VALUES (4, 'Jörg')"));
    store->Close();

    ASSERT_EQ(hints.size(), 2);
    EXPECT_TRUE(hints.at(0).contains(path("offen.csv")) && hints.at(0).contains(QStringLiteral("Zeile 3 ")))
        << hints.at(0).toStdString();
    EXPECT_TRUE(hints.at(1).contains(path("gemischt.csv")) && hints.at(1).contains(QStringLiteral("Zeile 3 ")))
        << hints.at(1).toStdString();
    EXPECT_EQ(readFile(path("offen.csv")), open);
    // The stray byte is now written as UTF-8, and the new row follows.
    EXPECT_EQ(readFile(path("gemischt.csv")),
              QByteArray("Nr;Name\r\n1;M\xC3\xBCller\r\n2;M\xC3\xBCller\r\n3;Wei\xC3\x9F\r\n4;J\xC3\xB6rg\r\n"));
}

// A workbook whose parts inflate to far more than the file holds: each part is read only
// within its limit (here made small, so that small files show it) and the workbook is
// refused in German, naming the part, instead of the process running out of memory.
TEST_F(FileStores, AWorkbookThatInflatesBeyondItsLimitsIsRefused)
{
    const QString valid = path("gut.xlsx");
    {
        files::XlsxWorkbookWriter writer(valid);
        writer.beginSheet(QStringLiteral("Kunden"), {QStringLiteral("Name")});
        writer.writeRow({QStringLiteral("Anna")});
        writer.commit();
    }
    // The valid workbook with one part replaced by what Python repeats (streamed, deflated).
    const auto bomb = [&](const QString &name, const char *entry, const char *head, const char *piece, int count,
                          const char *tail) {
        // Copies every entry of the valid workbook but one. That entry is streamed as head, then
        // piece repeated in runs of 1000 for count // 1000 runs, then tail. force_zip64 is set
        // because the stream's size is not known in advance.
        const QString script = QStringLiteral(
            "import sys, zipfile\n"
            "src, dst, entry, head, piece, count, tail = sys.argv[1:8]\n"
            "with zipfile.ZipFile(src) as a, zipfile.ZipFile(dst, 'w', zipfile.ZIP_DEFLATED) as b:\n"
            "    names = a.namelist() + ([entry] if entry not in a.namelist() else [])\n"
            "    for n in names:\n"
            "        if n != entry:\n"
            "            b.writestr(n, a.read(n)); continue\n"
            "        with b.open(n, 'w', force_zip64=True) as f:\n"
            "            f.write(head.encode())\n"
            "            chunk = piece.encode() * 1000\n"
            "            for i in range(int(count) // 1000): f.write(chunk)\n"
            "            f.write(tail.encode())\n");
        ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                    {QStringLiteral("-c"), script, valid, path(name), QString::fromLatin1(entry),
                                     QString::fromLatin1(head), QString::fromLatin1(piece), QString::number(count),
                                     QString::fromLatin1(tail)}),
                  0);
    };
    const char *strings = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // 100000 copies of a 33-character text give 3.3 million characters of shared text, above the 2
    // MB set below.
    bomb("texte.xlsx", "xl/sharedStrings.xml", strings, "<si><t>Ein Text, der sich oft wiederholt</t></si>", 100000,
         "</sst>");
    // One value of 3000000 characters, above the 1 MB value limit. The part itself stays under the
    // 4 MB part limit.
    bomb("lang.xlsx", "xl/sharedStrings.xml", (QByteArray(strings) + "<si><t>").constData(), "x", 3000000, "</t></si></sst>");
    // 200000 copies of an 18-byte element give 3.6 MB of styles, above the 1 MB description limit.
    bomb("stile.xlsx", "xl/styles.xml",
         "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cellXfs>",
         "<xf numFmtId=\"0\"/>", 200000, "</cellXfs></styleSheet>");
    // 200000 rows of 52 bytes each give about 10.4 MB of sheet, above the 4 MB part limit.
    bomb("zeilen.xlsx", "xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>",
         "<row><c t=\"inlineStr\"><is><t>Anna</t></is></c></row>", 200000, "</sheetData></worksheet>");

    files::XlsxLimits limits;
    limits.partBytes = qint64(4) << 20;
    limits.descriptionBytes = qint64(1) << 20;
    limits.valueBytes = qint64(1) << 20;
    limits.sharedTextBytes = qint64(2) << 20;
    // The limits are shared by every workbook read, so they are kept and put back by the guard,
    // even when an assertion ends the test early.
    const files::XlsxLimits defaults = files::XlsxLimits::current();
    files::XlsxLimits::setCurrent(limits);
    const auto restore = qScopeGuard([&] { files::XlsxLimits::setCurrent(defaults); });

    const struct
    {
        const char *file;
        const char *reason;
    } cases[] = {
        {"texte.xlsx", "„xl/sharedStrings.xml“ hält mehr als 2 MB Text"},
        {"lang.xlsx", "„xl/sharedStrings.xml“ enthält einen Wert oder ein Element von mehr als 1 MB"},
        {"stile.xlsx", "„xl/styles.xml“ entpackt zu mehr als 1 MB"},
        {"zeilen.xlsx", "„xl/worksheets/sheet1.xml“ entpackt zu mehr als 4 MB"},
    };
    for (const auto &c : cases) {
        const QString file = path(QString::fromLatin1(c.file));
        // Each file is small on disk, which shows that the refusal comes from the inflated size.
        ASSERT_LT(QFileInfo(file).size(), 200000) << c.file;
        const QByteArray before = readFile(file);
        // Opening, reading and closing are all inside errorOf, so the refusal counts at whichever
        // step it comes.
        const QString error = errorOf([&] {
            auto store = openStore(excelStore(file), true);
            rowsOf(*store, QStringLiteral("SELECT * FROM [Kunden$]"));
            store->Close();
        });
        EXPECT_TRUE(error.contains(QStringLiteral("„%1“ kann nicht gelesen werden").arg(file))
                    && error.contains(QString::fromUtf8(c.reason)))
            << c.file << ": " << error.toStdString();
        // A refused workbook is never rewritten, even though the store was opened as a target.
        EXPECT_EQ(readFile(file), before) << c.file;
    }
    // The valid workbook still reads under the small limits, so the limits only refuse oversized
    // parts.
    auto store = openStore(excelStore(valid));
    EXPECT_EQ(rowsOf(*store, QStringLiteral("SELECT * FROM [Kunden$]")), QStringList{QStringLiteral("Anna")});
}
