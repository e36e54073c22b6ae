#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QSaveFile>
#include <QString>

#include "platform/ado/files/TableFormat.h"

namespace ado::files {

// Writes a table as delimited UTF-8 text with CR LF line ends: the column names first,
// then one record per row; a field that holds the delimiter, a quote, a line break or
// blanks at its ends is put in double quotes with its quotes doubled (RFC 4180).
// The file is written beside the old one and replaces it only at commit, so a failed or
// abandoned write leaves the old file as it was.
class DRC_ADO_EXPORT DelimitedTextWriter : public TableWriter
{
public:
    DelimitedTextWriter(const QString &fileName, QChar delimiter, const QStringList &columnNames);
    ~DelimitedTextWriter() override;

    void writeRow(const QVariantList &row) override;
    void commit();

private:
    void writeRecord(const QStringList &fields);
    QString quoted(const QString &field) const;
    void check();
    // Throws why the file cannot be written or replaced ("geschrieben", "ersetzt").
    [[noreturn]] void fail(const QString &what);

    QSaveFile m_file;
    QChar m_delimiter;
    QStringList m_names;
    QByteArray m_pending;
};

} // namespace ado::files
