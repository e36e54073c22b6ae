#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

#include "platform/ado/OdbcApi.h"
#include "platform/ado/ReadStatement.h"

namespace ado {

class OdbcProvider;

// The rows of a statement read through an ODBC driver's narrow calls, on a statement handle
// of its own beside QODBC's connection: for a driver that QODBC cannot read. MDBTools has no
// wide calls, so it refuses the statement attribute that QODBC sets on every statement, and
// it answers some C types with values shorter than asked for (a Currency as its text, a
// Single as a float) and writes past a buffer of others (a Boolean). So texts and bytes are
// read in pieces, floating-point numbers by the length the driver answers, and every other
// value as the driver's text, which is exact. The statement takes no bound values.
class OdbcReadStatement : public ReadStatement
{
public:
    // Why a value that the file holds arrives as Null: the driver gave a date that it cannot
    // decode, or the column is one that the driver cannot read: one whose values the file
    // computes and does not hold (Calculated), or one of a type it does not know.
    enum class Loss { None, Undecodable, Calculated, UnknownType };
    // A column that the driver cannot read (it answers it with values of its own making, or
    // with nothing): it is not read, it arrives as Null, and it has the size that the file
    // declares (as the driver tells sizes; 0: the size the driver tells).
    struct Unread
    {
        QString name;
        long long size = 0;
        Loss why = Loss::Calculated;
    };
    // Tells of a value that the driver could not give, which arrives as Null: the table (as
    // the statement names it), the column, the row (from 1) and why. Told once per column and
    // run.
    using Unreadable = std::function<void(const QString &table, const QString &column, qint64 row, Loss why)>;

    // nullptr when the driver gives no statement handle. unread: the columns of the
    // statement's table that the driver cannot read.
    static std::unique_ptr<OdbcReadStatement> create(OdbcProvider &provider, odbc::Handle dbc,
                                                     const QString &statement, Unreadable unreadable,
                                                     QList<Unread> unread = {});
    ~OdbcReadStatement() override;

    bool run(const QVariantList &values) override;
    bool returnsRows() const override { return !m_columns.isEmpty(); }
    int columnCount() const override { return int(m_columns.size()); }
    bool next() override;
    // The next row without reading its values (to count them); false as next() answers.
    bool skip();
    bool readFailed() const override { return m_readFailed; }
    QVariant value(int column) const override;
    void finish() override;
    QList<FieldInfo> describe() override;
    [[noreturn]] void raiseError() const override;

private:
    OdbcReadStatement(OdbcProvider &provider, odbc::Handle statementHandle, const QString &statement,
                      Unreadable unreadable, QList<Unread> unread);
    // Finds the columns that are not read among the result's and gives them the declared sizes.
    void markUnread();
    bool fetch(bool read);
    // Reads every value of the row the driver stands on, in the order of the columns; false
    // when the driver fails.
    bool readRow();
    bool readValue(int column, QVariant &value, Loss &loss);
    // The driver's diagnostics, or a word of what failed: the statement, or reading a row of
    // its result.
    QString driverError(bool reading) const;

    OdbcProvider &m_provider;
    odbc::Handle m_handle;
    QString m_statement;
    QByteArray m_text;   // the statement as the driver takes it
    QString m_table;
    Unreadable m_unreadable;
    QList<odbc::ColumnDescription> m_columns;
    QList<Unread> m_unread;
    QHash<int, Loss> m_unreadColumns;   // of the result, as the statement's columns are, and why
    QVariantList m_row;
    qint64 m_rowNumber = 0;
    QSet<int> m_told;   // columns whose unreadable values were told of in this run
    bool m_open = false;   // the driver holds a result
    bool m_readFailed = false;
    QString m_error;
};

} // namespace ado
