#include "platform/ado/OdbcWriteStatement.h"

#include <QDateTime>
#include <QUuid>
#include <sql.h>
#include <sqlext.h>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/OdbcProvider.h"
#include "platform/ado/ValueConversion.h"

namespace ado {

struct OdbcWriteStatement::Parameter
{
    SQLSMALLINT cType = 0;
    SQLSMALLINT sqlType = 0;
    SQLULEN columnSize = 0;
    SQLSMALLINT digits = 0;
    const void *data = nullptr;
    SQLLEN bufferLength = 0;
    SQLLEN indicator = 0;
    union {
        SQLINTEGER integer;
        SQLBIGINT big;
        double real;
        unsigned char bit;
        SQL_DATE_STRUCT date;
        SQL_TIME_STRUCT time;
        SQL_TIMESTAMP_STRUCT stamp;
    } fixed{};
    QByteArray bytes;   // texts (UTF-16) and byte arrays
};

OdbcWriteStatement::OdbcWriteStatement(OdbcProvider &provider, odbc::Handle dbc, const QString &statement)
    : m_provider(provider)
{
    if (!dbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_statement))) {
        m_statement = nullptr;
        m_provider.raiseError(QStringLiteral("Der ODBC-Treiber stellt keine Anweisung bereit."), false);
    }
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC with 16-bit SQLWCHAR expected");
    m_provider.statementStarts();
    const bool ok = SQL_SUCCEEDED(SQLPrepareW(m_statement,
                                              const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(statement.utf16())),
                                              SQLINTEGER(statement.size())));
    const QString error = ok ? QString() : odbc::diagnostics(m_statement);
    m_provider.statementEnded(ok, false, error);
    if (!ok) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
        m_statement = nullptr;
        m_provider.raiseError(error, false);
    }
}

OdbcWriteStatement::~OdbcWriteStatement()
{
    if (m_statement)
        SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
}

// Copies variable data into the parameter's own buffer, which keeps its address while it is
// large enough.
const void *OdbcWriteStatement::fill(Parameter &p, const void *data, qsizetype size)
{
    if (p.bytes.capacity() < size)
        p.bytes.reserve(qMax(size, qsizetype(512)));
    p.bytes.resize(size);
    if (size > 0)
        memcpy(p.bytes.data(), data, size_t(size));
    p.indicator = SQLLEN(size);
    return p.bytes.constData();
}

