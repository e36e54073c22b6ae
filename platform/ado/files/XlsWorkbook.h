#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/ado/files/SheetReader.h"

namespace ado::files {

// A workbook in the older binary format (.xls), read through libfreexl; such a workbook
// is only read. One sheet's rows are read at a time.
class DRC_ADO_EXPORT XlsWorkbook
{
public:
    // Throws a German error when the file is no readable workbook.
    explicit XlsWorkbook(const QString &fileName);
    ~XlsWorkbook();

    QStringList sheetNames() const { return m_names; }
    std::unique_ptr<SheetRows> rows(const QString &sheetName) const;

    struct Handle;

private:
    QString m_fileName;
    QStringList m_names;
    std::shared_ptr<Handle> m_handle;
};

} // namespace ado::files
