#pragma once

#include <vector>

#include "platform/ado/OdbcApi.h"
#include "platform/ado/WriteStatement.h"

namespace ado {

class OdbcProvider;

// A writing statement on ODBC's own interface, on the connection of QODBC. QtSql's binding
// keeps books on every bound value and binds each anew at every run, which costs a run of a
// hundred new rows more than its driver does; here each parameter keeps its buffer and is bound
// again only when its type or its buffer changes. Values are bound as QODBC binds them.
class OdbcWriteStatement : public WriteStatement
{
public:
    // Throws the driver's error when the statement cannot be prepared.
    OdbcWriteStatement(OdbcProvider &provider, odbc::Handle dbc, const QString &statement);
    ~OdbcWriteStatement() override;
    void run(const QVariantList &values) override;
    qint64 rowsAffected() override { return m_rows; }
    QVariant lastInsertId() override;

private:
    struct Parameter;
    // Puts the value into the parameter's buffer; false when it must be bound anew.
    bool store(Parameter &parameter, const QVariant &value);
    static const void *fill(Parameter &parameter, const void *data, qsizetype size);
    [[noreturn]] void raise(const QString &fallback);

    OdbcProvider &m_provider;
    odbc::Handle m_statement = nullptr;
    std::vector<Parameter> m_parameters;   // never resized once bound: the driver holds their addresses
    qint64 m_rows = 0;
};

} // namespace ado
