#pragma once

#include <QByteArray>
#include <vector>

#include "platform/ado/WriteStatement.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ado {

// A writing statement on SQLite's own interface, on the connection of QSQLITE: values are
// bound as QSQLITE binds them, without QtSql's bookkeeping of every bound value, which costs
// more than writing the row.
class SqliteWriteStatement : public WriteStatement
{
public:
    // Throws SQLite's error when the statement cannot be prepared.
    SqliteWriteStatement(Provider &provider, sqlite3 *db, const QString &statement);
    ~SqliteWriteStatement() override;
    void run(const QVariantList &values) override;
    void runRow(const FieldValues &row) override;
    qint64 rowsAffected() override { return m_changes; }
    QVariant lastInsertId() override { return m_lastId; }

private:
    // Runs the statement with the values bound by bind.
    template<typename Bind>
    void execute(Bind bind);

    Provider &m_provider;
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    qint64 m_changes = 0;
    qint64 m_lastId = 0;
    std::vector<QByteArray> m_texts;   // the bound texts, as UTF-8
};

} // namespace ado
