#include "platform/ado/OdbcWriteStatement.h"

#include <QDateTime>
#include <QUuid>
#include <sql.h>
#include <sqlext.h>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/CallThread_p.h"
#include "platform/ado/OdbcProvider.h"
#include "platform/ado/StatementWarnings.h"
#include "platform/ado/ValueConversion.h"

namespace ado {

namespace {

// The C and SQL types QODBC binds a kind of value with; variable sizes are the caller's.
struct Binding
{
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_WVARCHAR;
    SQLULEN columnSize = 0;
    SQLSMALLINT digits = 0;
};

Binding bindingOf(int typeId)
{
    switch (typeId) {
    case QMetaType::Int: return {SQL_C_SLONG, SQL_INTEGER};
    case QMetaType::UInt: return {SQL_C_ULONG, SQL_NUMERIC, 15};
    case QMetaType::LongLong: return {SQL_C_SBIGINT, SQL_BIGINT};
    case QMetaType::ULongLong: return {SQL_C_UBIGINT, SQL_BIGINT};
    case QMetaType::Double: return {SQL_C_DOUBLE, SQL_DOUBLE};
    case QMetaType::Bool: return {SQL_C_BIT, SQL_BIT};
    case QMetaType::QDate: return {SQL_C_DATE, SQL_DATE};
    case QMetaType::QTime: return {SQL_C_TIME, SQL_TIME};
    case QMetaType::QDateTime: return {SQL_C_TIMESTAMP, SQL_TIMESTAMP, 26, 6};
    case QMetaType::QByteArray: return {SQL_C_BINARY, SQL_LONGVARBINARY};
    default: return {};   // texts, and whatever else as its text
    }
}

// The size of a value of a fixed-size kind as bound; 0 for texts and byte arrays.
qsizetype fixedSize(int typeId)
{
    switch (typeId) {
    case QMetaType::Int: case QMetaType::UInt: return sizeof(SQLINTEGER);
    case QMetaType::LongLong: case QMetaType::ULongLong: return sizeof(SQLBIGINT);
    case QMetaType::Double: return sizeof(double);
    case QMetaType::Bool: return sizeof(unsigned char);
    case QMetaType::QDate: return sizeof(SQL_DATE_STRUCT);
    case QMetaType::QTime: return sizeof(SQL_TIME_STRUCT);
    case QMetaType::QDateTime: return sizeof(SQL_TIMESTAMP_STRUCT);
    default: return 0;
    }
}

// Writes a value of a fixed-size kind into its bound form; a null as zeros.
void writeFixed(const QVariant &value, bool null, void *to)
{
    switch (value.metaType().id()) {
    case QMetaType::Int: *static_cast<SQLINTEGER *>(to) = null ? 0 : value.toInt(); break;
    case QMetaType::UInt: *static_cast<SQLINTEGER *>(to) = null ? 0 : SQLINTEGER(value.toUInt()); break;
    case QMetaType::LongLong: *static_cast<SQLBIGINT *>(to) = null ? 0 : value.toLongLong(); break;
    case QMetaType::ULongLong: *static_cast<SQLBIGINT *>(to) = null ? 0 : SQLBIGINT(value.toULongLong()); break;
    case QMetaType::Double: *static_cast<double *>(to) = null ? 0 : value.toDouble(); break;
    case QMetaType::Bool: *static_cast<unsigned char *>(to) = !null && value.toBool() ? 1 : 0; break;
    case QMetaType::QDate: {
        const QDate d = null ? QDate() : value.toDate();
        *static_cast<SQL_DATE_STRUCT *>(to) = SQL_DATE_STRUCT{SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())};
        break;
    }
    case QMetaType::QTime: {
        const QTime t = null ? QTime() : value.toTime();
        *static_cast<SQL_TIME_STRUCT *>(to) = SQL_TIME_STRUCT{SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second())};
        break;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = null ? QDateTime() : value.toDateTime();
        const QDate d = dt.date();
        const QTime t = dt.time();
        *static_cast<SQL_TIMESTAMP_STRUCT *>(to) =
            SQL_TIMESTAMP_STRUCT{SQLSMALLINT(d.year()),  SQLUSMALLINT(d.month()),  SQLUSMALLINT(d.day()),
                                 SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second()),
                                 SQLUINTEGER(t.msec()) * 1000000};
        break;
    }
    default: break;
    }
}

