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
    // computes and does not hold (Calculated), one of a type it does not know, or one of
    // bytes that holds values the driver gives only up to a zero byte (CutShort).
    enum class Loss { None, Undecodable, Calculated, UnknownType, CutShort };
    // A column as the file declares it, where the driver tells otherwise. One that the
    // driver cannot read (why: it answers it with values of its own making, with nothing, or
    // cut short) is not read and arrives as Null.
    struct DeclaredColumn
    {
        QString name;
        long long size = 0;   // as the driver tells sizes; 0: the size the driver tells
        bool bytes = false;   // of bytes, which the driver calls a text: read as bytes
        Loss why = Loss::None;
    };
    // Tells of a value that the driver could not give, which arrives as Null: the table (as
    // the statement names it), the column, the row (from 1) and why. Told once per column and
    // run.
    using Unreadable = std::function<void(const QString &table, const QString &column, qint64 row, Loss why)>;

    // nullptr when the driver gives no statement handle. declared: the columns of the
    // statement's table that the driver cannot read or tells otherwise than the file.
    static std::unique_ptr<OdbcReadStatement> create(OdbcProvider &provider, odbc::Handle dbc,
                                                     const QString &statement, Unreadable unreadable,
                                                     QList<DeclaredColumn> declared = {});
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
                      Unreadable unreadable, QList<DeclaredColumn> declared);
    // Finds the declared columns among the result's, gives them the declared types and sizes
    // and marks those that are not read.
    void markDeclared();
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
    QList<DeclaredColumn> m_declared;
    QHash<int, Loss> m_unreadColumns;   // of the result, as the statement's columns are, and why
    QVariantList m_row;
    qint64 m_rowNumber = 0;
    QSet<int> m_told;   // columns whose unreadable values were told of in this run
    bool m_open = false;   // the driver holds a result
    bool m_readFailed = false;
    QString m_error;
};

} // namespace ado
