#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QVariant>
#include <memory>
#include <optional>

#include "platform/ado/WriteGroup.h"

namespace ado {

class Provider;
class RowWriter;
struct StatementWarning;

// The workings of a WriteGroup on one provider: the open transaction, its savepoint where the
// store spoils a transaction on any failed statement, the rows that wait to be inserted together,
// and the failures found after the fact. The provider tells it about every statement it runs;
// the row writer about every row.
class GroupedTransaction
{
public:
    GroupedTransaction(Provider &provider, int rowsPerGroup);
    ~GroupedTransaction();

    // Whether rows are grouped now: not while the caller runs a transaction of its own.
    bool isActive() const { return m_provider && m_suspended == 0; }
    // Whether the group's transaction is open.
    bool isOpen() const { return m_open; }
    void setRowTag(const QVariant &tag) { m_tag = tag; }

    // A row is about to be written: the group's transaction begins when none is open.
    void rowStarts();
    // A row was written.
    void rowWritten();
    // Whether new rows of that many columns wait to be inserted with others.
    bool queuesInserts(int columns) const { return insertBatchRows(columns) >= 2; }
    // Keeps a new row to be inserted with the next ones of the same writer and columns;
    // false when it must be written at once.
    bool queueInsert(const std::shared_ptr<RowWriter> &writer, const QByteArray &key, const QList<int> &columns,
                     QVariantList values);

    // From the provider, around every statement it runs.
    void beforeStatement();
    // True when the group's transaction was open and took the failure.
    bool statementFailed(const QString &cause);
    void statementChanged();
    // What the store reported of the rows of the statement just run (the rows on their way,
    // or the row written now).
    void statementWarned(const QList<StatementWarning> &warnings);

    // Writes what waits and commits the open transaction.
    void commit();
    // A transaction of the caller begins or ends.
    void suspend();
    void resume();
    // The provider closes: the group commits and lets it go.
    void detach();
    QList<RowFailure> takeFailures();
    QList<RowWarning> takeWarnings();
    qsizetype waitingRows() const { return m_waiting.rows.size() + (m_running ? m_running->rows.size() : 0); }

private:
    struct Waiting
    {
        std::shared_ptr<RowWriter> writer;
        QByteArray key;
        QList<int> columns;
        QList<QVariantList> rows;
        QList<QVariant> tags;
        qint64 bytes = 0;
        qint64 packet = 0;   // what the rows carry to a server, where it bounds a statement
    };

    int insertBatchRows(int columns) const;
    // Writes the rows that wait; with `background`, they may still be on their way when it
    // returns, where the provider can write them so.
    void flush(bool background = false);
    // Waits for the rows on their way and takes in how it went.
    void settle();
    // Counts rows that are in the store now, or finds each failed one alone.
    void rowsWritten(const Waiting &rows, const QList<bool> &written);
    void begin();
    void end(bool commit);
    // Runs a statement of the group's own (savepoints), beside the provider's bookkeeping.
    bool runOwn(const QString &statement);
    void refreshSavepoint();
    // The store took the whole transaction back: every row of the group is reported.
    void reportLostRows(const QString &cause);

    Provider *m_provider;
    int m_rowsPerGroup;
    int m_suspended = 0;
    bool m_open = false;          // the group's transaction is open
    bool m_dirty = false;         // the savepoint lags behind a change
    bool m_flushing = false;
    QVariant m_tag;
    QList<QVariant> m_groupTags;  // the rows of the open transaction
    QElapsedTimer m_opened;
    Waiting m_waiting;
    std::optional<Waiting> m_running;   // rows on their way to the store in the background
    const QList<QVariant> *m_writing = nullptr;   // the tags of the rows of the statement that runs
    QList<RowFailure> m_failures;
    QList<RowWarning> m_warnings;
};

} // namespace ado
