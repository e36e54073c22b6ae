// Opening, closing and reloading stores; identifier quotes of the open store.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>
#include <QLabel>
#include <QProgressBar>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

#include "LiveStores.h"
#include "converter/model/CDatabaseObject.h"
#include "converter/model/CDatabaseObjectField.h"
#include "converter/model/CDatabaseObjects.h"
#include "converter/model/CLog.h"
#include "converter/model/CLogs.h"
#include "common/Registry.h"
#include "platform/ado/files/XlsxWorkbook.h"
#include "platform/ado/files/XlsxWorkbookWriter.h"
#include "platform/vb/Error.h"
#include "support/FileContents.h"
#include "support/UnprivilegedUser.h"
#include "support/Watchdog.h"

using namespace livetest;

namespace {

class StoreLifecycleTest : public ConverterTest
{
};

// Opening alone never makes a file; only opening for writing makes the missing target
// file of an Access-kind store, with its folders.
TEST_F(StoreLifecycleTest, AccessTargetIsCreatedAsSqliteOnlyWhenOpenedForWriting)
{
    configure(target(), Kind::Access, m_dir, QStringLiteral("neu\\ziel.mdb"));
    target().DatabaseFileName = m_dir.filePath(QStringLiteral("neu")) + QStringLiteral("\\ziel.mdb");
    target().setActive(true);
    EXPECT_FALSE(target().Active());
    EXPECT_TRUE(target().LastErrorMessage().contains(QStringLiteral("ziel.mdb")));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("neu"))));

    target().OpenForWriting();
    ASSERT_EQ(target().ErrorNumber(), 0) << qPrintable(target().LastErrorMessage());
    EXPECT_TRUE(target().Active());
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("neu/ziel.mdb"))));
    exec(target(), QStringLiteral("CREATE TABLE t (a INTEGER)"));

    // A second opening does nothing: the table made on this connection is still there.
    target().setActive(true);
    target().OpenForWriting();
    EXPECT_EQ(target().ErrorNumber(), 0);
    EXPECT_EQ(countRows(target(), QStringLiteral("t")), 0);

    target().setActive(false);
    EXPECT_FALSE(target().Active());
    target().setActive(false);
    EXPECT_EQ(target().ErrorNumber(), 0);
    target().setActive(true);
    EXPECT_TRUE(target().Active());
}

// A source is never made, even when opened for writing.
TEST_F(StoreLifecycleTest, OpeningASourceForWritingMakesNoFile)
{
    configure(source(), Kind::Access, m_dir, QStringLiteral("fehlt.mdb"));
    source().OpenForWriting();
    EXPECT_FALSE(source().Active());
    EXPECT_NE(source().ErrorNumber(), 0);
    EXPECT_FALSE(QFileInfo::exists(source().DatabaseFileName));
}

// Clear ends the connection too: the next opening uses the parameters set after it,
// not the connection to the store that was cleared.
TEST_F(StoreLifecycleTest, ClearEndsTheConnectionSoThatTheNextOpeningUsesTheNewParameters)
{
    ASSERT_EQ(openStore(source(), Kind::Access, QStringLiteral("erste.mdb")), QString());
    exec(source(), QStringLiteral("CREATE TABLE nur_in_der_ersten (x INTEGER)"));
    source().Clear();
    EXPECT_FALSE(source().Active());

    ASSERT_EQ(openStore(source(), Kind::Access, QStringLiteral("zweite.mdb")), QString());
    EXPECT_TRUE(source().Active());
    EXPECT_FALSE(source().ObjectExists(QStringLiteral("nur_in_der_ersten")));
    exec(source(), QStringLiteral("CREATE TABLE nur_in_der_zweiten (x INTEGER)"));
    EXPECT_TRUE(source().ObjectExists(QStringLiteral("nur_in_der_zweiten")));
}

