#include "platform/ado/RowWriter.h"

#include <QSqlQuery>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Provider.h"
#include "platform/ado/ValueConversion.h"

namespace ado {

namespace {
const QString Source = QStringLiteral("ADODB.Recordset");
}

RowWriter::RowWriter(Provider &provider, const QString &table, const QList<FieldInfo> &fields)
    : m_provider(provider), m_table(table), m_quotedTable(provider.quoteIdentifier(table)), m_fields(fields)
{
    for (const FieldInfo &f : fields)
        m_fieldsKnowTables = m_fieldsKnowTables || !f.baseTable.isEmpty();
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

bool RowWriter::isColumn(int index) const
{
    const FieldInfo &f = m_fields.at(index);
    // When the provider names base tables, a field without one is an expression.
    if (m_fieldsKnowTables)
        return f.baseTable.compare(m_table, Qt::CaseInsensitive) == 0;
    return true;
}

QString RowWriter::column(int index) const
{
    const FieldInfo &f = m_fields.at(index);
    return f.baseColumn.isEmpty() ? f.name : f.baseColumn;
}

QString RowWriter::where(const QList<vb::Variant> &originals, QVariantList &binds) const
{
    QStringList conditions;
    const values::DateBinding dates = m_provider.dateBinding();
    auto condition = [&](int i) {
        const QString name = m_provider.quoteIdentifier(column(i));
        if (originals.at(i).isNull() || originals.at(i).isEmpty()) {
            conditions.append(name + QStringLiteral(" IS NULL"));
        } else {
            conditions.append(name + QStringLiteral(" = ?"));
            binds.append(values::toSql(originals.at(i), m_fields.at(i).type, dates));
        }
    };
    if (!m_key.isEmpty()) {
        for (int i : m_key)
            condition(i);
    } else {
        for (int i = 0; i < m_fields.size(); ++i) {
            if (!isColumn(i))
                continue;
            if (isLongType(m_fields.at(i).type) && !m_provider.dialect().canCompareLongColumns())
                continue;
            condition(i);
        }
    }
    if (conditions.isEmpty()) {
        errors::raise(errors::FeatureNotAvailable,
                      QStringLiteral("Die Zeile der Tabelle „%1“ kann nicht bestimmt werden.").arg(m_table), Source);
    }
    return conditions.join(QStringLiteral(" AND "));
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

void RowWriter::checkSingleRow(const QString &condition, const QVariantList &binds) const
{
    if (!m_key.isEmpty())
        return;
    QSqlQuery query = m_provider.newQuery();
    m_provider.execute(query, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(m_quotedTable, condition), binds);
    const qint64 rows = query.next() ? query.value(0).toLongLong() : 0;
    if (rows != 1)
        raiseRowCount(rows);
}

void RowWriter::insert(QList<vb::Variant> &values, const QList<bool> &changed)
{
    m_provider.checkWritable();
    QStringList columns, marks;
    QVariantList binds;
    int numbered = -1;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!isColumn(i))
            continue;
        if (changed.at(i)) {
            columns.append(m_provider.quoteIdentifier(column(i)));
            marks.append(QStringLiteral("?"));
            binds.append(values::toSql(values.at(i), m_fields.at(i).type, m_provider.dateBinding()));
        } else if (m_fields.at(i).autoIncrement) {
            numbered = i;
        }
    }
    const QString statement = columns.isEmpty()
        ? m_provider.dialect().insertDefaultValues(m_quotedTable)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_quotedTable, columns.join(QStringLiteral(", ")),
                                                                 marks.join(QStringLiteral(", ")));
    QSqlQuery query = m_provider.newQuery();
    m_provider.execute(query, statement, binds);
    if (numbered >= 0) {
        const QVariant id = m_provider.lastInsertId(query);
        if (id.isValid() && !id.isNull())
            values[numbered] = values::fromSql(id, m_fields.at(numbered).type);
    }
}

void RowWriter::update(const QList<vb::Variant> &values, const QList<vb::Variant> &originals,
                       const QList<bool> &changed)
{
    m_provider.checkWritable();
    QStringList assignments;
    QVariantList binds;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!changed.at(i))
            continue;
        if (!isColumn(i)) {
            errors::raise(errors::FeatureNotAvailable,
                          QStringLiteral("Das Feld „%1“ ist keine Spalte der Tabelle „%2“ und kann nicht geändert werden.")
                              .arg(m_fields.at(i).name, m_table),
                          Source);
        }
        assignments.append(m_provider.quoteIdentifier(column(i)) + QStringLiteral(" = ?"));
        binds.append(values::toSql(values.at(i), m_fields.at(i).type, m_provider.dateBinding()));
    }
    if (assignments.isEmpty())
        return;
    QVariantList whereBinds;
    const QString condition = where(originals, whereBinds);
    checkSingleRow(condition, whereBinds);
    QSqlQuery query = m_provider.newQuery();
    m_provider.execute(query,
                       QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                           .arg(m_quotedTable, assignments.join(QStringLiteral(", ")), condition),
                       binds + whereBinds);
    const qint64 rows = query.numRowsAffected();
    if (rows >= 0 && rows != 1)
        raiseRowCount(rows);
}

void RowWriter::remove(const QList<vb::Variant> &originals)
{
    m_provider.checkWritable();
    QVariantList binds;
    const QString condition = where(originals, binds);
    checkSingleRow(condition, binds);
    QSqlQuery query = m_provider.newQuery();
    m_provider.execute(query, QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_quotedTable, condition), binds);
    const qint64 rows = query.numRowsAffected();
    if (rows >= 0 && rows != 1)
        raiseRowCount(rows);
}

} // namespace ado
