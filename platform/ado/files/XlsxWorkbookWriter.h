#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/ado/files/ReplacementFile.h"
#include "platform/ado/files/TableFormat.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace ado::files {

// Writes a whole .xlsx workbook through libxlsxwriter, sheet after sheet and row after
// row, each row leaving memory once the next begins. Only values are written: numbers,
// texts, Booleans and dates (in the reader's regional date format). The workbook replaces
// the file at commit; without commit the old file stays.
class DRC_ADO_EXPORT XlsxWorkbookWriter : public TableWriter
{
public:
    explicit XlsxWorkbookWriter(const QString &fileName);
    ~XlsxWorkbookWriter() override;

    // Starts a sheet with its header row (none when columnNames is empty). Throws a German error for a name that Excel
    // does not take as a sheet name.
    void beginSheet(const QString &name, const QStringList &columnNames);
    void writeRow(const QVariantList &row) override;
    void commit();

    // Whether Excel takes the name as a sheet name; else the German reason.
    static QString sheetNameProblem(const QString &name);

private:
    void check(int error, const QString &what);
    // The same for writing a cell of the current row; kind: the kind of its value.
    void checkCell(int error, qsizetype column, const char *kind);
    // A column of the current sheet as the losses name it.
    QString columnName(qsizetype column) const;

    ReplacementFile m_file;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_dateFormat = nullptr;
    lxw_format *m_dateTimeFormat = nullptr;
    unsigned m_row = 0;
    QStringList m_names;
    QStringList m_sheets;   // as messages name them
    QByteArray m_tempDir;
};

} // namespace ado::files
