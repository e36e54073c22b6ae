#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QString>
#include <QtGlobal>
#include <QStringList>
#include <memory>

#include "platform/ado/files/SheetReader.h"

namespace ado::files {

// What a workbook from outside may inflate to. A few megabytes of zip may inflate to
// gigabytes: each part is read only up to these bounds, and a workbook beyond them is
// refused as unreadable with the bound it passed, rather than exhausting the memory.
struct DRC_ADO_EXPORT XlsxLimits
{
    // A part of the workbook: a sheet (streamed, so this bounds the time) or the shared texts.
    qint64 partBytes = qint64(4) << 30;
    // The parts that describe the workbook (its sheet list, relations, number formats).
    qint64 descriptionBytes = qint64(64) << 20;
    // One value, or one element with its attributes, in the XML of a part.
    qint64 valueBytes = qint64(32) << 20;
    // The memory that the shared texts of the workbook may take, all together.
    qint64 sharedTextBytes = qint64(256) << 20;

    static XlsxLimits current();
    // Process-wide: the converter sets them from the user's settings when it opens an Excel
    // store, and tests make them small to show them with small workbooks.
    static void setCurrent(const XlsxLimits &limits);
};

// An Office Open XML workbook (.xlsx) read through its zip entries: the sheet list, the
// shared strings and the number formats that mark dates. A sheet's rows are streamed from
// its XML, never held whole. Every part is read within XlsxLimits.
class DRC_ADO_EXPORT XlsxWorkbook
{
public:
    // Throws a German error when the file is no readable workbook.
    explicit XlsxWorkbook(const QString &fileName);
    ~XlsxWorkbook();

    QStringList sheetNames() const;
    std::unique_ptr<SheetRows> rows(const QString &sheetName) const;

    struct Data;

private:
    std::shared_ptr<const Data> m_data;
};

} // namespace ado::files
