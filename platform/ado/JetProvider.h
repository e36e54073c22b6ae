#pragma once

#include <memory>

#include "platform/ado/OdbcProvider.h"

namespace ado {

class JetFileCatalogue;
class OdbcReadStatement;

// An existing Jet (Access) file, only read, through the MDBTools ODBC driver. QODBC opens the
// connection, but the driver has no wide calls: it refuses the statement attribute that QODBC
// sets on every statement, and answers some values shorter than QODBC asks for. Its rows are
// read through its narrow calls (OdbcReadStatement), its types taken as the driver means them
// (a Currency, a Single, a Byte), and what it cannot read is left aside with a word: saved
// queries, keys and indexes (it fails or crashes on them).
class DRC_ADO_EXPORT JetProvider : public OdbcProvider
{
public:
    // How the driver tells the size of a text column: in bytes of the file, which for Jet 4
    // and ACE files are two a character (UCS-2).
    enum TextSizes { TextInBytes, TextInUcs2 };

    // odbcText: the driver and the file (DBQ), or a data source; displayName: the file as
    // messages name it; file: the file itself, whose catalogue is read before the driver
    // reads it ("": the driver's file is not known, and neither are the columns it cannot
    // read).
    JetProvider(const QString &odbcText, const QString &displayName, TextSizes textSizes = TextInBytes,
                const QString &file = QString());
    ~JetProvider() override;

    // The file's catalogue is read first, within bounds (JetFileCatalogue): a file whose
    // catalogue cannot be read there is refused before the driver, which would loop on some
    // of them, touches it. A file whose catalogue the driver cannot read (a truncated copy)
    // opens without a word and lists no table at all, not even its system tables: it is
    // refused too, as a file that is no database at all is refused.
    void open() override;
    // The driver answers a count with a WHERE clause with no row at all: such a count is
    // answered by counting the rows of its statement.
    std::unique_ptr<ReadStatement> prepareRead(const QString &statement) override;
    std::unique_ptr<ReadStatement> readOnce(const QString &statement) override;
    // A text column has the size declared in the file, in characters; a calculated column
    // the type and size that the file declares, and a Binary column, which the driver calls
    // a long text, is one of bytes of its declared size.
    FieldInfo fieldInfo(const odbc::ColumnDescription &column) const override;
    // The tables: the driver opens no saved query, which it lists as a view; those are named
    // once, for the event log, and left out.
    QList<SchemaTable> tables() override;
    // The driver knows no keys (SQLPrimaryKeys fails), and SQLStatistics crashes it: a Jet
    // file's tables have none here.
    QStringList primaryKey(const QString &table) override;
    QList<IndexDefinition> indexes(const QString &table) override;
    QList<ColumnDefinition> columns(const QString &table) override;

private:
    std::unique_ptr<ReadStatement> reader(const QString &statement);
    std::unique_ptr<OdbcReadStatement> rowReader(const QString &statement);

    TextSizes m_textSizes;
    QString m_file;
    std::unique_ptr<JetFileCatalogue> m_catalogue;
    bool m_queriesNamed = false;
};

} // namespace ado
