#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include "platform/ado/FieldInfo.h"
#include "platform/vb/Variant.h"

namespace ado {

class Provider;

// Writes one row of a recordset into its base table with bound values. A row is found by
// the table's primary key when the recordset holds all key columns, else by all its
// original values (NULL compared with IS NULL). Finding no row or several is an error; a
// change by original values is counted first, so several rows are never changed.
class RowWriter
{
public:
    RowWriter(Provider &provider, const QString &table, const QList<FieldInfo> &fields);

    // Inserts the changed columns; fills in an automatic number the store assigned.
    void insert(QList<vb::Variant> &values, const QList<bool> &changed);
    void update(const QList<vb::Variant> &values, const QList<vb::Variant> &originals, const QList<bool> &changed);
    void remove(const QList<vb::Variant> &originals);

    bool findsRowsByKey() const { return !m_key.isEmpty(); }
    // Whether the field is a column of the base table (expressions and joined columns are not).
    bool isColumn(int index) const;

private:
    QString column(int index) const;
    QString where(const QList<vb::Variant> &originals, QVariantList &binds) const;
    void checkSingleRow(const QString &where, const QVariantList &binds) const;
    [[noreturn]] void raiseRowCount(qint64 rows) const;

    Provider &m_provider;
    QString m_table;
    QString m_quotedTable;
    QList<FieldInfo> m_fields;
    bool m_fieldsKnowTables = false;
    QList<int> m_key;
};

} // namespace ado
