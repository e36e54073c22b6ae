/*
 * Looks up a column or an index by name, ignoring case. The first match wins, and the pointer
 * points into the definition's own list, so it holds only while that list is unchanged.
 */
#include "platform/ado/CatalogTypes.h"

namespace ado {

const ColumnDefinition *TableDefinition::column(const QString &columnName) const
{
    for (const ColumnDefinition &c : columns) {
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

const IndexDefinition *TableDefinition::index(const QString &indexName) const
{
    for (const IndexDefinition &i : indexes) {
        if (i.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &i;
    }
    return nullptr;
}

} // namespace ado
