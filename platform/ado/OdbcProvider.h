#pragma once

#include <QHash>
#include <QSet>
#include <functional>

#include "platform/ado/OdbcApi.h"
#include "platform/ado/Provider.h"
#include "platform/ado/WrappedReads.h"

namespace ado {

// Any store behind a registered ODBC driver, through QODBC on unixODBC: data sources,
// driver texts, MariaDB for MySQL stores, FreeTDS for SQL Server, Oracle's driver, and
// MDBTools for existing Jet files (read-only). Column types are mapped from the ODBC
// SQL types as ADO's ODBC provider maps them.
class DRC_ADO_EXPORT OdbcProvider : public Provider
{
public:
    // odbcText: the complete ODBC connection text (it holds the password; it is never shown).
    // displayName: the store as messages name it.
    OdbcProvider(const QString &odbcText, const QString &displayName, bool readOnly = false,
                 SqlDialect::Kind dialect = SqlDialect::Generic);
    ~OdbcProvider() override;

    void open() override;
    // The MariaDB driver (3.1) stores every result, whatever cursor or option it is given.
    bool buffersResults() const override { return dialect().kind() == SqlDialect::MySql; }
    // QODBC drops a leading U+FEFF of every text it decodes, so texts are read here, in the
    // form QODBC would read them. The MariaDB driver also ends a text that it hands out as
    // UTF-16 at the text's first character 0; as bytes it gives the whole text, when the
    // server sends texts in UTF-8.
    TextReading textReading() const override { return m_textReading; }
    // The columns as the statement given describes them, also where it is read with its dates
    // as texts (statementFor).
    QList<FieldInfo> describe(const QSqlQuery &query) override;
    // PostgreSQL: a reading statement whose result holds dates or time stamps as a statement
    // that reads them as the server's texts of them (WrappedReads): psqlODBC reads only four
    // digits of a year, takes the year 10000 for one of the year 1000 and a day it cannot read
    // (before Christ, infinity) for another. A statement that cannot be read so stays as it is.
    QString statementFor(const QString &statement) override;
    QList<SchemaTable> tables() override;
    QStringList primaryKey(const QString &table) override;
    QList<IndexDefinition> indexes(const QString &table) override;
    QVariant lastInsertId(QSqlQuery &insert) override;
    // The automatic number of the row the connection inserted last; invalid when unknown.
    QVariant insertedId();
    std::unique_ptr<WriteStatement> prepareWrite(const QString &statement) override;
    // ODBC's time of day has no fractions of a second, and QDateTime none below the
    // millisecond: the servers whose rows the layer binds itself (PostgreSQL, MariaDB) get a
    // time with fractions as its text, which they read into their column keeping them.
    values::DateBinding dateBinding() const override;
    // Whether a driver's error text tells of a broken constraint (for drivers that report it
    // under a general state).
    static bool looksLikeIntegrityViolation(const QString &text);

    // The ADO type of an ODBC SQL type (SQL_INTEGER → adInteger, SQL_WVARCHAR → adVarWChar, ...).
    static int adoType(int sqlType, bool isUnsigned);
    // The ADO description of a result column as the driver describes it. A text whose size the
    // driver does not know (0) is a long text: it may hold any length.
    virtual FieldInfo fieldInfo(const odbc::ColumnDescription &column) const;
    QVariant bindable(const QVariant &value) const override;
    QString textLoss(const QString &text) const override;
    QList<StatementWarning> statementWarnings() override;
    void statementRan(const QString &statement) override;
    // Whether the server warns of values it keeps only in part (MariaDB without strict mode;
    // in strict mode it refuses them).
    bool warnsOfValues() const { return dialect().kind() == SqlDialect::MySql && !m_strict; }
    void schemaChanged() override;
    bool needsRowSavepoints() const override { return dialect().kind() == SqlDialect::PostgreSql; }
    bool transactionLost() override;
    void endFailedRead() override;
    int insertBatchRows(int columns) const override;
    bool insertsRowArrays() const override { return dialect().kind() == SqlDialect::MySql; }
    bool bindsInArrays(const QVariantList &row) const override;