bool OdbcWriteStatement::store(Parameter &p, const QVariant &value)
{
    // The C and SQL types QODBC binds each kind of value with.
    const bool null = values::bindsAsNull(value);
    SQLSMALLINT cType = SQL_C_WCHAR, sqlType = SQL_WVARCHAR;
    SQLULEN columnSize = 0;
    SQLSMALLINT digits = 0;
    const void *data = &p.fixed;
    SQLLEN bufferLength = 0;
    p.indicator = 0;
    switch (value.metaType().id()) {
    case QMetaType::Int:
        cType = SQL_C_SLONG, sqlType = SQL_INTEGER;
        p.fixed.integer = null ? 0 : value.toInt();
        break;
    case QMetaType::UInt:
        cType = SQL_C_ULONG, sqlType = SQL_NUMERIC, columnSize = 15;
        p.fixed.integer = null ? 0 : SQLINTEGER(value.toUInt());
        break;
    case QMetaType::LongLong:
        cType = SQL_C_SBIGINT, sqlType = SQL_BIGINT;
        p.fixed.big = null ? 0 : value.toLongLong();
        break;
    case QMetaType::ULongLong:
        cType = SQL_C_UBIGINT, sqlType = SQL_BIGINT;
        p.fixed.big = null ? 0 : SQLBIGINT(value.toULongLong());
        break;
    case QMetaType::Double:
        cType = SQL_C_DOUBLE, sqlType = SQL_DOUBLE;
        p.fixed.real = null ? 0 : value.toDouble();
        break;
    case QMetaType::Bool:
        cType = SQL_C_BIT, sqlType = SQL_BIT;
        p.fixed.bit = !null && value.toBool() ? 1 : 0;
        break;
    case QMetaType::QDate: {
        cType = SQL_C_DATE, sqlType = SQL_DATE;
        const QDate d = null ? QDate() : value.toDate();
        p.fixed.date = SQL_DATE_STRUCT{SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())};
        break;
    }
    case QMetaType::QTime: {
        cType = SQL_C_TIME, sqlType = SQL_TIME;
        const QTime t = null ? QTime() : value.toTime();
        p.fixed.time = SQL_TIME_STRUCT{SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second())};
        break;
    }
    case QMetaType::QDateTime: {
        cType = SQL_C_TIMESTAMP, sqlType = SQL_TIMESTAMP, columnSize = 26, digits = 6;
        const QDateTime dt = null ? QDateTime() : value.toDateTime();
        const QDate d = dt.date();
        const QTime t = dt.time();
        p.fixed.stamp = SQL_TIMESTAMP_STRUCT{SQLSMALLINT(d.year()),  SQLUSMALLINT(d.month()),  SQLUSMALLINT(d.day()),
                                             SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second()),
                                             SQLUINTEGER(t.msec()) * 1000000};
        break;
    }
    case QMetaType::QByteArray: {
        cType = SQL_C_BINARY, sqlType = SQL_LONGVARBINARY;
        const QByteArray *bytes = static_cast<const QByteArray *>(value.constData());
        data = fill(p, bytes->constData(), bytes->size());
        columnSize = SQLULEN(p.bytes.capacity());
        bufferLength = SQLLEN(p.bytes.capacity());
        break;
    }
    default: {
        // Texts, and whatever else as its text.
        const QString text = value.metaType().id() == QMetaType::QString ? *static_cast<const QString *>(value.constData())
                                                                        : value.toString();
        sqlType = text.size() > 254 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
        data = fill(p, text.utf16(), text.size() * qsizetype(sizeof(char16_t)));
        bufferLength = SQLLEN(p.bytes.capacity());
        break;
    }
    }
    if (null)
        p.indicator = SQL_NULL_DATA;
    const bool same = p.cType == cType && p.sqlType == sqlType && p.columnSize == columnSize && p.digits == digits
                      && p.data == data && p.bufferLength == bufferLength;
    p.cType = cType, p.sqlType = sqlType, p.columnSize = columnSize, p.digits = digits;
    p.data = data, p.bufferLength = bufferLength;
    return same;
}

void OdbcWriteStatement::run(const QVariantList &values)
{
    if (m_parameters.empty())
        m_parameters.resize(size_t(values.size()));
    if (m_parameters.size() != size_t(values.size()))
        raise(QStringLiteral("Die Anzahl der Werte passt nicht zur Anweisung."));
    for (size_t i = 0; i < m_parameters.size(); ++i) {
        Parameter &p = m_parameters[i];
        if (store(p, values.at(qsizetype(i))))
            continue;
        if (!SQL_SUCCEEDED(SQLBindParameter(m_statement, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, p.cType, p.sqlType,
                                            p.columnSize, p.digits, const_cast<void *>(p.data), p.bufferLength,
                                            &p.indicator))) {
            p.data = nullptr;   // bound anew next time
            raise(QString());
        }
    }
    m_provider.statementStarts();
    const SQLRETURN r = SQLExecute(m_statement);
    const bool ok = SQL_SUCCEEDED(r) || r == SQL_NO_DATA;
    SQLLEN rows = 0;
    if (ok && SQL_SUCCEEDED(SQLRowCount(m_statement, &rows)))
        m_rows = rows;
    const QString error = ok ? QString() : odbc::diagnostics(m_statement);
    const QString state = ok ? QString() : odbc::sqlState(m_statement);
    SQLFreeStmt(m_statement, SQL_CLOSE);
    m_provider.statementEnded(ok, true, error);
    if (!ok)
        m_provider.raiseError(error, state.startsWith(QLatin1String("23")) || OdbcProvider::looksLikeIntegrityViolation(error));
}

void OdbcWriteStatement::raise(const QString &fallback)
{
    const QString error = odbc::diagnostics(m_statement);
    m_provider.raiseError(error.isEmpty() ? fallback : error, false);
}

QVariant OdbcWriteStatement::lastInsertId()
{
    return m_provider.insertedId();
}

} // namespace ado
