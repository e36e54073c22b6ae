/*
 * Every call goes to the GroupedTransaction that the provider's joinGroup handed out; the group
 * and its state live there, not here.
 */
#include "platform/ado/WriteGroup.h"

#include "platform/ado/Connection.h"
#include "platform/ado/GroupedTransaction.h"
#include "platform/ado/Provider.h"

namespace ado {

WriteGroup::WriteGroup(Connection &connection, int rowsPerGroup)
    : m_transaction(connection.provider().joinGroup(rowsPerGroup))
{
}

WriteGroup::~WriteGroup()
{
    // Ending the WriteGroup commits what still waits, so no row is left behind in an open group.
    m_transaction->commit();
}

void WriteGroup::setRowTag(const QVariant &tag)
{
    m_transaction->setRowTag(tag);
}

void WriteGroup::commit()
{
    m_transaction->commit();
}

QList<RowFailure> WriteGroup::takeFailures()
{
    return m_transaction->takeFailures();
}

QList<RowWarning> WriteGroup::takeWarnings()
{
    return m_transaction->takeWarnings();
}

qsizetype WriteGroup::waitingRows() const
{
    return m_transaction->waitingRows();
}

} // namespace ado
