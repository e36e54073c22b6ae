#include "platform/ado/files/XlsWorkbook.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <freexl.h>

namespace ado::files {

struct XlsWorkbook::Handle
{
    const void *xls = nullptr;
    ~Handle()
    {
        if (xls)
            freexl_close(xls);
    }
};

namespace {

[[noreturn]] void raiseDamaged(const QString &fileName, int code)
{
    raiseFileError(QStringLiteral("Die Excel-Arbeitsmappe „%1“ kann nicht gelesen werden (Fehler %2 beim Lesen des "
                                  "Excel-97-Formats).")
                       .arg(fileName)
                       .arg(code));
}

QVariant cellValue(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return double(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: {
        const QString text = QString::fromUtf8(cell.value.text_value);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case FREEXL_CELL_DATE:
        return QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate);
    case FREEXL_CELL_DATETIME: {
        const QDateTime dt = QDateTime::fromString(QString::fromLatin1(cell.value.text_value),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }
    case FREEXL_CELL_TIME:
        return QString::fromLatin1(cell.value.text_value);
    default:
        return QVariant();
    }
}

class XlsSheetRows : public SheetRows
{
public:
    XlsSheetRows(std::shared_ptr<XlsWorkbook::Handle> handle, QString fileName, unsigned short index)
        : m_handle(std::move(handle)), m_fileName(std::move(fileName)), m_index(index)
    {
        rewind();
    }

    void rewind() override
    {
        m_row = 0;
        int rc = freexl_select_active_worksheet(m_handle->xls, m_index);
        if (rc == FREEXL_OK)
            rc = freexl_worksheet_dimensions(m_handle->xls, &m_rows, &m_columns);
        if (rc != FREEXL_OK)
            raiseDamaged(m_fileName, rc);
    }

    bool nextRow(QVariantList &cells) override
    {
        if (m_row >= m_rows)
            return false;
        // The active sheet is the handle's state; another sheet's reader may have moved it.
        unsigned short active = 0;
        if (freexl_get_active_worksheet(m_handle->xls, &active) != FREEXL_OK || active != m_index)
            freexl_select_active_worksheet(m_handle->xls, m_index);
        cells.resize(m_columns);
        for (unsigned short c = 0; c < m_columns; ++c) {
            FreeXL_CellValue cell;
            const int rc = freexl_get_cell_value(m_handle->xls, m_row, c, &cell);
            if (rc != FREEXL_OK)
                raiseDamaged(m_fileName, rc);
            cells[c] = cellValue(cell);
        }
        ++m_row;
        return true;
    }

private:
    std::shared_ptr<XlsWorkbook::Handle> m_handle;
    QString m_fileName;
    unsigned short m_index;
    unsigned int m_rows = 0;
    unsigned short m_columns = 0;
    unsigned int m_row = 0;
};

} // namespace

XlsWorkbook::XlsWorkbook(const QString &fileName) : m_fileName(fileName), m_handle(std::make_shared<Handle>())
{
    if (!QFile::exists(fileName))
        raiseFileError(QStringLiteral("Die Excel-Arbeitsmappe „%1“ wurde nicht gefunden.").arg(fileName));
    const int rc = freexl_open(QFile::encodeName(fileName).constData(), &m_handle->xls);
    if (rc != FREEXL_OK)
        raiseDamaged(fileName, rc);
    unsigned int protection = 0;
    if (freexl_get_info(m_handle->xls, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK
        && protection == FREEXL_BIFF_OBFUSCATED) {
        raiseFileError(QStringLiteral("Die Excel-Arbeitsmappe „%1“ ist mit einem Kennwort geschützt.").arg(fileName));
    }
    unsigned int count = 0;
    if (freexl_get_info(m_handle->xls, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        raiseDamaged(fileName, FREEXL_INVALID_HANDLE);
    for (unsigned int i = 0; i < count; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(m_handle->xls, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
            raiseDamaged(fileName, FREEXL_INVALID_HANDLE);
        m_names.append(QString::fromUtf8(name));
    }
}

XlsWorkbook::~XlsWorkbook() = default;

std::unique_ptr<SheetRows> XlsWorkbook::rows(const QString &sheetName) const
{
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(sheetName, Qt::CaseInsensitive) == 0)
            return std::make_unique<XlsSheetRows>(m_handle, m_fileName, static_cast<unsigned short>(i));
    }
    raiseFileError(QStringLiteral("Die Excel-Arbeitsmappe „%1“ hat kein Blatt „%2“.").arg(m_fileName, sheetName));
}

} // namespace ado::files
