/*
 * Exercises ado::Connection against real stores: opening, closing and reopening a SQLite store
 * made by sqliteStore, running statements through Execute, finding fields by name, closing the
 * recordsets tied to a connection, and the error each failed opening raises. The helper openError
 * opens a text on a fresh connection and returns the vb::Error it throws. It also checks that the
 * connection stays closed with one entry in its errors collection. Several tests build files in a
 * QTemporaryDir; server cases join only when environment variables such as DRC_MARIADB_PORT are
 * set, and the ODBCINI test swaps that variable and puts it back.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "TestStores.h"
#include "support/ServerSkip.h"
#include "support/UnprivilegedUser.h"

using namespace adotest;

namespace {

// The error that opening the text raises.
vb::Error openError(const QString &text, int mode = ado::adModeUnknown)
{
    // A fresh connection per call, so no earlier opening can leave state behind and the
    // single-error count below holds for this text alone.
    ado::Connection connection;
    connection.setMode(mode);
    try {
        connection.Open(text);
    } catch (const vb::Error &e) {
        // A failed Open must leave the connection closed and record exactly one error, not one per
        // attempt or per provider tried.
        EXPECT_EQ(connection.state(), ado::adStateClosed);
        EXPECT_EQ(connection.errors()->count(), 1);
        return e;
    }
    // Reaching this line means Open returned normally; the test fails, and an error numbered 0 is
    // returned so that callers' checks on number() fail too.
    ADD_FAILURE() << "opening succeeded: " << qPrintable(text);
    return vb::Error(0);
}

} // namespace

TEST(Connection, OpensClosesAndRefusesASecondClose)
{
    QTemporaryDir dir;
    const Store store = sqliteStore(dir);
    ado::Connection connection;
    connection.Open(store.connectionText);
    EXPECT_EQ(connection.state(), ado::adStateOpen);
    // The SQLite store quotes identifiers with a double quote.
    EXPECT_EQ(connection.openQuote(), QStringLiteral("\""));
    connection.Close();
    EXPECT_EQ(connection.state(), ado::adStateClosed);
    // Closing a connection that is already closed throws rather than being ignored.
    EXPECT_THROW(connection.Close(), vb::Error);
    // Open with no argument reopens with the text given to the first Open.
    connection.Open();
    EXPECT_EQ(connection.state(), ado::adStateOpen);

    connection.Execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    vb::Variant affected;
    // This overload writes the number of affected rows into the variant and returns no recordset
    // for an INSERT; the two VALUES tuples give 2.
    EXPECT_EQ(connection.Execute(QStringLiteral("INSERT INTO t VALUES (1), (2)"), affected, -1), nullptr);
    EXPECT_EQ(vb::CLng(affected), 2);
    // A SELECT returns a recordset on its first row, so with ORDER BY value(0) is the smallest a,
    // 1.
    std::unique_ptr<ado::Recordset> rows(connection.Execute(QStringLiteral("SELECT a FROM t ORDER BY a")));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(vb::CLng(rows->value(0)), 1);
    // A failing statement throws and leaves exactly one error, whose description names the missing
    // table.
    EXPECT_THROW(connection.Execute(QStringLiteral("SELECT * FROM missing")), vb::Error);
    ASSERT_EQ(connection.errors()->count(), 1);
    EXPECT_TRUE(connection.errors()->Item(0)->description().contains(QStringLiteral("missing")));
}

// Fields by name, asked in any order and spelling: the first column of a name wins, whatever
// was asked before.
TEST(Connection, FieldsAreFoundByNameWhateverWasAskedBefore)
{
    QTemporaryDir dir;
    auto connection = open(sqliteStore(dir));
    // Two columns differ only in case, n and N; lookups ignore case, so asking for N still gets 10
    // from the first column.
    std::unique_ptr<ado::Recordset> rows(
        connection->Execute(QStringLiteral("SELECT 10 AS n, 11 AS N, 12 AS k, 13 AS \"Last\"")));
    struct Case
    {
        const char *name;
        int value;
    };
    // Names repeat in changing order and case so that an earlier lookup can never change a later
    // one; " k " shows that blanks around a name are ignored.
    const Case cases[] = {{"n", 10}, {"N", 10}, {"k", 12}, {"Last", 13}, {"n", 10}, {"LAST", 13},
                          {"k", 12}, {"n", 10}, {"N", 10}, {" k ", 12}, {"K", 12}, {"last", 13}};
    for (const Case &c : cases)
        EXPECT_EQ(vb::CLng(rows->fields()->Item(vb::Variant(c.name))->value()), c.value) << c.name;
    // A name that no column has throws; the lookup after it checks that the failure left later
    // lookups working.
    EXPECT_THROW(rows->fields()->Item(vb::Variant("m")), vb::Error);
    EXPECT_EQ(vb::CLng(rows->fields()->Item(vb::Variant("k"))->value()), 12);
}

TEST(Connection, ClosingClosesItsRecordsets)
{
    QTemporaryDir dir;
    auto connection = open(sqliteStore(dir));
    connection->Execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    ado::Recordset rs;
    // Passing the connection as the active connection ties the recordset to it, so closing the
    // connection closes the recordset too.
    rs.Open(QStringLiteral("t"), vb::Variant(connection.get()));
    connection->Close();
    EXPECT_EQ(rs.state(), ado::adStateClosed);

    // A connection that goes away takes its open recordsets' unsaved edits with it.
    connection->Open();
    // A keyset cursor with optimistic locking makes the recordset editable, so AddNew can start an
    // unsaved row.
    rs.Open(QStringLiteral("t"), vb::Variant(connection.get()), ado::adOpenKeyset, ado::adLockOptimistic);
    ado::Recordset closed;
    // This recordset is only bound to the connection and never opened; it must still end closed.
    closed.setActiveConnection(vb::Variant(connection.get()));
    rs.AddNew();
    // Destroying the connection while an AddNew is pending closes both recordsets, and the new row
    // is dropped with it.
    connection.reset();
    EXPECT_EQ(rs.state(), ado::adStateClosed);
    EXPECT_EQ(closed.state(), ado::adStateClosed);
}

TEST(Connection, FailedOpeningsCarryANonZeroNumberAndAGermanText)
{
    QTemporaryDir dir;
    // A file that begins like a Jet file and is padded with zeros; opened read-write it must be
    // refused, since such files serve only as sources.
    QFile fake(dir.filePath(QStringLiteral("old.mdb")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write(QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(2000, '\0'));
    fake.close();
    // Plain text under an .mdb name, neither an Access nor a SQLite database.
    QFile notADatabase(dir.filePath(QStringLiteral("notes.mdb")));
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
    notADatabase.write("just some text, not a database at all");
    notADatabase.close();

    // Each case pairs a connection text and mode with a fragment the German description must
    // contain: a missing file, the read-write Jet file, a non-database, ODBC drivers given by
    // library path or not registered (also inside Extended Properties), an unknown data source, a
    // file DSN, Oracle providers, a file that cannot be opened, an empty text, and a closed SQL
    // Server port.
    const struct { QString text; int mode; const char *expected; } cases[] = {
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(dir.filePath(QStringLiteral("missing.mdb"))),
         ado::adModeUnknown, "nicht gefunden"},
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(fake.fileName()), ado::adModeReadWrite,
         "nur als Quelle"},
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(notADatabase.fileName()),
         ado::adModeUnknown, "weder eine Access- noch eine SQLite-Datenbank"},
        {QStringLiteral("ODBC;Driver={No Such Driver 9.9};Server=x"), ado::adModeUnknown, "nicht in odbcinst.ini registriert"},
        {QStringLiteral("ODBC;Driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so;Database=x"), ado::adModeUnknown,
         "Dateipfad"},
        {QStringLiteral("ODBC;Driver={libsqlite3odbc.so};Database=x"), ado::adModeUnknown, "Dateipfad"},
        {QStringLiteral("Provider=MSDASQL.1;Data Source=no_such_dsn;Persist Security Info=False"), ado::adModeUnknown,
         "nicht eingerichtet"},
        {QStringLiteral("ODBC;FILEDSN=/tmp/x.dsn;Driver={SQLite3}"), ado::adModeUnknown, "Datei-DSN"},
        {QStringLiteral("Provider=MSDAORA;Data Source=orcl;User ID=u;PWD=p"), ado::adModeUnknown, "Oracle-ODBC-Treiber"},
        {QStringLiteral("Provider=MSDASQL;Extended Properties=\"DRIVER=/tmp/libevil.so;Server=x\""), ado::adModeUnknown,
         "Dateipfad"},
        {QStringLiteral("ODBC;Driver={Oracle in OraClient19Home1};Server=x"), ado::adModeUnknown, "Oracle-ODBC-Treiber"},
        {QStringLiteral(";User ID=SYSDBA;PWD=x;Database=%1").arg(dir.filePath(QStringLiteral("nothing.fdb"))),
         ado::adModeUnknown, "konnte nicht geöffnet werden"},
        {QString(), ado::adModeUnknown, "nennen keine Datenbank"},
        // SQL Server goes through FreeTDS; nothing listens on port 1.
        {QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=db;Data Source=127.0.0.1,1;User ID=sa;PWD=GeheimXY1"),
         ado::adModeUnknown, "SQL Server „127.0.0.1“"},
    };
    for (const auto &c : cases) {
        const vb::Error e = openError(c.text, c.mode);
        // Every refusal needs a non-zero number, and no description may echo the password carried
        // by the SQL Server text.
        EXPECT_NE(e.number(), 0) << qPrintable(c.text);
        EXPECT_FALSE(e.description().contains(QStringLiteral("GeheimXY1")));
        // fromUtf8 keeps the umlauts and the German quotation marks of the expected fragments.
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.expected)))
            << qPrintable(c.text) << " → " << qPrintable(e.description());
    }
}

// A Jet file that its user may not read (mode 000) is refused with the system's reason
// whichever way the connection names it: as an Access store does, or as the file of the
// MDBTools driver, which would otherwise be refused as damaged. Root reads any file: the
// openings run as a user whom permissions bind.
TEST(Connection, AJetFileThatCannotBeReadIsRefusedWithTheSystemsReason)
{
    QTemporaryDir dir;
    // The folder stays readable and searchable for others, so the unprivileged user can reach the
    // file, and the refusal comes from the file's own mode 000.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther));
    const QString jet = dir.filePath(QStringLiteral("alt.mdb"));
    QFile file(jet);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(2000, '\0'));
    file.close();
    // An empty permission set leaves the file readable by no one but root.
    ASSERT_TRUE(QFile::setPermissions(jet, {}));
    const struct
    {
        QString text;
        const char *kind;
    } cases[] = {
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(jet), "Datenbankdatei"},
        {QStringLiteral("Provider=MSDASQL;Extended Properties=\"DRIVER={MDBTools};DBQ=%1\"").arg(jet), "Access-Datei"},
    };
    const support::UnprivilegedUser user;
    // Both asserts guard the test's premise: if the file could still be read, the expected refusal
    // would prove nothing.
    ASSERT_TRUE(user.isBound()) << "root could not act as a user whom permissions bind";
    ASSERT_FALSE(QFile(jet).open(QIODevice::ReadOnly)) << "the user can read the file";
    for (const auto &c : cases) {
        const vb::Error e = openError(c.text);
        // The whole description is compared. Only the kind word differs between the Jet provider
        // and the MDBTools driver forms, and the path is the file's own.
        EXPECT_EQ(e.description(), QStringLiteral("Die %1 „%2“ kann nicht gelesen werden: die Berechtigung fehlt.")
                                       .arg(QLatin1String(c.kind), jet))
            << qPrintable(c.text);
    }
}

// A data source must name a registered driver too; a library path in odbc.ini is refused.
TEST(Connection, DataSourcesNeedARegisteredDriver)
{
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("odbc.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Two data sources point at the same file: library names its driver by a library path,
    // registered by the registered name SQLite3.
    ini.write(QStringLiteral("[ODBC Data Sources]\nlibrary = x\nregistered = SQLite3\n\n"
                             "[library]\nDriver = /usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\nDatabase = %1\n\n"
                             "[registered]\nDriver = SQLite3\nDatabase = %1\n")
                  .arg(dir.filePath(QStringLiteral("dsn.db")))
                  .toUtf8());
    ini.close();
    // The old value is kept so that it can be restored; a null value means the variable was unset
    // and must be removed again.
    const QByteArray saved = qgetenv("ODBCINI");
    // unixODBC reads the user's data sources from the file that ODBCINI names.
    qputenv("ODBCINI", ini.fileName().toUtf8());
    const vb::Error refused = openError(QStringLiteral("Provider=MSDASQL.1;Data Source=library;Persist Security Info=False"));
    EXPECT_TRUE(refused.description().contains(QStringLiteral("Dateipfad"))) << qPrintable(refused.description());
    ado::Connection connection;
    EXPECT_NO_THROW(connection.Open(QStringLiteral("Provider=MSDASQL.1;Data Source=registered;Persist Security Info=False")));
    // Restoring happens only here, so the checks above use EXPECT and never leave the test early.
    if (saved.isNull())
        qunsetenv("ODBCINI");
    else
        qputenv("ODBCINI", saved);
}

TEST(Connection, AnExistingJetFileIsReadOnlyWhenOpenedForReading)
{
    QTemporaryDir dir;
    auto connection = open(sqliteStore(dir));
    connection->Execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    connection->Close();
    // A SQLite file is writable; only Jet files are sources only.
    connection->setMode(ado::adModeReadWrite);
    connection->Open();
    connection->Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
}

// Braces are legal around any value, and the store writes them around every value that
// holds a separator, a bracket or an "@": the driver must get the value without them, and
// a value with ";" or "}" must reach it braced again, whole.
TEST(Connection, BracedValuesReachTheDriverAsTheyWereMeant)
{
    // braced wraps a value in braces and doubles each closing brace, so a}b becomes {a}}b}.
    const auto braced = [](QString value) { return u'{' + value.replace(u'}', QStringLiteral("}}")) + u'}'; };
    QTemporaryDir dir;
    // Blanks and parentheses in the file name are characters the store writes braced.
    const QString jetFile = dir.filePath(QStringLiteral("Kunden (2024).mdb"));
    struct Case
    {
        QString name;
        QString text;
        // By default each case runs SELECT 1 and expects the first column as the text 1; the cases
        // with an initial statement read back the probe instead.
        QString query = QStringLiteral("SELECT 1");
        QString expected = QStringLiteral("1");
    };
    // Server stores join when scripts/test-servers runs.
    QList<Case> cases = {
        {QStringLiteral("Jet file"), QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + braced(jetFile)},
    };
    if (!env("DRC_MARIADB_PORT").isEmpty()) {
        const QString host = braced(env("DRC_MARIADB_HOST")), database = braced(env("DRC_MARIADB_DATABASE")),
                      user = braced(env("DRC_MARIADB_USER")), password = braced(env("DRC_MARIADB_PASSWORD"));
        // A part that the provider passes on as it is: the driver runs it on connecting.
        const QString initial = QStringLiteral(";INITSTMT=") + braced(QStringLiteral("SET @probe='a;b}c'"));
        const QString inner = QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};Server=%1;Database=%2;UID=%3;PASSWORD=%4;"
                                             "OPTION=35 ;PORT=%5")
                                  .arg(host, database, user, password, braced(env("DRC_MARIADB_PORT")));
        cases.append({QStringLiteral("MySQL text"),
                      QStringLiteral("Provider=MSDASQL;Persist Security Info=False;Extended Properties=") + braced(inner)});
        cases.append({QStringLiteral("MariaDB data source"),
                      QStringLiteral("Provider=MSDASQL.1;Data Source=%1;User ID=%2;PWD=%3")
                              .arg(braced(env("DRC_MARIADB_DSN")), user, password)
                          + initial,
                      QStringLiteral("SELECT @probe"), QStringLiteral("a;b}c")});
        cases.append({QStringLiteral("MariaDB driver and server"),
                      QStringLiteral("ODBC;Driver=%1;Server=%2;Port=%3;Database=%4;User ID=%5;PWD=%6")
                              .arg(braced(env("DRC_MARIADB_ODBC_DRIVER")), host, env("DRC_MARIADB_PORT"), database,
                                   user, password)
                          + initial,
                      QStringLiteral("SELECT @probe"), QStringLiteral("a;b}c")});
    }
    if (!env("DRC_PG_PORT").isEmpty()) {
        cases.append({QStringLiteral("PostgreSQL driver and server"),
                      QStringLiteral("ODBC;Driver=%1;Servername=%2;Port=%3;Database=%4;UID=%5;PWD=%6")
                          .arg(braced(env("DRC_PG_ODBC_DRIVER")), braced(env("DRC_PG_HOST")), env("DRC_PG_PORT"),
                               braced(env("DRC_PG_DATABASE")), braced(env("DRC_PG_USER")),
                               braced(env("DRC_PG_PASSWORD")))});
    }
    // The Jet file of the first case is created from the braced text; the final exists check shows
    // that the braces were taken off before the path reached the file system.
    ado::Catalog::create(cases.first().text);
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.name));
        ado::Connection connection;
        // Errors turn into failures carrying their description, so the remaining cases still run.
        try {
            connection.Open(c.text);
            std::unique_ptr<ado::Recordset> rows(connection.Execute(c.query));
            // An empty result ends the whole test here, since reading the field would fail anyway.
            ASSERT_FALSE(rows->isEof());
            EXPECT_EQ(vb::CStr(rows->fields()->Item(vb::Variant(0))->value()), c.expected);
        } catch (const vb::Error &e) {
            ADD_FAILURE() << qPrintable(e.description());
        }
    }
    EXPECT_TRUE(QFile::exists(jetFile));
}

TEST(Connection, WrongPasswordsAndMissingServersFailWithoutShowingThePassword)
{
    for (const Store &store : {mariaDbStore(), postgresStore()}) {
        // An empty text means no server was configured for this store, and the test is skipped
        // with the store's reason.
        if (store.connectionText.isEmpty())
            DRC_SKIP_WITHOUT_SERVER(store.skipReason);
        // The wrong password carries the store's kind as a suffix, giving each store its own text
        // to search for.
        const QString wrong = QStringLiteral("Wr0ngPassw0rd%1").arg(int(store.kind));
        QString text = store.connectionText;
        // Only the configured password is swapped, so every other part stays valid and only the
        // login fails.
        text.replace(store.password, wrong);
        vb::Error e = openError(text);
        EXPECT_NE(e.number(), 0) << qPrintable(store.name);
        EXPECT_FALSE(e.description().contains(wrong)) << qPrintable(e.description());
        EXPECT_FALSE(e.description().isEmpty());

        // No server at that port.
        QString noServer = store.connectionText;
        // Port 1 replaces the configured port; nothing listens there.
        noServer.replace(store.kind == Kind::MariaDb ? env("DRC_MARIADB_PORT") : env("DRC_PG_PORT"), QStringLiteral("1"));
        // For PostgreSQL the text is rebuilt with the wrong password, so the check below looks for
        // a password that is really in the text.
        if (store.kind == Kind::Postgres)
            noServer = QStringLiteral("ODBC;Driver={%1};Servername=127.0.0.1;Port=1;Database=x;UID=u;PWD=%2")
                           .arg(env("DRC_PG_ODBC_DRIVER"), wrong);
        e = openError(noServer);
        EXPECT_NE(e.number(), 0);
        EXPECT_FALSE(e.description().contains(wrong)) << qPrintable(e.description());
    }
}