TEST_F(StoreLifecycleTest, FailedOpeningsLeaveTheStoreClosedWithAReport)
{
    struct Case
    {
        const char *name;
        std::function<void(CDatabase &)> setUp;
        int direction;
        QStringList expected;
    };
    const QString existingJet = m_dir.filePath(QStringLiteral("alt.mdb"));
    {
        QFile file(existingJet);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray head(4, '\0');
        head += "Standard Jet DB";
        head += QByteArray(2048, '\0');
        file.write(head);
    }
    const QString notADatabase = m_dir.filePath(QStringLiteral("notiz.mdb"));
    {
        QFile file(notADatabase);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Einkaufsliste: Brot, Milch");
    }
    // An empty file, which SQLite would take for an empty database.
    const QString empty = m_dir.filePath(QStringLiteral("leer.mdb"));
    {
        QFile file(empty);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const auto accessSource = [](const QString &file) {
        return [file](CDatabase &s) {
            s.setDatabaseType(dbtAccess);
            s.DatabaseFileName = file;
        };
    };
    QList<Case> cases = {
        {"no parameters", [](CDatabase &s) { s.setDatabaseType(dbtUndefined); }, dbdSource,
         {"Fehler Nr.: 1000", "Beschreibung: Keine Verbindungsparameter vorhanden !", "Quelle: Database",
          "Ausgeführte Aktion: Open Database\r\n\r\n"}},
        {"source file missing",
         [&](CDatabase &s) {
             s.setDatabaseType(dbtAccess);
             s.DatabaseFileName = m_dir.filePath(QStringLiteral("fehlt.mdb"));
         },
         dbdSource, {"Ausgeführte Aktion: Open Database", "fehlt.mdb"}},
        {"existing Jet file as target",
         [&](CDatabase &s) {
             s.setDatabaseType(dbtAccess);
             s.DatabaseFileName = existingJet;
         },
         dbdTarget, {"kann nur als Quelle gelesen werden"}},
        // The driver opens a file whose catalogue it cannot read as if it held no table.
        {"Jet file without its catalogue", accessSource(existingJet), dbdSource,
         {"Aus „" + existingJet + "“ kann keine Access-Datenbank gelesen werden", "MSysObjects", "unvollständig",
          "Ausgeführte Aktion: Open Database"}},
        {"zero-length file", accessSource(empty), dbdSource,
         {"Aus „" + empty + "“ kann keine Access-Datenbank gelesen werden", "MSysObjects",
          "Ausgeführte Aktion: Open Database"}},
        {"no database at all", accessSource(notADatabase), dbdSource,
         {"ist weder eine Access- noch eine SQLite-Datenbank", "Ausgeführte Aktion: Open Database"}},
        {"Oracle without its driver",
         [](CDatabase &s) {
             s.setDatabaseType(dbtODBC);
             s.DriverName = QStringLiteral("Oracle in OraClient11g_home1");
             s.ServerName = QStringLiteral("orcl");
         },
         dbdSource, {"Oracle", "odbcinst.ini"}},
        {"Oracle store without its driver",
         [](CDatabase &s) {
             s.setDatabaseType(dbtOracle);
             s.ServerName = QStringLiteral("orcl");
             s.UserName = QStringLiteral("scott");
         },
         dbdSource, {"Für Oracle ist kein ODBC-Treiber registriert", "odbcinst.ini"}},
        {"ODBC driver named by its library",
         [](CDatabase &s) {
             s.setDatabaseType(dbtODBC);
             s.DriverName = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");
             s.ServerName = QStringLiteral("x");
             s.setPassword(QStringLiteral("GeheimXY1"));
         },
         dbdSource, {"nicht über einen Dateipfad", ";PWD="}},
        // FreeTDS serves SQL Server; nothing listens on port 1.
        {"SQL Server",
         [](CDatabase &s) {
             s.setDatabaseType(dbtSQLServer);
             s.ServerName = QStringLiteral("127.0.0.1");
             s.DatabaseName = QStringLiteral("kunden");
             s.UserName = QStringLiteral("sa");
             s.setPassword(QStringLiteral("GeheimXY1"));
         },
         dbdSource, {"SQL Server „127.0.0.1“", ";PWD=;"}},
        {"Interbase on another server",
         [&](CDatabase &s) {
             s.setDatabaseType(dbtInterbase);
             s.DataSourceName = QStringLiteral("127.0.0.1/1");
             s.DatabaseName = m_dir.filePath(QStringLiteral("entfernt.fdb"));
             s.UserName = QStringLiteral("SYSDBA");
             s.setPassword(QStringLiteral("GeheimXY1"));
         },
         dbdSource, {"konnte nicht geöffnet werden", "Database=127.0.0.1/1:"}},
    };
    // Truncated copies of real Jet files, where the public test files are at hand; on the
    // last, without its last page, libmdb's reading of the catalogue loops without end.
    const QDir jetFiles(qEnvironmentVariable("DRC_JET_FILES"));
    const std::pair<const char *, qint64> cuts[] = {
        {"nwind.mdb", 8192}, {"badDb.accdb", 8192}, {"calcFieldTestV2010.accdb", 708608}};
    for (const auto &[name, size] : cuts) {
        QFile whole(jetFiles.filePath(QLatin1String(name)));
        if (qEnvironmentVariableIsEmpty("DRC_JET_FILES") || !whole.open(QIODevice::ReadOnly))
            continue;
        const QString cut = m_dir.filePath(QStringLiteral("abgebrochen-") + QLatin1String(name));
        QFile copy(cut);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(whole.read(size));
        copy.close();
        cases.append({name, accessSource(cut), dbdSource,
                      {"Aus „" + cut + "“ kann keine Access-Datenbank gelesen werden", "MSysObjects"}});
    }
    support::Watchdog watchdog(std::chrono::seconds(120), qint64(1) << 30);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        watchdog.work(QStringLiteral("Opening the store of the case „%1“").arg(QLatin1String(c.name)));
        CDatabase store;
        c.setUp(store);
        store.setDatabaseDirection(c.direction);
        // The windows repaint while the store is opened, as long as that takes.
        int passes = 0;
        QTimer ticker;
        ticker.setInterval(50);
        QObject::connect(&ticker, &QTimer::timeout, [&passes] { ++passes; });
        ticker.start();
        QElapsedTimer opening;
        opening.start();
        store.setActive(true);
        if (opening.elapsed() > 1000) {
            EXPECT_GT(passes, 0) << "the event loop did not run while the store was opened";
        }
        EXPECT_NE(store.ErrorNumber(), 0);
        EXPECT_FALSE(store.Active());
        const QString message = store.LastErrorMessage();
        for (const QString &part : c.expected)
            EXPECT_TRUE(message.contains(part)) << qPrintable(message);
        EXPECT_FALSE(message.contains(QStringLiteral("GeheimXY1"))) << qPrintable(message);
        EXPECT_EQ(store.ErrorNumber(), 0);
    }
    EXPECT_TRUE(QFile(existingJet).size() > 2000) << "the Jet file must stay as it was";
    EXPECT_EQ(QFile(empty).size(), 0) << "the empty file must stay as it was";
}

