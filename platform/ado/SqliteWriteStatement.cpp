#include "platform/ado/SqliteWriteStatement.h"

#include <QDateTime>
#include <QUuid>
#include <sqlite3.h>

#include "platform/ado/Provider.h"

namespace ado {

namespace {

// QtSql's rule of what binds as NULL.
bool isNull(const QVariant &value)
{
    if (value.isNull())
        return true;
    switch (value.metaType().id()) {
    case QMetaType::QString: return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(value.constData())->isNull();
    case QMetaType::QDateTime: return !static_cast<const QDateTime *>(value.constData())->isValid();
    case QMetaType::QDate: return !static_cast<const QDate *>(value.constData())->isValid();
    case QMetaType::QTime: return !static_cast<const QTime *>(value.constData())->isValid();
    case QMetaType::QUuid: return static_cast<const QUuid *>(value.constData())->isNull();
    default: return false;
    }
}

QString errorText(sqlite3 *db)
{
    return QString(reinterpret_cast<const QChar *>(sqlite3_errmsg16(db)));
}

int bindText(sqlite3_stmt *statement, int position, const QString &text, void (*lifetime)(void *))
{
    return sqlite3_bind_text16(statement, position, text.utf16(), int(text.size() * sizeof(QChar)), lifetime);
}

} // namespace

SqliteWriteStatement::SqliteWriteStatement(Provider &provider, sqlite3 *db, const QString &statement)
    : m_provider(provider), m_db(db)
{
    m_provider.statementStarts();
    const int rc = sqlite3_prepare16_v3(m_db, statement.utf16(), int(statement.size() * sizeof(QChar)),
                                        SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
    if (rc != SQLITE_OK) {
        const QString error = errorText(m_db);
        m_provider.statementEnded(false, false, error);
        m_provider.raiseError(error, false);
    }
    m_provider.statementEnded(true, false, QString());
}

SqliteWriteStatement::~SqliteWriteStatement()
{
    sqlite3_finalize(m_statement);
}

int SqliteWriteStatement::bind(int position, const QVariant &value)
{
    // As QSQLITE binds, so that a row reads back the same whichever way it was written.
    if (isNull(value))
        return sqlite3_bind_null(m_statement, position);
    switch (value.metaType().id()) {
    case QMetaType::QByteArray: {
        const QByteArray *bytes = static_cast<const QByteArray *>(value.constData());
        return sqlite3_bind_blob(m_statement, position, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::Int: case QMetaType::Bool:
        return sqlite3_bind_int(m_statement, position, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(m_statement, position, value.toDouble());
    case QMetaType::UInt: case QMetaType::LongLong:
        return sqlite3_bind_int64(m_statement, position, value.toLongLong());
    case QMetaType::QDateTime:
        return bindText(m_statement, position, value.toDateTime().toString(Qt::ISODateWithMs), SQLITE_TRANSIENT);
    case QMetaType::QTime:
        return bindText(m_statement, position, value.toTime().toString(u"hh:mm:ss.zzz"), SQLITE_TRANSIENT);
    case QMetaType::QString:
        return bindText(m_statement, position, *static_cast<const QString *>(value.constData()), SQLITE_STATIC);
    default:
        return bindText(m_statement, position, value.toString(), SQLITE_TRANSIENT);
    }
}

void SqliteWriteStatement::run(const QVariantList &values)
{
    m_provider.statementStarts();
    int rc = SQLITE_OK;
    for (int i = 0; i < values.size() && rc == SQLITE_OK; ++i)
        rc = bind(i + 1, values.at(i));
    if (rc == SQLITE_OK)
        rc = sqlite3_step(m_statement);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    const int code = ok ? SQLITE_OK : sqlite3_extended_errcode(m_db);
    const QString error = ok ? QString() : errorText(m_db);
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    if (ok) {
        m_changes = sqlite3_changes64(m_db);
        m_lastId = sqlite3_last_insert_rowid(m_db);
    }
    m_provider.statementEnded(ok, true, error);
    if (!ok)
        m_provider.raiseError(error, (code & 0xff) == SQLITE_CONSTRAINT);
}

} // namespace ado
