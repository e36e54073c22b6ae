#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "platform/ado/FieldInfo.h"
#include "platform/vb/Variant.h"

namespace ado {

class Provider;

// The values of some fields of a row, as the fields hold them: each is bound converted by its
// field's type as the provider binds a value of that type.
struct FieldValues
{
    const Provider &provider;
    const QList<vb::Variant> &values;
    const QList<FieldInfo> &fields;
    const QList<int> &columns;   // the fields bound, in order

    QVariantList bound() const;
};

// A statement that writes rows, prepared once and run again and again with new values. A
// provider makes it on its driver's own interface where binding through QtSql costs more than
// the write itself; otherwise it is a prepared QSqlQuery. Every run goes through the
// provider's bookkeeping of statements (write groups).
class WriteStatement
{
public:
    virtual ~WriteStatement();
    // Runs the statement with the values bound in order; throws the store's error. A statement
    // that failed is not run again: its driver may have let it go.
    virtual void run(const QVariantList &values) = 0;
    // Runs the statement once for each row of values. When it throws, `written` tells which
    // rows are in the store all the same; by default those before the row that failed.
    virtual void runRows(const QList<QVariantList> &rows, QList<bool> &written);
    // Starts running the rows as runRows does, in the background; false when the statement
    // cannot, and nothing was run. Until finishRows, nothing else may use the connection.
    virtual bool startRows(const QList<QVariantList> &rows);
    // Waits for the rows started and throws as runRows would.
    virtual void finishRows(QList<bool> &written);
    // Runs the statement with the fields' values; by default through their bound QVariants.
    virtual void runRow(const FieldValues &row);
    virtual qint64 rowsAffected() = 0;
    // The automatic number the last insert got; invalid when the store cannot tell.
    virtual QVariant lastInsertId() = 0;
};

// The prepared QSqlQuery form. Throws the store's error when the statement cannot be prepared.
class QueryWriteStatement : public WriteStatement
{
public:
    QueryWriteStatement(Provider &provider, const QString &statement);
    void run(const QVariantList &values) override;
    qint64 rowsAffected() override { return m_query.numRowsAffected(); }
    QVariant lastInsertId() override;

private:
    Provider &m_provider;
    QString m_statement;
    QSqlQuery m_query;
};

} // namespace ado
