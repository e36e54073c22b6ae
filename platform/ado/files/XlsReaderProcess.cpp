/*
 * Runs the .xls reading program as a child process and reads its standard output as a
 * little-endian byte stream. The constructor spawns the program with its output on a pipe. read()
 * serves bytes from m_buffer and calls fill() when more are needed. fill() waits through
 * waitForOutput(), which polls in short slices, charges silence and total waiting against
 * XlsLimits, and gives the wait callback its turn. A passed limit, a cancel, an early end or a bad
 * answer throws a file error naming the workbook; refuse() and a cancel first call stop(), which
 * kills and reaps the child.
 */
#include "platform/ado/files/XlsReaderProcess_p.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ado/WaitCallback.h"
#include "platform/ado/files/TableFormat.h"
#include "platform/ado/files/XlsReaderProtocol_p.h"
#include "platform/vb/UnicodeText.h"

extern char **environ;

namespace ado::files {

namespace {

// Bytes asked of the pipe per read: the buffer grows by this much before each read and is cut back
// to what arrived.
constexpr qint64 ReadSize = 64 * 1024;
// How often the wait lets the user interface run, and the longest single wait for output.
constexpr qint64 CallbackIntervalMs = 50;

[[noreturn]] void raiseUnreadable(const QString &workbook, const QString &why)
{
    raiseFileError(QStringLiteral("Die Excel-Arbeitsmappe „%1“ kann nicht gelesen werden (%2).").arg(workbook, why));
}

} // namespace

QString XlsReaderProcess::programPath()
{
    // dladdr finds the shared object that holds this very function, so the path is the folder of
    // this library's file and not the working directory; an empty string comes back when the
    // lookup fails.
    Dl_info info = {};
    if (!dladdr(reinterpret_cast<const void *>(&XlsReaderProcess::programPath), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QStringLiteral("/drcXlsReader");
}

XlsReaderProcess::XlsReaderProcess(const QString &workbook, const QStringList &arguments)
    : m_workbook(workbook), m_limits(XlsLimits::current())
{
    m_sinceCallback.start();
    // The program, which may be one a test named, is checked to be an executable file before
    // anything is spawned, so a missing program gives a clear reason instead of a spawn error.
    const QString program = XlsWorkbook::readerProgram();
    const QFileInfo programInfo(program);
    if (program.isEmpty() || !programInfo.isFile() || !programInfo.isExecutable()) {
        raiseUnreadable(workbook, QStringLiteral("das Hilfsprogramm „%1“ zum Lesen des Excel-97-Formats fehlt; bitte "
                                                 "die Installation prüfen")
                                      .arg(program));
    }
    int fds[2];
    // O_CLOEXEC keeps both ends of the pipe out of other children; the spawned program still gets
    // the write end, because the dup2 copy onto descriptor 1 does not carry that flag.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        raiseUnreadable(workbook, QString::fromLocal8Bit(std::strerror(errno)));
    m_output = fds[0];

    // argumentBytes owns the bytes that argv points into, so it must live until posix_spawn
    // returns; argv ends with the null pointer that the spawn call requires.
    QList<QByteArray> argumentBytes{QFile::encodeName(program), QFile::encodeName(workbook)};
    for (const QString &argument : arguments)
        argumentBytes.append(argument.toUtf8());
    QList<char *> argv;
    for (QByteArray &a : argumentBytes)
        argv.append(a.data());
    argv.append(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input and error go to /dev/null, so only standard output, the protocol, reaches the
    // pipe.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&m_pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent's write end is closed in both cases, so the read end sees end of file once the
    // child exits; posix_spawn returns its error number rather than setting errno.
    if (rc != 0) {
        m_pid = -1;
        ::close(m_output);
        m_output = -1;
        raiseUnreadable(workbook, QStringLiteral("das Hilfsprogramm „%1“ startet nicht: %2")
                                      .arg(program, QString::fromLocal8Bit(std::strerror(rc))));
    }
}

XlsReaderProcess::~XlsReaderProcess()
{
    stop();
}

void XlsReaderProcess::stop()
{
    // Both handles are reset to -1, so a second call, as from the destructor after refuse(), does
    // nothing; waitpid reaps the killed child so no zombie is left.
    if (m_output >= 0) {
        ::close(m_output);
        m_output = -1;
    }
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        // waitpid is retried while a signal interrupts it; any other failure ends the loop.
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
}

bool XlsReaderProcess::waitForOutput(qint64 &silentMs)
{
    const qint64 silenceMs = qint64(m_limits.silenceSeconds) * 1000;
    const qint64 waitMs = qint64(m_limits.waitSeconds) * 1000;
    // The poll lasts at most CallbackIntervalMs and no longer than what is left of the silence or
    // total budget, never below zero. With silence 30 s, 29990 ms already silent and a 50 ms
    // interval, the slice is 10 ms.
    const qint64 slice = qBound<qint64>(0, qMin(CallbackIntervalMs, qMin(silenceMs - silentMs, waitMs - m_waitedMs)),
                                        CallbackIntervalMs);
    pollfd waiting{m_output, POLLIN, 0};
    QElapsedTimer clock;
    clock.start();
    const int ready = ::poll(&waiting, 1, int(slice));
    // A wait broken by a signal saw no output; any other failure shows in the read.
    const bool nothing = ready == 0 || (ready < 0 && errno == EINTR);
    // The time is measured rather than taken from the slice, because poll returns early on output
    // or a signal.
    const qint64 waited = clock.elapsed();
    m_waitedMs += waited;
    if (nothing)
        silentMs += waited;
    if (nothing && silentMs >= silenceMs) {
        refuse(QStringLiteral("das Lesen des Excel-97-Formats kam in %1 Sekunden nicht voran; die Datei ist beschädigt")
                   .arg(m_limits.silenceSeconds));
    }
    // Only time inside poll counts toward the total, so work between calls is never charged.
    if (m_waitedMs >= waitMs) {
        refuse(QStringLiteral("das Lesen des Excel-97-Formats kam in %1 Sekunden nicht zu Ende; die Datei ist "
                              "beschädigt")
                   .arg(m_limits.waitSeconds));
    }
    // The time the callback takes, a question to the user included, is no time of the program.
    if (nothing || m_sinceCallback.elapsed() >= CallbackIntervalMs) {
        // On a cancel the child is killed before the throw, so it is gone even before the
        // destructor runs.
        const bool cancelled = waitCancelled();
        m_sinceCallback.start();
        if (cancelled) {
            stop();
            raiseFileError(QStringLiteral("Das Lesen der Excel-Arbeitsmappe „%1“ wurde abgebrochen.").arg(m_workbook));
        }
    }
    return !nothing;
}

bool XlsReaderProcess::fill()
{
    // Consumed bytes are dropped before more are read, so the buffer holds only unread data plus
    // one read's worth however long the output runs.
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    // Silence is counted per call: each fill starts again from zero.
    qint64 silentMs = 0;
    for (;;) {
        // No output yet: wait again; waitForOutput throws once a limit is passed or the user
        // cancels, which ends this loop.
        if (!waitForOutput(silentMs))
            continue;
        const qsizetype had = m_buffer.size();
        m_buffer.resize(had + ReadSize);
        const ssize_t n = ::read(m_output, m_buffer.data() + had, ReadSize);
        // On an error n is negative, so the buffer goes back to its size before the read.
        m_buffer.resize(had + qMax<ssize_t>(n, 0));
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Zero bytes means the child closed its output; other read errors end the stream the same
        // way.
        if (n <= 0)
            return false;
        // m_received counts every byte of this run, so the output limit covers the whole stream,
        // not one buffer.
        m_received += n;
        if (m_received > m_limits.outputBytes) {
            refuse(QStringLiteral("die Datei liefert mehr als %1 MB Daten; sie ist beschädigt")
                       .arg(m_limits.outputBytes >> 20));
        }
        return true;
    }
}

void XlsReaderProcess::ended()
{
    // The program ended before it said all it had to: it crashed or was stopped.
    int status = 0;
    // m_pid is cleared before the wait, so the destructor's stop() does not signal a process
    // already reaped.
    pid_t pid = m_pid;
    m_pid = -1;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const QString how = WIFSIGNALED(status) ? QStringLiteral("mit Signal %1").arg(WTERMSIG(status))
                                            : QStringLiteral("mit Code %1").arg(WEXITSTATUS(status));
    raiseUnreadable(m_workbook,
                    QStringLiteral("das Lesen des Excel-97-Formats brach %1 ab; die Datei ist beschädigt").arg(how));
}

void XlsReaderProcess::read(char *into, qint64 size)
{
    // Each successful fill() adds at least one byte, so the loop ends once size bytes are
    // buffered; an early end of stream goes to ended(), which throws.
    while (m_buffer.size() - m_pos < size) {
        if (!fill())
            ended();
    }
    std::memcpy(into, m_buffer.constData() + m_pos, size);
    m_pos += size;
}

quint8 XlsReaderProcess::byte()
{
    char c;
    read(&c, 1);
    return quint8(c);
}

quint16 XlsReaderProcess::u16()
{
    uchar b[2];
    read(reinterpret_cast<char *>(b), 2);
    // The first byte is the low one: bytes 0x34 0x12 give 0x1234.
    return quint16(b[0] | b[1] << 8);
}

quint32 XlsReaderProcess::u32()
{
    const quint32 low = u16();
    // low is read in its own statement, so the low half is surely read first.
    return low | quint32(u16()) << 16;
}

double XlsReaderProcess::f64()
{
    const quint64 low = u32();
    const quint64 bits = low | quint64(u32()) << 32;
    double value;
    // The bits are copied rather than cast, which reinterprets them as a double without breaking
    // aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString XlsReaderProcess::text()
{
    const quint32 length = u32();
    // The length is checked before allocating, so a bad length cannot make the buffer grow past
    // MaxTextBytes.
    if (length > xlsreader::MaxTextBytes)
        malformed();
    QByteArray bytes(length, Qt::Uninitialized);
    read(bytes.data(), length);
    return vb::textFromUtf8(bytes);
}

void XlsReaderProcess::malformed()
{
    refuse(QStringLiteral("das Hilfsprogramm zum Lesen des Excel-97-Formats antwortete unverständlich"));
}

void XlsReaderProcess::libraryFailure(int code)
{
    refuse(QStringLiteral("Fehler %1 beim Lesen des Excel-97-Formats").arg(code));
}

void XlsReaderProcess::refuse(const QString &why)
{
    // stop() comes before the throw, so the child is killed at once; raiseUnreadable does not
    // return.
    stop();
    raiseUnreadable(m_workbook, why);
}

} // namespace ado::files
