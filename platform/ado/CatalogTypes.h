/*
 * Plain value types that describe a table, its columns and its indexes as the catalog creates and
 * reads them. A column is nullable while adColNullable is set in attributes, which it is by
 * default. autoIncrement, seed and increment sit outside those bits. An index lists its columns in
 * order and flags primary key, uniqueness, clustering and null handling.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/ado/AdoEnums.h"
#include "platform/ado/AdoGlobal.h"

namespace ado {

// A column of a created or read table, with ADOX's column settings.
struct DRC_ADO_EXPORT ColumnDefinition
{
    QString name;
    int type = adVarWChar;
    int definedSize = 0;
    int precision = 0;
    int numericScale = 0;
    int attributes = adColNullable;   // ADOX ColumnAttributesEnum bits
    bool autoIncrement = false;
    int seed = 1;
    int increment = 1;

    bool nullable() const { return (attributes & adColNullable) != 0; }
};

struct DRC_ADO_EXPORT IndexDefinition
{
    QString name;
    QStringList columns;
    bool primaryKey = false;
    bool unique = false;
    bool clustered = false;
    bool ignoreNulls = false;
};

struct DRC_ADO_EXPORT TableDefinition
{
    QString name;
    QList<ColumnDefinition> columns;
    QList<IndexDefinition> indexes;

    const ColumnDefinition *column(const QString &columnName) const;
    const IndexDefinition *index(const QString &indexName) const;
};

} // namespace ado
