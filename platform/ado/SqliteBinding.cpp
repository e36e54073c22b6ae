/*
 * Moves values between the layer's QVariants and Variants and SQLite's C interface. bindValue
 * picks the sqlite3_bind call from a QVariant's type, bindValues binds a list through it, and
 * bindRow binds a row's chosen fields, handling the common kinds itself and passing the rest to
 * bindValue. columnValue reads a result column back into a QVariant. Texts and byte arrays are
 * bound with SQLITE_STATIC from a caller-owned buffer per position, so each buffer must stay
 * unchanged until the statement is reset.
 */
#include "platform/ado/SqliteBinding.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringEncoder>
#include <QUuid>
#include <sqlite3.h>

#include "platform/ado/Provider.h"
#include "platform/ado/ValueConversion.h"
#include "platform/vb/UnicodeText.h"

namespace ado::sqlite {

namespace {

// Texts go over as UTF-8, the encoding SQLite keeps them in: UTF-16 would be converted by
// SQLite itself, at far greater cost than Qt's conversion. The buffer keeps its capacity
// from row to row.
int bindText(sqlite3_stmt *statement, int position, QStringView text, QByteArray &buffer)
{
    // Most texts are ASCII, copied as they stand; the encoder is set up only for the others.
    const qsizetype size = text.size();
    const char16_t *chars = text.utf16();
    buffer.resize(size);
    char *out = buffer.data();
    qsizetype ascii = 0;
    // Copies one byte per code unit until the first one at or above 0x80. For "abé", ascii stops
    // at 2 and the encoder path runs.
    for (; ascii < size && chars[ascii] < 0x80; ++ascii)
        out[ascii] = char(chars[ascii]);
    if (ascii == size)
        return sqlite3_bind_text(statement, position, out, int(size), SQLITE_STATIC);
    QStringEncoder encoder(QStringEncoder::Utf8);
    // The encoder rewrites the whole text from the start, so the ASCII prefix copied above is
    // written again. requiredSpace is an upper bound, so the length bound is taken from the
    // returned end pointer.
    buffer.resize(encoder.requiredSpace(size));
    const char *end = encoder.appendToBuffer(buffer.data(), text);
    return sqlite3_bind_text(statement, position, buffer.constData(), int(end - buffer.constData()), SQLITE_STATIC);
}

} // namespace

int bindValue(sqlite3_stmt *statement, int position, const QVariant &value, QByteArray &buffer)
{
    // Checked before the switch, so a value that binds as null never reaches the typed cases
    // below.
    if (values::bindsAsNull(value))
        return sqlite3_bind_null(statement, position);
    switch (value.metaType().id()) {
    case QMetaType::QByteArray:
        // Held by the buffer, as a value converted for binding lives no longer than the call.
        buffer = *static_cast<const QByteArray *>(value.constData());
        return sqlite3_bind_blob(statement, position, buffer.constData(), int(buffer.size()), SQLITE_STATIC);
    // toInt turns a Bool into 0 or 1.
    case QMetaType::Int: case QMetaType::Bool:
        return sqlite3_bind_int(statement, position, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, position, value.toDouble());
    // A UInt goes as 64 bits because values above 2147483647 would not fit sqlite3_bind_int.
    case QMetaType::UInt: case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::QDateTime:
        return bindText(statement, position, value.toDateTime().toString(Qt::ISODateWithMs), buffer);
    case QMetaType::QTime:
        return bindText(statement, position, value.toTime().toString(u"hh:mm:ss.zzz"), buffer);
    case QMetaType::QString:
        return bindText(statement, position, *static_cast<const QString *>(value.constData()), buffer);
    default:
        return bindText(statement, position, value.toString(), buffer);
    }
}

int bindValues(sqlite3_stmt *statement, const QVariantList &values, std::vector<QByteArray> &buffers)
{
    // Buffers only grow, and position i + 1 always uses buffers[i], so a buffer is reused across
    // calls.
    if (buffers.size() < size_t(values.size()))
        buffers.resize(size_t(values.size()));
    int rc = SQLITE_OK;
    // Binding stops at the first failure and returns its code. Positions after it keep whatever
    // they were bound to before.
    for (int i = 0; i < values.size() && rc == SQLITE_OK; ++i)
        rc = bindValue(statement, i + 1, values.at(i), buffers[size_t(i)]);
    return rc;
}

int bindRow(sqlite3_stmt *statement, const FieldValues &row, std::vector<QByteArray> &buffers)
{
    const qsizetype count = row.columns.size();
    if (buffers.size() < size_t(count))
        buffers.resize(size_t(count));
    int rc = SQLITE_OK;
    for (qsizetype i = 0; i < count && rc == SQLITE_OK; ++i) {
        // Positions follow the order of row.columns, not the field indices. With columns {3, 0},
        // field 3 goes to position 1.
        const int field = row.columns.at(i);
        const int position = int(i) + 1;
        const vb::Variant &value = row.values.at(field);
        const int adoType = row.fields.at(field).type;
        // Each kind as values::toSql converts it and bindValue then binds it.
        switch (value.type()) {
        case vb::vbEmpty: case vb::vbNull:
            rc = sqlite3_bind_null(statement, position);
            break;
        case vb::vbString:
            rc = value.stringValue().isNull()
                     ? sqlite3_bind_null(statement, position)
                     : bindText(statement, position, value.stringValue(), buffers[size_t(i)]);
            break;
        case vb::vbBoolean:
            rc = sqlite3_bind_int(statement, position, value.boolValue() ? 1 : 0);
            break;
        case vb::vbByte:
            rc = sqlite3_bind_int(statement, position, value.byteValue());
            break;
        case vb::vbInteger:
            rc = sqlite3_bind_int(statement, position, value.integerValue());
            break;
        case vb::vbLong:
            rc = sqlite3_bind_int(statement, position, value.longValue());
            break;
        case vb::vbSingle:
            rc = sqlite3_bind_double(statement, position, double(value.singleValue()));
            break;
        case vb::vbCurrency:
            // currencyScaled holds the value times 10000, so 12345 binds as 1.2345.
            rc = sqlite3_bind_double(statement, position, double(value.currencyScaled()) / 10000.0);
            break;
        case vb::vbDouble:
            // A Single column holds a Double only where a Single cannot hold it (values::coerce).
            if (adoType != adBigInt && adoType != adUnsignedBigInt && adoType != adSingle) {
                rc = sqlite3_bind_double(statement, position, value.doubleValue());
                break;
            }
            [[fallthrough]];
        default:
            rc = bindValue(statement, position, row.provider.bindableValue(value, adoType), buffers[size_t(i)]);
            break;
        }
    }
    return rc;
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
        // A null read back as a null QVariant typed as QString, not as an invalid QVariant.
        return QVariant(QMetaType::fromType<QString>());
    default: {
        // As UTF-8, which SQLite keeps: UTF-16 would be converted and held by SQLite first.
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        return vb::textFromUtf8({text, sqlite3_column_bytes(statement, column)});
    }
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
