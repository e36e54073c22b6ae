#include "platform/ado/ReadStatement.h"

#include <QSqlError>
#include <QSqlRecord>

#include "platform/ado/Provider.h"
#include "platform/ado/ValueConversion.h"

namespace ado {

ReadStatement::~ReadStatement() = default;

vb::Variant ReadStatement::variant(int column, int adoType) const
{
    return values::fromSql(value(column), adoType);
}

QueryReadStatement::QueryReadStatement(Provider &provider, const QString &statement)
    : m_provider(provider), m_statement(statement), m_query(provider.newQuery(true))
{
}

QueryReadStatement::QueryReadStatement(Provider &provider, QSqlQuery &&ran, const QString &statement)
    : m_provider(provider), m_statement(statement), m_query(std::move(ran))
{
}

bool QueryReadStatement::prepare()
{
    m_prepared = m_provider.prepare(m_query, m_statement);
    return m_prepared;
}

bool QueryReadStatement::run(const QVariantList &values)
{
    m_readFailed = false;
    if (!m_prepared)
        return values.isEmpty() && m_provider.run(m_query, m_statement);
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, values.at(i));
    return m_provider.run(m_query);
}

bool QueryReadStatement::next()
{
    if (m_query.next())
        return true;
    // The driver tells a failure in the middle of the rows (a lost connection) from their end.
    if (m_query.lastError().isValid() && !m_readFailed) {
        m_readFailed = true;
        m_provider.statementEnded(false, false, m_query.lastError().text(), true);
    }
    return false;
}

int QueryReadStatement::columnCount() const
{
    return m_query.record().count();
}

QList<FieldInfo> QueryReadStatement::describe()
{
    return m_provider.describe(m_query);
}

void QueryReadStatement::raiseError() const
{
    m_provider.raiseStatementError(m_query, m_statement);
}

} // namespace ado
