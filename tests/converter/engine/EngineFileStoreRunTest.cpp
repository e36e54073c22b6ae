// Projects between SQLite files and the file stores (text folders, workbooks, Paradox and
// dBase folders), run from start to end: what a user reads from such a file and writes into
// it must come back equal, and a file that cannot be written or read must stay as it was.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "EngineFixture.h"
#include "ValueFidelity.h"
#include "converter/JobFixture.h"
#include "converter/model/CDatabaseObjectField.h"
#include "converter/model/CDatabaseObjectFields.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/Field.h"
#include "platform/ado/ValueConversion.h"
#include "platform/ado/files/DbaseTable.h"
#include "platform/ado/files/ParadoxTable.h"
#include "platform/ado/files/TableFormat.h"
#include "platform/ado/files/XlsWorkbook.h"
#include "platform/vb/RegionalSettings.h"
#include "support/OdbcIniFiles.h"

using namespace enginetest;

namespace {

enum class FileKind { Text, Excel, Paradox, Dbase, ParadoxDsn };

const char *fileKindName(FileKind kind)
{
    static const char *const names[] = {"Text", "Excel", "Paradox", "Dbase", "ParadoxDsn"};
    return names[int(kind)];
}

// A user's ODBC data source of the Paradox driver naming a folder of Paradox tables; the
// driver manager reads where the data sources are once, so they are in place before the
// first test.
const QString DataSource = QStringLiteral("Paradox Kunden");

QTemporaryDir &dataSourceRoot()
{
    static QTemporaryDir dir;
    return dir;
}

const QString g_dataSourceFolder = dataSourceRoot().filePath(QStringLiteral("Paradox-Ordner"));
const QByteArray g_userOdbcIni = "[" + DataSource.toUtf8() + "]\nDriver=Microsoft Paradox Driver (*.db )\nDefaultDir="
                                 + QFile::encodeName(g_dataSourceFolder) + "\nFIL=Paradox 5.X\n";

const auto *const odbcFiles =
    ::testing::AddGlobalTestEnvironment(new support::OdbcIniFiles("", "", g_userOdbcIni.constData()));

// The customers every case starts from; a column and the table are named with blanks and
// umlauts, as users name them.
const QString TableName = QStringLiteral("Kunden Übersicht");
const QStringList AllRows{QStringLiteral("1|Anna|Hauptstraße 1"), QStringLiteral("2|Bernd|Köln Süd"),
                          QStringLiteral("3|Clara|Bonn"), QStringLiteral("4|Dieter|Köln Süd")};

class FileStoreRunTest : public EngineTest, public ::testing::WithParamInterface<FileKind>
{
protected:
    FileKind kind() const { return GetParam(); }

    // The table's name in the file store: a text table is its file.
    QString fileTable() const { return kind() == FileKind::Text ? TableName + QStringLiteral(".csv") : TableName; }

    // The store of the kind in the test's folder; a folder store gets its folder.
    void configureFileStore(CDatabase &store)
    {
        switch (kind()) {
        case FileKind::Text:
            store.setDatabaseType(dbtText);
            store.DatabaseFileName = m_dir.filePath(QStringLiteral("Texte"));
            break;
        case FileKind::Excel:
            // In a folder of its own, whose other files a case can watch.
            store.setDatabaseType(dbtExcel);
            QDir().mkpath(m_dir.filePath(QStringLiteral("Mappe")));
            store.DatabaseFileName = m_dir.filePath(QStringLiteral("Mappe/Mappe.xlsx"));
            return;
        case FileKind::Paradox:
        case FileKind::Dbase:
            store.setDatabaseType(dbtParadox);
            store.DatabaseFileName = m_dir.filePath(QStringLiteral("Tabellen"));
            break;
        case FileKind::ParadoxDsn:
            store.setDatabaseType(dbtODBC);
            store.DataSourceName = DataSource;
            QDir(g_dataSourceFolder).removeRecursively();
            QDir().mkpath(g_dataSourceFolder);
            return;
        }
        QDir().mkpath(store.DatabaseFileName);
    }

    // The file or folder of the store.
    QString location(const CDatabase &store) const
    {
        return kind() == FileKind::ParadoxDsn ? g_dataSourceFolder : store.DatabaseFileName;
    }

