/*
 * Runs writing statements directly on SQLite's statement interface. The constructor prepares the
 * statement once and throws if that fails. run and runRow bind through the sqlite binding helpers
 * and then share execute, which steps once, resets, and keeps the change count and last rowid for
 * rowsAffected and lastInsertId. Each preparation and each run is reported to the provider as
 * started and ended.
 */
#include "platform/ado/SqliteWriteStatement.h"

#include <sqlite3.h>

#include "platform/ado/Provider.h"
#include "platform/ado/SqliteBinding.h"

namespace ado {

SqliteWriteStatement::SqliteWriteStatement(Provider &provider, sqlite3 *db, const QString &statement)
    : m_provider(provider), m_db(db)
{
    m_provider.statementStarts();
    const int rc = sqlite3_prepare16_v3(m_db, statement.utf16(), int(statement.size() * sizeof(QChar)),
                                        SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
    if (rc != SQLITE_OK) {
        const QString error = sqlite::errorText(m_db);
        // The failure is reported as ended before raiseError throws, so the start above never
        // stays open.
        m_provider.statementEnded(false, false, error);
        m_provider.raiseError(error, false);
    }
    m_provider.statementEnded(true, false, QString());
}

SqliteWriteStatement::~SqliteWriteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteWriteStatement::run(const QVariantList &values)
{
    execute([&] { return sqlite::bindValues(m_statement, values, m_texts); });
}

void SqliteWriteStatement::runRow(const FieldValues &row)
{
    execute([&] { return sqlite::bindRow(m_statement, row, m_texts); });
}

template<typename Bind>
void SqliteWriteStatement::execute(Bind bind)
{
    m_provider.statementStarts();
    int rc = bind();
    if (rc == SQLITE_OK)
        rc = sqlite3_step(m_statement);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    // The code and text are taken before the reset, which sets the connection's error state anew.
    const int code = ok ? SQLITE_OK : sqlite3_extended_errcode(m_db);
    const QString error = ok ? QString() : sqlite::errorText(m_db);
    // Resetting after every run, whether it succeeded or failed, leaves the statement ready for
    // the next binding.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    if (ok) {
        // These are kept only on success. A failed run leaves the counts of the last successful
        // one.
        m_changes = sqlite3_changes64(m_db);
        m_lastId = sqlite3_last_insert_rowid(m_db);
    }
    m_provider.statementEnded(ok, true, error);
    if (!ok)
        m_provider.raiseError(error, (code & 0xff) == SQLITE_CONSTRAINT);
}

} // namespace ado
