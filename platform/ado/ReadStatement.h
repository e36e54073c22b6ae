#pragma once

#include <QHash>
#include <QSet>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

#include "platform/ado/FieldInfo.h"
#include "platform/ado/Provider.h"
#include "platform/vb/Variant.h"

namespace ado {

// The rows of a statement as a recordset walks them, forward only: on the driver's own
// interface where QtSql costs more than the reading (SQLite), otherwise on a QSqlQuery. A
// prepared statement runs again and again with new values; every run goes through the
// provider's bookkeeping of statements (write groups).
class ReadStatement
{
public:
    virtual ~ReadStatement();
    // Runs the statement with the values bound in order; false on failure, which raiseError
    // then throws.
    virtual bool run(const QVariantList &values) = 0;
    // Whether the statement that ran gives rows.
    virtual bool returnsRows() const = 0;
    virtual int columnCount() const = 0;
    // The next row; false at the end of the rows and when reading them failed, which
    // readFailed tells and raiseError then throws.
    virtual bool next() = 0;
    virtual bool readFailed() const = 0;
    // A value of the current row, as QtSql's driver for the store would give it.
    virtual QVariant value(int column) const = 0;
    // The same value as a recordset holds it for a field of the ADO type (values::fromSql);
    // a driver's own interface may answer the common kinds without a QVariant between.
    virtual vb::Variant variant(int column, int adoType) const;
    // Lets the rows go; the statement stays for the next run.
    virtual void finish() = 0;
    // The ADO description of the columns, once it ran.
    virtual QList<FieldInfo> describe() = 0;
    [[noreturn]] virtual void raiseError() const = 0;
    // The QSqlQuery behind it; nullptr on a driver's own interface.
    virtual QSqlQuery *query() { return nullptr; }
};

// On a QSqlQuery: prepared, or running its text as it stands.
class QueryReadStatement : public ReadStatement
{
public:
    QueryReadStatement(Provider &provider, const QString &statement);
    // A query that has run already (Connection.Execute).
    QueryReadStatement(Provider &provider, QSqlQuery &&ran, const QString &statement);
    // Prepares the statement; false when the driver refuses.
    bool prepare();

    bool run(const QVariantList &values) override;
    bool returnsRows() const override { return m_query.isSelect(); }
    int columnCount() const override;
    bool next() override;
    // Moves the query itself to its next row, for a walk that runs the query's statements
    // itself (KeysetPager): no rows are fetched ahead.
    bool nextOfQuery();
    bool readFailed() const override { return m_readFailed; }
    QVariant value(int column) const override;
    void finish() override;
    QList<FieldInfo> describe() override;
    [[noreturn]] void raiseError() const override;
    QSqlQuery *query() override { return &m_query; }

private:
    // Fetches the next rows with their values where the user can cancel the fetch, while
    // moving on may wait on the server: one wait for many rows.
    void fetchAhead();
    void dropAhead();
    // The value of the query's own current row.
    QVariant queryValue(int column) const;
    // A value of a store whose texts the layer reads itself (Provider::textReading): every
    // column up to the one asked for is read in the order of the columns, the texts, the exact
    // numbers (as their texts) and the signed TINYINTs, the times of day and the time stamps
    // from the ODBC driver before QODBC reads them, the others by QODBC.
    QVariant valueReadByLayer(int column) const;
    void forgetRow() const;
    // Notes a zero date read as Null, once for each column; the notes are told (hints of the
    // provider, which go to the user) on the caller's thread, not on one that fetched rows.
    void noteZeroDate(int column, const QString &text) const;
    void tellZeroDates() const;

    Provider &m_provider;
    QString m_statement;
    QSqlQuery m_query;
    bool m_prepared = false;
    bool m_readFailed = false;
    // Rows fetched ahead and not handed out yet; the one handed out last.
    QList<QVariantList> m_ahead;
    qsizetype m_nextAhead = 0;
    QVariantList m_row;
    bool m_rowAhead = false;     // the current row is m_row, not the query's
    bool m_fetchedAll = false;   // the query is past its rows (or failed): nothing to fetch ahead
    Provider::TextReading m_textReading;
    // For a store whose texts the layer reads: how each column is read (known once the
    // statement ran), and of the current row the values read so and the last column reached.
    enum class ColumnReading : quint8 { ByQodbc, Text, SignedWholeNumber, TimeOfDay, TimeStamp, DayText };
    mutable QList<ColumnReading> m_columnReading;
    // The columns whose zero dates were told of, while the statement stays prepared, and the
    // notes not told yet.
    mutable QSet<int> m_toldZeroDates;
    mutable QStringList m_zeroDateNotices;
    mutable QHash<int, QVariant> m_ownValues;
    mutable int m_reached = -1;
    mutable int m_readRow = QSql::BeforeFirstRow;
};

} // namespace ado
