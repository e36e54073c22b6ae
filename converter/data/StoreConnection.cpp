// Opening and closing a store, and the identifier quotes of its SQL.

#include "converter/data/CDatabase.h"

#include <QRegularExpression>
#include <QSysInfo>

#include "common/ErrorText.h"
#include "common/FileHelpers.h"
#include "converter/data/ConnectionText.h"
#include "converter/data/QuietAdoCalls.h"
#include "converter/data/StoreMessages.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/BusyCursor.h"
#include "platform/vb/Error.h"

namespace {

struct Quotes
{
    QString left;
    QString right;
};

// The quotes that the SQL of a store kind uses when no driver tells better.
Quotes quotesOfKind(int nativeType)
{
    switch (nativeType) {
    case dbtAccess: case dbtSQLServer: case dbtInterbase: case dbtOracle: case dbtExcel: case dbtODBC:
        return {QStringLiteral("["), QStringLiteral("]")};
    case dbtParadox:
        return {QStringLiteral("\""), QStringLiteral("\"")};
    case dbtMySQL:
        return {QStringLiteral("`"), QStringLiteral("`")};
    case dbtText:
        return {QStringLiteral("'"), QStringLiteral("'")};
    default:
        return {};
    }
}

// The Firebird location of an Interbase store: its server is kept in the data source name,
// which the store's dialog fills with this computer's name when left blank. A store on
// this computer opens its file directly (embedded, or through the local server where
// Firebird has no embedded engine); any other server is named in front of the file, as
// "host:file" or "host/port:file".
QString interbaseText(const CDatabase &store, const QString &text)
{
    const QString server = store.DataSourceName.trimmed();
    const bool local = server.isEmpty() || server.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
    const QString databasePart = QStringLiteral(";Database=") + converter::ConnectionText::escapeValue(store.DatabaseName);
    if (local || store.DatabaseName.isEmpty() || !text.endsWith(databasePart))
        return text;
    return text.chopped(databasePart.size()) + QStringLiteral(";Database=")
        + converter::ConnectionText::escapeValue(server + u':' + store.DatabaseName);
}

// An ODBC store named by driver and server has no port of its own; "host:port" or
// "host,port" in its server name reaches the driver as server and port, which the MariaDB,
// PostgreSQL and FreeTDS drivers read apart.
QString serverWithPortText(const CDatabase &store, const QString &text)
{
    static const QRegularExpression hostAndPort(QStringLiteral("^\\s*([^:,\\s]+)\\s*[:,]\\s*(\\d{1,5})\\s*$"));
    const QRegularExpressionMatch match = hostAndPort.match(store.ServerName);
    const QString serverPart = QStringLiteral(";Server=") + converter::ConnectionText::escapeValue(store.ServerName);
    if (!match.hasMatch() || !text.contains(serverPart))
        return text;
    QString result = text;
    return result.replace(serverPart, QStringLiteral(";Server=")
                                          + converter::ConnectionText::escapeValue(match.captured(1))
                                          + QStringLiteral(";Port=") + match.captured(2));
}

// The text that opens the store. The kinds whose connection text names no provider get
// one here: an Oracle store's text holds only user, password and database; it opens
// through Oracle's ODBC driver, with the server as the service name.
QString openingText(CDatabase &store)
{
    const QString text = store.ConnectionString();
    switch (store.DatabaseType()) {
    case dbtInterbase:
        return interbaseText(store, text);
    case dbtODBC:
        return store.DataSourceName.isEmpty() ? serverWithPortText(store, text) : text;
    case dbtOracle:
        if (text.contains(QLatin1String("Provider="), Qt::CaseInsensitive))
            return text;
        return QStringLiteral("Provider=MSDAORA;Data Source=") + converter::ConnectionText::escapeValue(store.ServerName)
            + text;
    default:
        return text;
    }
}

} // namespace

ado::Connection *CDatabase::Connection()
{
    if (!m_adoConnection)
        m_adoConnection = new ado::Connection(this);
    return m_adoConnection;
}

void CDatabase::setConnection(ado::Connection *connection)
{
    m_adoConnection = connection;
}

ado::Recordset *CDatabase::Recordset()
{
    if (!m_recordset)
        m_recordset = new ado::Recordset(this);
    return m_recordset;
}

void CDatabase::setRecordset(ado::Recordset *recordset)
{
    m_recordset = recordset;
}

bool CDatabase::Active() const
{
    // An Outlook store is open while it holds its adapter, which this build does not have.
    if (m_type == dbtOutlook)
        return false;
    return m_active;
}

void CDatabase::setActive(bool value)
{
    ui::BusyCursor busy;
    m_nativeTypeText.clear();
    if (!value) {
        if (m_type != dbtOutlook)
            CloseConnectionQuiet(Connection());
        m_active = false;
        return;
    }
    if (Active())
        return;

    QString step = QStringLiteral("Open Database");
    QString text;
    try {
        CloseConnectionQuiet(Connection());
        m_active = false;
        text = openingText(*this);
        if (m_type == dbtOutlook)
            converter::raiseOutlookNotAvailable();
        if (text.isEmpty())
            throw vb::Error(1000, QStringLiteral("Keine Verbindungsparameter vorhanden !"), QStringLiteral("Database"));
        ado::Connection *connection = Connection();
        // A target is written to: an existing Jet file, which can only be read here, is
        // refused when it is opened rather than at its first row.
        connection->setMode(m_direction == dbdTarget ? ado::adModeReadWrite : ado::adModeUnknown);
        if (m_direction == dbdTarget && m_type == dbtAccess && !common::FileExists(DatabaseFileName)) {
            step = QStringLiteral("Create Database -> ") + DatabaseFileName;
            ado::Catalog::create(text);
        }
        connection->Open(text, QString(), QString(), -1);
        SetBrackets();
        m_active = true;
    } catch (...) {
        const QString report = common::CaughtErrorText(step);
        const int number = vb::PendingError::current().number;
        vb::PendingError::clear();
        setError(number, report + QStringLiteral("\r\n") + converter::ConnectionText::maskPasswords(text));
    }
}

void CDatabase::SetBrackets()
{
    Quotes quotes = quotesOfKind(DatabaseTypeNative(QString()));
    // The SQL that the system writes must run on the database really behind the store:
    // an ODBC driver of no kind of its own, Firebird or SQLite do not read "[...]".
    // The open driver knows its quotes and has the last word.
    ado::Connection *connection = Connection();
    if (connection->state() == ado::adStateOpen)
        quotes = {connection->openQuote(), connection->closeQuote()};
    setBrackets(quotes.left, quotes.right);
}

QString CDatabase::QuoteName(const QString &name) const
{
    if (m_adoConnection && m_adoConnection->state() == ado::adStateOpen)
        return m_adoConnection->quoteIdentifier(name);
    if (name.isEmpty())
        converter::raiseNameNotUsable(name);
    if (m_bracketLeft.isEmpty()) {
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!plain.match(name).hasMatch())
            converter::raiseNameNotUsable(name);
        return name;
    }
    QString inner = name;
    inner.replace(m_bracketRight, m_bracketRight + m_bracketRight);
    return m_bracketLeft + inner + m_bracketRight;
}
