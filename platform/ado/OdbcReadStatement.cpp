/*
 * Reads the rows of one statement through a statement handle of its own, using the driver's narrow
 * calls. create allocates the handle. run executes the statement's UTF-8 text directly, takes the
 * result's column descriptions and applies the declared columns to them. next and skip fetch rows,
 * and readRow reads each value in column order into m_row, which value() hands out. A failed fetch
 * or read closes the result and reports the failure to the provider through statementEnded.
 */
#include "platform/ado/OdbcReadStatement.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <sql.h>
#include <sqlext.h>

#include "platform/ado/OdbcAnswers.h"
#include "platform/ado/OdbcProvider.h"
#include "platform/ado/SqlDialect.h"
#include "platform/vb/UnicodeText.h"

namespace ado {

namespace {

bool isSqlBinary(int sqlType)
{
    return sqlType == SQL_BINARY || sqlType == SQL_VARBINARY || sqlType == SQL_LONGVARBINARY;
}

bool isSqlApproximate(int sqlType)
{
    return sqlType == SQL_REAL || sqlType == SQL_FLOAT || sqlType == SQL_DOUBLE;
}

// The null value of what a column of the type gives.
QVariant nullOf(int sqlType)
{
    // A null keeps its column's kind: a null from a REAL column is a null double, and one from a
    // type not listed here (a decimal, a text) is a null QString.
    if (isSqlBinary(sqlType))
        return QVariant(QMetaType::fromType<QByteArray>());
    if (isSqlApproximate(sqlType))
        return QVariant(QMetaType::fromType<double>());
    switch (sqlType) {
    case SQL_BIT: return QVariant(QMetaType::fromType<bool>());
    case SQL_TINYINT: case SQL_SMALLINT: case SQL_INTEGER: case SQL_BIGINT: return QVariant(QMetaType::fromType<qlonglong>());
    case SQL_TYPE_DATE: case SQL_DATE: return QVariant(QMetaType::fromType<QDate>());
    case SQL_TYPE_TIME: case SQL_TIME: return QVariant(QMetaType::fromType<QTime>());
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP: return QVariant(QMetaType::fromType<QDateTime>());
    default: return QVariant(QMetaType::fromType<QString>());
    }
}

} // namespace

std::unique_ptr<OdbcReadStatement> OdbcReadStatement::create(OdbcProvider &provider, odbc::Handle dbc,
                                                             const QString &statement, Unreadable unreadable,
                                                             QList<DeclaredColumn> declared)
{
    SQLHANDLE handle = nullptr;
    // A null connection or a refused allocation yields nullptr; otherwise the statement owns the
    // handle, and its destructor frees it.
    if (!dbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle)))
        return nullptr;
    return std::unique_ptr<OdbcReadStatement>(
        new OdbcReadStatement(provider, handle, statement, std::move(unreadable), std::move(declared)));
}

OdbcReadStatement::OdbcReadStatement(OdbcProvider &provider, odbc::Handle statementHandle, const QString &statement,
                                     Unreadable unreadable, QList<DeclaredColumn> declared)
    : m_provider(provider), m_handle(statementHandle), m_statement(statement), m_text(statement.toUtf8()),
      m_table(SqlDialect::tableOfSelect(statement)), m_unreadable(std::move(unreadable)),
      m_declared(std::move(declared))
{
}

OdbcReadStatement::~OdbcReadStatement()
{
    SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
}

