/*
 * Keeps one store's connection parameters and turns them into a connection text, per store type,
 * or back from one. It also saves and loads them as attributes of a project XML node, with the
 * schema list in a child "Objects" element. The schema list is created with the store and told of
 * its store and converter. The password lives in a plain field, and its protected form is cached
 * so that repeated saves stay stable. The kind of store a text reaches is detected from the text
 * and cached only while the store is active.
 */
#include "converter/data/CDatabase.h"

#include "converter/data/CDatabaseObjects.h"

#include "common/StringHelpers.h"
#include "converter/data/ConnectionText.h"
#include "converter/data/Odbc.h"
#include "converter/data/PasswordProtection.h"
#include "converter/model/CConverter.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/ModelXml.h"
#include "converter/model/StoreSyntax.h"

namespace {

using converter::ConnectionText::bracedValue;
using converter::ConnectionText::escapeValue;

// The kind codes of a connection text, as store types.
int typeOfKindCode(int code)
{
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
    // A code outside -1..11 gives 0, not dbtUndefined.
    default: return 0;
    }
}

// The provider prefix shared by the Access, Paradox, Excel and Outlook texts.
const QString jet = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0");

} // namespace

// The list is a child of the store, so it lives as long as the store unless it is replaced.
CDatabase::CDatabase(QObject *parent) : QObject(parent), m_objects(new CDatabaseObjects(this))
{
    m_objects->setDatabase(this);
}

CDatabase::~CDatabase() = default;

void CDatabase::setPassword(const QString &password)
{
    m_password = password;
    // A password set here replaces any unreadable stored one, so the next save protects the new
    // value; setting an empty password also drops it.
    m_unreadablePassword.clear();
}

QString CDatabase::storedPasswordForm()
{
    // With no readable password, the unreadable stored form, or "", is written back unchanged.
    if (m_password.isEmpty())
        return m_unreadablePassword;
    // The password is protected again only when it differs from the one the cached form holds.
    // After Load of a decryptable protected "X" holding "pw", a save writes "X" again; after
    // setPassword("new"), it protects "new" anew.
    if (m_protectedPassword.isEmpty() || m_protectedFor != m_password) {
        m_protectedPassword = converter::PasswordProtection::protect(m_password);
        m_protectedFor = m_password;
    }
    return m_protectedPassword;
}

QString CDatabase::LastErrorMessage()
{
    // The message is copied before it is cleared, so the caller still gets it.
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
    // The schema list is kept on the same converter as its store.
    if (m_objects)
        m_objects->setConverter(converter);
}

CDatabaseObjects *CDatabase::Objects() const
{
    return m_objects;
}

void CDatabase::setObjects(CDatabaseObjects *objects)
{
    // Only an ownerless list is adopted; the earlier list is not deleted here.
    if (objects && !objects->parent())
        objects->setParent(this);
    m_objects = objects;
}

QString CDatabase::dataSourceHead()
{
    const QString head = QStringLiteral("Provider=MSDASQL.1;Data Source=") + escapeValue(DataSourceName)
        + QStringLiteral(";Persist Security Info=False");
    // Passing the non-empty head keeps DatabaseTypeNative from calling ConnectionString again,
    // which would lead back here. Only a data source that reaches Paradox gets the longer text.
    if (DatabaseTypeNative(head) != dbtParadox)
        return head;
    // Folder, file type and buffer size come from the data source's ODBC settings, with "500" as
    // the buffer size when none is set.
    const QString driverText = QStringLiteral(";DSN=") + escapeValue(DataSourceName) + QStringLiteral(";DBQ=")
        + escapeValue(GetOdbcIniValue(DataSourceName, QStringLiteral("DefaultDir"), QString()))
        + QStringLiteral(";FIL=") + escapeValue(GetOdbcIniValue(DataSourceName, QStringLiteral("FIL"), QString()))
        + QStringLiteral(";MaxBufferSize=")
        + escapeValue(GetOdbcIniValue(DataSourceName, QStringLiteral("MaxBufferSize"), QStringLiteral("500")))
        + QStringLiteral(";PageTimeout=600");
    // The Paradox driver settings travel as one quoted Extended Properties value behind the data
    // source.
    return QStringLiteral("Provider=MSDASQL;Persist Security Info=False;Data Source=") + escapeValue(DataSourceName)
        + QStringLiteral(";Extended Properties=") + common::QuoteValue(driverText);
}