    // The file of the customers' table as another program would have written it; a target
    // file names its columns as the jobs made from the schema map them.
    void writeCustomersFile(CDatabase &store, const QStringList &rows = AllRows)
    {
        const QString street = store.DatabaseDirection() == dbdTarget ? QStringLiteral("Strasse") : QStringLiteral("Straße");
        switch (kind()) {
        case FileKind::Text: {
            QByteArray text = "nr;name;" + street.toUtf8() + "\r\n";
            for (const QString &row : rows)
                text += row.toUtf8().replace('|', ';') + "\r\n";
            // A target named by the source's table is written as a ".txt" file.
            QFile file(QDir(location(store))
                           .filePath(store.DatabaseDirection() == dbdTarget ? TableName + QStringLiteral(".txt") : fileTable()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
            return;
        }
        case FileKind::Dbase: {
            ado::files::DbaseTableWriter writer(QDir(location(store)).filePath(TableName + QStringLiteral(".dbf")),
                                                {{QStringLiteral("nr"), ado::adInteger, 4},
                                                 {QStringLiteral("name"), ado::adVarWChar, 40},
                                                 {street, ado::adVarWChar, 40}});
            for (const QString &row : rows) {
                const QStringList values = row.split(u'|');
                writer.writeRow({values.at(0).toLongLong(), values.at(1), values.at(2)});
            }
            writer.commit();
            return;
        }
        case FileKind::Excel:
        case FileKind::Paradox:
        case FileKind::ParadoxDsn: {
            // Made through the store itself, as its provider writes the format.
            ado::Connection connection;
            connection.setMode(ado::adModeReadWrite);
            connection.Open(store.ConnectionString());
            const QString table = QStringLiteral("\"") + TableName + u'"';
            delete connection.Execute(
                QStringLiteral("CREATE TABLE %1 (nr INTEGER, name VARCHAR(40), \"%2\" VARCHAR(40))").arg(table, street));
            for (const QString &row : rows) {
                const QStringList values = row.split(u'|');
                delete connection.Execute(QStringLiteral("INSERT INTO %1 VALUES (%2, '%3', '%4')")
                                              .arg(table, values.at(0), values.at(1), values.at(2)));
            }
            connection.Close();
            return;
        }
        }
    }

    // The rows of a table of the store, read as a user reads them back.
    QStringList storeRows(CDatabase &store, const QString &table)
    {
        return rows(store, table);
    }

    // A file store as the source, a new SQLite file as the target, one job from the schema.
    void fileSourceProject(const QStringList &sourceRows = AllRows)
    {
        configureFileStore(*m_project.SourceDataBase());
        writeCustomersFile(*m_project.SourceDataBase(), sourceRows);
        m_project.DestDataBase()->setDatabaseDirection(dbdTarget);
        ASSERT_EQ(configure(*m_project.DestDataBase(), Kind::Access, m_dir, QStringLiteral("ziel.mdb")), QString());
        makeJobs();
        ASSERT_EQ(m_project.Jobs()->Count(), 1);
    }

    // A SQLite file as the source, the file store as the target, one job from the schema.
    void fileTargetProject()
    {
        QStringList statements{
            QStringLiteral("CREATE TABLE \"%1\" (nr INTEGER PRIMARY KEY, name VARCHAR(40), \"Straße\" VARCHAR(40))").arg(TableName)};
        for (const QString &row : AllRows) {
            const QStringList values = row.split(u'|');
            statements << QStringLiteral("INSERT INTO \"%1\" VALUES (%2, '%3', '%4')").arg(TableName, values.at(0),
                                                                                            values.at(1), values.at(2));
        }
        sqliteProject(statements);
        m_project.DestDataBase()->Clear();
        m_project.DestDataBase()->setDatabaseDirection(dbdTarget);
        configureFileStore(*m_project.DestDataBase());
        makeJobs();
        ASSERT_EQ(m_project.Jobs()->Count(), 1);
    }

    // Runs into a target whose files may not be written: write-protected, or open in
    // another program that left its lock file beside them.
    void expectTargetKept(bool locked)
    {
        fileTargetProject();
        writeCustomersFile(target(), {QStringLiteral("7|Sieben|Bonn")});
        const QFileInfo store(location(target()));
        QHash<QString, QByteArray> before;
        for (const QFileInfo &file : store.isDir() ? QDir(store.filePath()).entryInfoList(QDir::Files) : QFileInfoList{store}) {
            QFile f(file.filePath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            before.insert(file.filePath(), f.readAll());
            if (locked) {
                QFile lock(file.dir().filePath(QStringLiteral(".~lock.%1#").arg(file.fileName())));
                ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            } else {
                QFile::setPermissions(file.filePath(), QFile::ReadOwner | QFile::ReadUser);
            }
        }
        // The job ends where it first writes (a text target as its header line is written),
        // or every record that cannot be written fails; either way the reason is reported.
        const RunOutcome r = run(true);
        EXPECT_TRUE(r.errorCount > 0 || !r.result.isEmpty());
        EXPECT_TRUE((r.result + r.log).contains(locked ? QStringLiteral("in einem anderen Programm geöffnet")
                                                       : QStringLiteral("schreibgeschützt")))
            << qPrintable(r.result + r.log);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QFile f(it.key());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), it.value()) << qPrintable(it.key());
        }
    }

    CDatabase &source() { return *m_project.SourceDataBase(); }
    CDatabase &target() { return *m_project.DestDataBase(); }
    QString targetTable() { return job()->JobDest()->ItemObjectName(); }
};

// The schema of a file: its table under the name users see, its columns with their types.
TEST_P(FileStoreRunTest, SchemaListsTheTableWithTypedColumns)
{
    configureFileStore(source());
    writeCustomersFile(source());
    whileOpen(source(), [&] {
        ASSERT_EQ(source().ErrorNumber(), 0) << qPrintable(source().LastErrorMessage());
        ASSERT_EQ(source().Reload(false, false, nullptr, nullptr), QString());
        CDatabaseObjects *objects = source().Objects();
        ASSERT_EQ(objects->Count(), 1);
        CDatabaseObject *table = objects->Item(vb::Variant(1));
        EXPECT_EQ(table->Name, fileTable());
        CDatabaseObjectFields *fields = table->Fields();
        ASSERT_EQ(fields->Count(), 3);
        // dBase keeps its column names in capitals.
        EXPECT_EQ(fields->Item(vb::Variant(1))->Name.toLower(), QStringLiteral("nr"));
        EXPECT_EQ(fields->Item(vb::Variant(3))->Name.toLower(), QStringLiteral("straße"));
        const int numberType = fields->Item(vb::Variant(1))->FieldType;
        EXPECT_TRUE(numberType == ado::adInteger || numberType == ado::adBigInt || numberType == ado::adDouble)
            << numberType;
        const int textType = fields->Item(vb::Variant(2))->FieldType;
        EXPECT_TRUE(textType == ado::adVarWChar || textType == ado::adWChar || textType == ado::adLongVarWChar)
            << textType;
    });
}

TEST_P(FileStoreRunTest, FileSourceConvertsIntoSqlite)
{
    fileSourceProject();
    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    EXPECT_EQ(rows(target(), targetTable()), AllRows);
}

TEST_P(FileStoreRunTest, FileSourceFilteredAndLimited)
{
    fileSourceProject();
    addFilter(job()->JobSource(), QString(), QStringLiteral("Straße"), ado::adVarWChar, jftEqual, QStringLiteral("Köln Süd"));
    job()->JobSource()->Filtered = true;
    job()->MaxRecords = 1;
    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(rows(target(), targetTable()), QStringList{QStringLiteral("2|Bernd|Köln Süd")});
}

TEST_P(FileStoreRunTest, EmptyFileSourceConvertsNothing)
{
    fileSourceProject({});
    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0);
    EXPECT_EQ(rows(target(), targetTable()), QStringList());
}

