#include "platform/ado/SqliteBinding.h"

#include <QByteArray>
#include <QDateTime>
#include <QUuid>
#include <sqlite3.h>

namespace ado::sqlite {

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

int bindText(sqlite3_stmt *statement, int position, const QString &text, void (*lifetime)(void *))
{
    return sqlite3_bind_text16(statement, position, text.utf16(), int(text.size() * sizeof(QChar)), lifetime);
}

} // namespace

int bindValue(sqlite3_stmt *statement, int position, const QVariant &value)
{
    if (isNull(value))
        return sqlite3_bind_null(statement, position);
    switch (value.metaType().id()) {
    case QMetaType::QByteArray: {
        const QByteArray *bytes = static_cast<const QByteArray *>(value.constData());
        return sqlite3_bind_blob(statement, position, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::Int: case QMetaType::Bool:
        return sqlite3_bind_int(statement, position, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, position, value.toDouble());
    case QMetaType::UInt: case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::QDateTime:
        return bindText(statement, position, value.toDateTime().toString(Qt::ISODateWithMs), SQLITE_TRANSIENT);
    case QMetaType::QTime:
        return bindText(statement, position, value.toTime().toString(u"hh:mm:ss.zzz"), SQLITE_TRANSIENT);
    case QMetaType::QString:
        return bindText(statement, position, *static_cast<const QString *>(value.constData()), SQLITE_STATIC);
    default:
        return bindText(statement, position, value.toString(), SQLITE_TRANSIENT);
    }
}

QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default:
        return QString(static_cast<const QChar *>(sqlite3_column_text16(statement, column)),
                       sqlite3_column_bytes16(statement, column) / qsizetype(sizeof(QChar)));
    }
}

QString columnName(sqlite3_stmt *statement, int column)
{
    return QString(static_cast<const QChar *>(sqlite3_column_name16(statement, column)));
}

QString errorText(sqlite3 *db)
{
    return QString(static_cast<const QChar *>(sqlite3_errmsg16(db)));
}

} // namespace ado::sqlite
