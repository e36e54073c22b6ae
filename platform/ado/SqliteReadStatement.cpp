/*
 * Runs reading statements directly on SQLite's statement interface of the provider's connection,
 * and reports the start and end of each run to the provider. prepare compiles exactly one
 * statement, or returns nullptr. run binds the values and steps once. next first hands out the row
 * that run reached, then steps on. value and variant read the row that stands. finish resets the
 * statement and drops its bindings. describe and raiseError pass the statement's columns and its
 * last error back to the provider.
 */
#include "platform/ado/SqliteReadStatement.h"

#include <QStringList>
#include <sqlite3.h>

#include "platform/ado/SqliteBinding.h"
#include "platform/ado/SqliteProvider.h"
#include "platform/ado/ValueConversion.h"
#include "platform/vb/UnicodeText.h"

namespace ado {

std::unique_ptr<SqliteReadStatement> SqliteReadStatement::prepare(SqliteProvider &provider, sqlite3 *db,
                                                                  const QString &statement)
{
    sqlite3_stmt *prepared = nullptr;
    const char16_t *tail = nullptr;
    // The length is in bytes, so the count of UTF-16 units is doubled. tail receives the point
    // just past the first statement compiled.
    const int rc = sqlite3_prepare16_v3(db, statement.utf16(), int(statement.size() * sizeof(QChar)),
                                        SQLITE_PREPARE_PERSISTENT, &prepared, reinterpret_cast<const void **>(&tail));
    // A text of several statements is QSQLITE's to refuse.
    const char16_t *end = reinterpret_cast<const char16_t *>(statement.utf16()) + statement.size();
    // When the text is one statement, tail reaches the end or only white space follows it. Any
    // other text after it leaves alone false.
    const bool alone = tail && QStringView(tail, end - tail).trimmed().isEmpty();
    if (rc != SQLITE_OK || !prepared || !alone) {
        // prepared may be null here, which sqlite3_finalize accepts.
        sqlite3_finalize(prepared);
        return nullptr;
    }
    return std::unique_ptr<SqliteReadStatement>(new SqliteReadStatement(provider, db, prepared));
}

SqliteReadStatement::SqliteReadStatement(SqliteProvider &provider, sqlite3 *db, sqlite3_stmt *statement)
    : m_provider(provider), m_db(db), m_statement(statement)
{
}

SqliteReadStatement::~SqliteReadStatement()
{
    sqlite3_finalize(m_statement);
}

bool SqliteReadStatement::run(const QVariantList &values)
{
    // Every path below ends with statementEnded, so each start is paired with one end.
    m_provider.statementStarts();
    // Resetting ends a previous run that may still stand on a row. Clearing the bindings sets
    // every parameter to NULL before the new values are bound.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    // m_bound and m_texts stay members because they are what bindValues binds from, and they must
    // outlive this call.
    m_bound = values;
    int rc = sqlite::bindValues(m_statement, m_bound, m_texts);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(m_statement);
    // A statement without rows finishes with SQLITE_DONE, and that is a success just as a first
    // row is.
    const bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    m_onRow = rc == SQLITE_ROW;
    // The first row has already been stepped to, so next returns it once without stepping.
    m_firstUnread = m_onRow;
    m_readFailed = false;
    m_error.clear();
    if (!ok) {
        m_error = sqlite::errorText(m_db);
        // The low byte of an extended code is its primary code. For example,
        // SQLITE_CONSTRAINT_UNIQUE (2067) & 0xff gives 19, which is SQLITE_CONSTRAINT.
        m_integrityViolation = (sqlite3_extended_errcode(m_db) & 0xff) == SQLITE_CONSTRAINT;
    }
    // Without a row to walk, the statement is reset at once so that it does not stay active.
    if (!m_onRow)
        sqlite3_reset(m_statement);
    // The second argument tells whether the run wrote anything: it did only if it succeeded and
    // SQLite does not call the statement read-only.
    m_provider.statementEnded(ok, ok && !sqlite3_stmt_readonly(m_statement), m_error);
    return ok;
}

bool SqliteReadStatement::returnsRows() const
{
    return sqlite3_column_count(m_statement) > 0;
}

int SqliteReadStatement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

bool SqliteReadStatement::next()
{
    if (m_firstUnread) {
        m_firstUnread = false;
        return true;
    }
    // After the last row or a failed step, nothing more is stepped.
    if (!m_onRow)
        return false;
    const int rc = sqlite3_step(m_statement);
    m_onRow = rc == SQLITE_ROW;
    // A failure in the middle of the rows (a damaged file) is no end of them.
    m_readFailed = rc != SQLITE_ROW && rc != SQLITE_DONE;
    if (m_readFailed) {
        m_error = sqlite::errorText(m_db);
        m_integrityViolation = false;
    }
    if (!m_onRow)
        sqlite3_reset(m_statement);
    if (m_readFailed)
        m_provider.statementEnded(false, false, m_error, true);
    return m_onRow;
}

QVariant SqliteReadStatement::value(int column) const
{
    // With no row standing, the value is an invalid QVariant.
    return m_onRow ? sqlite::columnValue(m_statement, column) : QVariant();
}

// Texts, whole numbers and doubles in columns of their own kind, which are most of what a
// run reads, become Variants straight from SQLite; every other value takes fromSql's way.
vb::Variant SqliteReadStatement::variant(int column, int adoType) const
{
    if (!m_onRow)
        return vb::Variant::null();
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return vb::Variant::null();
    case SQLITE_TEXT:
        // GUID texts take fromSql's way.
        if (isTextType(adoType) && adoType != adGUID) {
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
            // The length comes from sqlite3_column_bytes, so the text does not rely on a
            // terminating zero.
            return vb::Variant(vb::textFromUtf8({text, sqlite3_column_bytes(m_statement, column)}));
        }
        break;
    case SQLITE_INTEGER:
        if (isIntegerType(adoType))
            return values::fromInteger(sqlite3_column_int64(m_statement, column), adoType);
        break;
    case SQLITE_FLOAT:
        if (adoType == adDouble)
            return vb::Variant(sqlite3_column_double(m_statement, column));
        break;
    default:
        break;
    }
    // For example, a whole number in a Double column, or a text in a number column, is converted
    // here from the QVariant that value gives.
    return values::fromSql(value(column), adoType);
}

void SqliteReadStatement::finish()
{
    // The bindings are dropped only after the reset, while m_bound is cleared with them.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_bound.clear();
    m_onRow = m_firstUnread = m_readFailed = false;
}

QList<FieldInfo> SqliteReadStatement::describe()
{
    QStringList names;
    for (int i = 0; i < columnCount(); ++i)
        names.append(sqlite::columnName(m_statement, i));
    return m_provider.describe(m_statement, names);
}

void SqliteReadStatement::raiseError() const
{
    // Read failures set m_integrityViolation to false, so only a failed run can raise a constraint
    // error.
    m_provider.raiseError(m_error, m_integrityViolation);
}

} // namespace ado