// The bytes of a text (UTF-16) or byte array as bound; a text made from another kind of
// value is kept in `text` for as long as the bytes are used.
QByteArrayView variableBytes(const QVariant &value, QString &text)
{
    if (value.metaType().id() == QMetaType::QByteArray)
        return *static_cast<const QByteArray *>(value.constData());
    const QString *given = value.metaType().id() == QMetaType::QString ? static_cast<const QString *>(value.constData())
                                                                      : &(text = value.toString());
    return QByteArrayView(reinterpret_cast<const char *>(given->utf16()), given->size() * qsizetype(sizeof(char16_t)));
}

// A text this long goes as a long text.
constexpr qsizetype LongTextChars = 254;
// What the buffers of one run of rows may take: a run whose values are longer is split.
constexpr qsizetype MaxArrayBytes = 16 * 1024 * 1024;

} // namespace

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

// One parameter bound for a run of rows: the values of all rows side by side, each in a
// slot of the same width.
struct OdbcWriteStatement::Column
{
    int typeId = QMetaType::UnknownType;   // of the values that are not null
    qsizetype width = 0;                   // of a slot
    int nextTypeId = QMetaType::UnknownType;   // with the row that asks to be taken
    qsizetype next = 0;
    QByteArray buffer;
    std::vector<SQLLEN> indicators;
};

OdbcWriteStatement::OdbcWriteStatement(OdbcProvider &provider, odbc::Handle dbc, const QString &statement)
    : m_provider(provider), m_connection(dbc)
{
    if (!dbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_statement))) {
        m_statement = nullptr;
        // A driver refuses a statement on a connection it has lost.
        QString error = QStringLiteral("Der ODBC-Treiber stellt keine Anweisung bereit.");
        const QString driver = odbc::connectionDiagnostics(dbc);
        if (!driver.isEmpty())
            error += u' ' + driver;
        m_provider.checkFault(error);
        m_provider.raiseError(error, false);
    }
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC with 16-bit SQLWCHAR expected");
    m_provider.statementStarts();
    // MariaDB's driver prepares at the server.
    const bool ok = m_provider.connectionCall([&] {
        return SQL_SUCCEEDED(SQLPrepareW(m_statement,
                                         const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(statement.utf16())),
                                         SQLINTEGER(statement.size())));
    });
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
    finishBackground();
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
    const bool null = values::bindsAsNull(value);
    const int typeId = value.metaType().id();
    Binding binding = bindingOf(typeId);
    const void *data = &p.fixed;
    SQLLEN bufferLength = 0;
    p.indicator = 0;
    if (fixedSize(typeId) > 0) {
        writeFixed(value, null, &p.fixed);
    } else {
        QString text;
        const QByteArrayView bytes = variableBytes(value, text);
        data = fill(p, bytes.data(), bytes.size());
        bufferLength = SQLLEN(p.bytes.capacity());
        if (typeId == QMetaType::QByteArray)
            binding.columnSize = SQLULEN(p.bytes.capacity());
        else if (bytes.size() > LongTextChars * qsizetype(sizeof(char16_t)))
            binding.sqlType = SQL_WLONGVARCHAR;
    }
    if (null)
        p.indicator = SQL_NULL_DATA;
    const bool same = p.cType == binding.cType && p.sqlType == binding.sqlType && p.columnSize == binding.columnSize
                      && p.digits == binding.digits && p.data == data && p.bufferLength == bufferLength;
    p.cType = binding.cType, p.sqlType = binding.sqlType, p.columnSize = binding.columnSize, p.digits = binding.digits;
    p.data = data, p.bufferLength = bufferLength;
    return same;
}

