#include "platform/ado/GroupedTransaction.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Provider.h"
#include "platform/ado/RowWriter.h"
#include "platform/ado/StatementWarnings.h"

namespace ado {

namespace {

const QString Savepoint = QStringLiteral("drc_group");
// Long enough to spread a commit over many rows, short enough that a slow store keeps
// committing: what a process that dies can lose.
constexpr qint64 MaxGroupMilliseconds = 2000;
// What one statement of waiting rows may carry, whatever the rows' number.
constexpr qint64 MaxWaitingBytes = 4 * 1024 * 1024;

qint64 sizeOf(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString: return 2 * value.toString().size();
    case QMetaType::QByteArray: return value.toByteArray().size();
    default: return 8;
    }
}

} // namespace

GroupedTransaction::GroupedTransaction(Provider &provider, int rowsPerGroup)
    : m_provider(&provider), m_rowsPerGroup(qMax(1, rowsPerGroup))
{
}

GroupedTransaction::~GroupedTransaction()
{
    if (!m_provider)
        return;
    commit();
    m_provider->detachGroup(this);
}

bool GroupedTransaction::runOwn(const QString &statement)
{
    QSqlQuery query = m_provider->newQuery();
    return m_provider->connectionCall([&] { return query.exec(statement); });
}

void GroupedTransaction::begin()
{
    QSqlDatabase db = m_provider->database();
    if (!m_provider->connectionCall([&] { return db.transaction(); }))
        return;   // a store without transactions keeps one commit per statement
    m_open = true;
    m_dirty = false;
    m_opened.start();
    if (m_provider->needsRowSavepoints() && !runOwn(QStringLiteral("SAVEPOINT ") + Savepoint)) {
        m_provider->connectionCall([&] { return db.rollback(); });
        m_open = false;
    }
}

void GroupedTransaction::refreshSavepoint()
{
    // The savepoint follows every change, so that a failed statement takes back itself only.
    m_dirty = false;
    QSqlQuery query = m_provider->newQuery();
    const QString statement = QStringLiteral("RELEASE SAVEPOINT %1; SAVEPOINT %1").arg(Savepoint);
    if (!m_provider->connectionCall([&] { return query.exec(statement); }))
        statementFailed(query.lastError().text());
}

void GroupedTransaction::end(bool commit)
{
    if (!m_open)
        return;
    m_open = false;
    m_dirty = false;
    QSqlDatabase db = m_provider->database();
    const auto ended = qScopeGuard([this] { m_provider->groupTransactionEnded(); });
    if (commit && m_provider->connectionCall([&] { return db.commit(); })) {
        m_groupTags.clear();
        return;
    }
    const QString cause = commit ? Provider::storeText(db.lastError()) : QString();
    if (commit)
        m_provider->checkFault(cause);
    m_provider->connectionCall([&] { return db.rollback(); });
    // The store's fault names the store where the driver's text does not.
    if (commit)
        reportLostRows(m_provider->fault().isEmpty() ? cause : m_provider->fault());
    m_groupTags.clear();
}

void GroupedTransaction::reportLostRows(const QString &cause)
{
    const QString text =
        QStringLiteral("Die Datenbank hat die Gruppe von Zeilen zurückgenommen, in der diese Zeile geschrieben wurde; "
                       "sie ist nicht gespeichert. %1")
            .arg(cause.trimmed());
    for (const QVariant &tag : std::as_const(m_groupTags))
        m_failures.append(RowFailure{tag, vb::Error(errors::ProviderFailure, text.trimmed(), QStringLiteral("ADODB.Connection"))});
    m_groupTags.clear();
}

void GroupedTransaction::rowStarts()
{
    if (isActive() && !m_open)
        begin();
}

void GroupedTransaction::rowWritten()
{
    if (!m_open)
        return;
    m_groupTags.append(m_tag);
    if (m_groupTags.size() >= m_rowsPerGroup || m_opened.elapsed() >= MaxGroupMilliseconds)
        end(true);
}

int GroupedTransaction::insertBatchRows(int columns) const
{
    // Rows that wait belong to the open group: never more of them than a group holds.
    return isActive() ? qMin(m_provider->insertBatchRows(columns), m_rowsPerGroup) : 0;
}

bool GroupedTransaction::queueInsert(const std::shared_ptr<RowWriter> &writer, const QByteArray &key,
                                     const QList<int> &columns, QVariantList values)
{
    const int batchRows = insertBatchRows(int(columns.size()));
    if (batchRows < 2)
        return false;
    // Rows that go together stay far within what the server takes in one statement; a row
    // of half that goes alone, and one beyond it is refused alone, before it is sent.
    const qint64 budget = m_provider->packetLimit() / 2;
    const qint64 packet = budget > 0 ? Provider::packetBytes(values) : 0;
    if (packet > budget)
        return false;
    if (!m_waiting.rows.isEmpty()
        && (m_waiting.writer != writer || m_waiting.key != key || (budget > 0 && m_waiting.packet + packet > budget)))
        flush();
    if (m_waiting.rows.isEmpty()) {
        m_waiting.writer = writer;
        m_waiting.key = key;
        m_waiting.columns = columns;
    }
    for (const QVariant &v : std::as_const(values))
        m_waiting.bytes += sizeOf(v);
    m_waiting.packet += packet;
    m_waiting.rows.append(std::move(values));
    m_waiting.tags.append(m_tag);
    // Never more of them than the open group still takes: its transaction ends with its last
    // row. Where runs go in the background, the group's last row goes alone and at once, so
    // that the rows before it could.
    const qsizetype inGroup = (m_groupTags.size() + (m_running ? m_running->rows.size() : 0)) % m_rowsPerGroup;
    qsizetype room = m_rowsPerGroup - inGroup;
    if (room > 1 && m_provider->insertsRowArrays())
        --room;
    if (m_waiting.rows.size() >= qMin(qsizetype(batchRows), room) || m_waiting.bytes >= MaxWaitingBytes)
        flush(true);
    return true;
}

