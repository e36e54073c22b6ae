/*
 * Holds one data store's settings (kind, direction, names, credentials, file). It turns them into
 * a connection text and reads them back from one, and it saves and loads them as attributes of a
 * project element together with the store's schema object list. The password is kept in three
 * forms: the plain one, a protected form cached for the plain text it was made from, and a stored
 * form that could not be unprotected, which a save writes back unchanged. Everything that needs an
 * open connection or recordset is handed to a LiveStore, which is created on first use.
 * DatabaseTypeNative caches its answer only while the store is active, and each open or close
 * clears that cache.
 */
#include "converter/model/CDatabase.h"

#include "converter/model/CDatabaseObject.h"
#include "converter/model/CDatabaseObjects.h"

#include "common/StringHelpers.h"
#include "converter/model/CConverter.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/ConnectionText.h"
#include "converter/model/ConverterWindows.h"
#include "converter/model/LiveStore.h"
#include "converter/model/ModelXml.h"
#include "converter/model/ObjectSlots.h"
#include "converter/model/Odbc.h"
#include "converter/model/PasswordProtection.h"
#include "converter/model/StoreSyntax.h"
#include "platform/ado/ConnectionText.h"

namespace {

using converter::ConnectionText::bracedValue;
// ODBC escaping of a value, as every part of a connection text needs it.
const auto escapeValue = &ado::ConnectionText::odbcValue;

// The kind codes of a connection text, as store types.
int typeOfKindCode(int code)
{
    // Codes -1 to 11 map one to one onto store types. Any other code gives 0.
    switch (code) {
    case -1: return dbtUndefined;
    case 0: return dbtWatcom;
    case 1: return dbtSQLServer;
    case 2: return dbtAccess;
    case 3: return dbtInterbase;
    case 4: return dbtOracle;
    case 5: return dbtParadox;
    case 6: return dbtMySQL;
    case 7: return dbtExcel;
    case 8: return dbtOutlook;
    case 9: return dbtODBC;
    case 10: return dbtText;
    case 11: return dbtXML;
    default: return 0;
    }
}

// The provider prefix shared by the Access, Paradox, Excel and Outlook texts.
const QString jet = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0");

} // namespace

CDatabase::CDatabase(QObject *parent) : QObject(parent), m_objects(new CDatabaseObjects(this))
{
    m_objects->setDatabase(this);
}

CDatabase::~CDatabase() = default;

// A newly set plain password drops the unreadable stored form, so the next save writes the new
// password's protected form instead.
void CDatabase::setPassword(const QString &password)
{
    m_password = password;
    m_unreadablePassword.clear();
}

// With no plain password, the unreadable stored form goes back as it was read, and it may be
// empty. Otherwise protect runs only when there is no cached form or the cache was made for
// another password. Example: two saves with password "a" protect it once; changing it to "b"
// protects again.
QString CDatabase::storedPasswordForm()
{
    if (m_password.isEmpty())
        return m_unreadablePassword;
    if (m_protectedPassword.isEmpty() || m_protectedFor != m_password) {
        m_protectedPassword = converter::PasswordProtection::protect(m_password);
        m_protectedFor = m_password;
    }
    return m_protectedPassword;
}

QString CDatabase::LastErrorMessage()
{
    // Reading the message also clears it and the error number, so a second call answers "".
    const QString message = m_lastErrorMessage;
    m_lastErrorMessage.clear();
    m_errorNumber = 0;
    return message;
}

void CDatabase::setError(int number, const QString &message)
{
    m_errorNumber = number;
    m_lastErrorMessage = message;
}

void CDatabase::setBrackets(const QString &left, const QString &right)
{
    m_bracketLeft = left;
    m_bracketRight = right;
}

CConverter *CDatabase::Converter() const
{
    return m_converter;
}

void CDatabase::setConverter(CConverter *converter)
{
    m_converter = converter;
    // The object list learns the converter too, so its objects reach the same project document.
    if (m_objects)
        m_objects->setConverter(converter);
}

