/*
 * Reads and extends the schema of the store behind the catalog's connection, and creates new
 * SQLite database files from a Jet connection text. Reads go through one cache per catalog, tied
 * to the provider's schema version: cache() resets it when that version has moved, and tables()
 * and takenNames() fill it on first use. Each change the catalog makes runs its statement through
 * the provider and then calls changedHere(), which reports the change yet keeps a cache that was
 * current, patched by the caller. appendTable builds CREATE TABLE from columnDefinition() and then
 * adds the other indexes through appendIndex(), which takes a free name from uniqueIndexName().
 */
#include "platform/ado/Catalog.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionText.h"
#include "platform/ado/Provider.h"
#include "platform/ado/ProviderSelector.h"
#include "platform/ado/SqliteProvider.h"

namespace ado {

namespace {

const QString Source = QStringLiteral("ADOX.Catalog");

// Gives the provider of the catalog's connection. A null connection raises ObjectClosed here, and
// Connection::provider() raises in turn when the connection is not open.
Provider &providerOf(Connection *connection)
{
    if (!connection) {
        errors::raise(errors::ObjectClosed, QStringLiteral("Der Katalog hat keine offene Verbindung."), Source);
    }
    return connection->provider();
}

} // namespace

void Catalog::create(const QString &connectionText)
{
    // The connection text is parsed only for its file name. An empty name is refused before
    // anything touches the disk.
    const QString file = providers::jetFileName(ConnectionText::parse(connectionText));
    if (file.isEmpty())
        errors::raise(errors::InvalidArgument, QStringLiteral("Die Verbindung nennt keine Datenbankdatei."), Source);
    // The existence check comes before the folder is made, so an existing database is never opened
    // and written to by this call.
    if (QFileInfo::exists(file)) {
        errors::raise(errors::ProviderFailure, QStringLiteral("Die Datenbankdatei „%1“ ist bereits vorhanden.").arg(file),
                      Source);
    }
    // mkpath makes every missing parent folder and also returns true when the folder is already
    // there.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        errors::raise(errors::ProviderFailure,
                      QStringLiteral("Der Ordner der Datenbankdatei „%1“ kann nicht angelegt werden.").arg(file), Source);
    }
    SqliteProvider provider(file, false);
    provider.open();
    // An empty SQLite file is written only with its first page.
    QSqlQuery query = provider.newQuery();
    provider.execute(query, QStringLiteral("PRAGMA user_version = 1"));
}

Catalog::Cache &Catalog::cache(const Provider &provider) const
{
    // A version mismatch drops both lists (nullopt), so the next read fetches them again. Example:
    // the cache holds version 3 and a change not made here moves the provider to 4; the cache
    // becomes {4, nullopt, nullopt}.
    if (m_cache.schemaVersion != provider.schemaVersion())
        m_cache = Cache{provider.schemaVersion(), std::nullopt, std::nullopt};
    return m_cache;
}

const QList<SchemaTable> &Catalog::tables(Provider &provider) const
{
    // Read once per schema version. The reference points into m_cache, so it holds only until a
    // later cache() call finds a new version and replaces the list.
    Cache &c = cache(provider);
    if (!c.tables)
        c.tables = provider.tables();
    return *c.tables;
}

const QSet<QString> &Catalog::takenNames(Provider &provider) const
{
    Cache &c = cache(provider);
    // Filled only when missing. Index names are trimmed and lower-cased, and table names
    // lower-cased, so later lookups ignore case.
    if (!c.takenNames) {
        QSet<QString> taken;
        QSqlQuery query = provider.newQuery();
        // Reached only from uniqueIndexName(), and only where the dialect supplies this query.
        provider.execute(query, provider.dialect().indexNamesQuery());
        while (query.next())
            taken.insert(query.value(0).toString().trimmed().toLower());
        // Tables share the name space of indexes in some systems.
        for (const SchemaTable &t : tables(provider))
            taken.insert(t.name.toLower());
        c.takenNames = std::move(taken);
    }
    return *c.takenNames;
}

void Catalog::changedHere(Provider &provider, const std::function<void(Cache &)> &update) const
{
    // Whether the cache was current must be taken before schemaChanged() moves the provider's
    // version.
    const bool current = m_cache.schemaVersion == provider.schemaVersion();
    provider.schemaChanged();
    // A cache that was already stale stays stale, and the next read fetches everything again; only
    // a current cache is moved to the new version and patched.
    if (!current)
        return;
    m_cache.schemaVersion = provider.schemaVersion();
    update(m_cache);
}

