#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <sys/types.h>

#include "platform/ado/files/XlsWorkbook.h"

namespace ado::files {

// One run of the .xls reading program (drcXlsReader, found beside this library, never on
// the search path), read as a stream of bytes. The program's output is read as it comes,
// so that memory stays flat; a program beyond the bounds of XlsLimits is killed, and so is
// one still running when this object goes or when the wait callback answers that the user
// cancelled. Every failure throws the German error of the workbook, with the reason.
class XlsReaderProcess
{
public:
    XlsReaderProcess(const QString &workbook, const QStringList &arguments);
    ~XlsReaderProcess();
    XlsReaderProcess(const XlsReaderProcess &) = delete;
    XlsReaderProcess &operator=(const XlsReaderProcess &) = delete;

    quint8 byte();
    quint16 u16();
    quint32 u32();
    double f64();
    // A text of the protocol: its length, then its UTF-8 bytes.
    QString text();
    // The program's output is malformed: reported as a damaged workbook.
    [[noreturn]] void malformed();
    // Stops the program and refuses the workbook as unreadable for the reason given.
    [[noreturn]] void refuse(const QString &why);
    // Reports the library's error code of the workbook.
    [[noreturn]] void libraryFailure(int code);

    // Where the program is looked for: the folder of this library.
    static QString programPath();

private:
    void read(char *into, qint64 size);
    bool fill();
    // Waits for output up to the bounds; false when there is none yet.
    bool waitForOutput(qint64 &silentMs);
    [[noreturn]] void ended();
    void stop();

    QString m_workbook;
    pid_t m_pid = -1;
    int m_output = -1;
    QByteArray m_buffer;
    qint64 m_pos = 0;
    qint64 m_received = 0;
    XlsLimits m_limits;
    qint64 m_waitedMs = 0;          // all this run kept the reader waiting
    QElapsedTimer m_sinceCallback;  // since the wait callback last ran
};

} // namespace ado::files