TEST_P(FileStoreRunTest, SqliteConvertsIntoANewFileTable)
{
    if (kind() == FileKind::Dbase)
        GTEST_SKIP() << "a new table of a Paradox folder is a Paradox table";
    fileTargetProject();
    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    EXPECT_EQ(rows(target(), targetTable()), AllRows);
}

// A second run finds the table of the first and adds to it: the file is not started anew.
TEST_P(FileStoreRunTest, SecondRunAddsToTheTableOfTheFirst)
{
    if (kind() == FileKind::Dbase)
        GTEST_SKIP() << "a new table of a Paradox folder is a Paradox table";
    fileTargetProject();
    ASSERT_EQ(run().result, QString());
    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    EXPECT_FALSE(r.log.contains(QStringLiteral("Erzeuge Tabelle"))) << qPrintable(r.log);
    QStringList twice;
    for (const QString &row : AllRows)
        twice << row << row;
    EXPECT_EQ(rows(target(), targetTable()), twice);
}

// Update mode on a file that holds rows already: found rows change, the others are added,
// rows the source lacks stay.
TEST_P(FileStoreRunTest, UpdateByKeyIntoAnExistingFile)
{
    fileTargetProject();
    writeCustomersFile(target(), {QStringLiteral("1|Alt|X"), QStringLiteral("9|Neun|Y")});
    job()->DestinationUpdate = true;
    job()->JobSource()->KeyField = QStringLiteral("nr");
    job()->JobDest()->KeyField = QStringLiteral("nr");
    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    EXPECT_EQ(rows(target(), targetTable()), AllRows + QStringList{QStringLiteral("9|Neun|Y")});
}

TEST_P(FileStoreRunTest, DeleteBeforeInsertReplacesTheRows)
{
    fileTargetProject();
    writeCustomersFile(target(), {QStringLiteral("7|Sieben|Bonn"), QStringLiteral("8|Acht|Bonn")});
    job()->JobDest()->DeleteBeforeInsert = true;
    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(rows(target(), targetTable()), AllRows);
}

// Update by key into a text table finds its rows whatever name the job gives the table: its
// file's name ("Kunden Übersicht.csv") or the name without an extension, whose file is a
// ".txt" one, also one that the first run makes. An update run over the unchanged source adds
// and changes nothing.
class TextTableRunTest : public FileStoreRunTest
{
};

TEST_P(TextTableRunTest, UpdateRunsOverTheUnchangedSourceAddNothing)
{
    fileTargetProject();
    const QString folder = target().DatabaseFileName;
    struct Case
    {
        QString name;
        QString file;
        bool othersRows;   // the file holds rows of another program first
    };
    const Case cases[] = {{TableName + QStringLiteral(".csv"), TableName + QStringLiteral(".csv"), true},
                          {TableName, TableName + QStringLiteral(".txt"), true},
                          {TableName, TableName + QStringLiteral(".txt"), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.name + (c.othersRows ? QStringLiteral(" with rows") : QStringLiteral(" made"))));
        for (const QString &left : QDir(folder).entryList(QDir::Files))
            QFile::remove(QDir(folder).filePath(left));
        job()->JobDest()->setItemObjectName(c.name);
        QStringList expected = AllRows;
        if (c.othersRows) {
            QFile other(QDir(folder).filePath(c.file));
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("nr;name;Strasse\r\n9;Neun;Y\r\n1;Alt;X\r\n");
            expected << QStringLiteral("9|Neun|Y");
        }
        job()->DestinationUpdate = true;
        job()->JobSource()->KeyField = QStringLiteral("nr");
        job()->JobDest()->KeyField = QStringLiteral("nr");
        for (int pass = 0; pass < 3; ++pass) {
            SCOPED_TRACE(pass);
            const RunOutcome r = run();
            EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
            EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
            EXPECT_EQ(rows(target(), c.name), expected) << qPrintable(r.log);
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{c.file});
    }
}

