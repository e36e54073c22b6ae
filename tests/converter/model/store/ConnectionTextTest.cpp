/*
 * Checks how CDatabase turns its settings into a connection text for each store type, how
 * setConnectionString splits such a text back into settings, and how ado::ConnectionText::masked
 * blanks out passwords. Each case fills a fresh store, and both ConnectionString and
 * storedConnectionText must give the expected text. Further tests cover per-type properties such
 * as the display name and whether a type is file-based, table-name handling for text stores, the
 * file-based driver path, and error state. Values holding ; or a leading brace are wrapped in
 * braces with each } doubled, and parsing removes that wrapping once.
 */
#include "converter/model/CDatabase.h"
#include "converter/model/ConnectionText.h"
#include "platform/ado/ConnectionText.h"
#include "platform/vb/Conversions.h"

#include <functional>
#include "converter/QtTestPrinters.h"

#include <gtest/gtest.h>

namespace {

// One row per store setup: name only labels a failing row, type 0 leaves the store's type unset,
// and fill sets the remaining fields.
struct StoreCase
{
    const char *name;
    int type;
    std::function<void(CDatabase &)> fill;
    QString expected;
};

TEST(ConnectionTextTest, EveryStoreTypeBuildsItsText)
{
    const QString text = QStringLiteral("Driver={Microsoft Text Driver (*.txt; *.csv)};DBQ=C:\\daten;"
                                        "Extensions=asc,csv,tab,txt;Persist Security Info=False;FIL=TEXT;"
                                        "MaxBufferSize=2048;TT=CHARACTER;DC=\";\";FLN=1");
    const StoreCase cases[] = {
        {"new store", 0, [](CDatabase &) {}, QString()},
        {"access", dbtAccess, [](CDatabase &d) { d.DatabaseFileName = QStringLiteral("/daten/Kunden.mdb"); },
         QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/daten/Kunden.mdb")},
        {"sql server", dbtSQLServer,
         [](CDatabase &d) {
             // SQL Server names the database twice, as Initial Catalog and as Database, and no PWD
             // appears because no password was set.
             d.ServerName = QStringLiteral("Srv");
             d.DatabaseName = QStringLiteral("Lager");
             d.UserName = QStringLiteral("sa");
         },
         QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=Lager;Data Source=Srv;Persist Security Info=False;"
                        "User ID=sa;Database=Lager")},
        {"paradox", dbtParadox, [](CDatabase &d) { d.DatabaseFileName = QStringLiteral("/daten/px"); },
         QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/daten/px;Extended Properties=Paradox 5.x;"
                        "Persist Security Info=False")},
        {"mysql without port", dbtMySQL,
         [](CDatabase &d) {
             // MySQL nests a quoted ODBC text inside Extended Properties with a fixed OPTION of 35
             // and an empty PORT, and repeats the user, password and database outside it.
             d.ServerName = QStringLiteral("h");
             d.DatabaseName = QStringLiteral("d");
             d.UserName = QStringLiteral("u");
             d.setPassword(QStringLiteral("p"));
         },
         QStringLiteral("Provider=MSDASQL;Persist Security Info=False;Extended Properties=\"DRIVER={MySQL ODBC 3.51 "
                        "Driver};Server=h;Database=d;UID=u;PASSWORD=p;OPTION=35 ;PORT=\";User ID=u;PWD=p;Database=d")},
        {"excel", dbtExcel, [](CDatabase &d) { d.DatabaseFileName = QStringLiteral("/x.xls"); },
         QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x.xls;Extended Properties=\"Excel 8.0;\";")},
        {"odbc driver", dbtODBC,
         [](CDatabase &d) {
             // With a driver name the text starts with ODBC; and wraps the driver in braces; the
             // data-source row below, without a driver, gets the MSDASQL.1 provider instead.
             d.DriverName = QStringLiteral("SQLite3");
             d.ServerName = QStringLiteral("srv");
             d.UserName = QStringLiteral("u");
         },
         QStringLiteral("ODBC;Driver={SQLite3};Server=srv;User ID=u")},
        {"odbc data source", dbtODBC, [](CDatabase &d) { d.DataSourceName = QStringLiteral("KeineQuelleHier"); },
         QStringLiteral("Provider=MSDASQL.1;Data Source=KeineQuelleHier;Persist Security Info=False")},
        {"outlook", dbtOutlook, [](CDatabase &) {},
         QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Exchange 4.0;MAPILEVEL=;PROFILE=Outlook;TABLETYPE=1;"
                        "DATABASE=c:\\temp")},
        {"text with trailing backslash", dbtText, [](CDatabase &d) { d.DatabaseFileName = QStringLiteral("C:\\daten\\"); },
         text},
        {"xml", dbtXML, [](CDatabase &) {}, QString()},
        {"undefined with user", dbtUndefined, [](CDatabase &d) { d.UserName = QStringLiteral("u"); },
         QStringLiteral(";User ID=u")},
        {"values needing escapes", dbtAccess,
         [](CDatabase &d) {
             // Braces are added where a value holds ; or starts with {, and each } inside is
             // doubled: {u} becomes {{u}}} and x;y}z becomes {x;y}}z}.
             d.DatabaseFileName = QStringLiteral("/a;b/k.mdb");
             d.setPassword(QStringLiteral("x;y}z"));
             d.UserName = QStringLiteral("{u}");
         },
         QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source={/a;b/k.mdb};User ID={{u}}};PWD={x;y}}z}")},
        {"driver name with brace", dbtODBC, [](CDatabase &d) { d.DriverName = QStringLiteral("a}b"); },
         QStringLiteral("ODBC;Driver={a}}b};Server=")},
    };
    for (const StoreCase &c : cases) {
        CDatabase store;
        // Type 0 rows skip setDatabaseType, so the store keeps the type it was built with.
        if (c.type)
            store.setDatabaseType(c.type);
        c.fill(store);
        EXPECT_EQ(store.ConnectionString(), c.expected) << c.name;
        // After ConnectionString has run, the stored text must match the built one.
        EXPECT_EQ(store.storedConnectionText(), c.expected) << c.name;
    }
}

