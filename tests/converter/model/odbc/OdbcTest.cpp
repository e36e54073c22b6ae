/*
 * Checks how ODBC connection texts are read: which database kind a text names, which upper-cased
 * part a part number picks, and how odbc.ini values, data source lists and a store's connection
 * text come from the driver and data source files. The global environment installs those files
 * once before any test runs, so every case here reads the same drivers and data sources.
 * Parameterised suites feed tables of texts through GetDatabaseTypeFromConnection and
 * GetConnectionStringPart. The plain tests call the ini and list functions and a CDatabase
 * directly.
 */
#include "converter/dialogs/OdbcDataSourceList.h"
#include "converter/model/CDatabase.h"
#include "converter/model/ConverterTypes.h"
#include "converter/model/Odbc.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include "support/OdbcIniFiles.h"

namespace {

// The three texts are a driver list and two sets of data sources. The first ini test shows the
// third text wins over the second for a name in both, as with Lager_Both, so the third acts as the
// user file. Lager_TDS names a driver file path rather than a listed driver, Oracle_Kopie is named
// after another kind than its driver, and Lager_User has a blank MaxBufferSize.
const auto *const odbcFiles = ::testing::AddGlobalTestEnvironment(new support::OdbcIniFiles(
    "[MariaDB Unicode]\nDriver=libmaodbc.so\n\n"
    "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n\n"
    "[SQLite3]\nDriver=libsqlite3odbc.so\n\n"
    "[FreeTDS]\nDriver=libtdsodbc.so\n\n"
    "[Firebird]\nDriver=/opt/firebird/lib/libOdbcFb.so\n\n"
    "[MDBTools]\nDriver=libmdbodbc.so\n",
    "[Lager_Maria]\nDriver=MariaDB Unicode\nServer=127.0.0.1\n\n"
    "[Lager_PG]\nDriver=PostgreSQL Unicode\n\n"
    "[Lager_Lite]\nDriver=SQLite3\nDatabase=/tmp/lager.db\n\n"
    "[Lager_TDS]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so\n\n"
    "[Lager_FB]\nDriver=Firebird\n\n"
    "[Lager_MDB]\nDriver=MDBTools\n\n"
    "[Oracle_Kopie]\nDriver=MariaDB Unicode\n\n"
    "[Lager_Both]\nDriver=MariaDB Unicode\nDefaultDir=/system/ordner\n\n"
    "[Paradox_Daten]\nDriver=Microsoft Paradox Driver (*.db )\nDefaultDir=/daten/paradox\nFIL=Paradox 5.X\n",
    "[Lager_Both]\nDriver=SQLite3\nDefaultDir=/benutzer/ordner\n\n"
    "[Lager_User]\nDriver=SQLite3\nMaxBufferSize=   \n"));

// One detection case: the connection text, the code passed as the fallback, and the code the
// detection must return.
struct KindCase
{
    const char *connection;
    int defaultCode;
    int expected;
};

// Lets gtest print a failing case as its text and fallback instead of raw bytes.
void PrintTo(const KindCase &c, std::ostream *out)
{
    *out << '"' << c.connection << "\" default " << c.defaultCode;
}

class KindDetectionTest : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(KindDetectionTest, GivesTheKindCode)
{
    const KindCase &c = GetParam();
    const QString connection = QString::fromUtf8(c.connection);
    // Streaming the text again names the failing case in the message.
    EXPECT_EQ(GetDatabaseTypeFromConnection(connection, c.defaultCode), c.expected) << c.connection;
}

// Traced from the rows: with nothing to decide, a fallback of 2 comes back as 2 but -1 comes back
// as 1. The .mdb, Excel and Exchange Jet texts give 2, 7 and 8. Lager_Both gives the same code as
// SQLite3 because its user-file driver wins. The last two rows show that keys inside braced
// values, such as Driver= in a password, are not taken as keys of the text itself.
INSTANTIATE_TEST_SUITE_P(
    Texts, KindDetectionTest,
    ::testing::Values(
        // Nothing to decide on.
        KindCase{"", 2, 2}, KindCase{"", -1, 1}, KindCase{";User ID=sa", 9, 9},
        // The provider texts of the stores.
        KindCase{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/daten/Kunden.mdb", 9, 2},
        KindCase{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/daten/Liste.xls;Extended Properties=\"Excel 8.0;\";", 2, 7},
        KindCase{"Provider=Microsoft.Jet.OLEDB.4.0;Exchange 4.0;MAPILEVEL=;PROFILE=Outlook;TABLETYPE=1;DATABASE=c:\\temp", 2, 8},
        KindCase{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/daten/paradox;Extended Properties=Paradox 5.x;"
                 "Persist Security Info=False", 9, 9},
        KindCase{"Provider=SQLOLEDB.1;Initial Catalog=Lager;Data Source=oraclesrv;Persist Security Info=False;"
                 "User ID=mysql;PWD=Excel", 2, 1},
        KindCase{"Provider=MSDASQL;Persist Security Info=False;Extended Properties=\"DRIVER={MySQL ODBC 3.51 Driver};"
                 "Server=oracle;Database=Lager;UID=sa;PASSWORD=FreeTDS;OPTION=35 ;PORT=\"", 2, 6},
        KindCase{"Driver={Microsoft Text Driver (*.txt; *.csv)};DBQ=/daten/text;Extensions=asc,csv,tab,txt;"
                 "Persist Security Info=False;FIL=TEXT;MaxBufferSize=2048;TT=CHARACTER;DC=\";\";FLN=1", 2, 10},
        // Driver texts with the drivers of this machine; no database name is needed.
        KindCase{"ODBC;Driver={MariaDB Unicode};Server=h;User ID=oracle;Database=oracle", 2, 6},
        KindCase{"ODBC;Driver={PostgreSQL Unicode};Server=h", 2, 9},
        KindCase{"ODBC;Driver={SQLite3};Server=;Database=/daten/lager.db", 2, 9},
        KindCase{"ODBC;Driver={FreeTDS};Server=h;User ID=sa", 2, 1},
        KindCase{"ODBC;Driver={Firebird};Server=h;Database=/daten/LAGER.FDB", 2, 3},
        KindCase{"ODBC;Driver={MDBTools};Server=;Database=/daten/alt.mdb", 9, 2},
        // Data sources: their driver decides, not their name, user or password.
        KindCase{"Provider=MSDASQL.1;Data Source=Lager_Maria;Persist Security Info=False;User ID=oracle;"
                 "PWD=SQL Server;Database=Lager", 2, 6},
        KindCase{"Provider=MSDASQL.1;Data Source=Lager_PG;Persist Security Info=False", 2, 9},
        KindCase{"Provider=MSDASQL.1;Data Source=Lager_Lite;Persist Security Info=False;User ID=MySQL", 2, 9},
        KindCase{"Provider=MSDASQL.1;Data Source=Lager_TDS;Persist Security Info=False", 2, 1},
        KindCase{"Provider=MSDASQL.1;Data Source=Lager_FB;Persist Security Info=False;PWD=Oracle", 2, 3},
        KindCase{"Provider=MSDASQL.1;Data Source=Lager_MDB;Persist Security Info=False", 9, 2},
        KindCase{"Provider=MSDASQL.1;Data Source=Oracle_Kopie;Persist Security Info=False", 2, 6},
        KindCase{"Provider=MSDASQL.1;Data Source=Lager_Both;Persist Security Info=False", 2, 9},
        KindCase{"Provider=MSDASQL.1;Data Source=Paradox_Daten;Persist Security Info=False", 2, 5},
        KindCase{"DSN=Lager_Maria;UID=sa", 2, 6},
        // A data source unknown here may be named after its kind.
        KindCase{"Provider=MSDASQL.1;Data Source=MySQL_Shop;Persist Security Info=False", 2, 6},
        // Values that hold other drivers' names, braced with their semicolons.
        KindCase{"ODBC;Driver={SQLite3};Server=Oracle;User ID={MySQL;Driver=Oracle};PWD={Driver={{FreeTDS}}};"
                 "Database={x;Provider=Microsoft.Jet.OLEDB.4.0}", 2, 9},
        KindCase{"Provider=MSDASQL.1;Data Source=Lager_PG;User ID=x;PWD={a;DSN=Lager_Maria;Driver={MariaDB Unicode}}", 2, 9}));

// One part case: the text, the part number asked for, and the upper-cased value expected.
struct PartCase
{
    const char *connection;
    int part;
    const char *expected;
};

void PrintTo(const PartCase &c, std::ostream *out)
{
    *out << '"' << c.connection << "\" part " << c.part;
}

class ConnectionPartTest : public ::testing::TestWithParam<PartCase>
{
};

// The second check shows the lookup leaves the caller's text unchanged.
TEST_P(ConnectionPartTest, TakesThePartUpperCase)
{
    const PartCase &c = GetParam();
    const QString connection = QString::fromUtf8(c.connection);
    EXPECT_EQ(GetConnectionStringPart(connection, c.part).toStdString(), std::string(c.expected))
        << c.connection << " part " << c.part;
    EXPECT_EQ(connection, QString::fromUtf8(c.connection));
}

// Holds a user name with a non-ASCII letter and a braced password containing a semicolon. The rows
// use it to test upper-casing beyond ASCII, and that braces are dropped while the inner semicolon
// is kept.
const char sqlServer[] = "Provider=SQLOLEDB.1;Initial Catalog=Lager;Data Source=srv1;Persist Security Info=False;"
                         "User ID=Müller;PWD={Ge;heim}";

// Traced from the rows for this text: 0 gives Data Source, 1 and 7 give Initial Catalog, 2 the
// user, 3 the password, 4 and 6 the provider, and 8 or -1 give empty text. The meaning shifts with
// the text: part 1 of a Jet text is its Data Source path, and part 7 of a driver text is DBQ, but
// DefaultDir wins over DBQ. A text without key=value pairs gives empty text.
INSTANTIATE_TEST_SUITE_P(
    Parts, ConnectionPartTest,
    ::testing::Values(
        PartCase{sqlServer, 0, "SRV1"}, PartCase{sqlServer, 1, "LAGER"}, PartCase{sqlServer, 2, "MÜLLER"},
        PartCase{sqlServer, 3, "GE;HEIM"}, PartCase{sqlServer, 4, "SQLOLEDB.1"}, PartCase{sqlServer, 6, "SQLOLEDB.1"},
        PartCase{sqlServer, 7, "LAGER"}, PartCase{sqlServer, 8, ""}, PartCase{sqlServer, -1, ""},
        PartCase{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/daten/kunden.mdb", 1, "/DATEN/KUNDEN.MDB"},
        PartCase{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x.xls;Extended Properties=\"Excel 8.0;\";", 4,
                 "MICROSOFT.JET.OLEDB.4.0"},
        PartCase{"Driver={Microsoft Text Driver (*.txt; *.csv)};DBQ=/daten/text", 4,
                 "MICROSOFT TEXT DRIVER (*.TXT; *.CSV)"},
        PartCase{"Driver={Microsoft Text Driver (*.txt; *.csv)};DBQ=/daten/text", 7, "/DATEN/TEXT"},
        PartCase{"DSN=Lager;DefaultDir=/daten/dbf;DBQ=/anderswo", 7, "/DATEN/DBF"},
        PartCase{"ODBC;Driver={FreeTDS};Server=db.example;User ID=sa", 5, "DB.EXAMPLE"},
        PartCase{"keine Teile hier", 0, ""}, PartCase{"keine Teile hier", 4, ""}));

// Lager_Both is in both files and returns the user value, while Lager_Maria is only in the system
// file. Lager_User's blank value and an unknown data source both give back the caller's default.
TEST(OdbcIniTest, ValuesComeFromTheUserFileFirstThenTheSystemFile)
{
    EXPECT_EQ(GetOdbcIniValue(QStringLiteral("Lager_Both"), QStringLiteral("DefaultDir"), QString()),
              QStringLiteral("/benutzer/ordner"));
    EXPECT_EQ(GetOdbcIniValue(QStringLiteral("Lager_Maria"), QStringLiteral("Server"), QString()),
              QStringLiteral("127.0.0.1"));
    EXPECT_EQ(GetOdbcIniValue(QStringLiteral("Lager_User"), QStringLiteral("MaxBufferSize"), QStringLiteral("500")),
              QStringLiteral("500"));
    EXPECT_EQ(GetOdbcIniValue(QStringLiteral("Gibt_es_nicht"), QStringLiteral("FIL"), QStringLiteral("x")),
              QStringLiteral("x"));
    EXPECT_EQ(OdbcDataSourceDriver(QStringLiteral("Lager_Both")), QStringLiteral("SQLite3"));
    EXPECT_EQ(OdbcDataSourceDriver(QString()), QString());
}

// Both boxes hold "alt" first, so the checks show the fill replaces earlier entries instead of
// appending to them.
TEST(OdbcIniTest, DataSourceListStartsWithNoneAndListsEachDriverOfNeighboursOnce)
{
    QComboBox list;
    QComboBox drivers;
    list.addItem(QStringLiteral("alt"));
    drivers.addItem(QStringLiteral("alt"));
    FillOdbcDataSourceList(&list, &drivers);

    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.itemText(i);
    QStringList driverNames;
    for (int i = 0; i < drivers.count(); ++i)
        driverNames << drivers.itemText(i);
    EXPECT_EQ(list.currentIndex(), 0);
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.first(), QStringLiteral("(Keine)"));
    EXPECT_TRUE(names.contains(QStringLiteral("Lager_Maria")));
    EXPECT_TRUE(names.contains(QStringLiteral("Lager_User")));
    EXPECT_FALSE(names.contains(QStringLiteral("alt")));
    // Only neighbouring driver names are compared, so the check catches a driver repeated right
    // after itself in the order the fill produces.
    for (int i = 0; i + 1 < driverNames.size(); ++i)
        EXPECT_NE(driverNames.at(i), driverNames.at(i + 1)) << driverNames.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(driverNames.contains(QStringLiteral("PostgreSQL Unicode")))
        << driverNames.join(QLatin1Char('|')).toStdString();

    // Without a driver list only the data sources are listed.
    FillOdbcDataSourceList(&list, nullptr);
    // The refill gives the same count as the first fill, so filling twice does not pile up
    // entries.
    EXPECT_EQ(list.count(), names.size());
}

// The user name "MySQL" does not sway the kind; the data source's driver decides. Lager_TDS
// therefore maps to dbtSQLServer, while the SQLite3 source stays dbtODBC.
TEST(OdbcIniTest, StoreOfADataSourceReportsTheDatabaseBehindIt)
{
    CDatabase store;
    store.setDatabaseType(dbtODBC);
    store.DataSourceName = QStringLiteral("Lager_TDS");
    store.UserName = QStringLiteral("MySQL");
    EXPECT_EQ(store.DatabaseTypeNative(QString()), dbtSQLServer);
    store.DataSourceName = QStringLiteral("Lager_Lite");
    EXPECT_EQ(store.DatabaseTypeNative(QString()), dbtODBC);
    EXPECT_TRUE(store.ConnectionString().startsWith(QStringLiteral("Provider=MSDASQL.1;Data Source=Lager_Lite;")));

    // A Paradox data source gets its driver text from its odbc.ini section.
    store.DataSourceName = QStringLiteral("Paradox_Daten");
    store.UserName.clear();
    // DBQ is taken from the section's DefaultDir and FIL is copied as written. MaxBufferSize and
    // PageTimeout appear with 500 and 600 although the section sets neither.
    EXPECT_EQ(store.ConnectionString(),
              QStringLiteral("Provider=MSDASQL;Persist Security Info=False;Data Source=Paradox_Daten;"
                             "Extended Properties=\";DSN=Paradox_Daten;DBQ=/daten/paradox;FIL=Paradox 5.X;"
                             "MaxBufferSize=500;PageTimeout=600\""));
}

} // namespace