QString CDatabase::ConnectionString()
{
    QString text;
    // An undefined or unlisted type leaves text empty, so only the user, password and database
    // tail below is built.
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
        // Without a data source name, the driver is named directly in braces with the server.
        // Otherwise the data source text is used.
        if (DataSourceName.isEmpty())
            text = QStringLiteral("ODBC;Driver=") + bracedValue(DriverName) + QStringLiteral(";Server=") + escapeValue(ServerName);
        else
            text = dataSourceHead();
        break;
    case dbtOutlook:
        text = jet + QStringLiteral(";Exchange 4.0;MAPILEVEL=;PROFILE=Outlook;TABLETYPE=1;DATABASE=c:\\temp");
        break;
    case dbtText:
        // A trailing backslash is cut from the folder name before it becomes DBQ.
        text = QStringLiteral("Driver={Microsoft Text Driver (*.txt; *.csv)};DBQ=")
            + escapeValue(common::RemoveSuffix(DatabaseFileName, QStringLiteral("\\")))
            + QStringLiteral(";Extensions=asc,csv,tab,txt;Persist Security Info=False;FIL=TEXT;MaxBufferSize=2048;"
                             "TT=CHARACTER;DC=\";\";FLN=1");
        break;
    default:
        break;
    }
    // The tail is appended for every type. For Access with user "u", the text is the prefix,
    // ";Data Source=" with the escaped file name, then ";User ID=" with the escaped "u".
    if (!UserName.isEmpty())
        text += QStringLiteral(";User ID=") + escapeValue(UserName);
    if (!m_password.isEmpty())
        text += QStringLiteral(";PWD=") + escapeValue(m_password);
    if (!DatabaseName.isEmpty())
        text += QStringLiteral(";Database=") + escapeValue(DatabaseName);
    // Kept, so that storedConnectionText and Save see the text last built.
    m_connectionText = text;
    return text;
}

void CDatabase::setConnectionString(const QString &text)
{
    using namespace converter::ConnectionText;
    m_connectionText = text;
    // Type, file name and port are not taken from the text and keep their values.
    const QList<Part> parts = parse(text);
    const QString dataSource = find(parts, {QStringLiteral("DSN"), QStringLiteral("DATA SOURCE")});
    QString database = find(parts, {QStringLiteral("DATABASE"), QStringLiteral("INITIAL CATALOG"), QStringLiteral("DBQ")});
    // A text with only a data source, as "DSN=Lager;UID=u", gives DataSourceName and DatabaseName
    // both "Lager", and UserName "u".
    if (database.isEmpty())
        database = dataSource;
    QString driver = find(parts, {QStringLiteral("DRIVER")});
    if (driver.isEmpty())
        driver = find(parts, {QStringLiteral("PROVIDER")});
    DataSourceName = dataSource;
    DatabaseName = database;
    UserName = find(parts, {QStringLiteral("UID"), QStringLiteral("USER ID")});
    // Through setPassword, so an unreadable stored password is dropped in favour of the text's.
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
    // Undefined or unlisted types have no label.
    default: return QString();
    }
}

vb::Variant CDatabase::GetFileBasedDriverPath() const
{
    // A folder "C:\data\" gives " `C:\data`\".
    return vb::Variant(QStringLiteral(" `") + common::RemoveSuffix(DatabaseFileName, QStringLiteral("\\"))
                       + QStringLiteral("`\\"));
}

vb::Variant CDatabase::CheckTableName(QString &szObjectName, bool bCut) const
{
    // Only text stores rewrite the name, in place; any other store returns it as given.
    if (m_type == dbtText)
        szObjectName = converter::textTableFileName(szObjectName, bCut);
    return vb::Variant(szObjectName);
}

bool CDatabase::CanUseConnection() const
{
    return m_type != dbtText && m_type != dbtXML && m_type != dbtOutlook;
}

bool CDatabase::IsFileBased()
{
    // An ODBC store counts as file based when the kind its data source reaches does. Access does
    // not count here.
    const int type = m_type == dbtODBC ? DatabaseTypeNative(QString()) : m_type;
    return type == dbtText || type == dbtXML || type == dbtExcel || type == dbtParadox;
}

bool CDatabase::IsSqlDatabase() const
{
    return m_type == dbtAccess || m_type == dbtSQLServer || m_type == dbtInterbase || m_type == dbtOracle
        || m_type == dbtMySQL || m_type == dbtODBC;
}