// What became of one execution; made without the provider, so that it may come about on
// another thread.
struct OdbcWriteStatement::Outcome
{
    bool ok = false;
    qint64 rows = -1;
    QString error;
    odbc::ErrorCode code;
    QList<StatementWarning> warnings;
};

// A run of rows that executes in the background.
struct OdbcWriteStatement::Background
{
    QList<QVariantList> rows;
    QList<bool> written;
    Outcome outcome;
    CallThread worker;
    bool started = false;   // on the worker; else written already
};

void OdbcWriteStatement::run(const QVariantList &values)
{
    if (m_parameters.empty())
        m_parameters.resize(size_t(values.size()));
    if (m_parameters.size() != size_t(values.size()))
        raise(QStringLiteral("Die Anzahl der Werte passt nicht zur Anweisung."));
    m_provider.statementStarts();
    finishBackground();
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
    Outcome outcome;
    m_provider.waitFor([&, warnings = takesWarnings()] { outcome = execute(nullptr, 0, warnings); }, cancel());
    conclude(outcome);
}

bool OdbcWriteStatement::takesWarnings() const
{
    return m_provider.warnsOfValues() && m_provider.group();
}

OdbcWriteStatement::Outcome OdbcWriteStatement::execute(const unsigned short *statuses, qsizetype rows,
                                                        bool warnings) const
{
    Outcome outcome;
    const SQLRETURN r = SQLExecute(m_statement);
    outcome.ok = SQL_SUCCEEDED(r) || r == SQL_NO_DATA;
    // A driver that runs the rows one by one may go on past a row that failed.
    for (qsizetype i = 0; outcome.ok && statuses && i < rows; ++i)
        outcome.ok = statuses[i] != SQL_PARAM_ERROR;
    SQLLEN changed = 0;
    if (outcome.ok && SQL_SUCCEEDED(SQLRowCount(m_statement, &changed)))
        outcome.rows = changed;
    if (!outcome.ok) {
        outcome.error = odbc::diagnostics(m_statement);
        outcome.code = odbc::errorCode(m_statement);
    }
    SQLFreeStmt(m_statement, SQL_CLOSE);
    if (outcome.ok && warnings)
        outcome.warnings = mariaDbWarnings(m_connection);
    return outcome;
}

void OdbcWriteStatement::conclude(const Outcome &outcome)
{
    if (outcome.rows >= 0)
        m_rows = outcome.rows;
    if (!outcome.ok)
        m_provider.checkFailure(outcome.code, outcome.error);
    m_provider.statementEnded(outcome.ok, true, outcome.error);
    m_provider.statementWarned(outcome.warnings);
    if (!outcome.ok) {
        m_provider.raiseError(outcome.error, outcome.code.state.startsWith(QLatin1String("23"))
                                                 || OdbcProvider::looksLikeIntegrityViolation(outcome.error));
    }
}

bool OdbcWriteStatement::admit(std::vector<Column> &columns, const QVariantList &row, qsizetype rows)
{
    // Every column binds its values alike, and the slots of all rows stay within bounds; the
    // first row is taken whatever its size.
    qsizetype bytes = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        const QVariant &value = row.at(qsizetype(c));
        Column &column = columns[c];
        column.next = column.width;
        column.nextTypeId = column.typeId;
        if (!values::bindsAsNull(value)) {
            column.nextTypeId = value.metaType().id();
            if (column.typeId != QMetaType::UnknownType && column.typeId != column.nextTypeId)
                return false;
            const qsizetype size = fixedSize(column.nextTypeId);
            QString text;
            column.next = qMax(column.width, size > 0 ? size : variableBytes(value, text).size());
        }
        bytes += qMax(column.next, qsizetype(sizeof(char16_t))) * rows;
    }
    if (rows > 1 && bytes > MaxArrayBytes)
        return false;
    for (Column &column : columns) {
        column.typeId = column.nextTypeId;
        column.width = column.next;
    }
    return true;
}

