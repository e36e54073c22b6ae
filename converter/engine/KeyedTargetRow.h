#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "converter/model/BoundStatement.h"
#include "converter/model/StoreSyntax.h"

class CDatabase;
class CJob;
namespace ado {
class Recordset;
}

namespace converter::engine {

// The target row that a record of a job updating by key changes, once the key search found
// a row. Where the target table lets several rows hold the key (neither its primary key nor
// a unique index is the key column alone) and several do, the record's row is the one of
// them that the source row names: where the job carries the source table's primary key into
// the target, the one that holds the source row's primary key values; otherwise the one that
// also holds every other value the job's mapping gives the record (CJob::recordMatch). Where
// none or several of them do, the record has no row and changes none.
class KeyedTargetRow
{
public:
    // counter: a recordset of the run for counting rows, closed between uses.
    KeyedTargetRow(CJob &job, CDatabase &target, const StoreSyntax &syntax, ado::Recordset &counter);

    struct Choice
    {
        RowMatch match;         // what finds the record's row
        BoundStatement search;  // the search of that row; empty where the key search finds it alone
        QString failure;        // why the record has no row, "" when it has one
    };
    Choice choose();

private:
    bool keyMayRepeat();
    // The target columns that carry the source table's primary key (CJob::identityColumns),
    // learnt once; empty where the source has none or the job does not carry it whole.
    const QStringList &identity();
    // The rows the statement counts; throws the store's report when it cannot count.
    qint64 count(const BoundStatement &statement);
    QString sharedKeyReport(const RowMatch &named, qint64 holding, qint64 matching);

    CJob &m_job;
    CDatabase &m_target;
    const StoreSyntax &m_syntax;
    ado::Recordset &m_counter;
    std::optional<bool> m_keyMayRepeat;
    std::optional<QStringList> m_identity;
};

} // namespace converter::engine
