#include "platform/ado/ReadStatement.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>
#include <QTime>
#include <sql.h>
#include <sqlext.h>
#include <utility>

#include "platform/ado/OdbcAnswers.h"
#include "platform/ado/OdbcApi.h"
#include "platform/ado/Provider.h"
#include "platform/ado/ValueConversion.h"

namespace ado {

namespace {

// Whether the text of a time of day has places of a second finer than a millisecond.
bool finerThanMilliseconds(QStringView time)
{
    const qsizetype point = time.indexOf(u'.');
    if (point < 0)
        return false;
    for (qsizetype i = point + 4; i < time.size() && time.at(i).isDigit(); ++i) {
        if (time.at(i) != u'0')
            return true;
    }
    return false;
}

// A time stamp as QODBC reads it, a QDateTime to the millisecond; one with fractions finer
// than that, which QDateTime does not hold, as its ISO text, which values::fromSql reads.
QVariant timeStampValue(const odbc::TimeStamp &stamp)
{
    const int usecs = int(stamp.nanoseconds / 1000);
    if (usecs % 1000 == 0) {
        // Without a time zone: the date and time stand as the store holds them.
        return QVariant(QDateTime(QDate(stamp.year, stamp.month, stamp.day),
                                  QTime(stamp.hour, stamp.minute, stamp.second, usecs / 1000), Qt::UTC));
    }
    return QVariant(QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%06d", stamp.year, stamp.month, stamp.day,
                                      stamp.hour, stamp.minute, stamp.second, usecs));
}

// Whether a date's text is one of MariaDB's and MySQL's zero dates, which a server without
// NO_ZERO_DATE or NO_ZERO_IN_DATE in its sql_mode keeps ("0000-00-00", "2024-05-00"): a year,
// month or day of 0, which no calendar has.
bool isZeroDate(QStringView text)
{
    if (text.size() < 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return false;
    const auto zero = [&](qsizetype from, qsizetype size) {
        for (qsizetype i = from; i < from + size; ++i) {
            if (text.at(i) != u'0')
                return false;
        }
        return true;
    };
    return zero(0, 4) || zero(5, 2) || zero(8, 2);
}

// What a value fetched ahead holds in memory, near enough to bound them.
qsizetype byteSize(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return qsizetype(sizeof(char16_t)) * static_cast<const QString *>(value.constData())->size();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(value.constData())->size();
    default:
        return qsizetype(sizeof(QVariant));
    }
}

} // namespace

ReadStatement::~ReadStatement() = default;

vb::Variant ReadStatement::variant(int column, int adoType) const
{
    return values::fromSql(value(column), adoType);
}

QueryReadStatement::QueryReadStatement(Provider &provider, const QString &statement)
    : m_provider(provider), m_statement(statement), m_query(provider.newQuery(true)),
      m_textReading(provider.textReading())
{
}

QueryReadStatement::QueryReadStatement(Provider &provider, QSqlQuery &&ran, const QString &statement)
    : m_provider(provider), m_statement(statement), m_query(std::move(ran)), m_textReading(provider.textReading())
{
}

bool QueryReadStatement::prepare()
{
    m_prepared = m_provider.prepare(m_query, m_statement);
    return m_prepared;
}

bool QueryReadStatement::run(const QVariantList &values)
{
    m_readFailed = false;
    m_columnReading.clear();
    dropAhead();
    if (!m_prepared)
        return values.isEmpty() && m_provider.run(m_query, m_statement);
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, values.at(i));
    return m_provider.run(m_query);
}