void GroupedTransaction::flush(bool background)
{
    if (m_flushing)
        return;
    settle();
    if (m_waiting.rows.isEmpty())
        return;
    Waiting waiting = std::exchange(m_waiting, Waiting());
    m_flushing = true;
    const QVariant tag = m_tag;
    QList<bool> written;
    try {
        rowStarts();
        // Rows that end their group are written at once, and the group committed with them:
        // a process that dies then loses no more than the group still open.
        background = background && m_groupTags.size() + waiting.rows.size() < m_rowsPerGroup;
        if (background && waiting.writer->startInsertRows(waiting.columns, waiting.rows)) {
            m_running = std::move(waiting);
            m_flushing = false;
            return;
        }
        const QScopedValueRollback<const QList<QVariant> *> writing(m_writing, &waiting.tags);
        waiting.writer->insertRows(waiting.columns, waiting.rows, written);
    } catch (const vb::Error &) {
    }
    rowsWritten(waiting, written);
    m_tag = tag;
    m_flushing = false;
}

void GroupedTransaction::settle()
{
    if (!m_running || m_flushing)
        return;
    const Waiting running = std::exchange(m_running, std::nullopt).value();
    m_flushing = true;
    const QVariant tag = m_tag;
    QList<bool> written;
    try {
        const QScopedValueRollback<const QList<QVariant> *> writing(m_writing, &running.tags);
        running.writer->finishInsertRows(written);
    } catch (const vb::Error &) {
    }
    rowsWritten(running, written);
    m_tag = tag;
    m_flushing = false;
}

void GroupedTransaction::rowsWritten(const Waiting &rows, const QList<bool> &written)
{
    const bool all = written.size() == rows.rows.size() && !written.contains(false);
    for (qsizetype i = 0; i < rows.rows.size(); ++i) {
        m_tag = rows.tags.at(i);
        if (all || (i < written.size() && written.at(i))) {
            rowWritten();
            continue;
        }
        // A store that takes no further statement fails every row that is not in it yet.
        if (const QString fault = m_provider->fault(); !fault.isEmpty()) {
            m_failures.append(RowFailure{rows.tags.at(i), vb::Error(errors::ProviderFailure, fault,
                                                                      QStringLiteral("ADODB.Connection"))});
            continue;
        }
        // One row spoiled the statement: each row that is not in the store finds it on its own
        // and keeps the others.
        try {
            rowStarts();
            QList<bool> single;
            rows.writer->insertRows(rows.columns, {rows.rows.at(i)}, single);
            rowWritten();
        } catch (const vb::Error &error) {
            m_failures.append(RowFailure{rows.tags.at(i), error});
        }
    }
}

void GroupedTransaction::beforeStatement()
{
    // What waits is written before anything else reads or changes the store.
    settle();
    flush();
    if (m_dirty)
        refreshSavepoint();
}

bool GroupedTransaction::statementFailed(const QString &cause)
{
    if (!m_open)
        return false;
    m_dirty = false;
    if (m_provider->needsRowSavepoints()) {
        if (runOwn(QStringLiteral("ROLLBACK TO SAVEPOINT ") + Savepoint))
            return true;
    } else if (!m_provider->transactionLost()) {
        return true;
    }
    m_open = false;
    QSqlDatabase db = m_provider->database();
    m_provider->connectionCall([&] { return db.rollback(); });
    m_provider->groupTransactionEnded();
    // A store that the program gave up, or that its fault ended, says so first: the
    // driver's text then is only that of a lost connection.
    reportLostRows(m_provider->fault().isEmpty() ? cause : m_provider->fault());
    return true;
}

void GroupedTransaction::statementWarned(const QList<StatementWarning> &warnings)
{
    for (const StatementWarning &warning : warnings) {
        const QVariant tag = m_writing && warning.row < m_writing->size() ? m_writing->at(warning.row) : m_tag;
        m_warnings.append(RowWarning{tag, warning.column, warning.text});
    }
}

void GroupedTransaction::statementChanged()
{
    if (m_open && m_provider->needsRowSavepoints())
        m_dirty = true;
}

void GroupedTransaction::commit()
{
    if (!m_provider)
        return;
    flush();
    end(true);
}

void GroupedTransaction::suspend()
{
    if (m_provider && m_suspended == 0)
        commit();
    ++m_suspended;
}

void GroupedTransaction::resume()
{
    m_suspended = qMax(0, m_suspended - 1);
}

void GroupedTransaction::detach()
{
    commit();
    m_provider = nullptr;
}

QList<RowFailure> GroupedTransaction::takeFailures()
{
    return std::exchange(m_failures, {});
}

QList<RowWarning> GroupedTransaction::takeWarnings()
{
    return std::exchange(m_warnings, {});
}

} // namespace ado