CDatabaseObjects *CDatabase::Objects() const
{
    return m_objects;
}

void CDatabase::setObjects(CDatabaseObjects *objects)
{
    // After the swap the new list is pointed at this store and its converter, so its objects read
    // schema from this store.
    converter::replaceOwnedChild(this, m_objects, objects, "CDatabase", "Objects");
    // The list's objects are read from this store from now on.
    objects->setDatabase(this);
    objects->setConverter(m_converter);
}

QString CDatabase::dataSourceHead()
{
    // The short head is first used as the connection for DatabaseTypeNative. Because it is not
    // empty, ConnectionString is not called again. Only a Paradox data source gets the long form:
    // DefaultDir, FIL and MaxBufferSize (default "500") are read from the data source's ODBC
    // settings and nested, quoted as a whole, in Extended Properties.
    const QString head = QStringLiteral("Provider=MSDASQL.1;Data Source=") + escapeValue(DataSourceName)
        + QStringLiteral(";Persist Security Info=False");
    if (DatabaseTypeNative(head) != dbtParadox)
        return head;
    const QString driverText = QStringLiteral(";DSN=") + escapeValue(DataSourceName) + QStringLiteral(";DBQ=")
        + escapeValue(GetOdbcIniValue(DataSourceName, QStringLiteral("DefaultDir"), QString()))
        + QStringLiteral(";FIL=") + escapeValue(GetOdbcIniValue(DataSourceName, QStringLiteral("FIL"), QString()))
        + QStringLiteral(";MaxBufferSize=")
        + escapeValue(GetOdbcIniValue(DataSourceName, QStringLiteral("MaxBufferSize"), QStringLiteral("500")))
        + QStringLiteral(";PageTimeout=600");
    return QStringLiteral("Provider=MSDASQL;Persist Security Info=False;Data Source=") + escapeValue(DataSourceName)
        + QStringLiteral(";Extended Properties=") + common::QuoteValue(driverText);
}

QString CDatabase::ConnectionString()
{
    // A kind without a case (undefined, Watcom, Interbase, Oracle, XML) leaves the text empty. The
    // common parts below are still appended, so the text may start with ";User ID=".
    QString text;
    switch (m_type) {
    case dbtAccess:
        text = jet + QStringLiteral(";Data Source=") + escapeValue(DatabaseFileName);
        break;
    case dbtSQLServer:
        text = QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=") + escapeValue(DatabaseName)
            + QStringLiteral(";Data Source=") + escapeValue(ServerName) + QStringLiteral(";Persist Security Info=False");
        break;
    case dbtParadox:
        text = jet + QStringLiteral(";Data Source=") + escapeValue(DatabaseFileName)
            + QStringLiteral(";Extended Properties=Paradox 5.x;Persist Security Info=False");
        break;
    case dbtMySQL: {
        const QString driverText = QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};Server=") + escapeValue(ServerName)
            + QStringLiteral(";Database=") + escapeValue(DatabaseName) + QStringLiteral(";UID=") + escapeValue(UserName)
            + QStringLiteral(";PASSWORD=") + escapeValue(m_password) + QStringLiteral(";OPTION=35 ;PORT=")
            + escapeValue(PortAdress);
        text = QStringLiteral("Provider=MSDASQL;Persist Security Info=False;Extended Properties=") + common::QuoteValue(driverText);
        break;
    }
    case dbtExcel:
        text = jet + QStringLiteral(";Data Source=") + escapeValue(DatabaseFileName)
            + QStringLiteral(";Extended Properties=\"Excel 8.0;\";");
        break;
    case dbtODBC:
        // An ODBC store without a data source name is reached through its driver, written in
        // braces, and its server.
        if (DataSourceName.isEmpty())
            text = QStringLiteral("ODBC;Driver=") + bracedValue(DriverName) + QStringLiteral(";Server=") + escapeValue(ServerName);
        else
            text = dataSourceHead();
        break;
    case dbtOutlook:
        text = jet + QStringLiteral(";Exchange 4.0;MAPILEVEL=;PROFILE=Outlook;TABLETYPE=1;DATABASE=c:\\temp");
        break;
    case dbtText:
        text = QStringLiteral("Driver={Microsoft Text Driver (*.txt; *.csv)};DBQ=")
            + escapeValue(common::RemoveSuffix(DatabaseFileName, QStringLiteral("\\")))
            + QStringLiteral(";Extensions=asc,csv,tab,txt;Persist Security Info=False;FIL=TEXT;MaxBufferSize=2048;"
                             "TT=CHARACTER;DC=\";\";FLN=1");
        break;
    default:
        break;
    }
    // These parts are appended for every kind, including MySQL, whose nested driver text already
    // carries UID and PASSWORD.
    if (!UserName.isEmpty())
        text += QStringLiteral(";User ID=") + escapeValue(UserName);
    if (!m_password.isEmpty())
        text += QStringLiteral(";PWD=") + escapeValue(m_password);
    if (!DatabaseName.isEmpty())
        text += QStringLiteral(";Database=") + escapeValue(DatabaseName);
    // The built text replaces m_connectionText; Save writes this cached text in masked form.
    m_connectionText = text;
    return text;
}

