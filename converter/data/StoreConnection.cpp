// Opening and closing a store, and the identifier quotes of its SQL.

#include "converter/data/AdoLiveStore.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSysInfo>
#include <optional>

#include "common/ErrorText.h"
#include "common/FileHelpers.h"
#include "converter/data/COutLook.h"
#include "converter/data/WorkbookLimitSettings.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CLogs.h"
#include "converter/model/QuietAdoCalls.h"
#include "converter/model/StoreMessages.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionText.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/WaitCallback.h"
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
    const QString databasePart = QStringLiteral(";Database=") + ado::ConnectionText::odbcValue(store.DatabaseName);
    if (local || store.DatabaseName.isEmpty() || !text.endsWith(databasePart))
        return text;
    return text.chopped(databasePart.size()) + QStringLiteral(";Database=")
        + ado::ConnectionText::odbcValue(server + u':' + store.DatabaseName);
}

// An ODBC store named by driver and server has no port of its own; "host:port" or
// "host,port" in its server name reaches the driver as server and port, which the MariaDB,
// PostgreSQL and FreeTDS drivers read apart.
QString serverWithPortText(const CDatabase &store, const QString &text)
{
    static const QRegularExpression hostAndPort(QStringLiteral("^\\s*([^:,\\s]+)\\s*[:,]\\s*(\\d{1,5})\\s*$"));
    const QRegularExpressionMatch match = hostAndPort.match(store.ServerName);
    const QString serverPart = QStringLiteral(";Server=") + ado::ConnectionText::odbcValue(store.ServerName);
    if (!match.hasMatch() || !text.contains(serverPart))
        return text;
    QString result = text;
    return result.replace(serverPart, QStringLiteral(";Server=")
                                          + ado::ConnectionText::odbcValue(match.captured(1))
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
        return QStringLiteral("Provider=MSDAORA;Data Source=") + ado::ConnectionText::odbcValue(store.ServerName)
            + text;
    default:
        return text;
    }
}

// Every store gets its live side from the data-access layer as soon as the library is loaded.
const bool installed = [] {
    converter::setLiveStoreFactory([](CDatabase &store) -> std::unique_ptr<converter::LiveStore> {
        return std::make_unique<converter::AdoLiveStore>(store);
    });
    return true;
}();

} // namespace