QStringList Catalog::tableNames() const
{
    QStringList names;
    for (const SchemaTable &t : tables(providerOf(m_connection))) {
        // Only entries of type TABLE are listed; views are left out.
        if (t.type == u"TABLE")
            names.append(t.name);
    }
    return names;
}

std::optional<TableDefinition> Catalog::table(const QString &name) const
{
    Provider &p = providerOf(m_connection);
    QString found;
    for (const SchemaTable &t : tables(p)) {
        // A match ignoring case is kept, but an exact match wins and ends the search. Example:
        // with "Orders" and "ORDERS" present, "orders" finds "ORDERS" (the last match) and
        // "Orders" finds "Orders".
        if ((t.type == u"TABLE" || t.type == u"VIEW") && t.name.compare(name, Qt::CaseInsensitive) == 0) {
            found = t.name;
            if (t.name == name)
                break;
        }
    }
    if (found.isEmpty())
        return std::nullopt;
    TableDefinition table;
    table.name = found;
    // Columns and indexes are read from the provider on each call; they are not cached.
    table.columns = p.columns(found);
    table.indexes = p.indexes(found);
    return table;
}

QString Catalog::columnDefinition(const ColumnDefinition &column, bool soleKey) const
{
    Provider &p = providerOf(m_connection);
    const QString name = p.quoteIdentifier(column.name);
    // An auto-numbered column takes the dialect's own form when it gives one; an empty result
    // falls back to the plain form.
    if (column.autoIncrement) {
        const QString numbered = p.dialect().autoIncrementColumn(name, column, soleKey);
        if (!numbered.isEmpty())
            return numbered;
    }
    // Plain form: quoted name, the dialect's type, then " NOT NULL" when adColNullable is clear.
    return name + u' ' + p.dialect().columnType(column) + (column.nullable() ? QString() : QStringLiteral(" NOT NULL"));
}

QString Catalog::uniqueIndexName(const QString &table, const QString &wanted) const
{
    Provider &p = providerOf(m_connection);
    // Index names are unique in the database where the dialect can list them, else per table.
    const bool namesShared = !p.dialect().indexNamesQuery().isEmpty();
    QSet<QString> ofTable;
    if (!namesShared) {
        for (const IndexDefinition &i : p.indexes(table))
            ofTable.insert(i.name.toLower());
    }
    const QSet<QString> &taken = namesShared ? takenNames(p) : ofTable;
    // An empty or blank wanted name becomes "idx". Example: "PK" is taken in table Orders, so
    // "PK_Orders" is tried, then "PK_Orders_2", "PK_Orders_3" and so on. All checks compare lower
    // case.
    QString base = wanted.trimmed().isEmpty() ? QStringLiteral("idx") : wanted.trimmed();
    if (!taken.contains(base.toLower()))
        return base;
    base = base + u'_' + table;
    QString name = base;
    for (int n = 2; taken.contains(name.toLower()); ++n)
        name = base + u'_' + QString::number(n);
    return name;
}

void Catalog::createIndex(const QString &table, const IndexDefinition &index) const
{
    Provider &p = providerOf(m_connection);
    QStringList columns;
    for (const QString &c : index.columns)
        columns.append(p.quoteIdentifier(c));
    QSqlQuery query = p.newQuery();
    // A primary-key index is created as a UNIQUE index. The name is used as given, so callers pass
    // one from uniqueIndexName().
    p.execute(query, QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                         .arg(index.unique || index.primaryKey ? QStringLiteral("UNIQUE ") : QString(),
                              p.quoteIdentifier(index.name), p.quoteIdentifier(table),
                              columns.join(QStringLiteral(", "))));
}

