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
        SQLGetConfigMode(&m_previous);
        SQLSetConfigMode(mode);
    }
    ~ConfigModeScope() { SQLSetConfigMode(m_previous); }

private:
    UWORD m_previous = ODBC_BOTH_DSN;
};

} // namespace

QList<OdbcDataSource> ListOdbcDataSources()
{
    QList<OdbcDataSource> sources;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return sources;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);

    SQLCHAR name[BufferSize];
    SQLCHAR description[BufferSize];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    for (;;) {
        const SQLRETURN rc = SQLDataSources(env, SQL_FETCH_NEXT, name, BufferSize, &nameLength,
                                            description, BufferSize, &descriptionLength);
        if (!SQL_SUCCEEDED(rc))
            break;
        const QString dsn = QString::fromUtf8(reinterpret_cast<const char *>(name),
                                              qBound(0, int(nameLength), BufferSize - 1));
        if (!dsn.trimmed().isEmpty()) {
            sources.append(OdbcDataSource{dsn, QString::fromUtf8(reinterpret_cast<const char *>(description),
                                                   qBound(0, int(descriptionLength), BufferSize - 1))});
        }
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return sources;
}

QString ReadOdbcIniValue(const QString &section, const QString &key, bool systemScope)
{
    ConfigModeScope mode(systemScope ? ODBC_SYSTEM_DSN : ODBC_USER_DSN);
    const QByteArray sectionName = section.toUtf8();
    const QByteArray keyName = key.toUtf8();
    char buffer[BufferSize] = {};
    const int length = SQLGetPrivateProfileString(sectionName.constData(), keyName.constData(), "",
                                                  buffer, BufferSize, "odbc.ini");
    if (length <= 0)
        return {};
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
    return SQLWritePrivateProfileString(sectionName.constData(), key.isNull() ? nullptr : keyName.constData(),
                                        value.isNull() ? nullptr : valueText.constData(), "odbc.ini");
}

} // namespace common