// A store whose file or folder is there, but which its user may not read (mode 000, or behind
// a folder the user may not enter), is refused with the system's reason: not as a file of
// neither kind, a missing one or an empty store. A folder store refuses a folder it cannot
// read when it opens, and lists a table file it cannot read, which says so when it is read
// (the schema's reading names it). Root reads any file: the cases run as a user whom
// permissions bind.
TEST_F(StoreLifecycleTest, AFileOrFolderThatCannotBeReadIsRefusedWithTheSystemsReason)
{
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), open));
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
        file.write(bytes);
        return path;
    };
    const QByteArray jetHead = QByteArray(4, '\0') + "Standard Jet DB" + QByteArray(2048, '\0');
    const QString jet = write(QStringLiteral("alt.mdb"), jetHead);
    const QString sqlite = write(QStringLiteral("ziel.db"), QByteArray("SQLite format 3\0", 16) + QByteArray(2048, '\0'));
    const QString shut = m_dir.filePath(QStringLiteral("verschlossen"));
    const QString jetBehind = write(QStringLiteral("verschlossen/alt.mdb"), jetHead);
    const QString book = m_dir.filePath(QStringLiteral("mappe.xlsx"));
    {
        ado::files::XlsxWorkbookWriter writer(book);
        writer.beginSheet(QStringLiteral("Kunden"), {QStringLiteral("Name")});
        writer.writeRow({QStringLiteral("Kunde")});
        writer.commit();
    }
    const QString textFolder = m_dir.filePath(QStringLiteral("texte"));
    const QString textFile = write(QStringLiteral("texte/kunden.csv"), "Name;Ort\nMeier;Bonn\n");
    const QString closedTextFolder = m_dir.filePath(QStringLiteral("texte_zu"));
    write(QStringLiteral("texte_zu/kunden.csv"), "Name\nMeier\n");
    const QString dbaseFolder = m_dir.filePath(QStringLiteral("dbase"));
    const QString dbaseFile = write(QStringLiteral("dbase/kunden.dbf"), QByteArray(64, '\0'));
    const QString paradoxFolder = m_dir.filePath(QStringLiteral("paradox"));
    const QString paradoxFile = write(QStringLiteral("paradox/orte.db"), QByteArray(2048, '\0'));
    const QString closedTableFolder = m_dir.filePath(QStringLiteral("tabellen_zu"));
    write(QStringLiteral("tabellen_zu/kunden.dbf"), QByteArray(64, '\0'));
    const QStringList closed = {jet, sqlite, shut, book, textFile, closedTextFolder, dbaseFile, paradoxFile, closedTableFolder};
    for (const QString &path : closed)
        ASSERT_TRUE(QFile::setPermissions(path, {})) << qPrintable(path);
    const auto restore = qScopeGuard([&] {
        for (const QString &path : closed)
            QFile::setPermissions(path, open);
    });

    const auto store = [](int type, const QString &file) {
        return [type, file](CDatabase &s) {
            s.setDatabaseType(type);
            s.DatabaseFileName = file;
        };
    };
    const QString denied = QStringLiteral("kann nicht gelesen werden: die Berechtigung fehlt.");
    struct Case
    {
        const char *name;
        std::function<void(CDatabase &)> setUp;
        int direction;
        QString unreadable;   // the file or folder that the user may not read
        QString table;        // "": the store is refused when it opens; else the table that says so when read
        QString expected;
    };
    const QList<Case> cases = {
        {"Access file", store(dbtAccess, jet), dbdSource, jet, {},
         QStringLiteral("Die Datenbankdatei „%1“ %2").arg(jet, denied)},
        {"SQLite file as target", store(dbtAccess, sqlite), dbdTarget, sqlite, {},
         QStringLiteral("Die Datenbankdatei „%1“ %2").arg(sqlite, denied)},
        {"Access file in a folder the user may not enter", store(dbtAccess, jetBehind), dbdSource, jetBehind, {},
         QStringLiteral("Die Datenbankdatei „%1“ %2").arg(jetBehind, denied)},
        {"Excel workbook", store(dbtExcel, book), dbdSource, book, {},
         QStringLiteral("Die Excel-Arbeitsmappe „%1“ %2").arg(book, denied)},
        {"folder of text files", store(dbtText, closedTextFolder), dbdSource, closedTextFolder, {},
         QStringLiteral("Der Ordner „%1“ der Textdateien %2").arg(closedTextFolder, denied)},
        {"text file", store(dbtText, textFolder), dbdSource, textFile, QStringLiteral("kunden.csv"),
         QStringLiteral("Die Textdatei „%1“ %2").arg(textFile, denied)},
        {"folder of Paradox and dBase tables", store(dbtParadox, closedTableFolder), dbdSource, closedTableFolder, {},
         QStringLiteral("Der Ordner „%1“ der Paradox- und dBase-Tabellen %2").arg(closedTableFolder, denied)},
        {"dBase table", store(dbtParadox, dbaseFolder), dbdSource, dbaseFile, QStringLiteral("kunden"),
         QStringLiteral("Die dBase-Tabelle „%1“ kann nicht gelesen werden (die Berechtigung fehlt).").arg(dbaseFile)},
        {"Paradox table", store(dbtParadox, paradoxFolder), dbdSource, paradoxFile, QStringLiteral("orte"),
         QStringLiteral("Die Paradox-Tabelle „%1“ kann nicht gelesen werden (die Berechtigung fehlt).").arg(paradoxFile)},
    };

    const support::UnprivilegedUser user;
    ASSERT_TRUE(user.isBound()) << "root could not act as a user whom permissions bind";
    // The folder of the cases may be entered, so that only what each case closes is closed.
    ASSERT_EQ(::faccessat(AT_FDCWD, QFile::encodeName(m_dir.path()).constData(), R_OK | X_OK, AT_EACCESS), 0)
        << qPrintable(m_dir.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int fd = ::open(QFile::encodeName(c.unreadable).constData(), O_RDONLY);
        EXPECT_LT(fd, 0) << "the user can read " << qPrintable(c.unreadable);
        if (fd >= 0)
            ::close(fd);
        CDatabase &s = c.direction == dbdTarget ? target() : source();
        s.Clear();
        c.setUp(s);
        m_converter.Logs()->Clear();
        s.setActive(true);
        if (c.table.isEmpty()) {
            EXPECT_FALSE(s.Active());
            const QString message = s.LastErrorMessage();
            EXPECT_TRUE(message.contains(c.expected)) << qPrintable(message);
            EXPECT_TRUE(message.contains(QStringLiteral("Ausgeführte Aktion: Open Database"))) << qPrintable(message);
            continue;
        }
        ASSERT_TRUE(s.Active()) << qPrintable(s.LastErrorMessage());
        EXPECT_EQ(s.Reload(false, false, nullptr, nullptr), QString());
        ASSERT_EQ(m_converter.Logs()->Count(), 1);
        const QString logged = m_converter.Logs()->Item(vb::Variant(1))->Message;
        EXPECT_TRUE(logged.startsWith(QStringLiteral("Objekt [%1] öffnen").arg(c.table))) << qPrintable(logged);
        EXPECT_TRUE(logged.contains(c.expected)) << qPrintable(logged);
        s.setActive(false);
    }
}