bool OdbcReadStatement::run(const QVariantList &values)
{
    m_provider.statementStarts();
    // Any cursor left open by the previous run is closed first, because ODBC will not execute a
    // statement whose cursor is still open; every per-run record is reset after it.
    finish();
    m_columns.clear();
    m_unreadColumns.clear();
    m_rowNumber = 0;
    m_told.clear();
    m_readFailed = false;
    m_error.clear();
    // Bound values are refused: with any values, run fails with its own message and never reaches
    // the driver.
    bool ok = values.isEmpty();
    if (!ok) {
        m_error = QStringLiteral("Der ODBC-Treiber von %1 nimmt keine gebundenen Werte an.").arg(m_provider.displayName());
    } else {
        const SQLRETURN r = SQLExecDirect(m_handle, reinterpret_cast<SQLCHAR *>(m_text.data()), SQL_NTS);
        // SQL_NO_DATA also counts as success; the statement is then marked open and described,
        // possibly with no columns.
        ok = SQL_SUCCEEDED(r) || r == SQL_NO_DATA;
        if (ok) {
            m_open = true;
            m_columns = odbc::describeColumns(m_handle, odbc::Calls::Narrow);
            markDeclared();
        } else {
            m_error = driverError(false);
        }
    }
    // Called once for the run, whether it succeeded or not; a later failed fetch calls it again
    // with false.
    m_provider.statementEnded(ok, false, m_error, true);
    return ok;
}

void OdbcReadStatement::markDeclared()
{
    // Matching ignores case, and every matching declared entry applies. For example, {name
    // "Photo", bytes true} turns the result column "PHOTO" into SQL_VARBINARY, so it is read in
    // pieces as bytes. A declared size replaces the driver's only when it is above 0.
    for (int column = 0; column < m_columns.size(); ++column) {
        odbc::ColumnDescription &description = m_columns[column];
        for (const DeclaredColumn &declared : std::as_const(m_declared)) {
            if (declared.name.compare(description.name, Qt::CaseInsensitive) != 0)
                continue;
            if (declared.why != Loss::None)
                m_unreadColumns.insert(column, declared.why);
            if (declared.size > 0)
                description.size = declared.size;
            if (declared.bytes)
                description.sqlType = SQL_VARBINARY;
        }
    }
}

bool OdbcReadStatement::next()
{
    return fetch(true);
}

bool OdbcReadStatement::skip()
{
    return fetch(false);
}

bool OdbcReadStatement::fetch(bool read)
{
    // With m_row cleared, value() gives an invalid QVariant after the end, after a failure and
    // after skip.
    m_row.clear();
    if (!m_open)
        return false;
    const SQLRETURN r = SQLFetch(m_handle);
    if (r == SQL_NO_DATA) {
        finish();
        return false;
    }
    // Skipped rows are counted too, so the row number reported to the callback is the row's
    // position in the result.
    ++m_rowNumber;
    if (SQL_SUCCEEDED(r) && (!read || readRow()))
        return true;
    // A failure in the middle of the rows (a damaged file) is no end of them.
    m_readFailed = true;
    m_error = driverError(true);
    finish();
    m_provider.statementEnded(false, false, m_error, true);
    return false;
}

bool OdbcReadStatement::readRow()
{
    m_row.reserve(m_columns.size());
    for (int column = 0; column < m_columns.size(); ++column) {
        QVariant value;
        Loss loss = Loss::None;
        if (!readValue(column, value, loss))
            return false;
        // Each column's loss is told once per run: if rows 3 and 7 both lose column 2, only row 3
        // is reported.
        if (loss != Loss::None && !m_told.contains(column)) {
            m_told.insert(column);
            if (m_unreadable)
                m_unreadable(m_table, m_columns.at(column).name, m_rowNumber, loss);
        }
        m_row.append(value);
    }
    return true;
}