OdbcWriteStatement::Outcome OdbcWriteStatement::writeArrays(const QList<QVariantList> &rows, QList<bool> &written,
                                                            bool warnings) const
{
    Outcome outcome{true, 0, QString(), {}, {}};
    const qsizetype count = rows.first().size();
    for (const QVariantList &row : rows) {
        if (row.size() != count)
            return Outcome{false, -1, QStringLiteral("Die Anzahl der Werte passt nicht zur Anweisung."), {}, {}};
    }
    std::vector<Column> columns;
    std::vector<SQLUSMALLINT> statuses;
    for (qsizetype first = 0; first < rows.size();) {
        columns.assign(size_t(count), Column());
        qsizetype end = first;
        while (end < rows.size() && admit(columns, rows.at(end), end - first + 1))
            ++end;
        const QString refused = bindArrays(columns, rows, first, end - first, statuses);
        Outcome part = refused.isEmpty() ? execute(statuses.data(), end - first, warnings)
                                         : Outcome{false, -1, refused, {}, {}};
        SQLFreeStmt(m_statement, SQL_RESET_PARAMS);
        for (qsizetype i = first; i < end; ++i) {
            const SQLUSMALLINT status = statuses[size_t(i - first)];
            written[i] = part.ok || status == SQL_PARAM_SUCCESS || status == SQL_PARAM_SUCCESS_WITH_INFO;
        }
        if (!part.ok) {
            // The runs before it are in the store, with what the store said of them.
            part.warnings = std::move(outcome.warnings);
            return part;
        }
        outcome.rows += qMax(part.rows, qint64(0));
        for (StatementWarning &warning : part.warnings) {
            warning.row += first;
            outcome.warnings.append(warning);
        }
        first = end;
    }
    return outcome;
}

QString OdbcWriteStatement::bindArrays(std::vector<Column> &columns, const QList<QVariantList> &rows, qsizetype first,
                                       qsizetype count, std::vector<SQLUSMALLINT> &statuses) const
{
    for (size_t c = 0; c < columns.size(); ++c) {
        Column &column = columns[c];
        // A driver steps through the values of a fixed-size kind by the size of their C type,
        // whatever the buffer's length: such slots are exactly that wide (a yes/no one byte).
        const bool fixed = fixedSize(column.typeId) > 0;
        column.width = fixed ? fixedSize(column.typeId) : qMax(column.width, qsizetype(sizeof(char16_t)));
        column.buffer.resize(column.width * count);
        column.indicators.assign(size_t(count), 0);
        for (qsizetype i = 0; i < count; ++i) {
            const QVariant &value = rows.at(first + i).at(qsizetype(c));
            char *slot = column.buffer.data() + i * column.width;
            if (values::bindsAsNull(value)) {
                column.indicators[size_t(i)] = SQL_NULL_DATA;
            } else if (fixed) {
                writeFixed(value, false, slot);
            } else {
                QString text;
                const QByteArrayView bytes = variableBytes(value, text);
                if (!bytes.isEmpty())
                    memcpy(slot, bytes.data(), size_t(bytes.size()));
                column.indicators[size_t(i)] = SQLLEN(bytes.size());
            }
        }
    }
    statuses.assign(size_t(count), SQL_PARAM_UNUSED);
    bool bound = SQL_SUCCEEDED(SQLSetStmtAttr(m_statement, SQL_ATTR_PARAM_BIND_TYPE,
                                              reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_PARAM_BIND_BY_COLUMN)), 0))
                 && SQL_SUCCEEDED(SQLSetStmtAttr(m_statement, SQL_ATTR_PARAMSET_SIZE,
                                                 reinterpret_cast<SQLPOINTER>(SQLULEN(count)), 0))
                 && SQL_SUCCEEDED(SQLSetStmtAttr(m_statement, SQL_ATTR_PARAM_STATUS_PTR, statuses.data(), 0));
    for (size_t c = 0; bound && c < columns.size(); ++c) {
        const Column &column = columns[c];
        Binding binding = bindingOf(column.typeId);
        SQLLEN bufferLength = 0;
        if (fixedSize(column.typeId) == 0) {
            bufferLength = SQLLEN(column.width);
            if (column.typeId == QMetaType::QByteArray)
                binding.columnSize = SQLULEN(column.width);
            else if (column.width > LongTextChars * qsizetype(sizeof(char16_t)))
                binding.sqlType = SQL_WLONGVARCHAR;
        }
        bound = SQL_SUCCEEDED(SQLBindParameter(m_statement, SQLUSMALLINT(c + 1), SQL_PARAM_INPUT, binding.cType,
                                               binding.sqlType, binding.columnSize, binding.digits,
                                               const_cast<char *>(column.buffer.constData()), bufferLength,
                                               const_cast<SQLLEN *>(column.indicators.data())));
    }
    if (bound)
        return QString();
    const QString error = odbc::diagnostics(m_statement);
    return error.isEmpty() ? QStringLiteral("Der ODBC-Treiber nimmt die Werte nicht an.") : error;
}