void CDatabase::setConnectionString(const QString &text)
{
    using namespace converter::ConnectionText;
    m_connectionText = text;
    // Each setting takes the first part found under one of its names. The database falls back to
    // the data source, and the driver falls back to the provider. Example:
    // "Provider=SQLOLEDB.1;Initial Catalog=Sales;Data Source=srv" gives DataSourceName "srv",
    // DatabaseName "Sales" and DriverName "SQLOLEDB.1", while ServerName stays "" because only
    // SERVER fills it. The store type is not changed.
    const QList<Part> parts = parse(text);
    const QString dataSource = find(parts, {QStringLiteral("DSN"), QStringLiteral("DATA SOURCE")});
    QString database = find(parts, {QStringLiteral("DATABASE"), QStringLiteral("INITIAL CATALOG"), QStringLiteral("DBQ")});
    if (database.isEmpty())
        database = dataSource;
    QString driver = find(parts, {QStringLiteral("DRIVER")});
    if (driver.isEmpty())
        driver = find(parts, {QStringLiteral("PROVIDER")});
    DataSourceName = dataSource;
    DatabaseName = database;
    UserName = find(parts, {QStringLiteral("UID"), QStringLiteral("USER ID")});
    // Going through setPassword clears any unreadable stored form.
    setPassword(find(parts, {QStringLiteral("PWD"), QStringLiteral("PASSWORD")}));
    DriverName = driver;
    ServerName = find(parts, {QStringLiteral("SERVER")});
}

QString CDatabase::DatabaseTypeString() const
{
    switch (m_type) {
    case dbtAccess: return QStringLiteral("Microsoft Access");
    case dbtSQLServer: return QStringLiteral("Microsoft SQL-Server");
    case dbtInterbase: return QStringLiteral("Interbase");
    case dbtOracle: return QStringLiteral("Oracle");
    case dbtParadox: return QStringLiteral("Paradox");
    case dbtMySQL: return QStringLiteral("MySQL");
    case dbtExcel: return QStringLiteral("Microsoft Excel");
    case dbtODBC: return QStringLiteral("ODBC-Datenbank");
    case dbtOutlook: return QStringLiteral("Microsoft Outlook");
    case dbtText: return QStringLiteral("Allgemeine Textdatei");
    default: return QString();
    }
}

vb::Variant CDatabase::GetFileBasedDriverPath() const
{
    // Example: a DatabaseFileName of "C:\data\" gives " `C:\data`\" (a blank, the folder in
    // backticks, a backslash).
    return vb::Variant(QStringLiteral(" `") + common::RemoveSuffix(DatabaseFileName, QStringLiteral("\\"))
                       + QStringLiteral("`\\"));
}

