#include "converter/model/Odbc.h"

#include "common/FileHelpers.h"
#include "common/OdbcDataSources.h"
#include "common/StringHelpers.h"
#include "converter/model/ConnectionText.h"

#include <QRegularExpression>

using converter::ConnectionText::Part;

namespace {

const QStringList dataSourceKeys{QStringLiteral("DSN"), QStringLiteral("DATA SOURCE")};
const QStringList databaseKeys{QStringLiteral("DATABASE"), QStringLiteral("INITIAL CATALOG"), QStringLiteral("DBQ")};

bool contains(const QString &text, const char *find)
{
    return common::InStrNoCase(QString::fromLatin1(find), text) > 0;
}

bool containsAny(const QString &text, std::initializer_list<const char *> finds)
{
    for (const char *find : finds) {
        if (contains(text, find))
            return true;
    }
    return false;
}

// Where a braced value that starts at pos ends (after its closing brace; "}}" stands for
// one brace inside); the end of the text when it is not closed.
qsizetype endOfBracedValue(const QString &text, qsizetype pos)
{
    for (++pos; pos < text.size(); ++pos) {
        if (text.at(pos) != QLatin1Char('}'))
            continue;
        if (pos + 1 < text.size() && text.at(pos + 1) == QLatin1Char('}'))
            ++pos;
        else
            return pos + 1;
    }
    return pos;
}

// The text with the values that a user chooses (user names, passwords, servers, ports,
// database and data-source names, folders) taken out, also inside a quoted driver text.
// Keys and "=" stay, so that a key such as "Initial Catalog" still tells the kind.
QString withoutChosenValues(const QString &text)
{
    static const QRegularExpression chosenKey(
        QStringLiteral("(^|[;\"])\\s*(UID|USER ID|PWD|PASSWORD|SERVER|PORT|DATABASE|INITIAL CATALOG|DBQ|DEFAULTDIR"
                       "|DSN|DATA SOURCE)\\s*="),
        QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype pos = 0;
    auto it = chosenKey.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        if (match.capturedStart() < pos)
            continue; // inside a value already taken out
        const qsizetype valueStart = match.capturedEnd();
        result += text.mid(pos, valueStart - pos);
        qsizetype valueEnd = valueStart;
        if (valueEnd < text.size() && text.at(valueEnd) == QLatin1Char('{')) {
            valueEnd = endOfBracedValue(text, valueEnd);
        } else {
            while (valueEnd < text.size() && text.at(valueEnd) != QLatin1Char(';')
                   && text.at(valueEnd) != QLatin1Char('"'))
                ++valueEnd;
        }
        pos = valueEnd;
    }
    return result + text.mid(pos);
}

// The ODBC data source that a text names: its DSN, or the data source of an ODBC
// provider (for other providers the data source is a file or a server).
QString odbcDataSourceOf(const QList<Part> &parts)
{
    using converter::ConnectionText::find;
    const QString dsn = find(parts, {QStringLiteral("DSN")});
    if (!dsn.isEmpty())
        return dsn;
    const QString provider = find(parts, {QStringLiteral("PROVIDER")});
    if (provider.isEmpty() || provider.startsWith(QLatin1String("MSDASQL"), Qt::CaseInsensitive))
        return find(parts, {QStringLiteral("DATA SOURCE")});
    return {};
}

} // namespace

QString GetConnectionStringPart(const QString &szConnection, int inPart)
{
    using converter::ConnectionText::find;
    const QList<Part> parts = converter::ConnectionText::parse(szConnection);
    QString part;
    switch (inPart) {
    case 0:
        part = find(parts, dataSourceKeys);
        break;
    case 1:
        part = find(parts, databaseKeys);
        if (part.isEmpty())
            part = find(parts, dataSourceKeys);
        break;
    case 2:
        part = find(parts, {QStringLiteral("UID"), QStringLiteral("USER ID")});
        break;
    case 3:
        part = find(parts, {QStringLiteral("PWD"), QStringLiteral("PASSWORD")});
        break;
    case 4:
        part = find(parts, {QStringLiteral("DRIVER")});
        if (part.isEmpty())
            part = find(parts, {QStringLiteral("PROVIDER")});
        break;
    case 5:
        part = find(parts, {QStringLiteral("SERVER")});
        break;
    case 6:
        part = find(parts, {QStringLiteral("PROVIDER")});
        break;
    case 7:
        part = find(parts, {QStringLiteral("DEFAULTDIR")});
        if (part.isEmpty())
            part = find(parts, databaseKeys);
        break;
    default:
        break;
    }
    return part.toUpper();
}

