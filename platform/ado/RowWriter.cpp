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

const QString Source = QStringLiteral("ADODB.Recordset");

bool isNull(const vb::Variant &value)
{
    return value.isNull() || value.isEmpty();
}

} // namespace

RowWriter::RowWriter(Provider &provider, const QString &table, const QList<FieldInfo> &fields)
    : m_provider(provider), m_table(table), m_quotedTable(provider.quoteIdentifier(table)), m_fields(fields)
{
    for (const FieldInfo &f : fields)
        m_fieldsKnowTables = m_fieldsKnowTables || !f.baseTable.isEmpty();
    // When the provider names base tables, a field without one is an expression.
    for (const FieldInfo &f : fields)
        m_isColumn.append(!m_fieldsKnowTables || f.baseTable.compare(m_table, Qt::CaseInsensitive) == 0);
    const QStringList key = provider.cachedPrimaryKey(table);
    for (const QString &keyColumn : key) {
        int found = -1;
        for (int i = 0; i < m_fields.size() && found < 0; ++i) {
            if (isColumn(i) && column(i).compare(keyColumn, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0) {
            m_key.clear();
            return;
        }
        m_key.append(found);
    }
}

RowWriter::~RowWriter() = default;

bool RowWriter::isColumn(int index) const
{
    return m_isColumn.at(index);
}

QString RowWriter::column(int index) const
{
    const FieldInfo &f = m_fields.at(index);
    return f.baseColumn.isEmpty() ? f.name : f.baseColumn;
}

QVariant RowWriter::bound(const vb::Variant &value, int index) const
{
    return m_provider.bindableValue(value, m_fields.at(index).type);
}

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

void RowWriter::releaseStatements()
{
    // Rows that run in the background keep their statement until they are finished.
    if (!m_background)
        m_statements.clear();
}

WriteStatement &RowWriter::run(Statement &statement, const QVariantList &values)
{
    m_provider.checkPacket(values, m_table);
    return run(statement, [&](WriteStatement &prepared) { prepared.run(values); });
}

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

QList<int> RowWriter::whereColumns() const
{
    if (!m_key.isEmpty())
        return m_key;
    QList<int> columns;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (isColumn(i) && (!isLongType(m_fields.at(i).type) || m_provider.dialect().canCompareLongColumns()))
            columns.append(i);
    }
    if (columns.isEmpty()) {
        errors::raise(errors::FeatureNotAvailable,
                      QStringLiteral("Die Zeile der Tabelle „%1“ kann nicht bestimmt werden.").arg(m_table), Source);
    }
    return columns;
}

QByteArray RowWriter::whereKey(const QList<vb::Variant> &originals) const
{
    QByteArray key;
    for (int i : whereColumns())
        key.append(isNull(originals.at(i)) ? 'n' : 'v');
    return key;
}

QString RowWriter::where(const QList<vb::Variant> &originals) const
{
    QStringList conditions;
    for (int i : whereColumns()) {
        const QString name = m_provider.quoteIdentifier(column(i));
        conditions.append(name + (isNull(originals.at(i)) ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?")));
    }
    return conditions.join(QStringLiteral(" AND "));
}

void RowWriter::whereValues(const QList<vb::Variant> &originals, QVariantList &values) const
{
    for (int i : whereColumns()) {
        if (!isNull(originals.at(i)))
            values.append(bound(originals.at(i), i));
    }
}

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

void RowWriter::checkSingleRow(const QByteArray &key, const QList<vb::Variant> &originals)
{
    if (!m_key.isEmpty())
        return;
    Q_UNUSED(key);
    QVariantList values;
    whereValues(originals, values);
    QSqlQuery query = m_provider.newQuery();
    m_provider.execute(query, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(m_quotedTable, where(originals)),
                       values);
    const qint64 rows = query.next() ? query.value(0).toLongLong() : 0;
    if (rows != 1)
        raiseRowCount(rows);
}

void RowWriter::insert(QList<vb::Variant> &values, const QList<bool> &changed)
{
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
    GroupedTransaction *group = m_provider.group();
    // A row whose automatic number the recordset must show is written at once.
    if (group && numbered < 0 && !columns.isEmpty() && group->queuesInserts(int(columns.size()))
        && group->queueInsert(shared_from_this(), key, columns, row.bound()))
        return;
    Statement &insert = statement(key, [&] {
        return columns.isEmpty() ? m_provider.dialect().insertDefaultValues(m_quotedTable) : insertText(columns, 1);
    });
    // The row's values are converted for it only where the store has a bound.
    if (m_provider.packetLimit() > 0)
        m_provider.checkPacket(row.bound(), m_table);
    if (group)
        group->rowStarts();
    WriteStatement &written = run(insert, [&](WriteStatement &prepared) { prepared.runRow(row); });
    if (numbered >= 0) {
        const QVariant id = written.lastInsertId();
        if (id.isValid() && !id.isNull())
            values[numbered] = values::fromSql(id, m_fields.at(numbered).type);
    }
    if (group)
        group->rowWritten();
}

QString RowWriter::insertText(const QList<int> &columns, qsizetype rows) const
{
    QStringList names;
    for (int i : columns)
        names.append(m_provider.quoteIdentifier(column(i)));
    const QString row = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_quotedTable, names.join(QStringLiteral(", ")), QStringList(rows, row).join(QStringLiteral(", ")));
}

QByteArray RowWriter::insertKey(const QList<int> &columns, qsizetype rows)
{
    QByteArray key = 'B' + QByteArray::number(rows) + ':';
    for (int i : columns)
        key.append(char(i & 0x7f)).append(char(i >> 7));
    return key;
}

bool RowWriter::insertsArrays(const QList<QVariantList> &rows) const
{
    if (rows.size() < 2 || !m_provider.insertsRowArrays())
        return false;
    return std::all_of(rows.begin(), rows.end(), [this](const QVariantList &row) { return m_provider.bindsInArrays(row); });
}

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
    Statement &insert = kept ? statement(insertKey(columns, rows.size()), [&] { return insertText(columns, rows.size()); })
                             : (m_once = Statement{insertText(columns, rows.size()), nullptr});
    run(insert, values);
    written.fill(true);
}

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

void RowWriter::finishInsertRows(QList<bool> &written)
{
    Statement *background = std::exchange(m_background, nullptr);
    written.clear();
    if (background)
        run(*background, [&](WriteStatement &prepared) { prepared.finishRows(written); });
}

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
        if (!isColumn(i)) {
            errors::raise(errors::FeatureNotAvailable,
                          QStringLiteral("Das Feld „%1“ ist keine Spalte der Tabelle „%2“ und kann nicht geändert werden.")
                              .arg(m_fields.at(i).name, m_table),
                          Source);
        }
        assigned.append(i);
        bind.append(bound(values.at(i), i));
    }
    if (assigned.isEmpty())
        return;
    const QByteArray condition = whereKey(originals);
    key += condition;
    whereValues(originals, bind);
    checkSingleRow(condition, originals);
    Statement &update = statement(key, [&] {
        QStringList assignments;
        for (int i : assigned)
            assignments.append(m_provider.quoteIdentifier(column(i)) + QStringLiteral(" = ?"));
        return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(m_quotedTable, assignments.join(QStringLiteral(", ")), where(originals));
    });
    GroupedTransaction *group = m_provider.group();
    if (group)
        group->rowStarts();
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
    const QByteArray condition = whereKey(originals);
    QVariantList bind;
    whereValues(originals, bind);
    checkSingleRow(condition, originals);
    Statement &remove = statement('D' + condition, [&] {
        return QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_quotedTable, where(originals));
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