vb::Variant CDatabase::CheckTableName(QString &objectName, bool cut) const
{
    // Only a text store changes the name; objectName is rewritten in place and also returned.
    if (m_type == dbtText)
        objectName = converter::textTableFileName(objectName, cut);
    return vb::Variant(objectName);
}

bool CDatabase::CanUseConnection() const
{
    return m_type != dbtText && m_type != dbtXML && m_type != dbtOutlook;
}

bool CDatabase::IsFileBased()
{
    // An ODBC store answers by the kind behind its data source. This calls ConnectionString, which
    // rebuilds m_connectionText.
    const int type = m_type == dbtODBC ? DatabaseTypeNative(QString()) : m_type;
    return type == dbtText || type == dbtXML || type == dbtExcel || type == dbtParadox;
}

bool CDatabase::IsSqlDatabase() const
{
    return m_type == dbtAccess || m_type == dbtSQLServer || m_type == dbtInterbase || m_type == dbtOracle
        || m_type == dbtMySQL || m_type == dbtODBC;
}

int CDatabase::DatabaseTypeNative(const QString &connection)
{
    // With no text given, the store's own text is built; this also overwrites m_connectionText.
    const QString text = connection.isEmpty() ? ConnectionString() : connection;
    // A run asks for every record; while the store is open, its kind cannot change, and
    // a data source's driver is not looked up in the ODBC settings again.
    const bool active = Active();
    // The cached kind is used only while the store is active and for the same text; an inactive
    // store looks the kind up each time.
    if (active && !m_nativeTypeText.isEmpty() && text == m_nativeTypeText)
        return m_nativeType;
    const int type = typeOfKindCode(GetDatabaseTypeFromConnection(text, 2));
    if (active) {
        m_nativeTypeText = text;
        m_nativeType = type;
    }
    return type;
}

vb::Variant CDatabase::Clear()
{
    // The connection goes with the parameters it was opened with, so that the next
    // opening uses the ones set or loaded after this.
    if (Active())
        setActive(false);
    // The type goes back to undefined and the direction to source, whatever the store was created
    // as.
    m_type = dbtUndefined;
    m_direction = dbdSource;
    m_connectionText.clear();
    m_lastErrorMessage.clear();
    m_errorNumber = 0;
    DataSourceName.clear();
    UserName.clear();
    setPassword(QString());
    DatabaseName.clear();
    DriverName.clear();
    ServerName.clear();
    PortAdress.clear();
    DatabaseFileName.clear();
    // The schema list is emptied rather than replaced, so the list object and its store and
    // converter links stay.
    if (m_objects)
        m_objects->Clear();
    return {};
}

QString CDatabase::Save(pugi::xml_node rootNode)
{
    CXMLADO *xml = converter::xmlOf(m_converter);
    auto attribute = [&](const char *name, const QString &value) {
        xml->WriteNodeAttribute(rootNode, QString::fromLatin1(name), value);
    };
    // Only the stored password form and a masked connection text are written. The plain password
    // appears in neither attribute.
    const QString storedPassword = storedPasswordForm();
    attribute("DatabaseType", QString::number(m_type));
    attribute("DatabaseDirection", QString::number(m_direction));
    attribute("ConnectionString", ado::ConnectionText::masked(m_connectionText));
    attribute("DataSourceName", DataSourceName);
    attribute("UserName", UserName);
    attribute("Password", storedPassword);
    attribute("DatabaseName", DatabaseName);
    attribute("DriverName", DriverName);
    attribute("ServerName", ServerName);
    attribute("PortAdress", PortAdress);
    attribute("FileName", DatabaseFileName);
    // The schema list writes itself into the store's OBJECTS element and reads itself back
    // from it.
    const pugi::xml_node objects = CXMLADO::AppendChild(rootNode, xml->CreateElement(QStringLiteral("Objects")));
    return m_objects ? m_objects->Save(objects) : QString();
}