// A run stopped midway by a failing record keeps the rows written before it, and the file
// reads back whole.
TEST_P(FileStoreRunTest, RunStoppedMidwayKeepsTheRowsWrittenBeforeIt)
{
    fileTargetProject();
    writeCustomersFile(target(), {QStringLiteral("7|Sieben|Bonn")});
    job()->CancelOnError = true;
    job()->ScriptUserDefined = true;
    const qsizetype body = job()->Script.indexOf(u'\n', job()->Script.indexOf(QStringLiteral("drConvertMain"))) + 1;
    ASSERT_GT(body, 0) << qPrintable(job()->Script);
    job()->Script.insert(body, QStringLiteral("\tIf Source.Fields(\"nr\") = 3 Then Err.Raise 5, \"Test\", \"Satz 3\"\r\n"));
    const RunOutcome r = run();
    EXPECT_TRUE(r.result.contains(QStringLiteral("Satz 3"))) << qPrintable(r.result + r.log);
    EXPECT_EQ(rows(target(), targetTable()), (QStringList{AllRows.at(0), AllRows.at(1), QStringLiteral("7|Sieben|Bonn")}));
}

// A target file that may not be written: the run says so in German and every file of the
// store stays byte for byte.
TEST_P(FileStoreRunTest, WriteProtectedTargetFileStaysAsItWas)
{
    expectTargetKept(false);
}

TEST_P(FileStoreRunTest, TargetFileOpenElsewhereStaysAsItWas)
{
    expectTargetKept(true);
}

// A source is only read: opened, previewed and run from while it is write-protected,
// nothing of it changes, not a byte, not a time stamp, and no file appears beside it.
TEST_P(FileStoreRunTest, WriteProtectedSourceIsReadAndStaysAsItWas)
{
    fileSourceProject();
    const QFileInfo place(location(source()));
    const QString folder = place.isDir() ? place.filePath() : place.absolutePath();
    const FolderSnapshot before = FolderSnapshot::of(folder);
    const FolderSnapshot::Protected writeProtected(folder);

    // The job editor's preview of the object's first rows.
    CJobItem *item = job()->JobSource();
    EXPECT_TRUE(item->OpenRecordSet(20, false, vb::Variant())) << qPrintable(item->LastErrorMessage);
    if (item->ValidRecordset()) {
        item->Recordset()->MoveLast();
        EXPECT_EQ(item->Recordset()->recordCount(), AllRows.size());
        item->Recordset()->Close();
    }
    source().setActive(false);

    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    EXPECT_EQ(rows(target(), targetTable()), AllRows);
    EXPECT_EQ(FolderSnapshot::of(folder).changesSince(before), QStringList());
}

// A damaged source file ends its job with a German report; nothing crashes.
TEST_P(FileStoreRunTest, DamagedSourceFileIsReported)
{
    if (kind() == FileKind::Text)
        GTEST_SKIP() << "every byte of a text file reads as text";
    fileSourceProject();
    const QFileInfo store(location(source()));
    const QString file = store.isDir() ? QDir(store.filePath()).filePath(kind() == FileKind::Dbase ? TableName + QStringLiteral(".dbf")
                                                                         : kind() != FileKind::Text ? TableName + QStringLiteral(".db")
                                                                                                       : fileTable())
                                       : store.filePath();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(700, '\x07'));
    f.close();
    // A workbook that cannot be read stops the run as it opens; a damaged table ends its job.
    const RunOutcome r = run(kind() != FileKind::Excel);
    EXPECT_TRUE(r.result.contains(QStringLiteral("kann nicht gelesen werden"))
                || r.result.contains(QStringLiteral("keine Excel-Arbeitsmappe")))
        << qPrintable(r.result);
    EXPECT_FALSE(hasTable(target(), targetTable()));
}