TEST(ConnectionTextTest, LetTakesTheParametersWithTheirCase)
{
    CDatabase store;
    store.setDatabaseType(dbtSQLServer);
    store.DatabaseFileName = QStringLiteral("/bleibt");
    const QString text = QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=Lager;Data Source=Srv;User ID=Sa;"
                                        "PWD={Ge;heim}}x};Database=Lager");
    // The whole text is kept as given, and each known key's value is copied into its setting with
    // its case unchanged, so User ID=Sa stays Sa.
    store.setConnectionString(text);
    EXPECT_EQ(store.storedConnectionText(), text);
    // Data Source fills DataSourceName rather than ServerName, which stays empty, and Provider
    // fills DriverName.
    EXPECT_EQ(store.DataSourceName, QStringLiteral("Srv"));
    EXPECT_EQ(store.DatabaseName, QStringLiteral("Lager"));
    EXPECT_EQ(store.UserName, QStringLiteral("Sa"));
    // PWD loses its outer braces, and the doubled } becomes one.
    EXPECT_EQ(store.Password(), QStringLiteral("Ge;heim}x"));
    EXPECT_EQ(store.DriverName, QStringLiteral("SQLOLEDB.1"));
    EXPECT_EQ(store.ServerName, QString());
    // Settings the text does not mention, such as the file name and the type, are left alone.
    EXPECT_EQ(store.DatabaseFileName, QStringLiteral("/bleibt"));
    EXPECT_EQ(store.DatabaseType(), dbtSQLServer);

    // What the store builds, it reads back.
    CDatabase mysql;
    mysql.setDatabaseType(dbtMySQL);
    mysql.ServerName = QStringLiteral("Host");
    mysql.DatabaseName = QStringLiteral("Db");
    mysql.UserName = QStringLiteral("User");
    mysql.setPassword(QStringLiteral("Pa\"ss;W}ord"));
    CDatabase copy;
    // The MySQL text carries the password both inside the quoted Extended Properties and as PWD;
    // the quote, semicolon and brace in it must still come back unchanged.
    copy.setConnectionString(mysql.ConnectionString());
    EXPECT_EQ(copy.Password(), mysql.Password());
    EXPECT_EQ(copy.ServerName, QStringLiteral("Host"));
    EXPECT_EQ(copy.UserName, QStringLiteral("User"));
    EXPECT_EQ(copy.DatabaseName, QStringLiteral("Db"));

    // A value that looks braced itself is taken out of its braces once only.
    mysql.setPassword(QStringLiteral("{Pa\"ss}"));
    copy.setConnectionString(mysql.ConnectionString());
    EXPECT_EQ(copy.Password(), mysql.Password());
}

TEST(ConnectionTextTest, PasswordsAreMaskedInCopiesForMessages)
{
    // masked empties the values of PWD and PASSWORD keys, in either case and also inside a quoted
    // nested text, and leaves the other pairs; a braced value goes as a whole, including its ;.
    const auto maskPasswords = &ado::ConnectionText::masked;
    EXPECT_EQ(maskPasswords(QStringLiteral("a=1;PWD={x;y}}z};b=2")), QStringLiteral("a=1;PWD=;b=2"));
    EXPECT_EQ(maskPasswords(QStringLiteral("pwd=abc")), QStringLiteral("pwd="));
    EXPECT_EQ(maskPasswords(QStringLiteral("X=\"UID=u;PASSWORD=geheim;OPTION=3\";PWD=zwei")),
              QStringLiteral("X=\"UID=u;PASSWORD=;OPTION=3\";PWD="));
}

