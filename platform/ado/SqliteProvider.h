#pragma once

#include "platform/ado/Provider.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ado {

// A SQLite database file through QSQLITE. This is also what a new Access target file
// is. Column types come from the declared types of the table columns.
class SqliteProvider : public Provider
{
public:
    // mustExist: a missing file is an error (sources); otherwise SQLite creates it. A
    // provider set read-only opens the file so that reading changes nothing of it: no
    // journal mode switched, no file made beside it, a write-protected file or folder read.
    SqliteProvider(const QString &fileName, bool mustExist);

    void open() override;
    QList<FieldInfo> describe(const QSqlQuery &query) override;
    // The columns of a statement on SQLite's own interface, with the names QSQLITE gives them.
    QList<FieldInfo> describe(sqlite3_stmt *statement, const QStringList &names);
    values::DateBinding dateBinding() const override { return values::DateBinding::IsoText; }
    // SQLite keeps a whole number of 64 bits as such and a fraction as a Double: an exact
    // number goes as the one or the Double nearest it. A whole number beyond 64 bits goes as
    // the bytes of its digits, which every column keeps as they are: a column of numbers
    // would make its nearest Double of a text of them.
    QVariant boundDecimal(const vb::Decimal &value) const override;
    bool transactionLost() override;
    std::unique_ptr<ReadStatement> prepareRead(const QString &statement) override;
    std::unique_ptr<WriteStatement> prepareWrite(const QString &statement) override;
    QList<SchemaTable> tables() override;
    QStringList primaryKey(const QString &table) override;
    QList<IndexDefinition> indexes(const QString &table) override;
    QList<ColumnDefinition> columns(const QString &table) override;

    // The ADO description of a declared SQLite column type ("VARCHAR(50)", "DECIMAL(10,2)", ...).
    static FieldInfo fromDeclaredType(const QString &declaredType);
    // Whether the file starts like a SQLite database (an empty file counts as one).
    static bool isSqliteFile(const QString &fileName);

protected:
    bool isIntegrityViolation(const QSqlQuery &query) const override;
    // A full disk (or a file at the size it may have), a failing disk and a damaged file.
    bool isUnusable() override;
    // Names the file and the cause in German, with SQLite's own words.
    QString faultReport(const QString &error) const override;
    // QSQLITE binds texts as UTF-16, of which SQLite takes a U+FEFF or U+FFFE at the start
    // for a byte-order mark: such a text is bound behind a mark of its own.
    bool runQuery(QSqlQuery &query, const QString *text) override;
    // What the database file is to the user, as fault reports name it.
    virtual QString fileKind() const { return QStringLiteral("Datenbankdatei"); }
    // For providers that choose their database file only when they open.
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    // SQLite's own handle of the open database, for what QtSql does not reach.
    sqlite3 *sqliteHandle() const;
    // Whether the database file opens read-only: a provider whose file is a working copy of
    // its own writes it even when its store is only read.
    virtual bool opensFileReadOnly() const { return isReadOnly(); }
    // Whether the store keeps a date of any day in its date columns, as SQLite keeps its text
    // (FieldInfo::earliestYear); a file format with dates of its own keeps those of a Date.
    virtual bool keepsEveryDay() const { return true; }
    // Whether the store keeps any number in any of its columns of numbers, whatever they
    // declare, as SQLite does (FieldInfo::takesAnyNumber); then a database file that is only
    // read describes such a column by what it holds. A file format with numbers of its own
    // keeps what its columns declare.
    virtual bool keepsAnyNumber() const { return true; }

private:
    // The URI under which a source file opens so that nothing of it changes.
    static QString readOnlyUri(const QString &fileName);
    int keyColumnCount(const QString &table);
    void tuneForWriting();

    QString m_fileName;
    bool m_mustExist;
};

} // namespace ado
