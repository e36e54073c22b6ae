#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

namespace ado {

// One run of a helper program of the data layer (found beside this library, never on the
// search path), read as a stream of bytes: a program that reads a file through a library
// that may crash or loop without end on a damaged file, so that the damage ends that
// program and never this process. The program's output is read as it comes, so that
// memory stays flat; a program beyond its bounds is killed, and so is one still running
// when this object goes or when the wait callback answers that the user cancelled. What
// the user is told of a failure is its user's: every failure goes to its refusal.
class HelperProcess
{
public:
    // A program that sends nothing for silenceSeconds, that keeps the reader waiting for
    // more than waitSeconds in all (one that answers, but too slowly ever to end) or that
    // sends more than outputBytes is stopped. Time the reader spends on its own work, or in
    // the user interface, does not count.
    struct Limits
    {
        int silenceSeconds = 30;
        int waitSeconds = 120;
        qint64 outputBytes = qint64(1) << 30;
    };
    enum class Failure {
        NotInstalled,   // the program is missing or does not start
        Damaged,        // it stopped, failed, fell silent, took too long or said too much
        Cancelled       // the user cancelled the wait
    };
    // Raises the user's German error of the failure, with the reason (empty for a cancel);
    // it must not return.
    using Refusal = std::function<void(Failure failure, const QString &why)>;
    struct Use
    {
        QString program;   // the program's path
        QString purpose;   // for the reasons: "zum Lesen des Excel-97-Formats"
        QString reading;   // for the reasons: "das Lesen des Excel-97-Formats"
        Limits limits;
        Refusal refuse;
    };

    HelperProcess(Use use, const QStringList &arguments);
    ~HelperProcess();
    HelperProcess(const HelperProcess &) = delete;
    HelperProcess &operator=(const HelperProcess &) = delete;

    quint8 byte();
    quint16 u16();
    quint32 u32();
    double f64();
    // A text of the protocol: its length, then its UTF-8 bytes; a longer one than maxBytes
    // is malformed.
    QString text(quint32 maxBytes);
    // The program's output is malformed: reported as a damaged file.
    [[noreturn]] void malformed();
    // Stops the program and refuses the file as damaged for the reason given.
    [[noreturn]] void refuse(const QString &why);

    // The path of a helper program of that name in the folder of this library.
    static QString besideThisLibrary(const QString &name);

private:
    void read(char *into, qint64 size);
    bool fill();
    // Waits for output up to the bounds; false when there is none yet.
    bool waitForOutput(qint64 &silentMs);
    [[noreturn]] void ended();
    [[noreturn]] void fail(Failure failure, const QString &why);
    void stop();

    Use m_use;
    pid_t m_pid = -1;
    int m_output = -1;
    QByteArray m_buffer;
    qint64 m_pos = 0;
    qint64 m_received = 0;
    qint64 m_waitedMs = 0;          // all this run kept the reader waiting
    QElapsedTimer m_sinceCallback;  // since the wait callback last ran
};

} // namespace ado