    // Looks at the failure of a statement by the code of its first diagnostic record; to be
    // called before statementEnded, while nothing else has run. A full disk of the server is
    // kept as the store's fault: the connection lives on, but no later row finds room. Whether
    // the failure may have cost the connection is noted for isUnusable.
    void checkFailure(const odbc::ErrorCode &code, const QString &error);

    // The statement handle through which a statement that waits on the server is cancelled.
    // psqlODBC cancels only through the statement that runs; MariaDB's driver cancels what its
    // connection runs through any statement of it, a spare one here.
    odbc::Handle cancelHandle(odbc::Handle running);
    std::function<void()> canceller(QSqlQuery &query) override;

protected:
    bool isIntegrityViolation(const QSqlQuery &query) const override;
    // The driver's own answer: a lost connection, however its failure was reported.
    bool isUnusable() override;
    // A failure is looked at (checkFailure).
    bool runQuery(QSqlQuery &query, const QString *text) override;
    // A server's store, not files that a driver reads itself.
    bool waitsOnServer() const override;
    bool fetchWaitsOnServer() const override;
    void beforeClose() override;
    // The tables and views that the driver's catalog lists, through its wide or narrow calls.
    QList<SchemaTable> catalogTables(odbc::Calls calls);

private:
    bool isDiskFull(const odbc::ErrorCode &code, const QString &error) const;
    // The columns of a MariaDB table declared TINYINT(1), its Boolean, by their names in lower
    // case: the driver reports them as any TINYINT. Remembered per table until the schema changes.
    const QSet<QString> &declaredBooleans(const QString &table);
    // The NUMERIC columns of a PostgreSQL table or view, by name, each with whether it
    // declares no digits (a domain, or a domain over domains, as the base type at the end,
    // with the digits the first domain on the way states). Empty for a table the catalogue
    // does not find by that name. Remembered per table until the schema changes.
    const QHash<QString, bool> &undeclaredNumerics(const QString &table);
    // The declared lengths of a table's columns of texts that the driver reports without
    // telling them from texts of any length (SqlDialect::declaredLengthsQuery), by name.
    // Remembered per table until the schema changes.
    const QHash<QString, int> &declaredLengths(const QString &table);
    // Runs the catalogue query with the table's name bound, calling row for each row; false
    // where the catalogue cannot be asked now.
    bool catalogueRows(const QString &query, const QString &table, const std::function<void(const QSqlQuery &)> &row);
    // The years whose days a date or time-stamp column of the type (as the driver names it)
    // holds (FieldInfo::earliestYear, latestYear).
    void holdDays(FieldInfo &info, const QString &typeName) const;
    // The text that runs a reading statement of PostgreSQL, learnt once per statement: one
    // that reads its dates as texts, or the statement itself.
    QString datesAsTexts(const QString &statement);
    // Prepares a statement of the layer's own on the query, and has the driver describe its
    // result, as a statement of the store.
    bool describesPrepared(QSqlQuery &query, const QString &statement);
    // The ADO description of result columns as the driver describes them.
    QList<FieldInfo> describe(const QList<odbc::ColumnDescription> &columns);

    // What the code of the failure looked at last tells of the connection; unknown where none
    // was looked at since isUnusable last asked.
    enum class FailureClass { Unknown, Statement, Connection };

    QString m_odbcText;
    // The driver itself is told to refuse changes (a Jet file it can only read).
    bool m_readOnlyDriver;
    odbc::Handle m_spareStatement = nullptr;
    TextReading m_textReading = TextReading::ByDriver;
    bool m_strict = true;
    FailureClass m_failureClass = FailureClass::Unknown;
    QHash<QString, QSet<QString>> m_declaredBooleans;
    QHash<QString, QHash<QString, bool>> m_undeclaredNumerics;
    QHash<QString, QHash<QString, int>> m_declaredLengths;
    WrappedReads m_reads;
};

} // namespace ado
