#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/ado/files/SheetReader.h"

namespace ado::files {

// A workbook in the older binary format (.xls), read through libfreexl; such a workbook
// is only read. The library runs in a program of its own (drcXlsReader, beside this
// library), one run for the sheet list and one for each reading of a sheet's rows, so
// that a damaged file that makes it crash or loop cannot take this process with it.
class DRC_ADO_EXPORT XlsWorkbook
{
public:
    // Throws a German error when the file is no readable workbook.
    explicit XlsWorkbook(const QString &fileName);
    ~XlsWorkbook();

    QStringList sheetNames() const { return m_names; }
    std::unique_ptr<SheetRows> rows(const QString &sheetName) const;

private:
    QString m_fileName;
    QStringList m_names;
};

} // namespace ado::files