void OdbcWriteStatement::startArrays()
{
    m_provider.statementStarts();
    finishBackground();
    // The statement's single-row bindings give way to the arrays, and come back at the next run.
    for (Parameter &p : m_parameters)
        p.data = nullptr;
}

void OdbcWriteStatement::concludeArrays(const Outcome &outcome)
{
    SQLSetStmtAttr(m_statement, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
    SQLSetStmtAttr(m_statement, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
    conclude(outcome);
}

void OdbcWriteStatement::runRows(const QList<QVariantList> &rows, QList<bool> &written)
{
    written = QList<bool>(rows.size(), false);
    if (rows.size() == 1) {
        run(rows.first());
        written[0] = true;
        return;
    }
    if (rows.isEmpty())
        return;
    startArrays();
    Outcome outcome;
    m_provider.waitFor([&, warnings = takesWarnings()] { outcome = writeArrays(rows, written, warnings); }, cancel());
    concludeArrays(outcome);
}

bool OdbcWriteStatement::startRows(const QList<QVariantList> &rows)
{
    if (rows.size() < 2)
        return false;
    startArrays();
    auto background = std::make_unique<Background>();
    background->rows = rows;
    background->written = QList<bool>(rows.size(), false);
    Background &running = *background;
    // The values are put into the arrays there too: the thread is the only one to touch the
    // rows and the statement until it is joined.
    const auto work = [this, &running, warnings = takesWarnings()] {
        running.outcome = writeArrays(running.rows, running.written, warnings);
    };
    running.started = running.worker.start(work);
    if (!running.started)
        work();   // no thread to be had: the rows go now
    m_background = std::move(background);
    return true;
}

void OdbcWriteStatement::finishRows(QList<bool> &written)
{
    written.clear();
    if (!m_background)
        return;
    const std::unique_ptr<Background> background = std::move(m_background);
    if (background->started)
        m_provider.waitFor(background->worker, cancel());
    written = background->written;
    concludeArrays(background->outcome);
}

void OdbcWriteStatement::finishBackground()
{
    if (!m_background)
        return;
    // Only where the caller let rows go unfinished, which its bookkeeping does not do: whether
    // they are in the store is not told.
    m_background->worker.join();
    SQLSetStmtAttr(m_statement, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
    SQLSetStmtAttr(m_statement, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
    m_background.reset();
}

std::function<void()> OdbcWriteStatement::cancel()
{
    if (!m_provider.waitsNow())
        return nullptr;
    const odbc::Handle handle = m_provider.cancelHandle(m_statement);
    return [handle] { odbc::cancel(handle); };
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
