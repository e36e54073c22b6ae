/*
 * Finds the kind of store a connection text reaches from its database, data source and driver
 * parts. A data source name is turned into its driver description through the machine's ODBC list.
 * The file also reads odbc.ini values.
 */
#include "converter/data/Odbc.h"

#include "common/FileHelpers.h"
#include "common/OdbcDataSources.h"
#include "common/StringHelpers.h"
#include "converter/data/ConnectionText.h"

namespace {

bool contains(const QString &text, const char *find)
{
    // True when InStrNoCase finds find in text at a position above 0.
    return InStrNoCase(QString::fromLatin1(find), text) > 0;
}

} // namespace

QString OdbcDataSourceDriver(const QString &dataSource)
{
    // A blank name returns "" without listing the data sources.
    if (dataSource.trimmed().isEmpty())
        return QString();
    for (const OdbcDataSource &source : ListOdbcDataSources()) {
        if (StrEqual(source.name, dataSource))
            return source.description.trimmed();
    }
    return QString();
}

QString GetOdbcIniValue(const QString &szDataSource, const QString &szKey, const QString &szDefault)
{
    // The user's section is read first; the system's only when that gives a blank value.
    QString value = ReadOdbcIniValue(szDataSource, szKey, false).trimmed();
    if (value.isEmpty())
        value = ReadOdbcIniValue(szDataSource, szKey, true).trimmed();
    return value.isEmpty() ? szDefault : value;
}

int GetDatabaseTypeFromConnection(const QString &szConnection, int inDefault)
{
    int code = inDefault == -1 ? 1 : inDefault;
    if (szConnection.isEmpty())
        return code;
    const auto parts = converter::ConnectionText::parse(szConnection);
    QString name = converter::ConnectionText::find(parts, {QStringLiteral("DATABASE"), QStringLiteral("INITIAL CATALOG"),
                                                           QStringLiteral("DBQ")});
    // Database names win over data source names; when neither is found, the default code stands.
    if (name.isEmpty())
        name = converter::ConnectionText::find(parts, {QStringLiteral("DSN"), QStringLiteral("DATA SOURCE")});
    if (name.isEmpty())
        return code;

    // When name is a known data source, its driver description joins the text, so the driver and
    // keyword tests below see it.
    const QString driver = OdbcDataSourceDriver(name);
    const QString probe = driver.isEmpty() ? name : driver;
    const QString text = driver.isEmpty() ? szConnection : szConnection + QLatin1Char(' ') + driver;

    // Take "DBQ=C:\x.mdb": no data source matches, so probe is the path. If GetExtension gives
    // MDB, the code is 2, and since no later keyword matches, 2 is returned.
    const QString ext = GetExtension(probe);
    if (ext == QLatin1String("DBF") || ext == QLatin1String("DB"))
        code = 5;
    else if (ext == QLatin1String("MDB"))
        code = 2;

    const auto textParts = converter::ConnectionText::parse(text);
    QString drv = converter::ConnectionText::find(textParts, {QStringLiteral("DRIVER")});
    if (drv.isEmpty())
        drv = converter::ConnectionText::find(textParts, {QStringLiteral("PROVIDER")});
    drv = drv.toUpper();

    if (contains(drv, "MICROSOFT ACCESS") || contains(drv, "MSACCESS"))
        return 2;
    // A Jet provider is decided by the text alone: Outlook is tested before Excel, and otherwise
    // the extension's code is returned, without the keyword tests below.
    if (contains(drv, "JET.OLE")) {
        if (contains(text, "OUTLOOK"))
            return 8;
        if (contains(text, "EXCEL"))
            return 7;
        return code;
    }
    // The tests run in this order, so a text naming two kinds gets the one tested first.
    if (contains(drv, "*.ASC") || contains(drv, "*.TXT") || contains(text, "TEXT DRIVER"))
        return 10;
    if (contains(text, "*.XML") || contains(text, "XML DRIVER"))
        return 11;
    if (contains(text, "ANYWHERE"))
        return 0;
    if (contains(text, "INTRBASE"))
        return 3;
    if (contains(text, "ORACLE"))
        return 4;
    if (contains(text, "MSSQL") || contains(text, "INITIAL CATALOG") || contains(text, "SQL SERVER"))
        return 1;
    if (contains(text, "MYSQL"))
        return 6;
    if (contains(text, "DBASE") || contains(text, "PARADOX") || contains(text, "STANDARD") || contains(text, "FOXPRO"))
        return 5;
    return code;
}
