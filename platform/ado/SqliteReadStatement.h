#pragma once

#include <QByteArray>
#include <memory>
#include <vector>

#include "platform/ado/ReadStatement.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ado {

class SqliteProvider;

// A reading statement on SQLite's own interface, on the connection of QSQLITE. QSQLITE
// describes every column anew at each run and converts whole rows; a search run for every
// record, and a source walked row by row, cost far less here. Values are those QSQLITE gives.
class SqliteReadStatement : public ReadStatement
{
public:
    // nullptr when SQLite does not prepare the statement (it then runs through QSQLITE, which
    // reports the error).
    static std::unique_ptr<SqliteReadStatement> prepare(SqliteProvider &provider, sqlite3 *db, const QString &statement);
    ~SqliteReadStatement() override;

    bool run(const QVariantList &values) override;
    bool returnsRows() const override;
    int columnCount() const override;
    bool next() override;
    bool readFailed() const override { return m_readFailed; }
    QVariant value(int column) const override;
    vb::Variant variant(int column, int adoType) const override;
    void finish() override;
    QList<FieldInfo> describe() override;
    [[noreturn]] void raiseError() const override;

private:
    SqliteReadStatement(SqliteProvider &provider, sqlite3 *db, sqlite3_stmt *statement);

    SqliteProvider &m_provider;
    sqlite3 *m_db;
    sqlite3_stmt *m_statement;
    QVariantList m_bound;       // bound values live until the statement is reset
    std::vector<QByteArray> m_texts;   // and so do the UTF-8 texts bound
    bool m_onRow = false;       // a row stands
    bool m_firstUnread = false; // the row that the run stepped to is yet to be handed out
    QString m_error;
    bool m_integrityViolation = false;
    bool m_readFailed = false;
};

} // namespace ado