// No Jet file can be made here: a copy of a public test file (DRC_JET_FILES) shows that a
// source goes to the MDBTools driver, which reads its tables, and stays read-only there.
TEST_F(StoreLifecycleTest, AnExistingJetFileIsOpenedAsAReadOnlySource)
{
    const QString folder = qEnvironmentVariable("DRC_JET_FILES");
    if (folder.isEmpty())
        GTEST_SKIP() << "DRC_JET_FILES names no folder of Jet files (.ci/run sets it to ../shared/jet)";
    const QString jet = m_dir.filePath(QStringLiteral("alt.mdb"));
    ASSERT_TRUE(QFile::copy(QDir(folder).filePath(QStringLiteral("DateTest.mdb")), jet));
    QFile(jet).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = support::readFile(jet);
    source().setDatabaseType(dbtAccess);
    source().DatabaseFileName = jet;
    source().setActive(true);
    ASSERT_EQ(source().ErrorNumber(), 0) << qPrintable(source().LastErrorMessage());
    const QString reloaded = source().Reload(false, false, nullptr, nullptr);
    EXPECT_EQ(reloaded, QString()) << qPrintable(reloaded);
    EXPECT_EQ(source().Objects()->Count(), 1);
    const QString refused = source().CreateObject(QStringLiteral("t"), QStringLiteral("CREATE TABLE t (a INTEGER)"));
    EXPECT_TRUE(refused.contains(QStringLiteral("kann nur gelesen werden"))) << qPrintable(refused);
    source().setActive(false);
    EXPECT_EQ(support::readFile(jet), before) << "the file stays as it was";
}