bool OdbcReadStatement::readValue(int column, QVariant &value, Loss &loss)
{
    const int type = m_columns.at(column).sqlType;
    // Columns marked at run time are never asked of the driver, so its answer for them cannot
    // disturb the read.
    if (const auto unread = m_unreadColumns.constFind(column); unread != m_unreadColumns.constEnd()) {
        loss = *unread;
        value = nullOf(type);
        return true;
    }
    // Each value is read once, in the order of the columns. MDBTools answers the first read of
    // some values that mdb-export writes as Null with "no data" rather than with Null (a memo
    // whose row holds a reference to no text); the row's other values are still there. The
    // columns that it cannot read at all are known from the file and never read.
    const auto none = [&] {
        value = nullOf(type);
        return true;
    };
    if (isSqlApproximate(type)) {
        // Zeroed and twice as large as a double: the driver writes what it holds, whatever it
        // is asked for.
        alignas(8) unsigned char buffer[2 * sizeof(double)] = {};
        SQLLEN length = 0;
        const SQLRETURN r =
            SQLGetData(m_handle, SQLUSMALLINT(column + 1), SQL_C_DOUBLE, buffer, sizeof buffer, &length);
        if (r == SQL_NO_DATA)
            return none();
        if (!SQL_SUCCEEDED(r))
            return false;
        value = length == SQL_NULL_DATA ? QVariant() : odbc::approximateNumber(buffer, length);
        // A non-null value that approximateNumber cannot turn into a number is reported as
        // Undecodable and then stored as a typed null.
        if (length != SQL_NULL_DATA && !value.isValid())
            loss = Loss::Undecodable;
        if (!value.isValid())
            value = nullOf(type);
        return true;
    }
    const bool binary = isSqlBinary(type);
    QByteArray data;
    bool null = false;
    // Texts and everything other than binary columns are fetched as UTF-8 pieces; binary columns
    // are fetched as raw bytes.
    switch (odbc::columnData(m_handle, column, binary ? odbc::PieceKind::Bytes : odbc::PieceKind::Text8, data, null)) {
    case odbc::PiecesRead::Value:
        break;
    case odbc::PiecesRead::NoData:
        return none();
    case odbc::PiecesRead::Failed:
        return false;
    }
    if (null) {
        value = nullOf(type);
    } else if (binary) {
        value = QVariant(data);
    } else if (odbc::isTextSqlType(type)) {
        // The empty text is told from Null.
        const QString text = vb::textFromUtf8(data);
        value = QVariant(text.isNull() ? QStringLiteral("") : text);
    } else {
        bool undecodable = false;
        // Numbers, dates and other non-text values arrive as the driver's text and are parsed here
        // by SQL type; a text that cannot be parsed is reported as Undecodable.
        value = odbc::valueOfText(type, vb::textFromUtf8(data), undecodable);
        if (undecodable)
            loss = Loss::Undecodable;
    }
    return true;
}

QVariant OdbcReadStatement::value(int column) const
{
    // Out of range, or with no row read, this gives an invalid QVariant.
    return m_row.value(column);
}

void OdbcReadStatement::finish()
{
    if (m_open)
        SQLFreeStmt(m_handle, SQL_CLOSE);
    m_open = false;
}

QList<FieldInfo> OdbcReadStatement::describe()
{
    QList<FieldInfo> fields;
    fields.reserve(m_columns.size());
    for (const odbc::ColumnDescription &column : std::as_const(m_columns))
        fields.append(m_provider.fieldInfo(column));
    return fields;
}

void OdbcReadStatement::raiseError() const
{
    m_provider.raiseError(m_error, false);
}

QString OdbcReadStatement::driverError(bool reading) const
{
    const QString text = odbc::diagnostics(m_handle, odbc::Calls::Narrow);
    // The driver's own diagnostics take precedence; the messages below are used only when the
    // driver gives none.
    if (!text.isEmpty())
        return text;
    // The statement ran: what failed is the row, which the message must not lay at its door.
    if (reading) {
        return QStringLiteral("Der ODBC-Treiber von %1 führt „%2“ aus, kann aber Datensatz %3 des Ergebnisses nicht "
                              "lesen.")
            .arg(m_provider.displayName(), m_statement.simplified(), QString::number(m_rowNumber));
    }
    return QStringLiteral("Der ODBC-Treiber von %1 kann die Anweisung nicht ausführen: %2")
        .arg(m_provider.displayName(), m_statement.simplified());
}

} // namespace ado
