#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/ado/files/SheetReader.h"

namespace ado::files {

// What one run of the .xls reading program may take: a program that sends nothing for
// silenceSeconds, that keeps the reader waiting for more than waitSeconds in all (a
// program that answers, but too slowly to ever end) or that sends more than outputBytes
// is stopped, and the workbook is refused as unreadable. Time the reader spends on its own
// work, or in the user interface, does not count. The largest sheet the format holds
// (65,536 rows of 256 numbers) keeps the reader waiting for a few seconds.
struct DRC_ADO_EXPORT XlsLimits
{
    int silenceSeconds = 30;
    int waitSeconds = 120;
    qint64 outputBytes = qint64(1) << 30;

    static XlsLimits current();
    // Process-wide; tests make them small to show them with small workbooks.
    static void setCurrent(const XlsLimits &limits);
};

// A workbook in the older binary format (.xls), read through libfreexl; such a workbook
// is only read. The library runs in a program of its own (drcXlsReader, beside this
// library), one run for the sheet list and one for each reading of a sheet's rows, so
// that a damaged file that makes it crash or loop cannot take this process with it. While
// it waits on that program, the reader calls the wait callback (WaitCallback.h), and a
// sheet is read no further than the rows and columns the format can hold.
class DRC_ADO_EXPORT XlsWorkbook
{
public:
    // Throws a German error when the file is no readable workbook.
    explicit XlsWorkbook(const QString &fileName);
    ~XlsWorkbook();

    QStringList sheetNames() const { return m_names; }
    std::unique_ptr<SheetRows> rows(const QString &sheetName) const;

    // The reading program: the one beside this library, or the one a test names in its
    // place ("" for the one beside this library again).
    static QString readerProgram();
    static void setReaderProgram(const QString &program);

private:
    QString m_fileName;
    QStringList m_names;
};

} // namespace ado::files