// What a workbook may inflate to is the user's setting: a sheet beyond the bound set is
// refused in German, naming the workbook and the part; without the setting it reads.
TEST_F(StoreLifecycleTest, WorkbookBoundsComeFromTheUsersSettings)
{
    const QString book = m_dir.filePath(QStringLiteral("gross.xlsx"));
    {
        ado::files::XlsxWorkbookWriter writer(book);
        writer.beginSheet(QStringLiteral("Kunden"), {QStringLiteral("Name")});
        for (int i = 0; i < 8000; ++i)
            writer.writeRow({QStringLiteral("Kunde %1 ").arg(i) + QString(150, u'x')});
        writer.commit();
    }
    common::CRegistry::setStorageFolder(m_dir.filePath(QStringLiteral("registry")));
    const auto restore = qScopeGuard([] {
        common::CRegistry::setStorageFolder(QString());
        ado::files::XlsxLimits::setCurrent({});
    });
    const auto setPartBound = [](const vb::Variant &megabytes) {
        common::CRegistry().WriteRegistry(common::CRegistry::HKEY_CURRENT_USER, QStringLiteral("Software\\Tarvel-Software\\drConvert"),
                                          QStringLiteral("XlsxPartMaxMB"), common::CRegistry::REG_SZ, megabytes);
    };
    const auto readRows = [&]() -> QString {
        source().setActive(false);
        source().setActive(true);
        if (source().ErrorNumber() != 0)
            return source().LastErrorMessage();
        try {
            return QString::number(countRows(source(), QStringLiteral("Kunden$")));
        } catch (const vb::Error &e) {
            return e.description();
        }
    };
    source().setDatabaseType(dbtExcel);
    source().DatabaseFileName = book;

    setPartBound(vb::Variant(QStringLiteral("1")));
    const QString refused = readRows();
    EXPECT_TRUE(refused.contains(QStringLiteral("„%1“ kann nicht gelesen werden").arg(book))
                && refused.contains(QStringLiteral("„xl/worksheets/sheet1.xml“ entpackt zu mehr als 1 MB")))
        << qPrintable(refused);
    setPartBound(vb::Variant(QStringLiteral("keine Zahl")));
    EXPECT_EQ(readRows(), QStringLiteral("8000"));
}

// A store lists the tables of its own database, not those of the server's other
// databases, which it cannot open by their bare names. The store is on a database that no
// other test changes, since a table dropped by another test while it is read is reported.
class OwnTablesTest : public ConverterTest, public ::testing::WithParamInterface<Kind>
{
};

