#pragma once

#include <deque>
#include <optional>

#include <QString>

#include "converter/engine/JobStep.h"
#include "converter/engine/KeyedTargetRow.h"
#include "converter/engine/TargetRows.h"
#include "converter/model/BoundStatement.h"
#include "converter/model/StoreSyntax.h"

class CDatabase;
class CEngine;
class CJob;
class CJobItem;
namespace ado {
class Recordset;
class WriteGroup;
struct RowFailure;
}
namespace script {
class Module;
}

namespace converter::engine {

// The conversion of one job within a run: counts and opens the source, loads and compiles
// the job's scripts, makes and empties the target as the job asks, converts the records one
// by one and checks the written rows. Lives for one job; its result is the job's error
// text ("" when the job went through), which is then in the run log and the event log.
class JobConversion
{
public:
    JobConversion(CEngine &engine, CJob &job);

    QString run();

private:
    // Leaves the job by its end; what it reports is already in error.
    struct EndJob {};

    void prepare();
    void countSource();
    void openSource();
    void loadScripts();
    void prepareTarget();
    // Whether the table that could not be created exists by now.
    bool madeMeanwhile(const QString &name);
    void emptyTarget();
    void convertRecords();
    // One record; false when the source has no more rows.
    void convertRecord(qint64 n);
    // The statement that opens the target rows for the record: see m_insertLookup.
    converter::BoundStatement targetSearch();
    // Opens the target rows that the search of record n finds. False where the search
    // failed: the record failed with the store's reason, and the job ends where its failures
    // end it.
    bool openTarget(qint64 n, const converter::BoundStatement &lookup);
    // The record's row could not be searched for that reason: the record failed.
    void searchFailed(qint64 n, const QString &failure);
    // Whether the run finds the record's row itself (KeyedTargetRow): a job updating by key
    // without a search of the user's own, into a database.
    bool findsKeyedRow() const;
    // For a record of a job updating by key: the search of its row (KeyedTargetRow), which
    // m_keyedSearch then describes; where it cannot be made for the record, m_error says why.
    converter::BoundStatement keyedSearch();
    // Once the target rows are open on that search: the record's row, a new one, or the rows
    // opened anew on the record's own (lookup then holds that search). False when the record
    // has no row of its own, or its search failed: it failed, and no row changed.
    bool chooseKeyedRow(qint64 n, converter::BoundStatement &lookup, bool &newRow);
    // After the record's script: false where the row it wrote is not the record's (the script
    // wrote the primary key itself): the record failed, and nothing is written.
    bool checkKeyedRow(qint64 n, bool newRow);
    KeyedTargetRow &keyedRow();
    const converter::StoreSyntax &targetSyntax();
    void keyedRowFailed(qint64 n, const QString &failure);
    void saveRecord(qint64 n, bool newRow, const converter::BoundStatement &lookup);
    // Warns in the run log when the target cannot hold the value that the record gives a
    // column as it is: a column of Doubles rounds a whole number, a column of Singles cannot
    // hold a number, the store cannot keep a character of a text.
    void warnIfRounded(qint64 n, const QString &column, int type, const vb::Variant &value);
    // Writes the run log's warning of a value of a record's column ("" when it names none).
    void warn(const QString &record, const QString &column, const QString &what);
    // What the store reported of rows beside writing them (a server without strict mode).
    void reportWarnings(ado::WriteGroup &group);
    void recordFailed(const QString &report);
    // A statement that the user cancelled while it waited (on its server, on the reader of a
    // workbook) failed with the store's report: the job ends as the cancel ends it, without a
    // failure of its own; the report is logged.
    void endIfCancelled(const QString &report);
    void logCancelled(const QString &report);
    // Lets go of a row the target rows hold unsaved (a new or changed row).
    void dropUnsavedRow();
    // Logs a failed record and counts it. rowStatement is the statement the record ran on a
    // MySQL target ("" when none ran).
    void logFailure(const QString &report, bool withRecord, const QString &rowStatement = QString());
    // Whether the job ends on the failed records just logged, which the run log then tells:
    // that the job goes on, after each failed record; that it ends, once.
    bool endsOnFailure();
    // Both for one failed record: true when the job is to end on it.
    bool reportFailure(const QString &report, bool withRecord);
    // A MySQL target's row: what the script left in the target rows, written to the store by
    // its statement.
    void writeRow(qint64 n, bool insert);
    // Forgets the inserted rows that are in the store by now.
    void forgetWrittenRows(const ado::WriteGroup &group);
    // Rows of the group that failed after their record was done are failed records too;
    // commit first writes what the group still holds. What the store reported beside
    // writing rows is logged first.
    void reportLateFailures(ado::WriteGroup &group, bool commit);
    // Rows that a store which takes no further statement lost, as one failure; true when the
    // job ends on it.
    bool reportLostRows(const QList<ado::RowFailure> &failures);
    bool sourceAtEnd() const;
    // A source that gave fewer rows than it counted (a file cut short, rows deleted
    // meanwhile): named with both numbers in the run log and the event log.
    void reportMissingRows(qint64 read);
    void moveSource();
    void checkWrittenRows();
    // trapped: the report of the error that ended the job by its trap, else "".
    QString finish(const QString &trapped);
    void scriptDebugInformation();
    // For a field that the job's script writes into: the source field that the job maps to
    // it, nullptr for any other object (ScriptControl::setValueSourceHook).
    QObject *mappedSourceField(QObject *written) const;
    void log(const QString &text);
    void addEventLog(const QString &text);
    void status(const QString &text);
    void dump();
    // Runs a step of the job's error regime: overflow and division by zero skip the step.
    template<typename Step>
    void step(Step work);

    CEngine &m_engine;
    CJob &m_job;
    CJobItem *m_source;
    CJobItem *m_target;
    CDatabase *m_sourceStore;
    CDatabase *m_targetStore;
    TargetPath m_path = TargetPath::Recordset;
    bool m_sourceIsOutlook = false;
    // The job's module of the script control, which the run keeps while the job lasts.
    script::Module *m_mainModule = nullptr;

    QString m_error;
    JobStep m_step;
    bool m_recordError = false;
    // Failed records put into the event log so far, and whether the fault of a store that
    // ends the job was reported.
    int m_failureEvents = 0;
    bool m_faultReported = false;
    // Whether the run log says already that the job ends by CancelOnError.
    bool m_endReported = false;
    QString m_statementText;
    // What a record wrote by statement on a MySQL target; the statement's text is made from
    // it only for a report.
    struct StatementRow
    {
        qint64 record = 0;
        converter::TargetRow row;
        bool insert = true;
    };
    QString statementText(const StatementRow &row);
    // The current record's row, none before its statement is built.
    std::optional<StatementRow> m_statementRow;
    // Inserted rows that may still wait in the write group to go to the store, oldest first.
    std::deque<StatementRow> m_waitingRows;
    // The target search the target rows were last opened with.
    QString m_lastLookup;
    // An inserting job's search, which names no value of the record: built once.
    std::optional<converter::BoundStatement> m_insertLookup;
    // The target store's syntax for the searches of an updating job; the store's settings
    // stay as they are while the job runs.
    std::optional<converter::StoreSyntax> m_targetSyntax;
    // The row an updating job's record changes, and the current record's search of it,
    // whose match names that row to the statement that changes it.
    std::optional<KeyedTargetRow> m_keyedRow;
    std::optional<KeyedTargetRow::Search> m_keyedSearch;
    qint64 m_recordCount = 0;
    qint64 m_recordCountRead = 0;
    qint64 m_converted = 0;
};

} // namespace converter::engine