bool QueryReadStatement::next()
{
    forgetRow();
    if (m_nextAhead == m_ahead.size()) {
        m_ahead.clear();
        m_nextAhead = 0;
        if (!m_fetchedAll && m_provider.fetchWaitsNow())
            fetchAhead();
    }
    m_rowAhead = m_nextAhead < m_ahead.size();
    // Rows fetched ahead may have been read on a thread of the wait's.
    tellZeroDates();
    if (m_rowAhead) {
        m_row = std::move(m_ahead[m_nextAhead++]);
        return true;
    }
    // Past the rows fetched ahead, the query is past its rows too and answers at once.
    if (m_query.next())
        return true;
    // The driver tells a failure in the middle of the rows (a lost connection) from their end.
    if (m_query.lastError().isValid() && !m_readFailed) {
        m_readFailed = true;
        m_provider.statementEnded(false, false, m_query.lastError().text(), true);
    }
    return false;
}

bool QueryReadStatement::nextOfQuery()
{
    forgetRow();
    return m_query.next();
}

void QueryReadStatement::fetchAhead()
{
    // As many rows as a few round trips of a driver bring, within a bound of memory.
    constexpr qsizetype Rows = 256;
    constexpr qsizetype Bytes = qsizetype(4) << 20;
    const int columns = m_query.record().count();
    m_provider.waitForQuery(m_query, [&] {
        qsizetype bytes = 0;
        while (m_ahead.size() < Rows && bytes < Bytes) {
            if (!m_query.next()) {
                m_fetchedAll = true;
                return;
            }
            QVariantList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                row.append(queryValue(c));
                bytes += byteSize(row.constLast());
            }
            m_ahead.append(std::move(row));
        }
    });
}

void QueryReadStatement::dropAhead()
{
    m_ahead.clear();
    m_nextAhead = 0;
    m_row.clear();
    m_rowAhead = m_fetchedAll = false;
    forgetRow();
}

QVariant QueryReadStatement::value(int column) const
{
    if (m_rowAhead)
        return m_row.value(column);
    const QVariant value = queryValue(column);
    tellZeroDates();
    return value;
}

QVariant QueryReadStatement::queryValue(int column) const
{
    return m_textReading == Provider::TextReading::ByDriver ? m_query.value(column) : valueReadByLayer(column);
}

void QueryReadStatement::forgetRow() const
{
    m_ownValues.clear();
    m_reached = -1;
    m_readRow = QSql::BeforeFirstRow;
}