namespace converter {

AdoLiveStore::AdoLiveStore(CDatabase &store) : m_store(store) {}

AdoLiveStore::~AdoLiveStore() = default;

ado::Connection *AdoLiveStore::connection()
{
    if (!m_connection) {
        m_connection = new ado::Connection(&m_store);
        // What the store read past (a damaged line of a file) is a hint for the event log.
        QObject::connect(m_connection, &ado::Connection::InfoMessage, &m_store, [this](const QString &text) {
            if (CConverter *converter = m_store.Converter())
                converter->Logs()->AddLog(text);
        });
    }
    return m_connection;
}

void AdoLiveStore::setConnection(ado::Connection *connection)
{
    m_connection = connection;
}

ado::Recordset *AdoLiveStore::recordset()
{
    if (m_store.DatabaseType() == dbtOutlook && m_outlook)
        return m_outlook->Recordset();
    if (!m_recordset)
        m_recordset = new ado::Recordset(&m_store);
    return m_recordset;
}

void AdoLiveStore::setRecordset(ado::Recordset *recordset)
{
    m_recordset = recordset;
}

bool AdoLiveStore::isActive() const
{
    if (m_store.DatabaseType() == dbtOutlook)
        return m_outlook;
    return m_active;
}

void AdoLiveStore::setActive(bool active)
{
    if (active) {
        open(false);
        return;
    }
    ui::BusyCursor busy;
    if (m_store.DatabaseType() == dbtOutlook)
        delete m_outlook;
    else
        CloseConnectionQuiet(connection());
    m_active = false;
}

void AdoLiveStore::openForWriting()
{
    open(true);
}

void AdoLiveStore::open(bool forWriting)
{
    if (isActive())
        return;
    ui::BusyCursor busy;
    // Opening may wait on a server, or for seconds on the program that checks an Access file
    // before the driver reads it: the windows repaint meanwhile, but take no input, so that
    // nothing a click starts runs into the store half opened.
    std::optional<ado::ScopedWaitCallback> repaint;
    if (!ado::waitCallbackInstalled()) {
        repaint.emplace([] {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return false;
        });
    }
    const int type = m_store.DatabaseType();
    if (type == dbtOutlook) {
        openOutlook();
        return;
    }

    QString step = QStringLiteral("Open Database");
    QString text;
    try {
        CloseConnectionQuiet(connection());
        m_active = false;
        text = openingText(m_store);
        if (text.isEmpty())
            throw vb::Error(1000, QStringLiteral("Keine Verbindungsparameter vorhanden !"), QStringLiteral("Database"));
        ado::Connection *opened = connection();
        // A target is written to: an existing Jet file, which can only be read here, is
        // refused when it is opened rather than at its first row. A source is only read,
        // and opened so that nothing of it changes, even on a write-protected medium.
        const bool target = m_store.DatabaseDirection() == dbdTarget;
        opened->setMode(target || forWriting ? ado::adModeReadWrite : ado::adModeRead);
        if (forWriting && target && type == dbtAccess && !common::FileExists(m_store.DatabaseFileName)) {
            step = QStringLiteral("Create Database -> ") + m_store.DatabaseFileName;
            ado::Catalog::create(text);
        }
        if (type == dbtExcel)
            applyWorkbookLimitSettings();
        opened->Open(text, QString(), QString(), -1);
        takeQuotesOfStore();
        m_active = true;
    } catch (...) {
        const QString report = common::CaughtErrorText(step);
        const int number = vb::PendingError::current().number;
        vb::PendingError::clear();
        m_store.setError(number, report + QStringLiteral("\r\n") + ado::ConnectionText::masked(text));
    }
}

void AdoLiveStore::openOutlook()
{
    auto *adapter = new COutLook(&m_store);
    adapter->setConverter(m_store.Converter());
    adapter->setCreatesMissingFolders(m_store.DatabaseDirection() == dbdTarget);
    const QString failure = adapter->OpenConnection();
    if (!failure.isEmpty()) {
        // A contacts root that cannot be read or made leaves the store closed.
        delete adapter;
        m_store.setError(vb::PathNotFound, failure);
        return;
    }
    m_outlook = adapter;
    takeQuotesOfStore();
}

COutLook &AdoLiveStore::outlookAdapter()
{
    if (!m_outlook)
        throw vb::Error(vb::ObjectVariableNotSet, QStringLiteral("Der Kontaktspeicher ist nicht geöffnet."));
    return *m_outlook;
}

void AdoLiveStore::takeQuotesOfStore()
{
    Quotes quotes = quotesOfKind(m_store.DatabaseTypeNative(QString()));
    // The SQL that the system writes must run on the database really behind the store:
    // an ODBC driver of no kind of its own, Firebird or SQLite do not read "[...]".
    // The open driver knows its quotes and has the last word.
    ado::Connection *open = connection();
    if (open->state() == ado::adStateOpen)
        quotes = {open->openQuote(), open->closeQuote()};
    m_store.setBrackets(quotes.left, quotes.right);
}

QString AdoLiveStore::quoteName(const QString &name) const
{
    if (m_connection && m_connection->state() == ado::adStateOpen)
        return m_connection->quoteIdentifier(name);
    if (name.isEmpty())
        raiseNameNotUsable(name);
    const QString left = m_store.ColBracketLeft();
    const QString right = m_store.ColBracketRight();
    if (left.isEmpty()) {
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!plain.match(name).hasMatch())
            raiseNameNotUsable(name);
        return name;
    }
    QString inner = name;
    inner.replace(right, right + right);
    return left + inner + right;
}

} // namespace converter