QString CDatabase::Load(const QString &treeNode, pugi::xml_node node)
{
    CXMLADO *xml = converter::xmlOf(m_converter);
    const pugi::xml_node element = xml->FindNode(treeNode, node);
    // A missing element answers "" and leaves every setting as it was.
    if (!element)
        return QString();
    auto text = [&](const char *name) {
        return xml->ReadAttribute(element, QString::fromLatin1(name), vb::Variant(QString()));
    };
    // Missing numbers read as dbtUndefined and dbdSource.
    m_type = converter::readNumberAttribute(m_converter, element, QStringLiteral("DatabaseType"), dbtUndefined);
    m_direction = converter::readNumberAttribute(m_converter, element, QStringLiteral("DatabaseDirection"), dbdSource);
    m_connectionText = text("ConnectionString");
    DataSourceName = text("DataSourceName");
    UserName = text("UserName");
    const QString stored = text("Password");
    // A stored form that cannot be unprotected is kept as the unreadable form for the next save. A
    // readable protected form is cached against its plain text, so the next save writes the same
    // text without protecting again. A plain stored password leaves the cache empty, so the next
    // save protects it.
    const auto password = converter::PasswordProtection::unprotect(stored);
    m_password = password.password;
    m_unreadablePassword = password.undecryptable ? stored : QString();
    const bool protectedHere = converter::PasswordProtection::isProtected(stored) && !password.undecryptable;
    m_protectedPassword = protectedHere ? stored : QString();
    m_protectedFor = protectedHere ? password.password : QString();
    DatabaseName = text("DatabaseName");
    DriverName = text("DriverName");
    ServerName = text("ServerName");
    PortAdress = text("PortAdress");
    DatabaseFileName = text("FileName");
    return m_objects ? m_objects->Load(treeNode + QStringLiteral("/Objects")) : QString();
}

vb::Variant CDatabase::ValidColumnName(const QString &columnName) const
{
    // The comparison ignores case. Example: "typ" becomes "TYP_Field", while "Typ2" stays as it
    // is.
    if (columnName.toUpper() == u"TYP")
        return vb::Variant(QStringLiteral("TYP_Field"));
    return vb::Variant(columnName);
}

vb::Variant CDatabase::DatabaseObjectsToList(QObject *list, int type)
{
    // A first call with empty lists tests the window service. Without one, or when it answers
    // false, MemberNotSupported is raised before the store is touched.
    converter::ConverterWindows *windows = converter::converterWindows();
    if (!windows || !windows->fillList(list, {}, {}))
        throw vb::Error(vb::MemberNotSupported, vb::standardErrorText(vb::MemberNotSupported), QStringLiteral("CDatabase"));
    Q_ASSERT(m_objects);
    // An empty object list is first reloaded from the store, with the work form and errors shown.
    if (m_objects->Count() == 0)
        Reload(true, true, nullptr, nullptr);
    QStringList names;
    QList<int> indexes;
    for (const CDatabaseObject *object : m_objects->Objects()) {
        // jitUndefined lists objects of every type; any other value keeps only objects of that
        // ObjectType.
        if (type != jitUndefined && object->ObjectType != type)
            continue;
        // Each entry carries the object's Index, which is not always its position.
        names.append(object->Name);
        indexes.append(object->Index);
    }
    windows->fillList(list, names, indexes);
    return {};
}

// ---- The live store.

converter::LiveStore &CDatabase::live() const
{
    // The live store is made on first use, even from a const method. Active and OnTransaction
    // check m_live instead, so they answer false without creating it.
    if (!m_live)
        m_live = converter::makeLiveStore(*const_cast<CDatabase *>(this));
    return *m_live;
}

ado::Recordset *CDatabase::Recordset()
{
    return live().recordset();
}

void CDatabase::setRecordset(ado::Recordset *recordset)
{
    live().setRecordset(recordset);
}

