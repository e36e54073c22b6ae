/*
 * Gives WriteStatement its default ways of running rows one by one and binding a row's fields. It
 * also implements the prepared QSqlQuery form, which prepares once when made and raises the
 * store's error through the provider whenever preparing or running fails.
 */
#include "platform/ado/WriteStatement.h"

#include "platform/ado/Provider.h"

namespace ado {

QVariantList FieldValues::bound() const
{
    QVariantList result;
    result.reserve(columns.size());
    for (int i : columns)
        result.append(provider.bindableValue(values.at(i), fields.at(i).type));
    return result;
}

WriteStatement::~WriteStatement() = default;

void WriteStatement::runRows(const QList<QVariantList> &rows, QList<bool> &written)
{
    // Every row starts out unwritten, so when run throws, the failing row and all rows after it
    // stay false.
    written = QList<bool>(rows.size(), false);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        run(rows.at(i));
        written[i] = true;
    }
}

bool WriteStatement::startRows(const QList<QVariantList> &)
{
    return false;
}

void WriteStatement::finishRows(QList<bool> &written)
{
    written.clear();
}

void WriteStatement::runRow(const FieldValues &row)
{
    run(row.bound());
}

QueryWriteStatement::QueryWriteStatement(Provider &provider, const QString &statement)
    : m_provider(provider), m_statement(statement), m_query(provider.newQuery())
{
    if (!m_provider.prepare(m_query, m_statement))
        m_provider.raiseStatementError(m_query, m_statement);
}

void QueryWriteStatement::run(const QVariantList &values)
{
    // Values are bound by position, in the order of the statement's placeholders.
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, values.at(i));
    if (!m_provider.run(m_query))
        m_provider.raiseStatementError(m_query, m_statement);
}

QVariant QueryWriteStatement::lastInsertId()
{
    return m_provider.lastInsertId(m_query);
}

} // namespace ado
