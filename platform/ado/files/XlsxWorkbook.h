#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/ado/files/SheetReader.h"

namespace ado::files {

// An Office Open XML workbook (.xlsx) read through its zip entries: the sheet list, the
// shared strings and the number formats that mark dates. A sheet's rows are streamed from
// its XML, never held whole.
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