ado::Connection *CDatabase::Connection()
{
    return live().connection();
}

void CDatabase::setConnection(ado::Connection *connection)
{
    live().setConnection(connection);
}

bool CDatabase::Active() const
{
    return m_live && m_live->isActive();
}

void CDatabase::setActive(bool value)
{
    // Opening or closing drops the cached native kind, so it is looked up again for the new
    // connection.
    m_nativeTypeText.clear();
    live().setActive(value);
}

void CDatabase::OpenForWriting()
{
    // Opening for writing also drops the cached native kind.
    m_nativeTypeText.clear();
    live().openForWriting();
}

bool CDatabase::OnTransaction() const
{
    return m_live && m_live->onTransaction();
}

QString CDatabase::Reload(bool showWorkForm, bool showErrors, QObject *progressBar, QObject *label)
{
    return live().reload(showWorkForm, showErrors, progressBar, label);
}

QString CDatabase::VerifyTables(bool showWorkForm, bool showErrors, QObject *progressBar, QObject *label)
{
    return live().verifyTables(showWorkForm, showErrors, progressBar, label);
}

CDatabaseObject *CDatabase::ObjectByName(const QString &objectName, QString &error, bool searchInSource)
{
    return live().objectByName(objectName, error, searchInSource);
}

vb::Variant CDatabase::CopyDataBaseObjectsToJobs()
{
    live().copyDataBaseObjectsToJobs();
    return {};
}

vb::Variant CDatabase::CopyOutlookObjectsToTargetJobs(CJob *job, bool showWorkForm, QObject *progressBar)
{
    live().copyOutlookObjectsToTargetJobs(job, showWorkForm, progressBar);
    return {};
}

QString CDatabase::CreateObject(const QString &objectName, const QString &sql)
{
    return live().createObject(objectName, sql);
}

QString CDatabase::DeleteRecords(const QString &objectName, const QString &sql)
{
    return live().deleteRecords(objectName, sql);
}

QString CDatabase::RecordSetClose(ado::Recordset *recordset)
{
    return live().recordSetClose(recordset);
}

QString CDatabase::RecordSetOpen(ado::Recordset *recordset, const QString &sql, const QString &objectName,
                                 int recordCount, int cursorType, int lockType)
{
    // Plain SQL becomes a statement with no parameters and no row key, whose log text is the SQL
    // itself.
    return RecordSetOpen(recordset, converter::BoundStatement{sql, {}, sql, {}}, objectName, recordCount, cursorType,
                         lockType);
}

QString CDatabase::RecordSetOpen(ado::Recordset *recordset, const converter::BoundStatement &statement,
                                 const QString &objectName, int recordCount, int cursorType, int lockType)
{
    return live().recordSetOpen(recordset, statement, objectName, recordCount, cursorType, lockType);
}

bool CDatabase::RecordsetEOF()
{
    return live().recordsetEof();
}

bool CDatabase::RecordsetMoveNext()
{
    return live().recordsetMoveNext();
}

int CDatabase::RecordsetRecordCount()
{
    return live().recordsetRecordCount();
}

vb::Variant CDatabase::BeginTrans()
{
    return vb::Variant(live().beginTrans());
}

vb::Variant CDatabase::RollbackTrans()
{
    return vb::Variant(live().rollbackTrans());
}

vb::Variant CDatabase::CommitTrans()
{
    return vb::Variant(live().commitTrans());
}

vb::Variant CDatabase::CreateTableFromSource(QString &tableName)
{
    return vb::Variant(live().createTableFromSource(tableName));
}

bool CDatabase::ObjectExists(const QString &objectName)
{
    return live().objectExists(objectName);
}

vb::Variant CDatabase::UpdateRecordset(ado::Recordset *recordset, const QString &filter, QString &error)
{
    live().updateRecordset(recordset, filter, error);
    return {};
}

QString CDatabase::QuoteName(const QString &name) const
{
    return live().quoteName(name);
}
