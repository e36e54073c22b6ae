#pragma once

#include <optional>

#include <QHash>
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

// The target row that a record of a job updating by key changes. Where the job carries the
// source table's primary key into the target, the record's row is the one that holds its
// key and its primary key values, whatever other rows hold the key: where none does, the
// record is a new row. Otherwise the key alone finds the row; where the target table lets
// several rows hold the key and several do, the record's row is the one of them that also
// holds every other value the job's mapping gives the record (CJob::recordMatch), each
// compared as the target column keeps it. Where none or several rows are the record's, the
// record has no row and changes none.
class KeyedTargetRow
{
public:
    // counter: a recordset of the run for counting rows, closed between uses.
    KeyedTargetRow(CJob &job, CDatabase &target, const StoreSyntax &syntax, ado::Recordset &counter);

    struct Choice
    {
        RowMatch match;         // what finds the record's row
        BoundStatement search;  // the search of that row; empty where the key search finds it
        QString failure;        // why the record has no row, "" when it has one
    };
    // Before the target rows open: the search for the record's own row where the record
    // names it by its primary key, so that finding none makes the record a new row.
    Choice search();
    // Once the search found a row: the record's row among those that hold its key, for the
    // record whose match search() gave.
    Choice choose(const RowMatch &searched);

private:
    // Whether several rows of the target may hold the same values in all these columns: no
    // primary key or unique index of the target table is made of them alone.
    bool mayRepeat(const QStringList &columns);
    // The target columns that carry the source table's primary key (CJob::identityColumns),
    // learnt once; empty where the source has none or the job does not carry it whole.
    const QStringList &identity();
    // The match of the current record by its key and further columns, each compared as the
    // target column keeps its values.
    RowMatch namedMatch(const QStringList &identity);
    // The target columns that keep their values coarser than a record may give them, with
    // the type in which they keep them (ado::SqlDialect::heldTypesQuery), learnt once.
    const QHash<QString, QString> &heldTypes();
    // The rows the statement counts; throws the store's report when it cannot count.
    qint64 count(const BoundStatement &statement);
    QString sharedKeyReport(const RowMatch &named, qint64 holding, qint64 matching);
    QString sharedIdentityReport(const RowMatch &named, qint64 holding);
    QString identityText(const RowMatch &named);

    CJob &m_job;
    CDatabase &m_target;
    const StoreSyntax &m_syntax;
    ado::Recordset &m_counter;
    std::optional<bool> m_keyMayRepeat;
    std::optional<bool> m_identityMayRepeat;
    std::optional<QStringList> m_identity;
    std::optional<QHash<QString, QString>> m_heldTypes;
};

} // namespace converter::engine