TEST(ConnectionTextTest, TypePropertiesAndNames)
{
    struct Case { int type; const char *display; bool fileBased; bool canUseConnection; int native; };
    // display is what DatabaseTypeString gives, and native is what DatabaseTypeNative gives for an
    // empty text; types 0, XML and Watcom have no display name, and several types fall back to
    // Access as their native type.
    const Case cases[] = {
        {0, "", false, true, dbtAccess},
        {dbtAccess, "Microsoft Access", false, true, dbtAccess},
        {dbtSQLServer, "Microsoft SQL-Server", false, true, dbtSQLServer},
        {dbtInterbase, "Interbase", false, true, dbtAccess},
        {dbtOracle, "Oracle", false, true, dbtAccess},
        {dbtParadox, "Paradox", true, true, dbtAccess},
        {dbtMySQL, "MySQL", false, true, dbtMySQL},
        {dbtExcel, "Microsoft Excel", true, true, dbtExcel},
        {dbtOutlook, "Microsoft Outlook", false, false, dbtOutlook},
        {dbtText, "Allgemeine Textdatei", true, false, dbtText},
        {dbtXML, "", true, false, dbtAccess},
        {dbtWatcom, "", false, true, dbtAccess},
    };
    for (const Case &c : cases) {
        CDatabase store;
        store.setDatabaseType(c.type);
        // Every row sets the same file and database names, so the differences between rows come
        // from the type alone.
        store.DatabaseFileName = QStringLiteral("/daten/f");
        store.DatabaseName = QStringLiteral("d");
        EXPECT_EQ(store.DatabaseTypeString(), QString::fromUtf8(c.display)) << c.type;
        EXPECT_EQ(store.IsFileBased(), c.fileBased) << c.type;
        EXPECT_EQ(store.CanUseConnection(), c.canUseConnection) << c.type;
        // CanUseTransctions is false for every listed type.
        EXPECT_FALSE(store.CanUseTransctions());
        EXPECT_EQ(store.DatabaseTypeNative(QString()), c.native) << c.type;
    }
    CDatabase store;
    QString given = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x;Extended Properties=\"Excel 8.0;\"");
    const QString copy = given;
    // Given a text, the type is read from it: the Excel extended property gives dbtExcel even for
    // an unset store, and the string passed in is left as it was.
    EXPECT_EQ(store.DatabaseTypeNative(given), dbtExcel);
    EXPECT_EQ(given, copy);
}

TEST(ConnectionTextTest, TableNamesOfTextStoresAndDriverPath)
{
    CDatabase text;
    text.setDatabaseType(dbtText);
    QString name = QStringLiteral("kunden.csv");
    // For a text store, true strips the extension, both in the returned value and in the string
    // passed in.
    EXPECT_EQ(vb::CStr(text.CheckTableName(name, true)), QStringLiteral("kunden"));
    EXPECT_EQ(name, QStringLiteral("kunden"));
    name = QStringLiteral("orte");
    // false adds .TXT to a bare name but keeps an extension already present, whatever its case.
    text.CheckTableName(name, false);
    EXPECT_EQ(name, QStringLiteral("orte.TXT"));
    name = QStringLiteral("orte.txt");
    text.CheckTableName(name, false);
    EXPECT_EQ(name, QStringLiteral("orte.txt"));

    CDatabase access;
    access.setDatabaseType(dbtAccess);
    name = QStringLiteral("kunden.csv");
    // An Access store leaves the table name alone.
    access.CheckTableName(name, true);
    EXPECT_EQ(name, QStringLiteral("kunden.csv"));

    // The path is the file name, without its trailing backslash, in backticks, with a leading
    // space and a backslash after; an empty file name gives empty backticks.
    EXPECT_EQ(vb::CStr(access.GetFileBasedDriverPath()), QStringLiteral(" ``\\"));
    access.DatabaseFileName = QStringLiteral("C:\\daten\\");
    EXPECT_EQ(vb::CStr(access.GetFileBasedDriverPath()), QStringLiteral(" `C:\\daten`\\"));
}

TEST(ConnectionTextTest, ErrorStateResetsOnReadingAndClear)
{
    CDatabase store;
    EXPECT_EQ(store.DatabaseType(), 0);
    EXPECT_EQ(store.DatabaseDirection(), dbdSource);
    EXPECT_EQ(store.ColBracketLeft(), QString());
    // Reading LastErrorMessage hands the message out once; afterwards both the number and the
    // message are cleared.
    store.setError(1000, QStringLiteral("kaputt"));
    EXPECT_EQ(store.LastErrorMessage(), QStringLiteral("kaputt"));
    EXPECT_EQ(store.ErrorNumber(), 0);
    EXPECT_EQ(store.LastErrorMessage(), QString());

    store.setDatabaseType(dbtMySQL);
    store.setDatabaseDirection(dbdTarget);
    store.ServerName = QStringLiteral("s");
    store.setBrackets(QStringLiteral("`"), QStringLiteral("`"));
    // Clear resets the type, the direction and ServerName, but keeps the column brackets.
    store.Clear();
    EXPECT_EQ(store.DatabaseType(), dbtUndefined);
    EXPECT_EQ(store.DatabaseDirection(), dbdSource);
    EXPECT_EQ(store.ServerName, QString());
    EXPECT_EQ(store.ColBracketLeft(), QStringLiteral("`"));
}

} // namespace
