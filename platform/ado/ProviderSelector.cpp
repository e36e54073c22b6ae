/*
 * Turns an ADO connection text into an unopened Provider, or refuses it by throwing a provider
 * failure with a German message. create parses the text and asks the registered factories first.
 * It then dispatches on the Provider head: MSDASQL goes to the ODBC paths, Jet/ACE to the Excel,
 * Paradox, Jet or SQLite providers, and the SQL Server and Oracle heads to registered ODBC
 * drivers. Texts without a head fall through to text-file, driver, DSN and Firebird cases. Every
 * ODBC text is assembled through OdbcText, which escapes each value, and the only shared state is
 * the static list of factories.
 */
#include "platform/ado/ProviderSelector.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/ConnectionText.h"
#include "platform/ado/ExcelProvider.h"
#include "platform/ado/FirebirdProvider.h"
#include "platform/ado/JetFileCatalogue.h"
#include "platform/ado/JetProvider.h"
#include "platform/ado/OdbcApi.h"
#include "platform/ado/OdbcProvider.h"
#include "platform/ado/ParadoxProvider.h"
#include "platform/ado/SqliteProvider.h"
#include "platform/ado/TextProvider.h"
#include "platform/ado/files/TableFormat.h"

namespace ado::providers {

namespace {

// Source passed to errors::raise with every refusal made in this file.
const QString Source = QStringLiteral("ADODB.Connection");

// A function-local static, so the list exists on first use even when a factory registers during
// another static initialisation.
QList<Factory> &factories()
{
    static QList<Factory> list;
    return list;
}

// Marked noreturn so callers need no return value after a refusal; each refusal here uses the
// ProviderFailure code.
[[noreturn]] void refuse(const QString &description)
{
    errors::raise(errors::ProviderFailure, description, Source);
}

// An ODBC text built from parts; every value escaped, so a value cannot add parts.
class OdbcText
{
public:
    // Empty values are skipped, so a part the text lacks adds no key. A key already present,
    // compared case-insensitively, keeps its place and takes the new value: add("uid","a") then
    // add("UID","b") yields "uid=b".
    void add(const QString &key, const QString &value)
    {
        if (value.isEmpty())
            return;
        for (auto &part : m_parts) {
            if (part.first.compare(key, Qt::CaseInsensitive) == 0) {
                part.second = value;
                return;
            }
        }
        m_parts.append({key, value});
    }
    // Since add never stores an empty value, an empty answer means the key is absent.
    QString value(const QString &key) const
    {
        for (const auto &part : m_parts) {
            if (part.first.compare(key, Qt::CaseInsensitive) == 0)
                return part.second;
        }
        return QString();
    }
    // Parts appear in the order they were first added; only values pass through odbcValue, and
    // keys are written as given.
    QString text() const
    {
        QStringList parts;
        for (const auto &[key, value] : m_parts)
            parts.append(key + u'=' + ConnectionText::odbcValue(value));
        return parts.join(u';');
    }

private:
    QList<std::pair<QString, QString>> m_parts;
};

// Any slash or backslash, or ".so" or ".dll" anywhere in the name, case-insensitive, counts as a
// path.
bool looksLikeLibraryPath(const QString &driver)
{
    return driver.contains(u'/') || driver.contains(u'\\') || driver.contains(QLatin1String(".so"), Qt::CaseInsensitive)
           || driver.contains(QLatin1String(".dll"), Qt::CaseInsensitive);
}

// The path test runs before the registry lookup, so a path is refused without being looked up;
// both refusals throw.
void checkDriverRegistered(const QString &driver)
{
    if (looksLikeLibraryPath(driver)) {
        refuse(QStringLiteral("Der ODBC-Treiber „%1“ wird nicht geladen: Treiber werden nur über ihren in "
                              "odbcinst.ini registrierten Namen verwendet, nicht über einen Dateipfad.")
                   .arg(driver));
    }
    if (!odbc::isDriverRegistered(driver)) {
        refuse(QStringLiteral("Der ODBC-Treiber „%1“ ist nicht in odbcinst.ini registriert.").arg(driver));
    }
}

// The keys of an ADO text that pass on to the ODBC driver under the driver's names.
void addCommonParts(OdbcText &odbc, const ConnectionText &text)
{
    // Keys the callers set themselves (DSN, DRIVER), keys not meant for the driver, and the
    // credentials and database, which are re-added below under their ODBC names.
    static const QStringList dropped = {
        QStringLiteral("provider"), QStringLiteral("driver"), QStringLiteral("dsn"), QStringLiteral("data source"),
        QStringLiteral("persist security info"), QStringLiteral("extended properties"),
        QStringLiteral("user id"), QStringLiteral("uid"), QStringLiteral("pwd"), QStringLiteral("password"),
        QStringLiteral("database"), QStringLiteral("initial catalog"),
    };
    // Keys are lowered only for comparison; passed keys keep their spelling, and OdbcText merges
    // case variants.
    for (const auto &[key, value] : text.parts()) {
        const QString k = key.toLower();
        // A file DSN or a saved file could name any library as driver.
        if (k == u"filedsn" || k == u"savefile")
            refuse(QStringLiteral("Datei-DSNs werden nicht unterstützt; bitte eine Datenquelle aus odbc.ini verwenden."));
        if (!dropped.contains(k))
            odbc.add(key, value);
    }
    // Adding after the loop makes UID, PWD and DATABASE appear under these names whichever ADO
    // spelling the text used.
    odbc.add(QStringLiteral("UID"), text.value({u"User ID", u"UID"}));
    odbc.add(QStringLiteral("PWD"), text.value({u"PWD", u"Password"}));
    odbc.add(QStringLiteral("DATABASE"), text.value({u"Database", u"Initial Catalog"}));
}

// MariaDB and MySQL must report the rows a statement found, not the rows it changed,
// or an update that writes equal values would look like a missed row.
void requireFoundRows(OdbcText &odbc, const QString &dataSource)
{
    // The text's OPTION wins; the data source's odbc.ini value is read only when the text has none
    // and a data source is given.
    QString option = odbc.value(QStringLiteral("OPTION")).trimmed();
    if (option.isEmpty() && !dataSource.isEmpty())
        option = odbc::dataSourceValue(dataSource, QStringLiteral("OPTION"));
    // Bit 2 is ORed in and the other bits kept: "3" stays 3, "8" becomes 10, and no option or a
    // non-number (toLongLong gives 0) becomes 2.
    odbc.add(QStringLiteral("OPTION"), QString::number(option.toLongLong() | 2));
}

// The PostgreSQL driver reads a whole result into memory unless it fetches through a
// cursor; a source of a million rows must stream. A setting of the text or the data
// source wins.
// The driver also rolls back a whole transaction when one statement in it fails, unless it
// leaves that to its caller: a write group takes back the failed row alone, and a caller's own
// transaction stays for the caller to roll back instead of vanishing unseen.
void tunePostgresDriver(OdbcText &odbc, const QString &driver, const QString &dataSource)
{
    // Only a driver whose library name starts with psqlodbc is tuned; for any other driver the
    // text is unchanged.
    if (!odbc::driverLibrary(driver).startsWith(QLatin1String("psqlodbc")))
        return;
    // Set unconditionally; because add replaces, this overrides a Protocol the text named.
    odbc.add(QStringLiteral("Protocol"), QStringLiteral("7.4-0"));
    // Any non-empty UseDeclareFetch, even "0", counts as chosen and leaves cursor fetching as set.
    const bool chosen = !odbc.value(QStringLiteral("UseDeclareFetch")).isEmpty()
                        || (!dataSource.isEmpty()
                            && !odbc::dataSourceValue(dataSource, QStringLiteral("UseDeclareFetch")).isEmpty());
    if (chosen)
        return;
    odbc.add(QStringLiteral("UseDeclareFetch"), QStringLiteral("1"));
    // A Fetch size from the text is kept; only without one is 1000 set.
    if (odbc.value(QStringLiteral("Fetch")).isEmpty())
        odbc.add(QStringLiteral("Fetch"), QStringLiteral("1000"));
}

std::unique_ptr<Provider> odbcProvider(const OdbcText &odbc, const QString &display,
                                       SqlDialect::Kind kind = SqlDialect::Generic)
{
    // The ODBC text is rendered here, after every part has been added.
    return std::make_unique<OdbcProvider>(odbc.text(), display, false, kind);
}

// A data source or driver text of the MDBTools driver reads a Jet file, as the Access page's
// store does.
bool isJetDriver(const QString &driver)
{
    // An exact comparison with the library the driver name resolves to, not with the name itself.
    return odbc::driverLibrary(driver) == QLatin1String("libmdbodbc.so");
}

bool isMySqlDriver(const QString &driver)
{
    // Decided by the driver name alone, case-insensitive; registration is checked elsewhere.
    return driver.contains(QLatin1String("mysql"), Qt::CaseInsensitive)
           || driver.contains(QLatin1String("mariadb"), Qt::CaseInsensitive);
}

QString withSlashes(const QString &path)
{
    // " C:\data\x.mdb " becomes "C:/data/x.mdb".
    QString result = path.trimmed();
    result.replace(u'\\', u'/');
    return result;
}

// How the driver tells the size of a text column of the file: Jet 4 and ACE hold texts in
// UCS-2, two bytes a character. A file that cannot be read keeps the driver's sizes.
JetProvider::TextSizes jetTextSizes(const QString &file)
{
    // Version 1 and above gives UCS-2 sizes; 0 (Jet 3) and -1 (unreadable or not Jet) both keep
    // byte sizes.
    return jetFileVersion(file) >= 1 ? JetProvider::TextInUcs2 : JetProvider::TextInBytes;
}

bool namesParadoxOrDbase(const QString &text)
{
    // Case-insensitive substring, so a driver name such as "Microsoft dBase Driver (*.dbf)"
    // matches.
    return text.contains(QLatin1String("Paradox"), Qt::CaseInsensitive)
           || text.contains(QLatin1String("dBase"), Qt::CaseInsensitive);
}

// A Paradox or dBase data source: its folder is the store, served by the Paradox provider,
// whatever driver odbc.ini names.
std::unique_ptr<Provider> paradoxDataSource(const QString &dataSource, const QString &folder, bool forWriting)
{
    // The folder from the caller wins, then the data source's DBQ, then its DefaultDir.
    QString path = withSlashes(folder);
    if (path.isEmpty())
        path = withSlashes(odbc::dataSourceValue(dataSource, QStringLiteral("DBQ")));
    if (path.isEmpty())
        path = withSlashes(odbc::dataSourceValue(dataSource, QStringLiteral("DefaultDir")));
    if (path.isEmpty())
        refuse(QStringLiteral("Die ODBC-Datenquelle „%1“ nennt keinen Ordner (DBQ oder DefaultDir).").arg(dataSource));
    return std::make_unique<ParadoxProvider>(path, forWriting);
}

std::unique_ptr<Provider> fromDataSource(const ConnectionText &text, const QString &dataSource, bool forWriting)
{
    // Existence is checked first, so the later reads of Driver always refer to a configured entry.
    if (!odbc::dataSourceExists(dataSource))
        refuse(QStringLiteral("Die ODBC-Datenquelle „%1“ ist nicht eingerichtet (odbc.ini).").arg(dataSource));
    // Tested before the registration check, so a Paradox or dBase data source needs no registered
    // driver.
    if (namesParadoxOrDbase(odbc::dataSourceValue(dataSource, QStringLiteral("Driver"))))
        return paradoxDataSource(dataSource, QString(), forWriting);
    checkDriverRegistered(odbc::dataSourceValue(dataSource, QStringLiteral("Driver")));
    OdbcText odbc;
    // Added first so DSN leads the text; addCommonParts drops "dsn" from the text, so the text
    // cannot replace it.
    odbc.add(QStringLiteral("DSN"), dataSource);
    addCommonParts(odbc, text);
    const QString driver = odbc::dataSourceValue(dataSource, QStringLiteral("Driver"));
    if (isMySqlDriver(driver))
        requireFoundRows(odbc, dataSource);
    tunePostgresDriver(odbc, driver, dataSource);
    // For a Jet data source the file comes from the entry's DBQ, and its header decides how text
    // sizes are reported.
    if (isJetDriver(driver)) {
        const QString file = withSlashes(odbc::dataSourceValue(dataSource, QStringLiteral("DBQ")));
        return std::make_unique<JetProvider>(odbc.text(), QStringLiteral("der Datenquelle „%1“").arg(dataSource),
                                             jetTextSizes(file), file);
    }
    return odbcProvider(odbc, QStringLiteral("der Datenquelle „%1“").arg(dataSource));
}

// The writing flag is unused; every ODBC provider is built the same way for reading and writing.
std::unique_ptr<Provider> fromDriverText(const ConnectionText &text, bool)
{
    const QString driver = text.value(u"Driver");
    checkDriverRegistered(driver);
    OdbcText odbc;
    odbc.add(QStringLiteral("DRIVER"), driver);
    addCommonParts(odbc, text);
    if (isMySqlDriver(driver))
        requireFoundRows(odbc, QString());
    tunePostgresDriver(odbc, driver, QString());
    if (isJetDriver(driver)) {
        const QString file = withSlashes(text.value(u"DBQ"));
        return std::make_unique<JetProvider>(odbc.text(), QStringLiteral("dem ODBC-Treiber „%1“").arg(driver),
                                             jetTextSizes(file), file);
    }
    // The display name shows the server when the text gives one, and otherwise only the driver.
    const QString server = text.value({u"Server", u"Servername"});
    return odbcProvider(odbc, server.isEmpty() ? QStringLiteral("dem ODBC-Treiber „%1“").arg(driver)
                                               : QStringLiteral("„%1“ (%2)").arg(server, driver));
}

// "Provider=MSDASQL;Extended Properties="DRIVER={MySQL ODBC 3.51 Driver};Server=...""
std::unique_ptr<Provider> fromMySqlText(const ConnectionText &outer, bool)
{
    // The driver's own text sits inside Extended Properties and is parsed separately from the
    // outer text.
    const ConnectionText text = ConnectionText::parse(outer.value(u"Extended Properties"));
    QString driver = text.value(u"Driver");
    // Only a path is refused here; a plain name that is not registered falls through to the
    // MariaDB replacement below.
    if (looksLikeLibraryPath(driver))
        checkDriverRegistered(driver);
    if (!odbc::isDriverRegistered(driver)) {
        // The store names the Windows MySQL driver; here the MariaDB driver serves.
        driver = odbc::driverForLibrary(QStringLiteral("libmaodbc.so"));
        if (driver.isEmpty())
            driver = odbc::driverNameContaining(QStringLiteral("MariaDB"));
        if (driver.isEmpty()) {
            refuse(QStringLiteral("Für MySQL ist kein ODBC-Treiber registriert: der MariaDB-ODBC-Treiber "
                                  "(libmaodbc.so, Paket odbc-mariadb) fehlt in odbcinst.ini."));
        }
    }
    OdbcText odbc;
    odbc.add(QStringLiteral("DRIVER"), driver);
    odbc.add(QStringLiteral("SERVER"), text.value({u"Server", u"Servername"}));
    odbc.add(QStringLiteral("PORT"), text.value(u"Port").trimmed());
    odbc.add(QStringLiteral("DATABASE"), text.value({u"Database", u"DB"}));
    odbc.add(QStringLiteral("UID"), text.value({u"UID", u"User", u"User ID"}));
    odbc.add(QStringLiteral("PWD"), text.value({u"PASSWORD", u"PWD"}));
    // An OPTION from the inner text is kept and then extended by requireFoundRows below.
    odbc.add(QStringLiteral("OPTION"), text.value(u"OPTION").trimmed());
    // Parts of the outer text (user, password, database) complete what the driver text lacks.
    if (odbc.value(QStringLiteral("UID")).isEmpty())
        odbc.add(QStringLiteral("UID"), outer.value({u"User ID", u"UID"}));
    if (odbc.value(QStringLiteral("PWD")).isEmpty())
        odbc.add(QStringLiteral("PWD"), outer.value({u"PWD", u"Password"}));
    if (odbc.value(QStringLiteral("DATABASE")).isEmpty())
        odbc.add(QStringLiteral("DATABASE"), outer.value(u"Database"));
    // No data source is passed, so the found-rows bit is added to the text's OPTION or set alone.
    requireFoundRows(odbc, QString());
    return odbcProvider(odbc, QStringLiteral("dem MySQL-Server „%1“").arg(odbc.value(QStringLiteral("SERVER"))),
                        SqlDialect::MySql);
}

// "Provider=SQLOLEDB.1;Initial Catalog=db;Data Source=server[,port][\instance]"
std::unique_ptr<Provider> fromSqlServerText(const ConnectionText &text, bool)
{
    // The driver registered for the FreeTDS library is preferred, then any driver whose name
    // mentions FreeTDS.
    QString driver = odbc::driverForLibrary(QStringLiteral("libtdsodbc.so"));
    if (driver.isEmpty())
        driver = odbc::driverNameContaining(QStringLiteral("FreeTDS"));
    if (driver.isEmpty()) {
        refuse(QStringLiteral("Für Microsoft SQL Server ist kein ODBC-Treiber registriert: der FreeTDS-Treiber "
                              "(libtdsodbc.so, Paket tdsodbc) fehlt in odbcinst.ini."));
    }
    QString server = text.value({u"Data Source", u"Server"});
    QString port;
    // "srv,1500" splits into server "srv" and port "1500"; without a comma the whole text is the
    // server.
    const qsizetype comma = server.indexOf(u',');
    if (comma >= 0) {
        port = server.mid(comma + 1).trimmed();
        server = server.left(comma).trimmed();
    }
    OdbcText odbc;
    odbc.add(QStringLiteral("DRIVER"), driver);
    odbc.add(QStringLiteral("SERVER"), server);
    // PORT defaults to 1433 only when no port was given and the server has no instance part: "srv"
    // gets 1433, "srv\inst" gets none, "srv\inst,1500" gets 1500.
    odbc.add(QStringLiteral("PORT"), port.isEmpty() && !server.contains(u'\\') ? QStringLiteral("1433") : port);
    odbc.add(QStringLiteral("DATABASE"), text.value({u"Initial Catalog", u"Database"}));
    odbc.add(QStringLiteral("UID"), text.value({u"User ID", u"UID"}));
    odbc.add(QStringLiteral("PWD"), text.value({u"PWD", u"Password"}));
    return odbcProvider(odbc, QStringLiteral("dem SQL Server „%1“").arg(server), SqlDialect::SqlServer);
}

std::unique_ptr<Provider> fromOracleText(const ConnectionText &text, bool)
{
    // The driver is found by a name containing "Oracle", whatever driver the text itself names.
    const QString driver = odbc::driverNameContaining(QStringLiteral("Oracle"));
    if (driver.isEmpty()) {
        refuse(QStringLiteral("Für Oracle ist kein ODBC-Treiber registriert: ein Oracle-ODBC-Treiber "
                              "(z. B. „Oracle 21 ODBC driver“ aus dem Oracle Instant Client) fehlt in odbcinst.ini."));
    }
    OdbcText odbc;
    odbc.add(QStringLiteral("DRIVER"), driver);
    // The first of Data Source, Server or Database that the text holds becomes the DBQ.
    odbc.add(QStringLiteral("DBQ"), text.value({u"Data Source", u"Server", u"Database"}));
    odbc.add(QStringLiteral("UID"), text.value({u"User ID", u"UID"}));
    odbc.add(QStringLiteral("PWD"), text.value({u"PWD", u"Password"}));
    return odbcProvider(odbc, QStringLiteral("Oracle „%1“").arg(odbc.value(QStringLiteral("DBQ"))),
                        SqlDialect::Oracle);
}

std::unique_ptr<Provider> fromJetText(const ConnectionText &text, bool forWriting)
{
    const QString extended = text.value(u"Extended Properties");
    // "Exchange" in either the extended properties or the head refuses the text before any file is
    // examined.
    const QString all = extended + u' ' + text.head();
    if (all.contains(QLatin1String("Exchange"), Qt::CaseInsensitive))
        refuse(QStringLiteral("Für diesen Datenbanktyp ist kein Provider verfügbar (%1).").arg(extended));
    const QString file = jetFileName(text);
    // Excel is tested before Paradox, and neither branch checks the file or folder before building
    // its provider.
    if (extended.contains(QLatin1String("Excel"), Qt::CaseInsensitive)) {
        if (file.isEmpty())
            refuse(QStringLiteral("Die Verbindung nennt keine Excel-Arbeitsmappe (Data Source)."));
        return std::make_unique<ExcelProvider>(file, forWriting);
    }
    if (namesParadoxOrDbase(extended)) {
        if (file.isEmpty())
            refuse(QStringLiteral("Die Verbindung nennt keinen Ordner der Paradox-Tabellen (Data Source)."));
        return std::make_unique<ParadoxProvider>(file, forWriting);
    }
    if (file.isEmpty())
        refuse(QStringLiteral("Die Verbindung nennt keine Datenbankdatei (Data Source)."));
    // A file that cannot be read would be taken for one of neither kind.
    if (const QString why = files::unreadableReason(file); !why.isEmpty())
        refuse(files::fileFaultText(QStringLiteral("Datenbankdatei"), file, QStringLiteral("gelesen"), why));
    // Only an existing file with a Jet or ACE header goes to the MDBTools driver; a missing file
    // falls through to SQLite.
    if (QFileInfo::exists(file) && isJetFile(file)) {
        if (forWriting) {
            refuse(QStringLiteral("Die Access-Datei „%1“ kann nur als Quelle gelesen werden; als Ziel wird eine neue "
                                  "Datei angelegt.")
                       .arg(file));
        }
        QString driver = odbc::driverForLibrary(QStringLiteral("libmdbodbc.so"));
        if (driver.isEmpty())
            driver = odbc::driverNameContaining(QStringLiteral("MDBTools"));
        if (driver.isEmpty()) {
            refuse(QStringLiteral("Zum Lesen der Access-Datei „%1“ ist kein ODBC-Treiber registriert: der "
                                  "MDBTools-Treiber (libmdbodbc.so, Paket odbc-mdbtools) fehlt in odbcinst.ini.")
                       .arg(file));
        }
        OdbcText odbc;
        odbc.add(QStringLiteral("DRIVER"), driver);
        odbc.add(QStringLiteral("DBQ"), file);
        return std::make_unique<JetProvider>(odbc.text(), QStringLiteral("„%1“").arg(file), jetTextSizes(file), file);
    }
    // SQLite would take an empty file for an empty database: a source of no tables at all.
    if (!forWriting && QFileInfo(file).isFile() && QFileInfo(file).size() == 0)
        JetFileCatalogue::refuseUnreadable(QStringLiteral("„%1“").arg(file));
    // A missing file is passed on to SqliteProvider with true; only an existing non-SQLite file is
    // refused.
    if (QFileInfo::exists(file) && !SqliteProvider::isSqliteFile(file))
        refuse(QStringLiteral("Die Datei „%1“ ist weder eine Access- noch eine SQLite-Datenbank.").arg(file));
    return std::make_unique<SqliteProvider>(file, true);
}

bool hasProvider(const ConnectionText &text, std::initializer_list<const char *> prefixes)
{
    // A prefix match, so "SQLOLEDB.1" or "Microsoft.Jet.OLEDB.4.0" match their bare names.
    const QString provider = text.value(u"Provider").trimmed();
    for (const char *prefix : prefixes) {
        if (provider.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

void registerFactory(Factory factory)
{
    // Appended, so factories are asked in the order they registered.
    factories().append(std::move(factory));
}

QString jetFileName(const ConnectionText &text)
{
    // Normalised like withSlashes: trimmed, with backslashes turned into slashes.
    QString file = text.value({u"Data Source", u"DBQ"}).trimmed();
    file.replace(u'\\', u'/');
    return file;
}

bool isJetFile(const QString &fileName)
{
    // Any header jetFileVersion accepts counts, Jet 3 included.
    return jetFileVersion(fileName) >= 0;
}

// At least 21 bytes are needed so that byte 0x14 exists; the signature is the 15 bytes from offset
// 4. The result is that byte read unsigned, 0 to 255, or -1 for an unopenable or foreign file.
int jetFileVersion(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = file.read(32);
    if (head.size() < 21 || (head.mid(4, 15) != "Standard Jet DB" && head.mid(4, 15) != "Standard ACE DB"))
        return -1;
    return quint8(head.at(0x14));
}

std::unique_ptr<Provider> create(const QString &connectionText, bool forWriting)
{
    const ConnectionText text = ConnectionText::parse(connectionText);
    // The first factory answering non-null wins; a factory that throws ends selection there.
    for (const Factory &factory : std::as_const(factories())) {
        if (auto provider = factory(text, forWriting))
            return provider;
    }
    const QString driver = text.value(u"Driver");
    if (hasProvider(text, {"MSDASQL"})) {
        // The Extended Properties forms come first; each branch returns or throws, and a text with
        // none of them falls back to the outer Data Source or DSN.
        if (text.contains(u"Extended Properties")) {
            const ConnectionText inner = ConnectionText::parse(text.value(u"Extended Properties"));
            const QString innerDriver = inner.value(u"Driver");
            // The store's text of a Paradox or dBase data source names its folder as DBQ.
            if (inner.contains(u"DSN") && inner.contains(u"DBQ")
                && (namesParadoxOrDbase(inner.value(u"FIL"))
                    || namesParadoxOrDbase(odbc::dataSourceValue(inner.value(u"DSN"), QStringLiteral("Driver"))))) {
                return paradoxDataSource(inner.value(u"DSN"), inner.value(u"DBQ"), forWriting);
            }
            // The outer text is passed, since fromMySqlText re-parses Extended Properties and also
            // reads outer credentials.
            if (isMySqlDriver(innerDriver))
                return fromMySqlText(text, forWriting);
            if (!innerDriver.isEmpty())
                return fromDriverText(inner, forWriting);
            if (inner.contains(u"DSN"))
                return fromDataSource(text, inner.value(u"DSN"), forWriting);
        }
        const QString dataSource = text.value({u"Data Source", u"DSN"});
        if (!dataSource.isEmpty())
            return fromDataSource(text, dataSource, forWriting);
        if (!driver.isEmpty())
            return fromDriverText(text, forWriting);
        refuse(QStringLiteral("Die ODBC-Verbindung nennt weder eine Datenquelle noch einen Treiber."));
    }
    // Tested after MSDASQL, so an MSDASQL text never reaches the Jet path.
    if (hasProvider(text, {"Microsoft.Jet.OLEDB", "Microsoft.ACE.OLEDB"}))
        return fromJetText(text, forWriting);
    if (hasProvider(text, {"SQLOLEDB", "SQLNCLI", "MSOLEDBSQL"}))
        return fromSqlServerText(text, forWriting);
    if (hasProvider(text, {"MSDAORA", "OraOLEDB"}))
        return fromOracleText(text, forWriting);
    // Tested before the generic driver case, so a text driver is read directly instead of through
    // ODBC.
    if (driver.contains(QLatin1String("Text Driver"), Qt::CaseInsensitive)) {
        const QString folder = withSlashes(text.value({u"DBQ", u"DefaultDir"}));
        if (folder.isEmpty())
            refuse(QStringLiteral("Die Verbindung nennt keinen Ordner der Textdateien (DBQ)."));
        // Only the first character of DC is used, with ";" when DC is empty.
        const QString delimiter = text.value(u"DC");
        QStringList extensions;
        // "CSV, Txt" yields {"csv", "txt"}; empty items are skipped.
        for (const QString &e : text.value(u"Extensions").split(u',', Qt::SkipEmptyParts))
            extensions.append(e.trimmed().toLower());
        if (extensions.isEmpty())
            extensions = {QStringLiteral("asc"), QStringLiteral("csv"), QStringLiteral("tab"), QStringLiteral("txt")};
        return std::make_unique<TextProvider>(folder, delimiter.isEmpty() ? QChar(u';') : delimiter.at(0), extensions,
                                              forWriting);
    }
    if (!driver.isEmpty()) {
        // An Oracle driver name that is not registered is redirected to whatever Oracle driver is
        // registered.
        if (driver.contains(QLatin1String("Oracle"), Qt::CaseInsensitive) && !odbc::isDriverRegistered(driver))
            return fromOracleText(text, forWriting);
        return fromDriverText(text, forWriting);
    }
    if (text.contains(u"DSN"))
        return fromDataSource(text, text.value(u"DSN"), forWriting);
    // Any remaining Provider head names a provider that has no path here.
    if (!text.value(u"Provider").isEmpty())
        refuse(QStringLiteral("Der Provider „%1“ ist nicht verfügbar.").arg(text.value(u"Provider")));
    // An Interbase store's text has no provider head: user, password and database only.
    const QString database = text.value({u"Database", u"Data Source"});
    // Only a text with no Provider, Driver or DSN reaches here, and is taken as Firebird when it
    // names a database.
    if (!database.isEmpty())
        return std::make_unique<FirebirdProvider>(database, text.value({u"User ID", u"UID"}),
                                                  text.value({u"PWD", u"Password"}));
    refuse(QStringLiteral("Die Verbindungsangaben nennen keine Datenbank."));
}

} // namespace ado::providers
