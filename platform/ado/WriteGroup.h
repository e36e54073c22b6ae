#pragma once

#include <QList>
#include <QVariant>
#include <memory>

#include "platform/ado/AdoGlobal.h"
#include "platform/vb/Error.h"

namespace ado {

class Connection;
class GroupedTransaction;

// A row whose writing failed only after the Update that wrote it had returned: a row that
// waited to go to a server with others, or a row of a group that the store took back.
struct DRC_ADO_EXPORT RowFailure
{
    QVariant tag;   // what WriteGroup::setRowTag said when the row was written
    vb::Error error;
};

// What the store reported of a row beside writing it (a server without strict mode): a
// text cut to its column, a number set to the column's bound, a character replaced.
struct DRC_ADO_EXPORT RowWarning
{
    QVariant tag;     // what WriteGroup::setRowTag said when the row was written
    QString column;   // "" when the store names none
    QString text;     // German, a clause that begins in lower case
};

// While it lives, the rows written through a connection are grouped into transactions of many
// rows, so that a store commits once per group instead of once per row; a server store also
// receives runs of new rows in one statement. Made for a run that writes row after row (the
// conversion engine); without one, every row is committed on its own as before.
//
// Every row still stands alone: a row that fails is rolled back by itself (by the store's own
// statement atomicity, or a savepoint where a failure would spoil the transaction) and costs no
// other row. A failure that shows at once raises from the Update as always; a row that waited
// for others and fails then is reported through takeFailures, with the tag it was written
// under. A group is committed when it is full (rowsPerGroup rows or two seconds of writing),
// on commit(), when the WriteGroup ends, before a transaction of the caller begins and when the
// connection closes; a process that dies loses at most the open group. WriteGroups made while
// another one on the same connection lives share its group.
class DRC_ADO_EXPORT WriteGroup
{
public:
    static constexpr int DefaultRows = 1000;

    explicit WriteGroup(Connection &connection, int rowsPerGroup = DefaultRows);
    ~WriteGroup();
    WriteGroup(const WriteGroup &) = delete;
    WriteGroup &operator=(const WriteGroup &) = delete;

    // The mark (a record number) that rows written from now on carry into RowFailure.
    void setRowTag(const QVariant &tag);
    // Writes what waits and commits: every row written so far is then in the store for good.
    // Call it when a run is cancelled or fails, and before others must see the rows.
    void commit();
    // The rows that failed after their Update returned, each once.
    QList<RowFailure> takeFailures();
    // What the store reported of rows written so far beside their success, each once: rows
    // that waited for others are reported once they went to the store.
    QList<RowWarning> takeWarnings();
    // How many of the rows written last still wait to go to the store with others: only
    // these can still fail later.
    qsizetype waitingRows() const;

private:
    std::shared_ptr<GroupedTransaction> m_transaction;
};

} // namespace ado
