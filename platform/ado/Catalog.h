#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/ado/AdoGlobal.h"
#include "platform/ado/CatalogTypes.h"
#include "platform/ado/Provider.h"

namespace ado {

class Connection;

// The catalog of a store (the subset of ADOX that the converter uses): create a database
// file, read tables with their columns and indexes, and add tables, columns and indexes.
// Index names are made unique in the database, since several tables may bring an index
// of the same name. The table list and the names taken by indexes are read once and kept
// while only this catalog changes the store; a schema change that the provider reports
// otherwise drops them.
// Failures throw vb::Error.
class DRC_ADO_EXPORT Catalog
{
public:
    explicit Catalog(Connection *activeConnection = nullptr) : m_connection(activeConnection) {}

    Connection *activeConnection() const { return m_connection; }
    void setActiveConnection(Connection *connection) { m_connection = connection; }

    // Creates the database file that a Jet text names ("Data Source=<file>") as a new
    // SQLite database, which is what an Access target is here. An existing file is an error.
    static void create(const QString &connectionText);

    QStringList tableNames() const;
    // The table with its columns and indexes; nothing when there is no such table.
    std::optional<TableDefinition> table(const QString &name) const;

    // Creates the table with its columns, key and indexes. Returns the table as created:
    // an index may have been renamed, or dropped when the store cannot make it.
    TableDefinition appendTable(const TableDefinition &table);
    // Adds a column to an existing table.
    void appendColumn(const QString &table, const ColumnDefinition &column);
    // Adds an index to an existing table under a name unique in the database; returns that name.
    QString appendIndex(const QString &table, const IndexDefinition &index);

private:
    // What this catalog read of its store, valid for one schema version of the provider.
    struct Cache
    {
        quint64 schemaVersion = 0;
        std::optional<QList<SchemaTable>> tables;
        // Lower-case names of the indexes and tables, where index names are unique in the database.
        std::optional<QSet<QString>> takenNames;
    };

    QString columnDefinition(const ColumnDefinition &column, bool soleKey) const;
    QString uniqueIndexName(const QString &table, const QString &wanted) const;
    void createIndex(const QString &table, const IndexDefinition &index) const;

    Cache &cache(const Provider &provider) const;
    const QList<SchemaTable> &tables(Provider &provider) const;
    const QSet<QString> &takenNames(Provider &provider) const;
    // Reports a change that this catalog made to the provider; what the cache held stays,
    // brought up to date by update.
    void changedHere(Provider &provider, const std::function<void(Cache &)> &update) const;

    Connection *m_connection;
    mutable Cache m_cache;
};

} // namespace ado
