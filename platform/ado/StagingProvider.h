#pragma once

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <new>
#include <optional>

#include "platform/ado/SqliteProvider.h"
#include "platform/ado/files/TableFormat.h"

namespace ado {

// The base of the providers of stores without SQL of their own: folders of text files,
// workbooks, folders of Paradox and dBase tables. Their tables are copied, when a
// statement first names them, into a SQLite database of the provider's own in a temporary
// folder (rows stream in, so memory stays flat), the statements run there, and the tables
// whose rows or columns statements changed, and those they created, are written back to
// their files when the connection closes, each file replaced only once its new content is
// complete. A table that was read only is never written, nor is one whose reader refused
// the write-back (a file it could read only by a guess): changing it is refused.
class StagingProvider : public SqliteProvider
{
public:
    ~StagingProvider() override;

    void open() override;
    QList<SchemaTable> tables() override;
    QStringList primaryKey(const QString &table) override;
    QList<IndexDefinition> indexes(const QString &table) override;
    QList<ColumnDefinition> columns(const QString &table) override;
    QString statementFor(const QString &statement) override;
    std::unique_ptr<ReadStatement> prepareRead(const QString &statement) override;
    std::unique_ptr<WriteStatement> prepareWrite(const QString &statement) override;
    void flush() override;
    QStringList takeWarnings() override;
    void schemaChanged() override;
    // An exact number as the whole number or the Double that is it, else as the bytes of its
    // digits, which a column of numbers keeps as they are: SQLite would make the nearest Double
    // of a text of them.
    QVariant boundDecimal(const vb::Decimal &value) const override;

protected:
    StagingProvider(const QString &displayName, bool forWriting);

    // The tables of the store as it lists them, in its order.
    virtual QStringList storeTables() = 0;
    // A reader of a store table by its listed name.
    virtual std::unique_ptr<files::TableReader> openTable(const QString &table) = 0;
    // The listed table that a statement means by a name ("" when none): kinds whose users
    // write names in more than one form (with or without an extension) answer here.
    virtual QString resolveTable(const QString &name);
    // The statement with the store's own forms of naming tables taken off.
    virtual QString rewrite(const QString &statement) { return statement; }
    // A constraint of a column of a table as it is staged (a CHECK clause), which bounds what
    // statements write into it as the file bounds it; "" for none. Asked after openTable.
    virtual QString columnConstraint(const QString &table, int column)
    {
        Q_UNUSED(table);
        Q_UNUSED(column);
        return {};
    }
    // Throws a German error when the table cannot be changed or created in the store.
    virtual void checkWritable(const QString &table, bool isNew) = 0;
    // Writes the changed tables (listed and new ones, in the order they were first changed)
    // back into the store.
    virtual void writeBack(const QStringList &tables) = 0;
    bool opensFileReadOnly() const override { return false; }
    bool keepsAnyNumber() const override { return false; }
    // Its database file holds the store's tables only while it is open.
    QString fileKind() const override { return QStringLiteral("Arbeitsdatei"); }

    // For writeBack: the columns of a staged table and its rows, streamed.
    QList<files::FileColumn> stagedColumns(const QString &table);
    void readStaged(const QString &table, const std::function<void(const QVariantList &)> &row);
    bool isStaged(const QString &table) const { return m_staged.contains(table.toLower()); }
    // For writeBack: keeps what a writer could not hold of the values it wrote.
    void keepLosses(files::TableWriter &writer) { m_warnings += writer.takeLosses(); }
    bool isNewTable(const QString &table) const;
    bool forWriting() const { return m_forWriting; }
    // The listed name of the store table that name means, compared without regard to case.
    QString listedName(const QString &name);
    // Lists the store's tables again (files may have come or gone since).
    void refreshTables();
    // Runs work that reads a file from outside; memory running out there (a file that
    // claims more than it holds) becomes a German error that names the store and what.
    template<typename Work>
    void withinMemory(const QString &what, Work work)
    {
        try {
            work();
        } catch (const std::bad_alloc &) {
            raiseOutOfMemory(what);
        }
    }
    [[noreturn]] void raiseOutOfMemory(const QString &what) const;

private:
    void stage(const QString &table);
    void stageRows(const QString &table);
    // Watches the working database: which tables statements write (while collecting) and
    // which tables' rows change.
    static int authorize(void *self, int action, const char *first, const char *second, const char *, const char *);
    static void rowChanged(void *self, int operation, const char *database, const char *table, long long rowId);
    void markChanged(const QString &table);
    // Stages what the statement names; answers the tables it writes or creates, or
    // nothing when the statement does not prepare.
    std::optional<QStringList> prepareTables(const QString &statement);

    std::unique_ptr<QTemporaryDir> m_folder;
    bool m_forWriting;
    QStringList m_storeTables;
    bool m_listed = false;
    QSet<QString> m_staged;          // lower-case names
    QStringList m_changed;           // in the order of their first change
    QSet<QString> m_created;         // lower-case names of tables that statements created
    QSet<QString> m_checked;         // lower-case names of tables found writable
    QHash<QString, QString> m_refusals;   // lower-case name → why it must not be written back
    struct WrittenTables;
    WrittenTables *m_collecting = nullptr;   // while a statement is prepared to learn its tables
    bool m_staging = false;
    QByteArray m_lastChangedTable;   // the table of the last row change, as SQLite names it
    struct Prepared
    {
        QString statement;     // as it runs, once its tables are ready
        QStringList written;   // the tables it changes or creates
    };
    QHash<QString, Prepared> m_prepared;
    QStringList m_warnings;
};

} // namespace ado