TableDefinition Catalog::appendTable(const TableDefinition &table)
{
    Provider &p = providerOf(m_connection);
    // Checked before the column check and before any statement runs.
    p.checkWritable();
    if (table.columns.isEmpty()) {
        errors::raise(errors::InvalidArgument,
                      QStringLiteral("Die Tabelle „%1“ hat keine Spalten.").arg(table.name), Source);
    }
    TableDefinition created = table;
    created.indexes.clear();
    const IndexDefinition *key = nullptr;
    // If several indexes are marked primaryKey, the last one becomes the key.
    for (const IndexDefinition &i : table.indexes) {
        if (i.primaryKey)
            key = &i;
    }
    QStringList definitions;
    bool keyInline = false;
    for (const ColumnDefinition &c : table.columns) {
        // With a key, a column is the sole key when the key has exactly this one column (compared
        // ignoring case). Without a key, every auto-numbered column counts, so the dialect may
        // make it the key inline.
        const bool soleKey = key ? (key->columns.size() == 1 && key->columns.first().compare(c.name, Qt::CaseInsensitive) == 0)
                                 : c.autoIncrement;
        const QString definition = columnDefinition(c, soleKey);
        // The key counts as inline only when the dialect says auto-numbering makes a key and the
        // text really holds PRIMARY KEY; then no second PRIMARY KEY clause is added.
        keyInline = keyInline || (soleKey && c.autoIncrement && p.dialect().autoIncrementIsPrimaryKey()
                                  && definition.contains(QLatin1String("PRIMARY KEY")));
        definitions.append(definition);
    }
    if (key && !keyInline) {
        QStringList columns;
        for (const QString &c : key->columns)
            columns.append(p.quoteIdentifier(c));
        definitions.append(QStringLiteral("PRIMARY KEY (%1)").arg(columns.join(QStringLiteral(", "))));
    } else if (!key && p.dialect().kind() == SqlDialect::MySql) {
        // MySQL numbers only a key column.
        for (const ColumnDefinition &c : table.columns) {
            if (c.autoIncrement) {
                definitions.append(QStringLiteral("PRIMARY KEY (%1)").arg(p.quoteIdentifier(c.name)));
                break;
            }
        }
    }
    QSqlQuery query = p.newQuery();
    p.execute(query, QStringLiteral("CREATE TABLE %1 (%2)")
                         .arg(p.quoteIdentifier(table.name), definitions.join(QStringLiteral(", "))));
    // The cache stays valid: the new table joins the list and its name becomes taken.
    changedHere(p, [&](Cache &c) {
        if (c.tables)
            c.tables->append(SchemaTable{QString(), QString(), table.name, QStringLiteral("TABLE")});
        if (c.takenNames)
            c.takenNames->insert(table.name.toLower());
    });
    // The result lists the key first, then each other index under the name it was really created
    // with.
    if (key)
        created.indexes.append(*key);
    for (const IndexDefinition &index : table.indexes) {
        if (index.primaryKey)
            continue;
        // An index the store cannot make is left out; the table stands without it.
        try {
            IndexDefinition named = index;
            named.name = appendIndex(table.name, index);
            created.indexes.append(named);
        } catch (const vb::Error &) {
        }
    }
    return created;
}

void Catalog::appendColumn(const QString &table, const ColumnDefinition &column)
{
    Provider &p = providerOf(m_connection);
    p.checkWritable();
    ColumnDefinition added = column;
    // A column added to rows that exist cannot refuse NULL, nor number itself everywhere.
    added.attributes |= adColNullable;
    // On SQLite the column loses its auto-numbering and is added as a plain column.
    if (added.autoIncrement && p.dialect().kind() == SqlDialect::Sqlite)
        added.autoIncrement = false;
    QSqlQuery query = p.newQuery();
    p.execute(query, QStringLiteral("ALTER TABLE %1 ADD %2").arg(p.quoteIdentifier(table), columnDefinition(added, false)));
    // The empty update still moves the cache to the new version, since a new column changes
    // neither the table list nor the taken names.
    changedHere(p, [](Cache &) {});
}

QString Catalog::appendIndex(const QString &table, const IndexDefinition &index)
{
    Provider &p = providerOf(m_connection);
    p.checkWritable();
    if (index.columns.isEmpty()) {
        errors::raise(errors::InvalidArgument,
                      QStringLiteral("Der Index „%1“ hat keine Spalten.").arg(index.name), Source);
    }
    IndexDefinition named = index;
    // The unique name is chosen before the index is created, and it is what the caller gets back.
    named.name = uniqueIndexName(table, index.name);
    createIndex(table, named);
    // The new name is added only when the set of taken names is loaded; a per-table check reads
    // indexes fresh and needs no entry.
    changedHere(p, [&](Cache &c) {
        if (c.takenNames)
            c.takenNames->insert(named.name.toLower());
    });
    return named.name;
}

} // namespace ado
