#pragma once

#include "platform/ado/AdoGlobal.h"

#include <memory>

#include "platform/ado/files/TableFormat.h"

namespace ado::files {

// The rows of one worksheet, cell values placed by column (an invalid QVariant for an
// empty cell). Cells hold double, qint64, bool, QString, QDate or QDateTime.
class DRC_ADO_EXPORT SheetRows
{
public:
    virtual ~SheetRows() = default;
    // Back to the first row.
    virtual void rewind() = 0;
    virtual bool nextRow(QVariantList &cells) = 0;
};

// A worksheet as a table: its first row holds the column names, the rows after it the
// values. A column's type follows its cells: numbers (whole numbers that fit a Long as
// Long), dates, Booleans, and text where the kinds are mixed or text is long. Empty rows
// are no rows. The sheet is read twice: once for the types, once for the values.
class DRC_ADO_EXPORT SheetTableReader : public TableReader
{
public:
    explicit SheetTableReader(std::unique_ptr<SheetRows> rows);

    const QList<FileColumn> &columns() const override { return m_columns; }
    bool next(QVariantList &row) override;

private:
    std::unique_ptr<SheetRows> m_rows;
    QList<FileColumn> m_columns;
};

// A cell value as text, for columns of mixed kinds and for names.
DRC_ADO_EXPORT QString cellText(const QVariant &cell);

} // namespace ado::files
