/*
 * Writes one recordset's changes to its base table as INSERT, UPDATE and DELETE statements with
 * bound values. The constructor works out which fields are columns of the table, how often each
 * compared value is bound, and the fields that find a row: the primary key, else the caller's row
 * key. Statements are kept by a byte key that describes their shape where the provider keeps write
 * statements; otherwise each is built in m_once, and a scope guard drops its prepared query when
 * the call ends. update and remove find the row through findingColumns and raise when a count
 * other than one row is affected. Inserts may be queued with a GroupedTransaction, or written as
 * multi-row or array runs, and startInsertRows is followed by finishInsertRows for a run in the
 * background.
 */
#include "platform/ado/RowWriter.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <algorithm>
#include <utility>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/GroupedTransaction.h"
#include "platform/ado/Provider.h"
#include "platform/ado/ValueConversion.h"
#include "platform/ado/WriteStatement.h"

namespace ado {

namespace {

// The source named in every error this file raises.
const QString Source = QStringLiteral("ADODB.Recordset");

// Null and Empty both count as no value: such an original is compared with IS NULL and binds
// nothing.
bool isNull(const vb::Variant &value)
{
    return value.isNull() || value.isEmpty();
}

} // namespace

RowWriter::RowWriter(Provider &provider, const QString &table, const QList<FieldInfo> &fields,
                     const QStringList &rowKey)
    : m_provider(provider),
      m_table(table),
      m_quotedTable(provider.quoteIdentifier(table)),
      m_fields(fields),
      m_rowKey(rowKey)
{
    for (const FieldInfo &f : fields)
        m_fieldsKnowTables = m_fieldsKnowTables || !f.baseTable.isEmpty();
    // When the provider names base tables, a field without one is an expression.
    for (const FieldInfo &f : fields)
        m_isColumn.append(!m_fieldsKnowTables || f.baseTable.compare(m_table, Qt::CaseInsensitive) == 0);
    // A row is found by the values it holds exactly, whatever the collation of its columns:
    // another row whose text differs only in case, accents or blanks is another row.
    for (const FieldInfo &f : fields)
        m_timesBound.append(int(provider.dialect().exactEquality(f.name, f.type).size()) - 1);
    // Empty unless every primary key column is a comparable column among the fields, so a partial
    // key is never used.
    m_key = identifyingFields(provider.cachedPrimaryKey(table));
    m_keyIsPrimary = !m_key.isEmpty();
    // A table without a key of its own: the caller found the row by these columns, and
    // finds it by them again, whatever else the row holds.
    if (!m_keyIsPrimary)
        m_key = identifyingFields(rowKey);
}

// All or nothing: each name maps to the first field that is a column of this table with that base
// name, ignoring case; one missing or floating-point column gives an empty list, as does an empty
// list of names.
QList<int> RowWriter::identifyingFields(const QStringList &columns) const
{
    QList<int> fields;
    for (const QString &name : columns) {
        int found = -1;
        for (int i = 0; i < m_fields.size() && found < 0; ++i) {
            if (isColumn(i) && column(i).compare(name, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0 || isApproximateType(m_fields.at(found).type))
            return {};
        fields.append(found);
    }
    return fields;
}

RowWriter::~RowWriter() = default;

bool RowWriter::isColumn(int index) const
{
    return m_isColumn.at(index);
}

// The name in the base table, or the field's own name when the provider gives no base column.
QString RowWriter::column(int index) const
{
    const FieldInfo &f = m_fields.at(index);
    return f.baseColumn.isEmpty() ? f.name : f.baseColumn;
}

// Used both for the values written and for comparing a new key value with its original in update.
QVariant RowWriter::bound(const vb::Variant &value, int index) const
{
    return m_provider.bindableValue(value, m_fields.at(index).type);
}

// The text is built only at first use of a key. Without kept statements, m_once is replaced on
// each call, so the reference returned holds only until the next call; the query is prepared later
// by run.
RowWriter::Statement &RowWriter::statement(const QByteArray &key, const std::function<QString()> &text)
{
    if (!m_provider.keepsWriteStatements()) {
        m_once = Statement{text(), nullptr};
        return m_once;
    }
    auto it = m_statements.find(key);
    if (it != m_statements.end())
        return it->second;
    return m_statements.emplace(key, Statement{text(), nullptr}).first->second;
}

// m_background points into m_statements, so the map is kept while a background run is pending.
void RowWriter::releaseStatements()
{
    // Rows that run in the background keep their statement until they are finished.
    if (!m_background)
        m_statements.clear();
}

// The packet size is checked before anything is prepared or run.
WriteStatement &RowWriter::run(Statement &statement, const QVariantList &values)
{
    m_provider.checkPacket(values, m_table);
    return run(statement, [&](WriteStatement &prepared) { prepared.run(values); });
}

// The statement is prepared on first use; on a vb::Error the prepared query is dropped before the
// error goes on, so the next run prepares it anew.
WriteStatement &RowWriter::run(Statement &statement, const std::function<void(WriteStatement &)> &work)
{
    if (!statement.prepared)
        statement.prepared = m_provider.prepareWrite(statement.text);
    try {
        work(*statement.prepared);
    } catch (const vb::Error &) {
        // A driver may let a statement that failed go (QSQLITE finalizes it): it is prepared anew.
        statement.prepared.reset();
        throw;
    }
    return *statement.prepared;
}

// Every column of the table except floating-point ones, and long ones only where the dialect
// compares them; a table with none raises FeatureNotAvailable.
QList<int> RowWriter::comparableColumns() const
{
    QList<int> columns;
    for (int i = 0; i < m_fields.size(); ++i) {
        const int type = m_fields.at(i).type;
        if (isColumn(i) && !isApproximateType(type)
            && (!isLongType(type) || m_provider.dialect().canCompareLongColumns()))
            columns.append(i);
    }
    if (columns.isEmpty()) {
        errors::raise(errors::FeatureNotAvailable,
                      QStringLiteral("Die Zeile der Tabelle „%1“ kann nicht bestimmt werden.").arg(m_table), Source);
    }
    return columns;
}

// Null originals change the text (IS NULL instead of a placeholder), so they are part of the key:
// key columns [0, 2] with field 2 null give "kvn".
QByteArray RowWriter::whereKey(const QList<int> &columns, const QList<vb::Variant> &originals) const
{
    // The same columns name the same statement: the key's own are told from all comparable ones.
    QByteArray key(1, columns == m_key ? 'k' : 'o');
    for (int i : columns)
        key.append(isNull(originals.at(i)) ? 'n' : 'v');
    return key;
}

QString RowWriter::placeholder(int index, bool compared) const
{
    return m_provider.dialect().placeholder(m_fields.at(index).type, compared);
}

// Conditions in the order of columns, so whereValues binds in the same order.
QString RowWriter::where(const QList<int> &columns, const QList<vb::Variant> &originals) const
{
    QStringList conditions;
    for (int i : columns) {
        if (isNull(originals.at(i)))
            conditions.append(m_provider.quoteIdentifier(column(i)) + QStringLiteral(" IS NULL"));
        else
            conditions.append(m_provider.dialect()
                                  .exactEquality(m_provider.quoteIdentifier(column(i)), m_fields.at(i).type)
                                  .join(placeholder(i, true)));
    }
    return conditions.join(QStringLiteral(" AND "));
}

void RowWriter::whereValues(const QList<int> &columns, const QList<vb::Variant> &originals, QVariantList &values) const
{
    for (int i : columns) {
        if (isNull(originals.at(i)))
            continue;
        // where joins the pieces of exactEquality with the placeholder, so n pieces hold n-1
        // placeholders; m_timesBound holds that count, and three pieces bind the value twice.
        const QVariant value = bound(originals.at(i), i);
        for (int n = 0; n < m_timesBound.at(i); ++n)
            values.append(value);
    }
}

// Runs SELECT COUNT(*) with the same conditions and values as the change would; a query that
// returns no row counts as 0.
qint64 RowWriter::countRows(const QList<int> &columns, const QList<vb::Variant> &originals)
{
    QVariantList values;
    whereValues(columns, originals, values);
    QSqlQuery query = m_provider.newQuery();
    m_provider.execute(query,
                       QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(m_quotedTable, where(columns, originals)),
                       values);
    return query.next() ? query.value(0).toLongLong() : 0;
}

// A primary key is used without counting. A caller's row key is counted: one row uses it, none
// raises, several fall back to all comparable columns, which must then match exactly one row, e.g.
// a row key that matches 3 rows while the full values match 1.
QList<int> RowWriter::findingColumns(const QList<vb::Variant> &originals)
{
    if (m_keyIsPrimary)
        return m_key;
    if (!m_key.isEmpty()) {
        const qint64 rows = countRows(m_key, originals);
        if (rows == 1)
            return m_key;
        if (rows == 0)
            raiseRowCount(rows);
        // Several rows hold the key the caller found this one by: the row's other values
        // tell it from the rest.
    }
    const QList<int> columns = comparableColumns();
    const qint64 rows = countRows(columns, originals);
    if (rows != 1)
        raiseRowCount(rows);
    return columns;
}

// Zero rows raise RowNotFound; any other count raises ProviderFailure naming that count.
void RowWriter::raiseRowCount(qint64 rows) const
{
    if (rows == 0) {
        errors::raise(errors::RowNotFound,
                      QStringLiteral("Die Zeile wurde in der Tabelle „%1“ nicht gefunden; sie wurde inzwischen "
                                     "geändert oder gelöscht.")
                          .arg(m_table),
                      Source);
    }
    errors::raise(errors::ProviderFailure,
                  QStringLiteral("Die Änderung träfe %1 Zeilen der Tabelle „%2“ statt einer: ohne Primärschlüssel "
                                 "ist die Zeile nicht eindeutig bestimmt. Es wurde nichts geändert.")
                      .arg(rows)
                      .arg(m_table),
                  Source);
}

// values is changed in place: an automatic number read back after the insert is written into it.
void RowWriter::insert(QList<vb::Variant> &values, const QList<bool> &changed)
{
    // The one-off prepared query is let go when insert ends, on return or throw, so it does not
    // outlive the call.
    const auto forget = qScopeGuard([this] { m_once.prepared.reset(); });
    m_provider.checkWritable();
    // A run names the same columns row after row: which they are is worked out once.
    if (changed != m_inserted.changed) {
        m_inserted = Insertion{changed, QByteArray(1, 'I'), {}, -1};
        for (int i = 0; i < m_fields.size(); ++i) {
            const bool named = isColumn(i) && changed.at(i);
            m_inserted.key.append(named ? '1' : '0');
            if (named)
                m_inserted.columns.append(i);
            else if (isColumn(i) && m_fields.at(i).autoIncrement)
                m_inserted.numbered = i;
        }
    }
    const QByteArray &key = m_inserted.key;
    const QList<int> &columns = m_inserted.columns;
    const int numbered = m_inserted.numbered;
    const FieldValues row{m_provider, values, m_fields, columns};
    // A row is queued only when no automatic number must be read back, at least one column is
    // named and the group takes that many columns; when queueInsert declines, the row is written
    // here. shared_from_this keeps the writer alive while the row waits.
    GroupedTransaction *group = m_provider.group();
    // A row whose automatic number the recordset must show is written at once.
    if (group && numbered < 0 && !columns.isEmpty() && group->queuesInserts(int(columns.size()))
        && group->queueInsert(shared_from_this(), key, columns, row.bound()))
        return;
    // With no column named, the dialect's insert of default values is used.
    Statement &insert = statement(key, [&] {
        return columns.isEmpty() ? m_provider.dialect().insertDefaultValues(m_quotedTable) : insertText(columns, 1);
    });
    // The row's values are converted for it only where the store has a bound.
    if (m_provider.packetLimit() > 0)
        m_provider.checkPacket(row.bound(), m_table);
    // rowStarts and rowWritten bracket the row for the group; rowWritten is skipped when run
    // throws.
    if (group)
        group->rowStarts();
    WriteStatement &written = run(insert, [&](WriteStatement &prepared) { prepared.runRow(row); });
    // Read from the statement just run; an invalid or null id leaves the value as it was.
    if (numbered >= 0) {
        const QVariant id = written.lastInsertId();
        if (id.isValid() && !id.isNull())
            values[numbered] = values::fromSql(id, m_fields.at(numbered).type);
    }
    if (group)
        group->rowWritten();
}

// E.g. columns a, b and 2 rows give INSERT INTO t (a, b) VALUES (?, ?), (?, ?), with the dialect's
// placeholders shown as ?.
QString RowWriter::insertText(const QList<int> &columns, qsizetype rows) const
{
    QStringList names;
    QStringList values;
    for (int i : columns) {
        names.append(m_provider.quoteIdentifier(column(i)));
        values.append(placeholder(i, false));
    }
    const QString row = u'(' + values.join(QStringLiteral(", ")) + u')';
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_quotedTable, names.join(QStringLiteral(", ")), QStringList(rows, row).join(QStringLiteral(", ")));
}

// 'B', the row count and ':', then each index as two bytes, its low seven bits and the rest: 10
// rows of columns [1, 130] give "B10:" and bytes 1, 0, 2, 1.
QByteArray RowWriter::insertKey(const QList<int> &columns, qsizetype rows)
{
    QByteArray key = 'B' + QByteArray::number(rows) + ':';
    for (int i : columns)
        key.append(char(i & 0x7f)).append(char(i >> 7));
    return key;
}

// Only for two or more rows, where the provider inserts row arrays and binds every row that way.
bool RowWriter::insertsArrays(const QList<QVariantList> &rows) const
{
    if (rows.size() < 2 || !m_provider.insertsRowArrays())
        return false;
    return std::all_of(rows.begin(), rows.end(), [this](const QVariantList &row) { return m_provider.bindsInArrays(row); });
}

// written holds one flag per row: the array statement marks each, while the multi-row statement
// marks all only after it succeeds, so a throw leaves all false.
void RowWriter::insertRows(const QList<int> &columns, const QList<QVariantList> &rows, QList<bool> &written)
{
    const auto forget = qScopeGuard([this] { m_once.prepared.reset(); });
    written = QList<bool>(rows.size(), false);
    if (insertsArrays(rows)) {
        run(statement(insertKey(columns, 1), [&] { return insertText(columns, 1); }),
            [&](WriteStatement &prepared) { prepared.runRows(rows, written); });
        return;
    }
    QVariantList values;
    for (const QVariantList &row : rows)
        values += row;
    // The statements of a full run and of one row are kept; a short last run is made anew.
    const bool kept = rows.size() == 1 || rows.size() == m_provider.insertBatchRows(int(columns.size()));
    // With a batch of 50 rows, runs of 50 and of 1 are kept; a last run of 17 is built in m_once.
    Statement &insert = kept ? statement(insertKey(columns, rows.size()), [&] { return insertText(columns, rows.size()); })
                             : (m_once = Statement{insertText(columns, rows.size()), nullptr});
    run(insert, values);
    written.fill(true);
}

// Returns false without running anything unless rows go as arrays through a kept statement, which
// outlives this call; a started run is remembered so releaseStatements keeps it and
// finishInsertRows ends it.
bool RowWriter::startInsertRows(const QList<int> &columns, const QList<QVariantList> &rows)
{
    if (!insertsArrays(rows) || !m_provider.keepsWriteStatements())
        return false;
    Statement &insert = statement(insertKey(columns, 1), [&] { return insertText(columns, 1); });
    bool started = false;
    run(insert, [&](WriteStatement &prepared) { started = prepared.startRows(rows); });
    if (started)
        m_background = &insert;
    return started;
}

// m_background is cleared first, so a failing finish leaves no run pending; without a started run
// written stays empty.
void RowWriter::finishInsertRows(QList<bool> &written)
{
    Statement *background = std::exchange(m_background, nullptr);
    written.clear();
    if (background)
        run(*background, [&](WriteStatement &prepared) { prepared.finishRows(written); });
}

// The key is 'U', one digit per field assigned, then the where key; assigned values are bound
// before the where values, as SET comes before WHERE.
void RowWriter::update(const QList<vb::Variant> &values, const QList<vb::Variant> &originals,
                       const QList<bool> &changed)
{
    const auto forget = qScopeGuard([this] { m_once.prepared.reset(); });
    m_provider.checkWritable();
    QByteArray key(1, 'U');
    QList<int> assigned;
    QVariantList bind;
    for (int i = 0; i < m_fields.size(); ++i) {
        // A key column given its own value again stays out: the row is found by it, and a store
        // may take a changed key for a row moved elsewhere.
        const bool same = changed.at(i) && m_key.contains(i) && bound(values.at(i), i) == bound(originals.at(i), i);
        key.append(changed.at(i) && !same ? '1' : '0');
        if (!changed.at(i) || same)
            continue;
        // A changed expression raises before the row is searched or anything is written.
        if (!isColumn(i)) {
            errors::raise(errors::FeatureNotAvailable,
                          QStringLiteral("Das Feld „%1“ ist keine Spalte der Tabelle „%2“ und kann nicht geändert werden.")
                              .arg(m_fields.at(i).name, m_table),
                          Source);
        }
        assigned.append(i);
        bind.append(bound(values.at(i), i));
    }
    // With nothing to assign, no statement runs and the row is not searched, so a vanished row
    // raises nothing here.
    if (assigned.isEmpty())
        return;
    const QList<int> finding = findingColumns(originals);
    key += whereKey(finding, originals);
    whereValues(finding, originals, bind);
    Statement &update = statement(key, [&] {
        QStringList assignments;
        for (int i : assigned)
            assignments.append(m_provider.quoteIdentifier(column(i)) + QStringLiteral(" = ") + placeholder(i, false));
        return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(m_quotedTable, assignments.join(QStringLiteral(", ")), where(finding, originals));
    });
    GroupedTransaction *group = m_provider.group();
    if (group)
        group->rowStarts();
    // A negative count, where the driver reports none, is not checked.
    const qint64 rows = run(update, bind).rowsAffected();
    if (rows >= 0 && rows != 1)
        raiseRowCount(rows);
    if (group)
        group->rowWritten();
}

void RowWriter::remove(const QList<vb::Variant> &originals)
{
    const auto forget = qScopeGuard([this] { m_once.prepared.reset(); });
    m_provider.checkWritable();
    const QList<int> finding = findingColumns(originals);
    QVariantList bind;
    whereValues(finding, originals, bind);
    // 'D' keeps delete statements apart from updates with the same where key.
    Statement &remove = statement('D' + whereKey(finding, originals), [&] {
        return QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_quotedTable, where(finding, originals));
    });
    GroupedTransaction *group = m_provider.group();
    if (group)
        group->rowStarts();
    const qint64 rows = run(remove, bind).rowsAffected();
    if (rows >= 0 && rows != 1)
        raiseRowCount(rows);
    if (group)
        group->rowWritten();
}

} // namespace ado