QVariant QueryReadStatement::valueReadByLayer(int column) const
{
    const odbc::Handle statement = odbc::statementHandle(m_query);
    if (m_columnReading.isEmpty()) {
        const QList<int> types = odbc::columnTypes(statement);
        for (int i = 0; i < types.size(); ++i) {
            const int type = types.at(i);
            if (odbc::isTextSqlType(type)) {
                m_columnReading.append(ColumnReading::Text);
            } else if (type == SQL_TINYINT && !odbc::columnAttributes(statement, i).isUnsigned) {
                // QODBC reads every TINYINT as unsigned (SQL_C_ULONG), and the drivers answer a
                // negative one with its 32-bit complement: -1 would arrive as 4294967295.
                m_columnReading.append(ColumnReading::SignedWholeNumber);
            } else if (type == SQL_TYPE_TIME || type == SQL_TIME) {
                // QODBC reads a time of day into the ODBC structure, which has no place for
                // the fractions of a second that the driver's text keeps.
                m_columnReading.append(ColumnReading::TimeOfDay);
            } else if (m_provider.dialect().kind() == SqlDialect::MySql
                       && (type == SQL_TYPE_DATE || type == SQL_DATE || type == SQL_TYPE_TIMESTAMP
                           || type == SQL_TIMESTAMP)) {
                // MariaDB's driver hands out a zero date as Null, as a date and as a time stamp:
                // only its text tells it from Null.
                m_columnReading.append(ColumnReading::DayText);
            } else if (type == SQL_TYPE_TIMESTAMP || type == SQL_TIMESTAMP) {
                // QODBC cuts the fraction of a time stamp to the millisecond.
                m_columnReading.append(ColumnReading::TimeStamp);
            } else if (type == SQL_DECIMAL || type == SQL_NUMERIC) {
                // QODBC reads an exact number as a Double, which keeps 15 of its digits; the
                // driver's text keeps them all.
                m_columnReading.append(ColumnReading::Text);
            } else {
                m_columnReading.append(ColumnReading::ByQodbc);
            }
        }
    }
    if (column < 0 || column >= m_columnReading.size())
        return m_query.value(column);
    // Rows may be stepped past this statement (a recordset's pages).
    if (m_readRow != m_query.at()) {
        forgetRow();
        m_readRow = m_query.at();
    }
    const bool wide = m_textReading == Provider::TextReading::OdbcUtf16;
    for (; m_reached < column; ++m_reached) {
        const int next = m_reached + 1;
        bool null = false;
        switch (m_columnReading.at(next)) {
        case ColumnReading::ByQodbc:
            // Read by QODBC now, which keeps it, so that the driver is asked for the columns in order.
            if (next < column)
                m_query.value(next);
            break;
        case ColumnReading::Text:
            if (QString text; odbc::columnText(statement, next, wide, text, null))
                m_ownValues.insert(next, null ? QVariant(QMetaType::fromType<QString>()) : QVariant(text));
            // Otherwise QODBC reads it as it can.
            break;
        case ColumnReading::SignedWholeNumber:
            if (qint64 number = 0; odbc::columnWholeNumber(statement, next, number, null))
                m_ownValues.insert(next, null ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(qlonglong(number)));
            break;
        case ColumnReading::TimeOfDay:
            if (QString text; odbc::columnText(statement, next, wide, text, null)) {
                bool unreadable = false;
                const QVariant time = null ? QVariant(QMetaType::fromType<QTime>())
                                           : odbc::valueOfText(SQL_TYPE_TIME, text, unreadable);
                // A text that is no time of day (one with a zone) stays as the driver wrote it,
                // and so does one finer than a millisecond, which QTime does not hold:
                // values::fromSql reads it.
                m_ownValues.insert(next, unreadable || finerThanMilliseconds(text) ? QVariant(text) : time);
            }
            break;
        case ColumnReading::TimeStamp:
            if (odbc::TimeStamp stamp; odbc::columnTimeStamp(statement, next, stamp, null))
                m_ownValues.insert(next, null ? QVariant(QMetaType::fromType<QDateTime>()) : timeStampValue(stamp));
            break;
        case ColumnReading::DayText:
            if (QString text; odbc::columnText(statement, next, wide, text, null)) {
                if (!null && isZeroDate(text)) {
                    null = true;
                    noteZeroDate(next, text);
                }
                // The text, to the microsecond, is what values::fromSql reads.
                m_ownValues.insert(next, null ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(text));
            }
            break;
        }
    }
    const auto own = m_ownValues.constFind(column);
    return own != m_ownValues.constEnd() ? *own : m_query.value(column);
}

void QueryReadStatement::noteZeroDate(int column, const QString &text) const
{
    if (m_toldZeroDates.contains(column))
        return;
    m_toldZeroDates.insert(column);
    const QString table = SqlDialect::tableOfSelect(m_statement);
    m_zeroDateNotices << QStringLiteral("Warnung: %1Spalte „%2“: die Nulldaten dieser Spalte aus %3 (etwa „%4“) sind "
                                        "kein Tag; sie kommen als Null an.")
                             .arg(table.isEmpty() ? QString() : QStringLiteral("Tabelle „%1“, ").arg(table),
                                  m_query.record().fieldName(column), m_provider.displayName(), text);
}

void QueryReadStatement::tellZeroDates() const
{
    for (const QString &notice : std::exchange(m_zeroDateNotices, {}))
        m_provider.hint(notice);
}

void QueryReadStatement::finish()
{
    dropAhead();
    m_query.finish();
}

int QueryReadStatement::columnCount() const
{
    return m_query.record().count();
}

QList<FieldInfo> QueryReadStatement::describe()
{
    return m_provider.describe(m_query);
}

void QueryReadStatement::raiseError() const
{
    m_provider.raiseStatementError(m_query, m_statement);
}

} // namespace ado
