#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QChar>
#include <QString>
#include <memory>

#include "platform/ado/files/TableFormat.h"

namespace ado::files {

// A table in a delimited text file: the first record holds the column names, fields are
// split at the delimiter, and quoting follows RFC 4180 (a field in double quotes may hold
// the delimiter, line breaks and doubled quotes). The file is read as UTF-8, its stray
// bytes that are no UTF-8 as Windows-1252, unless such bytes outnumber its UTF-8
// sequences: then the whole file is Windows-1252. Stray bytes and a quote that the end of
// the file leaves open are reported as problems with their lines; such a quote also
// refuses the write-back. The header decides the number of columns: a record with more
// fields keeps the rest in its last column, one with fewer gets empty ones; each such
// record is reported with its lines and refuses the write-back. Column types are guessed from all values (TextColumnGuess), so
// the file is read twice; neither pass holds more than a record.
class DRC_ADO_EXPORT DelimitedTextReader : public TableReader
{
public:
    DelimitedTextReader(const QString &fileName, QChar delimiter);
    ~DelimitedTextReader() override;

    const QList<FileColumn> &columns() const override { return m_columns; }
    bool next(QVariantList &row) override;
    QStringList problems() const override { return m_problems; }
    QString writeBackRefusal() const override { return m_writeBackRefusal; }
    bool isUtf8() const { return m_utf8; }

    class Records;

private:
    void noteProblems(const Records &records);
    // Names the record just read, the number-th whose count of fields is not the header's.
    void noteMiscounted(const Records &records, qsizetype fieldCount, qsizetype headerCount, bool joined, qint64 number);

    QString m_fileName;
    QStringList m_problems;
    QString m_writeBackRefusal;
    QChar m_delimiter;
    bool m_utf8 = true;
    QList<FileColumn> m_columns;
    std::unique_ptr<Records> m_records;
};

} // namespace ado::files
