#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ado/OdbcApi.h"
#include "platform/ado/WriteStatement.h"

namespace ado {

class OdbcProvider;

// A writing statement on ODBC's own interface, on the connection of QODBC. QtSql's binding
// keeps books on every bound value and binds each anew at every run, which costs a run of a
// hundred new rows more than its driver does; here each parameter keeps its buffer and is bound
// again only when its type or its buffer changes. Values are bound as QODBC binds them.
//
// Many rows go in one call as arrays of values (ODBC's parameter arrays), which a driver may
// send to its server at once; rows whose values do not bind alike go in separate calls. Such a
// call may run on a thread of its own while the caller prepares the next rows.
class OdbcWriteStatement : public WriteStatement
{
public:
    // Throws the driver's error when the statement cannot be prepared.
    OdbcWriteStatement(OdbcProvider &provider, odbc::Handle dbc, const QString &statement);
    ~OdbcWriteStatement() override;
    void run(const QVariantList &values) override;
    void runRows(const QList<QVariantList> &rows, QList<bool> &written) override;
    // Rows that go in one call execute on a thread of their own.
    bool startRows(const QList<QVariantList> &rows) override;
    void finishRows(QList<bool> &written) override;
    qint64 rowsAffected() override { return m_rows; }
    QVariant lastInsertId() override;

private:
    struct Parameter;
    struct Column;
    struct Outcome;
    struct Background;

    // Puts the value into the parameter's buffer; false when it must be bound anew.
    bool store(Parameter &parameter, const QVariant &value);
    static const void *fill(Parameter &parameter, const void *data, qsizetype size);
    [[noreturn]] void raise(const QString &fallback);
    // Executes what is bound; touches nothing but the statement's handle, and the connection
    // for the store's warnings when asked to take them.
    Outcome execute(const unsigned short *statuses, qsizetype rows, bool warnings) const;
    // The provider's bookkeeping of an execution; throws its failure.
    void conclude(const Outcome &outcome);

    // Takes the row into the arrays when its values bind as the others' and all still fit.
    static bool admit(std::vector<Column> &columns, const QVariantList &row, qsizetype rows);
    // Writes the rows as arrays, in as many runs as their values need, and marks the rows
    // that are in the store; stops at the first run that fails. Touches nothing but the
    // statement's handle, so that it may run on another thread.
    Outcome writeArrays(const QList<QVariantList> &rows, QList<bool> &written, bool warnings) const;
    // Whether the store's warnings of the statement are taken: while a write group reports them.
    bool takesWarnings() const;
    // Binds the rows' values as arrays; the driver's refusal, or "".
    QString bindArrays(std::vector<Column> &columns, const QList<QVariantList> &rows, qsizetype first, qsizetype count,
                       std::vector<unsigned short> &statuses) const;
    void startArrays();
    // Back to single rows; the provider's bookkeeping, which throws a failure.
    void concludeArrays(const Outcome &outcome);
    // Waits for rows started and left unfinished.
    void finishBackground();
    // What asks the server to stop the statement while the user can cancel it; nothing else.
    std::function<void()> cancel();

    OdbcProvider &m_provider;
    odbc::Handle m_connection = nullptr;
    odbc::Handle m_statement = nullptr;
    std::vector<Parameter> m_parameters;   // never resized once bound: the driver holds their addresses
    qint64 m_rows = 0;
    std::unique_ptr<Background> m_background;
};

} // namespace ado
