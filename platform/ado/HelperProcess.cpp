/*
 * Starts a helper program with its standard output on a pipe and reads its answer as little-endian
 * numbers and length-prefixed texts, taking bytes into a buffer only as the reader asks for them.
 * read() fills the buffer through fill(), which waits in short slices through waitForOutput() so
 * that the wait callback runs and the bounds on silence, total wait and output size are checked.
 * Every failure goes through fail(), which stops the program and calls the Use's refusal, with
 * abort behind it. The destructor kills and reaps a program still running.
 */
#include "platform/ado/HelperProcess_p.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ado/WaitCallback.h"
#include "platform/vb/UnicodeText.h"

extern char **environ;

namespace ado {

namespace {

constexpr qint64 ReadSize = 64 * 1024;
// How often the wait lets the user interface run, and the longest single wait for output.
constexpr qint64 CallbackIntervalMs = 50;

} // namespace

QString HelperProcess::besideThisLibrary(const QString &name)
{
    Dl_info info = {};
    // The address of a function of this library gives the file it was loaded from, so the path is
    // beside the library rather than beside the executable.
    if (!dladdr(reinterpret_cast<const void *>(&HelperProcess::besideThisLibrary), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + u'/' + name;
}

HelperProcess::HelperProcess(Use use, const QStringList &arguments) : m_use(std::move(use))
{
    m_sinceCallback.start();
    const QString &program = m_use.program;
    const QFileInfo programInfo(program);
    // fail() does not return, so the spawn below runs only for an existing executable file.
    if (program.isEmpty() || !programInfo.isFile() || !programInfo.isExecutable()) {
        fail(Failure::NotInstalled,
             QStringLiteral("das Hilfsprogramm „%1“ %2 fehlt; bitte die Installation prüfen").arg(program, m_use.purpose));
    }
    int fds[2];
    // O_CLOEXEC keeps both ends out of other children; the dup2 below gives the child a descriptor
    // 1 without that flag.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        fail(Failure::NotInstalled, QString::fromLocal8Bit(std::strerror(errno)));
    m_output = fds[0];

    QList<QByteArray> argumentBytes{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        argumentBytes.append(QFile::encodeName(argument));
    // argv points into argumentBytes, which must stay unchanged until posix_spawn returns.
    QList<char *> argv;
    for (QByteArray &a : argumentBytes)
        argv.append(a.data());
    argv.append(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input and error go to /dev/null: the pipe on standard output is the program's only
    // channel.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&m_pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // posix_spawn returns its error number instead of setting errno, hence strerror(rc).
    if (rc != 0) {
        m_pid = -1;
        ::close(m_output);
        m_output = -1;
        fail(Failure::NotInstalled, QStringLiteral("das Hilfsprogramm „%1“ startet nicht: %2")
                                        .arg(program, QString::fromLocal8Bit(std::strerror(rc))));
    }
}

HelperProcess::~HelperProcess()
{
    stop();
}

void HelperProcess::stop()
{
    if (m_output >= 0) {
        ::close(m_output);
        m_output = -1;
    }
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        // Waiting again after a signal reaps the killed child, so none is left behind as a zombie.
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
}

void HelperProcess::fail(Failure failure, const QString &why)
{
    stop();
    m_use.refuse(failure, why);
    // A refusal that returned would leave the reader on output that is not there.
    std::abort();
}

bool HelperProcess::waitForOutput(qint64 &silentMs)
{
    const Limits &limits = m_use.limits;
    const qint64 silenceMs = qint64(limits.silenceSeconds) * 1000;
    const qint64 waitMs = qint64(limits.waitSeconds) * 1000;
    // Each poll waits at most 50 ms and never past the nearer bound: with silenceMs 30000,
    // silentMs 29980, waitMs 120000 and m_waitedMs 500 the slice is min(50, 20, 119500) = 20; a
    // bound already passed gives 0.
    const qint64 slice = qBound<qint64>(0, qMin(CallbackIntervalMs, qMin(silenceMs - silentMs, waitMs - m_waitedMs)),
                                        CallbackIntervalMs);
    pollfd waiting{m_output, POLLIN, 0};
    QElapsedTimer clock;
    clock.start();
    const int ready = ::poll(&waiting, 1, int(slice));
    // A wait broken by a signal saw no output; any other failure shows in the read.
    const bool nothing = ready == 0 || (ready < 0 && errno == EINTR);
    const qint64 waited = clock.elapsed();
    // Only the time spent in poll counts, so the reader's own work and the callback add nothing to
    // either bound.
    m_waitedMs += waited;
    if (nothing)
        silentMs += waited;
    if (nothing && silentMs >= silenceMs) {
        refuse(QStringLiteral("%1 kam in %2 Sekunden nicht voran; die Datei ist beschädigt")
                   .arg(m_use.reading, QString::number(limits.silenceSeconds)));
    }
    if (m_waitedMs >= waitMs) {
        refuse(QStringLiteral("%1 kam in %2 Sekunden nicht zu Ende; die Datei ist beschädigt")
                   .arg(m_use.reading, QString::number(limits.waitSeconds)));
    }
    // The time the callback takes, a question to the user included, is no time of the program.
    if (nothing || m_sinceCallback.elapsed() >= CallbackIntervalMs) {
        const bool cancelled = waitCancelled();
        m_sinceCallback.start();
        if (cancelled)
            fail(Failure::Cancelled, QString());
    }
    return !nothing;
}

bool HelperProcess::fill()
{
    // Consumed bytes go first, so the buffer holds only unread data and the new read.
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    // Silence is counted afresh for each fill, from the moment the reader asks for more.
    qint64 silentMs = 0;
    for (;;) {
        if (!waitForOutput(silentMs))
            continue;
        const qsizetype had = m_buffer.size();
        // Room for a full read is made, then cut back to what arrived; a failed read leaves the
        // buffer as it was.
        m_buffer.resize(had + ReadSize);
        const ssize_t n = ::read(m_output, m_buffer.data() + had, ReadSize);
        m_buffer.resize(had + qMax<ssize_t>(n, 0));
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // End of file, or a read error other than an interruption, means the program's output is
        // over.
        if (n <= 0)
            return false;
        m_received += n;
        // The bound covers the whole run; the message gives it in MB, 1024 for the default of 1 <<
        // 30.
        if (m_received > m_use.limits.outputBytes) {
            refuse(QStringLiteral("die Datei liefert mehr als %1 MB Daten; sie ist beschädigt")
                       .arg(m_use.limits.outputBytes >> 20));
        }
        return true;
    }
}

void HelperProcess::ended()
{
    // The program ended before it said all it had to: it crashed or was stopped.
    int status = 0;
    // m_pid is cleared first so that the stop() inside refuse() neither kills nor waits for the
    // reaped process.
    pid_t pid = m_pid;
    m_pid = -1;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const QString how = WIFSIGNALED(status) ? QStringLiteral("mit Signal %1").arg(WTERMSIG(status))
                                            : QStringLiteral("mit Code %1").arg(WEXITSTATUS(status));
    refuse(QStringLiteral("%1 brach %2 ab; die Datei ist beschädigt").arg(m_use.reading, how));
}

void HelperProcess::read(char *into, qint64 size)
{
    // A single fill may bring fewer bytes than asked for, so it repeats until enough are buffered.
    while (m_buffer.size() - m_pos < size) {
        if (!fill())
            ended();
    }
    std::memcpy(into, m_buffer.constData() + m_pos, size);
    m_pos += size;
}

quint8 HelperProcess::byte()
{
    char c;
    read(&c, 1);
    return quint8(c);
}

quint16 HelperProcess::u16()
{
    uchar b[2];
    read(reinterpret_cast<char *>(b), 2);
    return quint16(b[0] | b[1] << 8);
}

quint32 HelperProcess::u32()
{
    // The low half is read in its own statement because the order of operands in one expression is
    // unspecified.
    const quint32 low = u16();
    return low | quint32(u16()) << 16;
}

double HelperProcess::f64()
{
    const quint64 low = u32();
    const quint64 bits = low | quint64(u32()) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString HelperProcess::text(quint32 maxBytes)
{
    const quint32 length = u32();
    // The length is checked before the allocation, so a malformed one cannot claim up to 4 GB.
    if (length > maxBytes)
        malformed();
    QByteArray bytes(length, Qt::Uninitialized);
    read(bytes.data(), length);
    return vb::textFromUtf8(bytes);
}

void HelperProcess::malformed()
{
    refuse(QStringLiteral("das Hilfsprogramm %1 antwortete unverständlich").arg(m_use.purpose));
}

void HelperProcess::refuse(const QString &why)
{
    fail(Failure::Damaged, why);
}

} // namespace ado
