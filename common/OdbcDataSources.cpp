/*
 * Wraps the ODBC driver manager and installer calls behind Qt types. listNames opens a temporary
 * environment handle and fetches entries one at a time through SQLDataSources or SQLDrivers until
 * the call stops succeeding; ListOdbcDataSources keeps both texts of each entry, ListOdbcDrivers
 * only the names. The odbc.ini reader, section test and writer each switch the process-wide
 * configuration mode to user or system through ConfigModeScope for one profile call, so the scope
 * is chosen by that mode and not by the file name.
 */
#include "common/OdbcDataSources.h"

#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>

namespace common {

namespace {

constexpr int BufferSize = 1024;

// The driver manager keeps one configuration mode for the process; put it back after use.
class ConfigModeScope
{
public:
    explicit ConfigModeScope(UWORD mode)
    {
        // Saves the mode in force before switching, so later callers find it again once the
        // destructor runs.
        SQLGetConfigMode(&m_previous);
        SQLSetConfigMode(mode);
    }
    ~ConfigModeScope() { SQLSetConfigMode(m_previous); }

private:
    UWORD m_previous = ODBC_BOTH_DSN;
};

// SQLDataSources and SQLDrivers: each call fetches the next name and its second text
// (a data source's driver, a driver's attributes).
using ListFunction = SQLRETURN (*)(SQLHENV, SQLUSMALLINT, SQLCHAR *, SQLSMALLINT, SQLSMALLINT *, SQLCHAR *,
                                   SQLSMALLINT, SQLSMALLINT *);

// Every entry that the driver manager lists through function, without blank names.
QList<std::pair<QString, QString>> listNames(ListFunction function)
{
    QList<std::pair<QString, QString>> entries;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return entries;
    // The environment has to declare its ODBC version before the list calls use it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[BufferSize];
    SQLCHAR second[BufferSize];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT secondLength = 0;
    // SQL_FETCH_NEXT on a fresh environment starts at the first entry; the loop ends at
    // SQL_NO_DATA or at any error.
    while (SQL_SUCCEEDED(function(env, SQL_FETCH_NEXT, name, BufferSize, &nameLength, second, BufferSize,
                                  &secondLength))) {
        // The reported length is the full length even when the text was cut to fit the buffer, so
        // it is clamped to the bytes actually held: a 2000-byte name gives 1023 bytes, and a
        // negative length gives an empty text.
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(name),
                                               qBound(0, int(nameLength), BufferSize - 1));
        if (!text.trimmed().isEmpty()) {
            entries.append({text, QString::fromUtf8(reinterpret_cast<const char *>(second),
                                                    qBound(0, int(secondLength), BufferSize - 1))});
        }
    }
    // Reached on every path after a successful allocation; the only early return is the failed
    // allocation.
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return entries;
}

} // namespace

QList<OdbcDataSource> ListOdbcDataSources()
{
    QList<OdbcDataSource> sources;
    for (const auto &[name, description] : listNames(SQLDataSources))
        sources.append(OdbcDataSource{name, description});
    return sources;
}

QStringList ListOdbcDrivers()
{
    QStringList drivers;
    for (const auto &entry : listNames(SQLDrivers))
        drivers.append(entry.first);
    return drivers;
}

QString ReadOdbcIniValue(const QString &section, const QString &key, bool systemScope)
{
    ConfigModeScope mode(systemScope ? ODBC_SYSTEM_DSN : ODBC_USER_DSN);
    const QByteArray sectionName = section.toUtf8();
    const QByteArray keyName = key.toUtf8();
    char buffer[BufferSize] = {};
    // The empty default makes a missing key return length 0, which becomes an empty QString.
    const int length = SQLGetPrivateProfileString(sectionName.constData(), keyName.constData(), "",
                                                  buffer, BufferSize, "odbc.ini");
    if (length <= 0)
        return {};
    // qstrnlen stops at the terminator and never reads past BufferSize.
    return QString::fromUtf8(buffer, qstrnlen(buffer, BufferSize));
}

bool OdbcIniSectionExists(const QString &section, bool systemScope)
{
    ConfigModeScope mode(systemScope ? ODBC_SYSTEM_DSN : ODBC_USER_DSN);
    const QByteArray sectionName = section.toUtf8();
    char buffer[BufferSize] = {};
    // Without a key the driver manager lists the section's keys.
    return SQLGetPrivateProfileString(sectionName.constData(), nullptr, "", buffer, BufferSize,
                                      "odbc.ini") > 0;
}

bool WriteOdbcIniValue(const QString &section, const QString &key, const QString &value, bool systemScope)
{
    ConfigModeScope mode(systemScope ? ODBC_SYSTEM_DSN : ODBC_USER_DSN);
    const QByteArray sectionName = section.toUtf8();
    const QByteArray keyName = key.toUtf8();
    const QByteArray valueText = value.toUtf8();
    // A null QString passes nullptr, which asks for deletion; an empty but non-null string writes
    // an empty value instead.
    return SQLWritePrivateProfileString(sectionName.constData(), key.isNull() ? nullptr : keyName.constData(),
                                        value.isNull() ? nullptr : valueText.constData(), "odbc.ini");
}

} // namespace common