// A text source read past a quote left open and a byte that is no UTF-8: the run converts
// what it read, its run log and the event log name the file and the lines, and the file
// stays as it was.
TEST_P(FileStoreRunTest, TextSourceReadByAGuessIsReportedInBothLogs)
{
    if (kind() != FileKind::Text)
        GTEST_SKIP() << "quotes and encodings are those of text files";
    fileSourceProject();
    const QString file = QDir(location(source())).filePath(fileTable());
    const QByteArray bytes = "nr;name;Stra\xC3\x9F" "e\r\n1;M\xC3\xBCller;x\r\n2;M\xFCller;y\r\n3;Clara;\"Bonn\r\n4;Dieter;z\r\n";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    const RunOutcome r = run();
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    const QStringList converted = rows(target(), targetTable());
    ASSERT_EQ(converted.size(), 3);
    EXPECT_EQ(converted.at(1), QStringLiteral("2|Müller|y"));
    const QString shownFile = QStringLiteral("<Ordner>/Texte/") + fileTable();
    for (const QString &line : {QStringLiteral("Zeile 3 "), QStringLiteral("Zeile 4 ")}) {
        EXPECT_TRUE(r.log.contains(line) && r.log.contains(shownFile)) << qPrintable(r.log);
        EXPECT_TRUE(r.events.join(u'\n').contains(line) && r.events.join(u'\n').contains(file))
            << qPrintable(r.events.join(u'\n'));
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

// A text source's decimals whose digits a Double does not keep arrive with every digit: in
// the user's text column of the target as the digits of the exact number each is, one of
// more digits than a Decimal holds as the text of its digits.
TEST_P(FileStoreRunTest, TextSourceDecimalsArriveWithEveryDigit)
{
    if (kind() != FileKind::Text)
        GTEST_SKIP() << "the types of text files are guessed from their values";
    // Decimals with the regional decimal sign, as a German user's file holds them, or with ".".
    const vb::ScopedRegionalSettings german(vb::RegionalSettings::german());
    configureFileStore(source());
    {
        QFile f(QDir(location(source())).filePath(QStringLiteral("Kurse.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nr;betrag\r\n1;3,1415926535897932\r\n2;99999999999999.9999999999999999\r\n3;2,5\r\n");
    }
    target().setDatabaseDirection(dbdTarget);
    ASSERT_EQ(configure(target(), Kind::Access, m_dir, QStringLiteral("ziel.mdb")), QString());
    makeJobs();
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    execAll(target(), {QStringLiteral("CREATE TABLE \"%1\" (nr INTEGER, betrag TEXT)").arg(targetTable())});
    const RunOutcome r = run();
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    EXPECT_EQ(rows(target(), targetTable()),
              (QStringList{QStringLiteral("1|3,1415926535897932"), QStringLiteral("2|99999999999999,9999999999999999"),
                           QStringLiteral("3|2,5")}))
        << qPrintable(r.log);
}

// A text target whose file holds a quote left open is not written: writing it back would
// make the rest of the file one field for good.
TEST_P(FileStoreRunTest, TextTargetWithAnOpenQuoteIsNotWritten)
{
    if (kind() != FileKind::Text)
        GTEST_SKIP() << "quotes are those of text files";
    fileTargetProject();
    const QString file = QDir(location(target())).filePath(TableName + QStringLiteral(".txt"));
    const QByteArray bytes = "nr;name;Strasse\r\n7;Sieben;\"Bonn\r\n8;Acht;Bonn\r\n";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const RunOutcome r = run();
    EXPECT_GT(r.errorCount, 0);
    EXPECT_TRUE((r.result + r.log).contains(QStringLiteral("wird nicht geschrieben"))) << qPrintable(r.result + r.log);
    EXPECT_TRUE(r.log.contains(QStringLiteral("Zeile 2 "))) << qPrintable(r.log);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

// A text source with a quote at a field's start that takes the next line into it: the run
// log names the file, the lines and both counts, the table gets no extra columns, and what
// the record held arrives in it.
TEST_P(FileStoreRunTest, TextRecordsThatDoNotMatchTheHeaderAreNamedInTheRunLog)
{
    if (kind() != FileKind::Text)
        GTEST_SKIP() << "fields and their separators are those of text files";
    fileSourceProject();
    const QString file = QDir(location(source())).filePath(fileTable());
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("nr;name;Stra\xC3\x9F" "e\r\n1;\"Anna;Bonn\r\n2;Bernd;\"K\xC3\xB6ln\"\r\n3;Clara;Bonn;Nord\r\n");
    }
    const RunOutcome r = run();
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    const QString shownFile = QStringLiteral("<Ordner>/Texte/") + fileTable();
    for (const QString &line : {QStringLiteral("„%1“: der Datensatz in den Zeilen 2 bis 3").arg(shownFile),
                                QStringLiteral("hat 2 Felder, die Kopfzeile 3"),
                                QStringLiteral("„%1“: der Datensatz in Zeile 4 hat 4 Felder, die Kopfzeile 3").arg(shownFile)})
        EXPECT_TRUE(r.log.contains(line)) << qPrintable(line) << "\n" << qPrintable(r.log);
    EXPECT_EQ(rows(target(), targetTable()),
              (QStringList{QStringLiteral("1|Anna;Bonn\r\n2;Bernd;Köln\"|-"), QStringLiteral("3|Clara|Bonn;Nord")}));
}

// A target whose disk runs full as its files are written back: the run fails with a German
// report that names the file and the cause.
TEST_P(FileStoreRunTest, FullDiskUnderTheTargetIsReportedInGerman)
{
    if (kind() == FileKind::Dbase || kind() == FileKind::ParadoxDsn)
        GTEST_SKIP() << "a new table of a Paradox folder is a Paradox table";
    fileTargetProject();
    QStringList more;
    for (int nr = 10; nr < 1500; ++nr)
        more << QStringLiteral("INSERT INTO \"%1\" VALUES (%2, '%3', 'Bonn')").arg(TableName).arg(nr).arg(QString(40, u'n'));
    execAll(source(), more);
    const QFileInfo place(location(target()));
    const support::SmallFileSystem disk(place.isDir() ? place.filePath() : place.absolutePath(), 32 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << "only root mounts a small file system here";

    const RunOutcome r = run();
    EXPECT_GT(r.errorCount, 0) << qPrintable(r.log);
    const QString file = kind() == FileKind::Text ? TableName + QStringLiteral(".txt")
                         : kind() == FileKind::Excel ? QStringLiteral("Mappe.xlsx")
                                                     : TableName + QStringLiteral(".db");
    const QRegularExpression report(QStringLiteral("„[^“]*%1“ kann nicht geschrieben werden[^\\r\\n]*auf dem Datenträger ist "
                                                   "kein Platz mehr frei")
                                        .arg(QRegularExpression::escape(file)));
    EXPECT_TRUE(r.result.contains(report)) << qPrintable(r.result);
    EXPECT_TRUE(r.log.contains(report)) << qPrintable(r.log);
}

// Every value of the shared table of values into the file store, inserted and then
// updated over other values, by a conversion in VBScript and in JScript: each reads back as
// it left or as the record's script made it, except where the store's own format cannot hold
// it, and for each of those the run log warns. Text files and workbooks get the table that
// the run makes; Paradox and dBase tables are there with a column of the format's own type
// for each class.
class FileStoreFidelityTest : public FileStoreRunTest
{
protected:
    bool typedTable() const { return kind() == FileKind::Paradox || kind() == FileKind::Dbase; }

    // Whether the store's format cannot hold the value of the case in its column.
    bool beyondTheFormat(const fidelity::Case &c, const fidelity::Column &column) const
    {
        if (!c.column || qstrcmp(c.column, column.name) != 0)
            return false;
        const QString text = c.expected.mid(1, c.expected.size() - 2);
        const bool isText = fidelity::isText(column.valueClass);
        const bool emptyText = isText && text.isEmpty();
        switch (kind()) {
        case FileKind::Excel:
            // No empty text in a cell, at most 32,767 characters.
            return emptyText || (isText && text.size() > 32767);
        case FileKind::Paradox:
            // No empty text, Windows-1252 only, numbers as doubles, and the smallest 32-bit
            // integer has the bytes of a blank field.
            return emptyText || (isText && !inWindows1252(text))
                   || (column.valueClass == fidelity::ValueClass::BigInt
                       && ado::values::roundedByDouble(vb::Variant(c.expected)))
                   || (column.valueClass == fidelity::ValueClass::Integer && c.expected == u"-2147483648");
        case FileKind::Dbase:
            // No empty text, Windows-1252 only, a double to the 8 places of its field.
            return emptyText || (isText && !inWindows1252(text))
                   || (column.valueClass == fidelity::ValueClass::Double
                       && QString::number(c.expected.toDouble(), 'f', 8).toDouble() != c.expected.toDouble());
        default:
            return false;
        }
    }

    static bool inWindows1252(const QString &text)
    {
        return ado::files::fromWindows1252(ado::files::toWindows1252(text)) == text;
    }

    // Values that a table made by the run does not get as they left: its columns are texts,
    // which refuse binary data (the record fails and the log says why) and take a double as
    // the text of its 15 significant digits.
    bool beyondTheRun(const fidelity::Case &c, const fidelity::Column &column) const
    {
        if (!c.column || qstrcmp(c.column, column.name) != 0)
            return false;
        if (column.valueClass == fidelity::ValueClass::Binary)
            return true;
        return !typedTable() && column.valueClass == fidelity::ValueClass::Double
               && QString::number(c.expected.toDouble(), 'g', 15).toDouble() != c.expected.toDouble();
    }

    // Paradox fields keep a time to the millisecond. Text files and workbooks get tables of
    // text columns from the run, and a dBase table keeps a time stamp or time of day in a text
    // field: a date there is the text VB makes of it, in whole seconds.
    fidelity::TimesKept timesKept() const
    {
        return kind() == FileKind::Paradox ? fidelity::TimesKept::ToTheMillisecond : fidelity::TimesKept::ToTheSecond;
    }

    // The values inserted by a conversion in the language and then updated, into a target
    // of the kind made anew.
    void convertEveryValue(int language)
    {
        // What a conversion in the other language wrote goes first.
        const QFileInfo earlier(location(target()));
        if (earlier.isDir())
            QDir(earlier.filePath()).removeRecursively();
        else
            QFile::remove(earlier.filePath());
        m_project.Jobs()->Clear();
        m_project.SourceDataBase()->Objects()->Clear();
        m_project.DestDataBase()->Clear();
        m_project.DestDataBase()->setDatabaseDirection(dbdTarget);
        configureFileStore(target());
        if (typedTable()) {
            // A table that a run makes has text columns only (and a new table of a folder is a
            // Paradox table).
            QList<ado::files::FileColumn> columns{{QStringLiteral("nr"), ado::adInteger, 4}};
            const QList<ado::files::FileColumn> ofClass{
                {QString(), ado::adInteger, 4},          {QString(), ado::adBigInt, 8},
                {QString(), ado::adDouble, 8},           {QString(), ado::adNumeric, 19, 15, 2},
                {QString(), ado::adNumeric, 19, 15, 4},  {QString(), ado::adDBDate, 8},
                {QString(), ado::adDBTimeStamp, 19},     {QString(), ado::adDBTime, 8},
                {QString(), ado::adLongVarWChar, 0},     {QString(), ado::adLongVarWChar, 0},
                {QString(), ado::adBoolean, 1},          {QString(), ado::adLongVarBinary, 0}};
            for (int i = 0; i < fidelity::columns().size(); ++i) {
                ado::files::FileColumn c = ofClass.at(i);
                c.name = QString::fromLatin1(fidelity::columns().at(i).name);
                columns << c;
            }
            const QDir folder(location(target()));
            if (kind() == FileKind::Dbase) {
                ado::files::DbaseTableWriter writer(folder.filePath(QStringLiteral("Werte.dbf")), columns);
                writer.commit();
            } else {
                ado::files::ParadoxTableWriter writer(folder.filePath(QStringLiteral("Werte.db")), columns);
                writer.commit();
            }
        }
        makeJobs();
        ASSERT_EQ(m_project.Jobs()->Count(), 1);
        convertIn(language, fidelity::scriptLines(language != sclVBScript, QStringLiteral("nr"),
                                                  [](const fidelity::Case &c) { return QString::fromLatin1(c.column); }));

        const RunOutcome inserted = run();
        EXPECT_EQ(inserted.result, QString()) << qPrintable(inserted.log);
        {
            SCOPED_TRACE("insert");
            expectValuesAsTheyLeft(inserted);
        }
        // Other values in every row, which the update replaces with the table's.
        execAll(target(), {QStringLiteral("UPDATE %1 SET ganz = 7, gross = 8, kommazahl = 7.5, betrag2 = 7.25, "
                                          "betrag4 = 7.125, datum = '2001-02-03', zeitpunkt = '2001-02-03 04:05:06', "
                                          "uhrzeit = '04:05:06', kurztext = 'alt', langtext = 'alt', wahr = 1, daten = X'07'")
                               .arg(target().QuoteName(targetTable()))});
        job()->DestinationUpdate = true;
        job()->JobSource()->KeyField = QStringLiteral("nr");
        job()->JobDest()->KeyField = QStringLiteral("nr");
        const RunOutcome updated = run();
        EXPECT_EQ(updated.result, QString()) << qPrintable(updated.log);
        SCOPED_TRACE("update");
        expectValuesAsTheyLeft(updated);
    }

    // What differs from the table of values, and whether the run log warns for each value
    // the store cannot hold.
    void expectValuesAsTheyLeft(const RunOutcome &r)
    {
        const fidelity::Table table = whileOpen(target(), [&] {
            std::unique_ptr<ado::Recordset> found(
                target().Connection()->Execute(QStringLiteral("SELECT * FROM ") + target().QuoteName(targetTable())));
            return fidelity::readTable(*found);
        });
        const QStringList wrong = fidelity::differences(
            table,
            [&](const fidelity::Case &c, const fidelity::Column &column) {
                return beyondTheFormat(c, column) || beyondTheRun(c, column);
            },
            timesKept());
        EXPECT_EQ(wrong, QStringList()) << qPrintable(wrong.join(u'\n')) << "\n" << qPrintable(r.log);
        for (qsizetype i = 0; i < fidelity::cases().size(); ++i) {
            const fidelity::Case &c = fidelity::cases().at(i);
            for (const fidelity::Column &column : fidelity::columns()) {
                if (!beyondTheFormat(c, column))
                    continue;
                // The store's writer names the row of the file, the run the record.
                const auto warning = [&](const char *place) {
                    return QStringLiteral("Warnung: Tabelle „Werte“, %1 %2, Spalte „%3“")
                        .arg(QLatin1String(place))
                        .arg(fidelity::number(i))
                        .arg(QLatin1String(column.name));
                };
                EXPECT_TRUE(r.log.contains(warning("Zeile"), Qt::CaseInsensitive)
                            || r.log.contains(warning("Datensatz"), Qt::CaseInsensitive))
                    << "no warning for " << c.label;
            }
        }
    }
};

TEST_P(FileStoreFidelityTest, ValuesArriveAsTheyLeft)
{
    if (kind() == FileKind::ParadoxDsn)
        GTEST_SKIP() << "the Paradox tables of the Paradox folder";
    sqliteProject(fidelity::sourceStatements(QStringLiteral("Werte")));
    for (const int language : {int(sclVBScript), int(sclJavaScript)}) {
        SCOPED_TRACE(language == sclVBScript ? "VBScript" : "JScript");
        convertEveryValue(language);
    }
}

// A Paradox table, whose fields hold time stamps and times of day to the millisecond, keeps
// them so, a finer time cut to its millisecond in the rows that a run adds (never carried into
// the next second or day) and as they were in those it leaves, though the store writes the
// whole file anew.
class FileStoreTimeTest : public FileStoreRunTest
{
};

TEST_P(FileStoreTimeTest, TimesKeepTheirMilliseconds)
{
    sqliteProject({QStringLiteral("CREATE TABLE Zeiten (nr INTEGER PRIMARY KEY, zeit DATETIME, uhr TIME)"),
                   QStringLiteral("INSERT INTO Zeiten VALUES (2, '2024-05-06 10:11:12.345678', '10:11:12.5')"),
                   QStringLiteral("INSERT INTO Zeiten VALUES (3, '2024-05-06 10:11:12', '10:11:12')"),
                   QStringLiteral("INSERT INTO Zeiten VALUES (4, '1899-12-31 23:59:59.999999', '23:59:59.9999')")});
    target().Clear();
    target().setDatabaseDirection(dbdTarget);
    configureFileStore(target());
    {
        ado::Connection connection;
        connection.setMode(ado::adModeReadWrite);
        connection.Open(target().ConnectionString());
        delete connection.Execute(QStringLiteral("CREATE TABLE Zeiten (nr INTEGER, zeit TIMESTAMP, uhr TIME)"));
        delete connection.Execute(QStringLiteral("INSERT INTO Zeiten VALUES (1, '2024-05-06 07:08:09.123', '07:08:09.456')"));
        connection.Close();
    }
    makeJobs();
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    const RunOutcome r = run();
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    const QStringList found = whileOpen(target(), [&] {
        QStringList rows;
        std::unique_ptr<ado::Recordset> read(
            target().Connection()->Execute(QStringLiteral("SELECT nr, zeit, uhr FROM Zeiten ORDER BY nr")));
        for (; !read->isEof(); read->MoveNext()) {
            rows << vb::CStr(read->value(0)) + u'|' + fidelity::canonical(read->value(1), fidelity::ValueClass::DateTime)
                        + u'|' + fidelity::canonical(read->value(2), fidelity::ValueClass::Time);
        }
        return rows;
    });
    EXPECT_EQ(found, (QStringList{"1|2024-05-06 07:08:09.123|07:08:09.456", "2|2024-05-06 10:11:12.345|10:11:12.500",
                                  "3|2024-05-06 10:11:12|10:11:12", "4|1899-12-31 23:59:59.999|23:59:59.999"}))
        << qPrintable(r.log);
}

// A date of a day that no Date holds arrives in the date column of a text file, which keeps it
// as it keeps any date; the date columns of a workbook and of a Paradox table hold no such day:
// its record fails, and the run log names the value and the column.
class FileStoreDistantDayTest : public FileStoreRunTest
{
};

TEST_P(FileStoreDistantDayTest, OnlyATextFileKeepsADayNoDateHolds)
{
    sqliteProject({QStringLiteral("CREATE TABLE Tage (nr INTEGER PRIMARY KEY, tag DATE)"),
                   QStringLiteral("INSERT INTO Tage VALUES (1, '0050-01-01'), (2, '2020-01-01')")});
    target().Clear();
    target().setDatabaseDirection(dbdTarget);
    configureFileStore(target());
    // A text table is its file.
    const QString table = kind() == FileKind::Text ? QStringLiteral("\"Tage.txt\"") : QStringLiteral("Tage");
    {
        ado::Connection connection;
        connection.setMode(ado::adModeReadWrite);
        connection.Open(target().ConnectionString());
        delete connection.Execute(QStringLiteral("CREATE TABLE %1 (nr INTEGER, tag DATE)").arg(table));
        delete connection.Execute(QStringLiteral("INSERT INTO %1 VALUES (9, '2024-05-06')").arg(table));
        connection.Close();
    }
    makeJobs();
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    const RunOutcome r = run();
    const bool keeps = kind() == FileKind::Text;
    EXPECT_EQ(r.errorCount, keeps ? 0 : 1) << qPrintable(r.log);
    if (!keeps) {
        EXPECT_TRUE(r.log.contains(QStringLiteral("Der Wert „0050-01-01“ passt nicht zum Typ des Feldes „tag“")))
            << qPrintable(r.log);
    }
    const QStringList found = whileOpen(target(), [&] {
        QStringList rows;
        std::unique_ptr<ado::Recordset> read(
            target().Connection()->Execute(QStringLiteral("SELECT nr, tag FROM %1 ORDER BY nr").arg(table)));
        for (; !read->isEof(); read->MoveNext()) {
            const vb::Variant tag = read->value(1);
            rows << vb::CStr(read->value(0)) + u'|' + (tag.isString() ? tag.stringValue() : tag.typeName());
        }
        return rows;
    });
    EXPECT_EQ(found, keeps ? (QStringList{"1|0050-01-01", "2|Date", "9|Date"}) : (QStringList{"2|Date", "9|Date"}))
        << qPrintable(r.log);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileStoreDistantDayTest,
                         ::testing::Values(FileKind::Text, FileKind::Excel, FileKind::Paradox),
                         [](const auto &info) { return std::string(fileKindName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Kinds, FileStoreTimeTest, ::testing::Values(FileKind::Paradox),
                         [](const auto &info) { return std::string(fileKindName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Kinds, FileStoreFidelityTest,
                         ::testing::Values(FileKind::Text, FileKind::Excel, FileKind::Paradox, FileKind::Dbase),
                         [](const auto &info) { return std::string(fileKindName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Kinds, TextTableRunTest, ::testing::Values(FileKind::Text),
                         [](const auto &info) { return std::string(fileKindName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Kinds, FileStoreRunTest,
                         ::testing::Values(FileKind::Text, FileKind::Excel, FileKind::Paradox, FileKind::Dbase,
                                           FileKind::ParadoxDsn),
                         [](const auto &info) { return std::string(fileKindName(info.param)); });

// A workbook of the older format, read by a program that answers row by row but slowly
// (the test's stand-in, told by the workbook how to answer): while the run waits on it,
// the run dialog's Cancel is seen, and the reading stops at once.
class SlowXlsSourceTest : public EngineTest
{
protected:
    SlowXlsSourceTest() { ado::files::XlsWorkbook::setReaderProgram(QStringLiteral(DRC_XLS_READER_STAND_IN)); }
    ~SlowXlsSourceTest() override { ado::files::XlsWorkbook::setReaderProgram(QString()); }

    // "<rows> <pause ms> <rows before silence>"
    static void describe(const QString &file, const char *behaviour)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + behaviour + "\n");
    }
};

TEST_F(SlowXlsSourceTest, CancelStopsTheReadingTheRunWaitsOn)
{
    const QString book = m_dir.filePath(QStringLiteral("Mappe.xls"));
    describe(book, "3 0 -1");
    m_project.SourceDataBase()->setDatabaseType(dbtExcel);
    m_project.SourceDataBase()->DatabaseFileName = book;
    m_project.DestDataBase()->setDatabaseDirection(dbdTarget);
    ASSERT_EQ(configure(*m_project.DestDataBase(), Kind::Access, m_dir, QStringLiteral("ziel.mdb")), QString());
    makeJobs();
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    // 2000 rows, one each 5 ms: ten seconds for each reading of the sheet.
    describe(book, "2000 5 -1");

    std::unique_ptr<CConverter> project = reloaded();
    CEngine engine;
    engine.setConverter(project.get());
    QTimer::singleShot(300, &engine, [&engine] { engine.setCancel(true); });
    m_prompts.expectMessage(ui::vbYes, QStringLiteral("wirklich die Verarbeitung abbrechen"));
    m_prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
    const QString result = engine.Execute();
    const QString log = common::ReadTextFile(engine.LogfileName());
    EXPECT_EQ(m_prompts.pendingCount(), 0);
    EXPECT_TRUE(result.startsWith(QStringLiteral("Die Konvertierung wurde vom Benutzer abgebrochen."))) << qPrintable(result);
    EXPECT_TRUE(log.contains(QStringLiteral("Das Lesen der Excel-Arbeitsmappe „%1“ wurde abgebrochen.").arg(book)))
        << qPrintable(log);
}

} // namespace