int CDatabase::DatabaseTypeNative(const QString &szConnection)
{
    const QString text = szConnection.isEmpty() ? ConnectionString() : szConnection;
    // A run asks for every record; while the store is open, its kind cannot change, and
    // a data source's driver is not looked up in the ODBC settings again.
    if (m_active && !m_nativeTypeText.isEmpty() && text == m_nativeTypeText)
        return m_nativeType;
    // The second argument is passed through unchanged; an unknown code maps to 0.
    const int type = typeOfKindCode(GetDatabaseTypeFromConnection(text, 2));
    // Only one text is remembered, and only while active, so a closed store always detects again
    // after its parameters change.
    if (m_active) {
        m_nativeTypeText = text;
        m_nativeType = type;
    }
    return type;
}

vb::Variant CDatabase::Clear()
{
    m_type = dbtUndefined;
    m_direction = dbdSource;
    m_connectionText.clear();
    m_lastErrorMessage.clear();
    m_errorNumber = 0;
    DataSourceName.clear();
    UserName.clear();
    // Through setPassword, so an unreadable stored password is forgotten too.
    setPassword(QString());
    DatabaseName.clear();
    DriverName.clear();
    ServerName.clear();
    PortAdress.clear();
    DatabaseFileName.clear();
    // The schema list is emptied, not replaced.
    if (m_objects)
        m_objects->Clear();
    return {};
}

QString CDatabase::Save(pugi::xml_node objRootNode)
{
    CXMLADO *xml = converter::xmlOf(m_converter);
    auto attribute = [&](const char *name, const QString &value) {
        xml->WriteNodeAttribute(objRootNode, QString::fromLatin1(name), value);
    };
    // Computed before writing, so the cached protected form is current for the Password attribute.
    const QString storedPassword = storedPasswordForm();
    attribute("DatabaseType", QString::number(m_type));
    attribute("DatabaseDirection", QString::number(m_direction));
    // The kept text is written as last built or set, not rebuilt, with its passwords masked; the
    // password itself goes only into Password.
    attribute("ConnectionString", converter::ConnectionText::maskPasswords(m_connectionText));
    attribute("DataSourceName", DataSourceName);
    attribute("UserName", UserName);
    attribute("Password", storedPassword);
    attribute("DatabaseName", DatabaseName);
    attribute("DriverName", DriverName);
    attribute("ServerName", ServerName);
    attribute("PortAdress", PortAdress);
    attribute("FileName", DatabaseFileName);
    return schemaSaveResult(CXMLADO::AppendChild(objRootNode, xml->CreateElement(QStringLiteral("Objects"))));
}

QString CDatabase::Load(const QString &szTreeNode, pugi::xml_node objNode)
{
    CXMLADO *xml = converter::xmlOf(m_converter);
    const pugi::xml_node node = xml->FindNode(szTreeNode, objNode);
    // A missing node leaves every field as it was and reports "".
    if (!node)
        return QString();
    auto text = [&](const char *name) {
        return xml->ReadAttribute(node, QString::fromLatin1(name), vb::Variant(QString()));
    };
    m_type = converter::readNumberAttribute(m_converter, node, QStringLiteral("DatabaseType"), dbtUndefined);
    m_direction = converter::readNumberAttribute(m_converter, node, QStringLiteral("DatabaseDirection"), dbdSource);
    m_connectionText = text("ConnectionString");
    DataSourceName = text("DataSourceName");
    UserName = text("UserName");
    const QString stored = text("Password");
    // Read directly rather than through setPassword, which would discard the unreadable form kept
    // on the next line.
    const auto password = converter::PasswordProtection::unprotect(stored);
    m_password = password.password;
    m_unreadablePassword = password.undecryptable ? stored : QString();
    // Only a protected value that could be read seeds the cache. A plain stored password leaves it
    // empty, so the next save writes it protected.
    const bool protectedHere = converter::PasswordProtection::isProtected(stored) && !password.undecryptable;
    m_protectedPassword = protectedHere ? stored : QString();
    m_protectedFor = protectedHere ? password.password : QString();
    DatabaseName = text("DatabaseName");
    DriverName = text("DriverName");
    ServerName = text("ServerName");
    PortAdress = text("PortAdress");
    DatabaseFileName = text("FileName");
    return schemaLoadResult(szTreeNode + QStringLiteral("/Objects"));
}

// The schema list writes itself into the store's OBJECTS element and reads itself back
// from it.
QString CDatabase::schemaSaveResult(pugi::xml_node objects)
{
    // Without a schema list, nothing is written and "" is returned.
    return m_objects ? m_objects->Save(objects) : QString();
}

QString CDatabase::schemaLoadResult(const QString &path)
{
    return m_objects ? m_objects->Load(path) : QString();
}
