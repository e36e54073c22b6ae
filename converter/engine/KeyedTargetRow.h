#pragma once

#include <functional>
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
// record is a new row. Otherwise the key alone finds the row; where several rows hold the
// key, the record's row is the one of them that also holds every other value the job's
// mapping gives the record (CJob::recordMatch). Every value is compared as the target
// column keeps it; a Null key or value finds the rows that hold Null there, as any other
// value finds those that hold it. Where none or several rows are the record's, the record has
// no row and changes none.
//
// A job's own script may write a column of the primary key itself: which of them it
// writes, and whether it writes what the mapping gives, shows after each record's script.
// A column it writes with values of its own is left out of the search, and a row found so
// is the record's only where it holds what the script then writes; where that cannot be
// told, or where a new row would repeat one the target holds, the record fails.
class KeyedTargetRow
{
public:
    // counter: a recordset of the run for counting rows, closed between uses. notice: takes
    // a line for the run log, said once per job.
    KeyedTargetRow(CJob &job, CDatabase &target, const StoreSyntax &syntax, ado::Recordset &counter,
                   std::function<void(const QString &)> notice);

    // How the target rows of a record are searched.
    struct Search
    {
        RowMatch match;             // what finds the record's row
        BoundStatement statement;   // the search that opens the target rows, on two rows at most
        // The mapped values of the carried primary key columns but the key column.
        QList<ComparedColumn> identity;
        // Columns of the primary key left out of the match, as the script writes them itself:
        // a row found is the record's where it holds what the script writes there.
        QStringList unsettled;
        // Columns of the primary key that the match compares by their mapped values, though
        // whether the script keeps them is not known yet.
        QStringList untried;
        // The search of the one row that was counted among several: finding none, its row is gone.
        bool counted = false;
        // The rows the target rows are opened on: a second tells that several hold the
        // match, unless a key of the target table is made of its columns and it holds no Null.
        int rows = 2;
    };
    // Before the target rows open; throws the store's report where the search cannot be made.
    Search search();

    struct Choice
    {
        bool newRow = false;
        QString failure;                         // why the record has no row, "" when it has one
        std::optional<BoundStatement> reopen;    // the target rows are opened anew on this first
    };
    // Once the target rows are open on the search: the record's row, a new one, or a search
    // to open them anew with (search then describes it), after which this is asked again.
    Choice choose(Search &search, ado::Recordset &found);

    // After the record's script, on the row it wrote into: "" where the row is the record's,
    // else why it is not, and nothing may be written.
    QString check(const Search &search, bool newRow, ado::Recordset &target);

private:
    enum class Writing { Unknown, Keeps, Writes };

    // What the target table's columns keep, by lower-case name, learnt once.
    const QHash<QString, HeldColumn> &heldColumns();
    HeldColumn heldColumn(const QString &column);
    // The column with the record's value, and how the target column keeps it.
    ComparedColumn compared(ComparedColumn column);
    // The target columns that carry the source table's primary key, the key column among
    // them where it is one (CJob::identityColumns), learnt once; empty where the source has
    // none or the job does not carry it whole.
    const QStringList &identity();
    Writing &writing(const QString &column);
    // Whether several rows of the target may hold the same values in all these columns: no
    // primary key or unique index of the target table is made of them alone. Learnt once
    // for each set of columns.
    bool mayRepeat(const QStringList &columns);
    // The rows the match finds; throws the store's report when it cannot count.
    qint64 count(const RowMatch &match);
    void setStatement(Search &search);
    Choice severalHoldTheKey(Search &search);
    Choice severalHoldTheIdentity(Search &search);
    Choice severalAsTheScriptWrites(Search &search);
    // The value of the field in the target rows, or Null where they have no such field.
    static vb::Variant fieldValue(ado::Recordset &target, const QString &column);
    static bool sameValue(const vb::Variant &a, const vb::Variant &b);
    QString keyText(const RowMatch &match) const;
    QString valuesText(const QList<ComparedColumn> &columns) const;
    static QString columnsText(const QStringList &columns);

    CJob &m_job;
    CDatabase &m_target;
    const StoreSyntax &m_syntax;
    ado::Recordset &m_counter;
    std::function<void(const QString &)> m_notice;
    std::optional<QStringList> m_identity;
    std::optional<QHash<QString, HeldColumn>> m_held;
    // By the columns searched by, as the job names them record after record.
    QHash<QStringList, bool> m_mayRepeat;
    // For each carried primary key column, whether the job's script writes into it what the
    // mapping gives; a generated script does.
    QHash<QString, Writing> m_writing;
};

} // namespace converter::engine