QString OdbcDataSourceDriver(const QString &dataSource)
{
    if (dataSource.trimmed().isEmpty())
        return {};
    return GetOdbcIniValue(dataSource, QStringLiteral("Driver"), QString());
}

QString GetOdbcIniValue(const QString &szDataSource, const QString &szKey, const QString &szDefault)
{
    QString value = common::ReadOdbcIniValue(szDataSource, szKey, false).trimmed();
    if (value.isEmpty())
        value = common::ReadOdbcIniValue(szDataSource, szKey, true).trimmed();
    return value.isEmpty() ? szDefault : value;
}

int GetDatabaseTypeFromConnection(const QString &szConnection, int inDefault)
{
    using converter::ConnectionText::find;
    int code = inDefault == -1 ? 1 : inDefault;
    if (szConnection.isEmpty())
        return code;
    const QList<Part> parts = converter::ConnectionText::parse(szConnection);

    // What the text says about its kind, and the driver that its data source uses.
    QString text = withoutChosenValues(szConnection);
    QString name = find(parts, databaseKeys);
    if (name.isEmpty())
        name = find(parts, dataSourceKeys);
    QString probe = name;
    const QString dataSource = odbcDataSourceOf(parts);
    const QString dataSourceDriver = OdbcDataSourceDriver(dataSource);
    if (!dataSourceDriver.isEmpty()) {
        probe = dataSourceDriver;
        text += QLatin1Char(' ') + dataSourceDriver;
    } else if (!dataSource.isEmpty()) {
        text += QLatin1Char(' ') + dataSource; // a data source unknown here may still be named after its kind
    }

    const QString ext = common::GetExtension(probe);
    if (ext == QLatin1String("DBF") || ext == QLatin1String("DB"))
        code = 5;
    else if (ext == QLatin1String("MDB"))
        code = 2;

    QString drv = find(parts, {QStringLiteral("DRIVER")});
    if (drv.isEmpty())
        drv = find(parts, {QStringLiteral("PROVIDER")});
    drv = drv.toUpper();
    const QString drivers = drv + QLatin1Char(' ') + dataSourceDriver;

    // The order is part of the answer: a text naming two kinds gets the first one's code.
    if (containsAny(drivers, {"MICROSOFT ACCESS", "MSACCESS", "MDBTOOLS", "LIBMDBODBC"}))
        return 2;
    if (contains(drv, "JET.OLE")) {
        if (contains(text, "OUTLOOK"))
            return 8;
        if (contains(text, "EXCEL"))
            return 7;
        return code;
    }
    if (contains(drv, "*.ASC") || contains(drv, "*.TXT") || contains(text, "TEXT DRIVER"))
        return 10;
    if (containsAny(text, {"*.XML", "XML DRIVER"}))
        return 11;
    if (contains(text, "ANYWHERE"))
        return 0;
    if (containsAny(text, {"INTRBASE", "INTERBASE", "FIREBIRD", "LIBODBCFB"}))
        return 3;
    if (contains(text, "ORACLE"))
        return 4;
    if (containsAny(text, {"MSSQL", "INITIAL CATALOG", "SQL SERVER", "FREETDS", "LIBTDSODBC"}))
        return 1;
    if (containsAny(text, {"MYSQL", "MARIADB", "LIBMAODBC", "LIBMYODBC"}))
        return 6;
    if (containsAny(text, {"DBASE", "PARADOX", "STANDARD", "FOXPRO"}))
        return 5;
    // Databases without a kind of their own are reached as ODBC stores.
    if (containsAny(text, {"SQLITE", "POSTGRESQL", "PSQLODBC"}))
        return 9;
    return code;
}