TEST_P(OwnTablesTest, ReloadListsOnlyTheStoresOwnTables)
{
    const QString quietDatabase = env("DRC_MARIADB_QUIET_DATABASE");
    if (quietDatabase.isEmpty())
        DRC_SKIP_WITHOUT_SERVER("DRC_MARIADB_QUIET_DATABASE is not set (scripts/test-servers)");
    const QString reason = configure(source(), GetParam(), m_dir);
    if (!reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    if (GetParam() == Kind::MariaDbDsn)
        source().DataSourceName = env("DRC_MARIADB_QUIET_DSN");
    else
        source().DatabaseName = quietDatabase;
    // The test fills the source itself.
    source().OpenForWriting();
    ASSERT_EQ(source().ErrorNumber(), 0) << qPrintable(source().LastErrorMessage());
    // One table here and one in the server's other database, which must not be listed.
    const QString elsewhere = env("DRC_MARIADB_DATABASE") + QStringLiteral(".own_tables_elsewhere");
    tryExec(source(), QStringLiteral("DROP TABLE IF EXISTS own_tables_here"));
    tryExec(source(), QStringLiteral("DROP TABLE IF EXISTS ") + elsewhere);
    exec(source(), QStringLiteral("CREATE TABLE own_tables_here (id INTEGER PRIMARY KEY)"));
    exec(source(), QStringLiteral("CREATE TABLE ") + elsewhere + QStringLiteral(" (id INTEGER PRIMARY KEY)"));
    auto cleanup = qScopeGuard([&] {
        tryExec(source(), QStringLiteral("DROP TABLE IF EXISTS own_tables_here"));
        tryExec(source(), QStringLiteral("DROP TABLE IF EXISTS ") + elsewhere);
    });

    EXPECT_EQ(source().Reload(false, true, nullptr, nullptr), QString());
    for (int i = 1; i <= m_converter.Logs()->Count(); ++i)
        ADD_FAILURE() << qPrintable(m_converter.Logs()->Item(vb::Variant(i))->Message);
    QStringList names;
    for (const CDatabaseObject *object : source().Objects()->Objects())
        names << object->Name;
    EXPECT_TRUE(names.contains(QStringLiteral("own_tables_here"))) << qPrintable(names.join(u','));
    EXPECT_FALSE(names.contains(QStringLiteral("own_tables_elsewhere"))) << qPrintable(names.join(u','));
}

INSTANTIATE_TEST_SUITE_P(Stores, OwnTablesTest, ::testing::Values(Kind::MySql, Kind::MariaDbDsn, Kind::MariaDbDriver),
                         [](const auto &info) { return std::string(kindName(info.param)); });

// Values that the store's connection text puts in braces (a file name with parentheses,
// a SQL Server with its port) reach the provider without them.
TEST_F(StoreLifecycleTest, BracedValuesReachTheProviderWithoutTheirBraces)
{
    // A braced file name taken as it stands would land below the working folder.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    target().setDatabaseType(dbtAccess);
    target().setDatabaseDirection(dbdTarget);
    target().DatabaseFileName = m_dir.filePath(QStringLiteral("Kunden (2024).mdb"));
    target().OpenForWriting();
    EXPECT_EQ(target().ErrorNumber(), 0) << qPrintable(target().LastErrorMessage());
    EXPECT_TRUE(QFile::exists(target().DatabaseFileName));

    CDatabase sqlServer;
    sqlServer.setDatabaseType(dbtSQLServer);
    sqlServer.ServerName = QStringLiteral("127.0.0.1,1");
    sqlServer.setActive(true);
    const QString message = sqlServer.LastErrorMessage();
    EXPECT_TRUE(message.contains(QStringLiteral("SQL Server „127.0.0.1“"))) << qPrintable(message);
}

TEST_F(StoreLifecycleTest, WrongPasswordIsReportedWithoutThePassword)
{
    for (Kind kind : {Kind::MySql, Kind::PostgresDsn}) {
        SCOPED_TRACE(kindName(kind));
        CDatabase store;
        if (!configure(store, kind, m_dir).isEmpty())
            continue;
        const QString wrong = QStringLiteral("Falsch%1Geheim").arg(int(kind));
        store.setPassword(wrong);
        store.setActive(true);
        EXPECT_NE(store.ErrorNumber(), 0);
        const QString message = store.LastErrorMessage();
        EXPECT_FALSE(message.contains(wrong)) << qPrintable(message);
        EXPECT_TRUE(message.contains(QStringLiteral(";PWD=;")) || message.endsWith(QStringLiteral(";PWD=")))
            << qPrintable(message);
        if (kind == Kind::MySql) {
            EXPECT_TRUE(message.contains(QStringLiteral(";PASSWORD=;"))) << qPrintable(message);
        }
    }
}

TEST_F(StoreLifecycleTest, MissingServerMakesReloadReturnTheFailure)
{
    const QString skipReason = configure(source(), Kind::MySql, m_dir);
    if (!skipReason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(skipReason);
    // A port on loopback where nothing listens: the server is missing.
    source().PortAdress = QStringLiteral("1");
    const QString result = source().Reload(false, false, nullptr, nullptr);
    EXPECT_TRUE(result.contains(QStringLiteral("Ausgeführte Aktion: Open Database"))) << qPrintable(result);
    // The driver's failure carries a negative number, which counts as a failure all the same.
    EXPECT_TRUE(result.contains(QStringLiteral("Fehler Nr.: -"))) << qPrintable(result);
    EXPECT_EQ(source().ErrorNumber(), 0) << "Reload hands the failure over and resets it";
    EXPECT_EQ(source().Objects()->Count(), 0);
}

TEST_F(StoreLifecycleTest, ReloadReadsTablesAndViewsAndLogsABrokenView)
{
    LIVE_OPEN_OR_SKIP(source(), Kind::Access);
    exec(source(), QStringLiteral("CREATE TABLE kunden (id INTEGER PRIMARY KEY, name VARCHAR(40), betrag DECIMAL(10,2))"));
    exec(source(), QStringLiteral("CREATE TABLE gone (x INTEGER)"));
    exec(source(), QStringLiteral("CREATE TABLE orte (plz VARCHAR(5))"));
    exec(source(), QStringLiteral("CREATE VIEW gute_kunden AS SELECT id, name FROM kunden"));
    exec(source(), QStringLiteral("CREATE VIEW kaputt AS SELECT x FROM gone"));
    exec(source(), QStringLiteral("DROP TABLE gone"));

    QProgressBar bar;
    QLabel label;
    m_prompts.expectMessage(ui::vbOK, QStringLiteral("Insgesammt konnten 1 Tabellen oder Views nicht analysiert"));
    EXPECT_EQ(source().Reload(false, true, &bar, &label), QString());
    EXPECT_EQ(m_prompts.pendingCount(), 0);

    CDatabaseObjects *objects = source().Objects();
    ASSERT_EQ(objects->Count(), 3);
    QStringList names;
    for (CDatabaseObject *object : objects->Objects())
        names << object->Name + QLatin1Char(':') + QString::number(object->ObjectType);
    names.sort();
    EXPECT_EQ(names, (QStringList{"gute_kunden:2", "kunden:1", "orte:1"}));
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(label.text().startsWith(QStringLiteral("Analysiere ")));

    QString error;
    CDatabaseObject *kunden = source().ObjectByName(QStringLiteral("KUNDEN"), error, false);
    ASSERT_NE(kunden, nullptr);
    ASSERT_EQ(kunden->Fields()->Count(), 3);
    EXPECT_EQ(kunden->Fields()->Item(vb::Variant(2))->Name, QStringLiteral("name"));
    EXPECT_EQ(kunden->Fields()->Item(vb::Variant(2))->DefinedSize, 40);

    ASSERT_EQ(m_converter.Logs()->Count(), 1);
    const QString log = m_converter.Logs()->Item(vb::Variant(1))->Message;
    EXPECT_TRUE(log.startsWith(QStringLiteral("Objekt [kaputt] öffnen Aktion: Open Recordset kaputt  Fehler Nr.: ")))
        << qPrintable(log);
    EXPECT_FALSE(log.contains(QLatin1Char('\n')));

    EXPECT_TRUE(source().ObjectExists(QStringLiteral(" ORTE ")));
    EXPECT_FALSE(source().ObjectExists(QStringLiteral("gone")));

    // A second reload without clearing the list first lists everything again.
    m_prompts.expectMessage(ui::vbOK);
    source().Reload(false, true, nullptr, nullptr);
    EXPECT_EQ(objects->Count(), 6);

    source().setActive(false);
    EXPECT_FALSE(source().Active());
    EXPECT_EQ(objects->Count(), 6) << "closing keeps the schema";
}

// Names with blanks, apostrophes and the stores' own quote characters, on every kind of
// store: read into the schema with their columns.
class SchemaNamesTest : public ConverterTest, public ::testing::WithParamInterface<Kind>
{
};

TEST_P(SchemaNamesTest, OddNamesAreReadWithTheirColumns)
{
    LIVE_OPEN_OR_SKIP(source(), GetParam());
    // Not the names of the data layer's own test of odd names, which runs at the same time on
    // the same servers and drops its tables before it makes them.
    const QStringList tables = {QStringLiteral("Lieferanten Liste"), QStringLiteral("O'Neill"),
                                QStringLiteral("ab]c"), QStringLiteral("x`y"), QStringLiteral(" vorn")};
    for (const QString &table : tables) {
        dropTable(source(), table);
        exec(source(), QStringLiteral("CREATE TABLE %1 (%2 INTEGER, %3 VARCHAR(20))")
                           .arg(source().QuoteName(table), source().QuoteName(QStringLiteral("Vor Name")),
                                source().QuoteName(QStringLiteral("it's"))));
    }
    EXPECT_EQ(source().Reload(false, false, nullptr, nullptr), QString());
    for (const QString &table : tables) {
        SCOPED_TRACE(qPrintable(table));
        QString error;
        CDatabaseObject *object = source().ObjectByName(table, error, false);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(error, QString());
        EXPECT_EQ(object->Name, table);
        ASSERT_EQ(object->Fields()->Count(), 2);
        EXPECT_EQ(object->Fields()->Item(vb::Variant(1))->Name, QStringLiteral("Vor Name"));
        EXPECT_EQ(object->Fields()->Item(vb::Variant(2))->Name, QStringLiteral("it's"));
    }
    // Other tests' tables may share a server database; none of these may fail.
    for (int i = 1; i <= m_converter.Logs()->Count(); ++i) {
        const QString log = m_converter.Logs()->Item(vb::Variant(i))->Message;
        for (const QString &table : tables)
            EXPECT_FALSE(log.startsWith(QStringLiteral("Objekt [") + table + u']')) << qPrintable(log);
    }
    for (const QString &table : tables)
        dropTable(source(), table);
}

INSTANTIATE_TEST_SUITE_P(Stores, SchemaNamesTest, ::testing::ValuesIn(allKinds()),
                         [](const auto &info) { return std::string(kindName(info.param)); });

// A table that another user drops while the schema is read, between the listing and the
// reading of its columns, is left out without a report: on a shared server that is no
// failure to tell the user about.
class VanishingTableTest : public ConverterTest, public ::testing::WithParamInterface<Kind>
{
};

TEST_P(VanishingTableTest, TableDroppedWhileTheSchemaIsReadIsLeftOutUnreported)
{
    LIVE_OPEN_OR_SKIP(source(), GetParam());
    const QString table = QStringLiteral("weg_beim_lesen");
    dropTable(source(), table);
    exec(source(), QStringLiteral("CREATE TABLE weg_beim_lesen (x INTEGER)"));
    // The reader lets events through before it reads each object: the first drops the table.
    bool dropped = false;
    QMetaObject::invokeMethod(
        qApp, [&] { dropTable(source(), table); dropped = true; }, Qt::QueuedConnection);
    EXPECT_EQ(source().Reload(false, false, nullptr, nullptr), QString());
    ASSERT_TRUE(dropped);
    EXPECT_FALSE(source().ObjectExists(table));
    for (CDatabaseObject *object : source().Objects()->Objects())
        EXPECT_NE(object->Name, table);
    // Other tests' tables may share a server database and come and go as well.
    for (int i = 1; i <= m_converter.Logs()->Count(); ++i) {
        const QString log = m_converter.Logs()->Item(vb::Variant(i))->Message;
        EXPECT_FALSE(log.startsWith(QStringLiteral("Objekt [") + table + u']')) << qPrintable(log);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, VanishingTableTest, ::testing::Values(Kind::Access, Kind::PostgresDsn),
                         [](const auto &info) { return std::string(kindName(info.param)); });

TEST_F(StoreLifecycleTest, MySqlColumnsTakeSizeAndDecimalsFromTheServer)
{
    LIVE_OPEN_OR_SKIP(source(), Kind::MySql);
    const QString table = QStringLiteral("typen_test");
    dropTable(source(), table);
    exec(source(), QStringLiteral("CREATE TABLE typen_test (axb VARCHAR(50), a_b DECIMAL(10,2), notiz TEXT, bild BLOB)"));
    CDatabaseObject *object = source().Objects()->Add();
    object->Name = table;
    ASSERT_EQ(object->LoadColumns(source().Connection()), QString());
    // "a_b" must not take the type of "axb" before it, which the pattern "a_b" matches too.
    ASSERT_EQ(object->Fields()->Count(), 3) << "a blob is left out";
    const CDatabaseObjectField *decimal = object->ColumnByName(QStringLiteral("a_b"));
    ASSERT_NE(decimal, nullptr);
    EXPECT_EQ(decimal->DefinedSize, 10);
    EXPECT_EQ(decimal->Precision, 2);
    EXPECT_EQ(object->ColumnByName(QStringLiteral("axb"))->DefinedSize, 50);
    EXPECT_EQ(object->ColumnByName(QStringLiteral("notiz"))->DefinedSize, 0);
    dropTable(source(), table);
}

TEST_F(StoreLifecycleTest, QuotesComeFromTheDriverOfTheOpenStore)
{
    struct Case
    {
        Kind kind;
        const char *left;
        const char *right;
    };
    for (const Case &c : {Case{Kind::MySql, "`", "`"}, Case{Kind::PostgresDsn, "\"", "\""},
                          Case{Kind::MariaDbDsn, "`", "`"}, Case{Kind::Access, "\"", "\""},
                          Case{Kind::SqliteDsn, "\"", "\""}, Case{Kind::SqliteOdbcDriver, "\"", "\""},
                          Case{Kind::MariaDbDriver, "`", "`"}, Case{Kind::PostgresDriver, "\"", "\""},
                          Case{Kind::Interbase, "\"", "\""}}) {
        SCOPED_TRACE(kindName(c.kind));
        CDatabase store;
        if (!configure(store, c.kind, m_dir).isEmpty())
            continue;
        store.setDatabaseDirection(dbdTarget);
        EXPECT_EQ(store.ColBracketLeft(), QString());
        store.OpenForWriting();
        ASSERT_EQ(store.ErrorNumber(), 0) << qPrintable(store.LastErrorMessage());
        EXPECT_EQ(store.ColBracketLeft(), QLatin1String(c.left));
        EXPECT_EQ(store.ColBracketRight(), QLatin1String(c.right));
        EXPECT_EQ(store.QuoteName(QStringLiteral("a") + QLatin1String(c.right) + QStringLiteral("b")),
                  QLatin1String(c.left) + QStringLiteral("a") + QLatin1String(c.right) + QLatin1String(c.right)
                      + QStringLiteral("b") + QLatin1String(c.right));
    }
}

TEST_F(StoreLifecycleTest, ObjectByNameFindsCleanedNamesAndClonesFromTheSource)
{
    LIVE_OPEN_OR_SKIP(source(), Kind::Access);
    exec(source(), QStringLiteral("CREATE TABLE \"Kunden Liste\" (a INTEGER, b TEXT)"));
    ASSERT_EQ(source().Reload(false, false, nullptr, nullptr), QString());
    // Read from a project file: the object is known, its columns are not.
    source().Objects()->Item(vb::Variant(1))->Fields()->Clear();

    QString error = QStringLiteral("alt");
    CDatabaseObject *found = source().ObjectByName(QStringLiteral("kunden_liste"), error, false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(found->Fields()->Count(), 2);

    target().setDatabaseType(dbtAccess);
    EXPECT_EQ(target().ObjectByName(QStringLiteral("Kunden Liste"), error, false), nullptr);
    std::unique_ptr<CDatabaseObject> clone(target().ObjectByName(QStringLiteral("Kunden Liste"), error, true));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone.get(), found);
    EXPECT_EQ(clone->Fields()->Count(), 2);
    EXPECT_EQ(target().Objects()->Count(), 0);
}

TEST_F(StoreLifecycleTest, ValidColumnNameRenamesOnlyTyp)
{
    EXPECT_EQ(vb::CStr(target().ValidColumnName(QStringLiteral("tYp"))), QStringLiteral("TYP_Field"));
    EXPECT_EQ(vb::CStr(target().ValidColumnName(QStringLiteral("TYP "))), QStringLiteral("TYP "));
    EXPECT_EQ(vb::CStr(target().ValidColumnName(QStringLiteral("Typen"))), QStringLiteral("Typen"));
}

} // namespace
