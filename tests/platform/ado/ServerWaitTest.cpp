// A statement that waits on a server while the user interface runs: the cancel reaches it,
// and a server that answers neither the statement nor the cancel is given up a few seconds
// later, so that nothing waits on it any longer, also where the system does not show what a
// thread waits on; another store's connection to the same server lives on. The server that
// stops answering is a relay to a test server, frozen by the test.

#include <gtest/gtest.h>

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/WaitCallback.h"
#include "platform/ado/WriteGroup.h"
#include "platform/vb/Error.h"
#include "support/ServerSkip.h"
#include "support/TcpRelay.h"
#include "TestStores.h"

using namespace adotest;
using namespace ado;

namespace {

using namespace std::chrono_literals;

// The server's connection text with the relay's port in place of the server's.
struct RelayedStore
{
    const char *name;
    const char *portVariable;
    std::function<QString(quint16 port)> text;
};

const RelayedStore Postgres{"Postgres", "DRC_PG_PORT", [](quint16 port) {
                                return QStringLiteral("ODBC;Driver={%1};Servername=%2;Port=%3;Database=%4;UID=%5;PWD=%6")
                                    .arg(env("DRC_PG_ODBC_DRIVER"), env("DRC_PG_HOST"))
                                    .arg(port)
                                    .arg(env("DRC_PG_DATABASE"), env("DRC_PG_USER"), env("DRC_PG_PASSWORD"));
                            }};
const RelayedStore MariaDb{"MariaDb", "DRC_MARIADB_PORT", [](quint16 port) {
                               return QStringLiteral("Provider=MSDASQL;Extended Properties=\"DRIVER={MySQL ODBC 3.51 "
                                                     "Driver};Server=%1;Database=%2;UID=%3;PASSWORD=%4;PORT=%5\"")
                                   .arg(env("DRC_MARIADB_HOST"), env("DRC_MARIADB_DATABASE"), env("DRC_MARIADB_USER"),
                                        env("DRC_MARIADB_PASSWORD"))
                                   .arg(port);
                           }};

// A store, and whether the system shows this process's threads and descriptors (/proc).
struct WaitCase
{
    const char *name;
    RelayedStore store;
    bool procHidden;
};

void PrintTo(const WaitCase &c, std::ostream *out)
{
    *out << c.name;
}

// A callback as a run installs it: it answers true once, in its call after the user's click,
// and goes on letting the user interface run.
struct UserCancel
{
    std::function<bool()> clicked;
    int calls = 0;
    int callsAfterCancel = 0;
    bool cancelled = false;

    bool operator()()
    {
        ++calls;
        if (cancelled) {
            ++callsAfterCancel;
            return false;
        }
        cancelled = clicked();
        return cancelled;
    }
};

class ServerWaitTest : public ::testing::TestWithParam<WaitCase>
{
protected:
    void SetUp() override
    {
        const RelayedStore &store = GetParam().store;
        const QString port = env(store.portVariable);
        if (port.isEmpty())
            DRC_SKIP_WITHOUT_SERVER(QStringLiteral("%1 is not set (scripts/test-servers)").arg(store.portVariable));
        // An empty folder in place of /proc, as on a system that hides it.
        if (GetParam().procHidden)
            qputenv("DRC_PROC_DIR", QFile::encodeName(m_noProc.path()));
        m_relay = std::make_unique<support::TcpRelay>(QStringLiteral("127.0.0.1"), port.toUShort());
        ASSERT_NE(m_relay->port(), 0);
        beforeConnecting();
        m_connection.Open(store.text(m_relay->port()));
        m_other.Open(store.text(m_relay->port()));
    }

    void TearDown() override
    {
        qunsetenv("DRC_PROC_DIR");
    }

    // The relay runs; the two stores connect through it next, m_connection first.
    virtual void beforeConnecting() {}

    QString failureOf(const std::function<void()> &work)
    {
        try {
            work();
        } catch (const vb::Error &error) {
            return error.description();
        }
        return QString();
    }

    // After a statement that the wait gave up: nothing waits on the server any longer, the
    // store's close included, and the relay did not have to thaw for it.
    void expectGivenUp(const QString &failure, const UserCancel &user)
    {
        EXPECT_FALSE(failure.isEmpty());
        EXPECT_TRUE(m_connection.fault().contains(QStringLiteral("da der Server auch auf den Abbruch nicht antwortete")))
            << qPrintable(m_connection.fault());
        // Some three seconds of a call each tenth of a second: the request to cancel, which
        // waits on the server too, did not hold the caller up.
        EXPECT_GE(user.callsAfterCancel, 15);
        m_connection.Close();
        EXPECT_TRUE(m_relay->frozen()) << "the wait ended only when the server answered again";
        // Another store of the same server was left alone.
        m_relay->thaw();
        EXPECT_NO_THROW(delete m_other.Execute(QStringLiteral("SELECT 1")));
        EXPECT_EQ(m_other.fault(), QString());
    }

    QTemporaryDir m_noProc;
    std::unique_ptr<support::TcpRelay> m_relay;
    Connection m_connection;
    Connection m_other;
};

TEST_P(ServerWaitTest, CancelGivesUpAStatementOnAServerThatDoesNotAnswer)
{
    m_relay->freeze(30s);
    UserCancel user;
    user.clicked = [&] { return user.calls == 3; };
    const ScopedWaitCallback callback(std::ref(user));
    const QString failure = failureOf([&] { delete m_connection.Execute(QStringLiteral("SELECT 1")); });
    expectGivenUp(failure, user);
}

// Rows of a write group that a given-up store took with it are reported with why the program
// gave it up, not with the driver's text of a lost connection.
TEST_P(ServerWaitTest, RowsOfTheOpenGroupAreReportedWithWhyTheStoreWasGivenUp)
{
    const QString table = QStringLiteral("drc_wait_rows");
    const auto dropTable = [&] {
        try {
            delete m_other.Execute(QStringLiteral("DROP TABLE ") + table);
        } catch (const vb::Error &) {
        }
    };
    dropTable();
    delete m_other.Execute(QStringLiteral("CREATE TABLE %1 (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40))").arg(table));
    QList<RowFailure> failures;
    UserCancel user;
    {
        WriteGroup group(m_connection);
        Recordset rows;
        rows.Open(vb::Variant(QStringLiteral("SELECT * FROM ") + table), vb::Variant(&m_connection), adOpenKeyset,
                  adLockBatchOptimistic);
        for (int id = 1; id <= 5; ++id) {
            group.setRowTag(id);
            rows.AddNew();
            rows.fields()->Item(vb::Variant("id"))->setValue(vb::Variant(qint32(id)));
            rows.fields()->Item(vb::Variant("name"))->setValue(vb::Variant(QStringLiteral("Name %1").arg(id)));
            rows.Update();
            rows.UpdateBatch();
        }
        // The rows go to the server, in the group's open transaction.
        delete m_connection.Execute(QStringLiteral("SELECT 1"));
        m_relay->freeze(30s);
        user.clicked = [&] { return user.calls == 3; };
        const ScopedWaitCallback callback(std::ref(user));
        EXPECT_FALSE(failureOf([&] { delete m_connection.Execute(QStringLiteral("DELETE FROM ") + table); }).isEmpty());
        group.commit();
        failures = group.takeFailures();
        rows.Close();
    }
    ASSERT_EQ(failures.size(), 5);
    for (const RowFailure &failure : std::as_const(failures)) {
        EXPECT_TRUE(failure.error.description().contains(QStringLiteral("wurde aufgegeben, da der Server")))
            << qPrintable(failure.error.description());
    }
    expectGivenUp(QStringLiteral("-"), user);
    dropTable();
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerWaitTest,
                         ::testing::Values(WaitCase{"Postgres", Postgres, false}, WaitCase{"MariaDb", MariaDb, false},
                                           WaitCase{"PostgresProcHidden", Postgres, true},
                                           WaitCase{"MariaDbProcHidden", MariaDb, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Descriptors of this process's stream sockets, numbers only.
QList<int> streamSockets()
{
    QList<int> sockets;
    for (const QString &name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System)) {
        int type = 0;
        socklen_t length = sizeof type;
        if (::getsockopt(name.toInt(), SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM)
            sockets << name.toInt();
    }
    return sockets;
}

// While the first store connects, another thread holds a second descriptor of each socket of
// the process for a moment, as a look of another store at the process's sockets does: the
// store's sockets are its own still, also where the system shows neither its threads nor its
// descriptors.
class PinnedWhileConnectingTest : public ServerWaitTest
{
protected:
    void beforeConnecting() override
    {
        m_relay->setOnConnection([this](int, int) {
            const std::lock_guard lock(m_mutex);
            if (m_connections++ == 0) {
                for (const int socket : streamSockets())
                    m_pins << ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
            } else {
                letGo();
            }
        });
    }

    void TearDown() override
    {
        // A case skipped for want of a server made no relay.
        if (m_relay)
            m_relay->setOnConnection(nullptr);
        letGo();
        ServerWaitTest::TearDown();
    }

    void letGo()
    {
        for (const int pin : std::as_const(m_pins))
            ::close(pin);
        m_pins.clear();
    }

    std::mutex m_mutex;
    int m_connections = 0;
    QList<int> m_pins;
};

TEST_P(PinnedWhileConnectingTest, CancelGivesUpTheStoreAllTheSame)
{
    m_relay->freeze(30s);
    UserCancel user;
    user.clicked = [&] { return user.calls == 3; };
    const ScopedWaitCallback callback(std::ref(user));
    const QString failure = failureOf([&] { delete m_connection.Execute(QStringLiteral("SELECT 1")); });
    expectGivenUp(failure, user);
}

INSTANTIATE_TEST_SUITE_P(Servers, PinnedWhileConnectingTest,
                         ::testing::Values(WaitCase{"PostgresProcHidden", Postgres, true},
                                           WaitCase{"MariaDbProcHidden", MariaDb, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// While the first store connects, another thread connects to another server: giving the
// store up ends what its statement waits on, and leaves that connection alone.
class OtherServerWhileConnectingTest : public ServerWaitTest
{
protected:
    void beforeConnecting() override
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(m_listener, 4), 0);
        ASSERT_EQ(::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
        m_relay->setOnConnection([this, address](int, int) {
            if (m_foreign >= 0)
                return;
            const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
                m_foreign = socket;
        });
    }

    void TearDown() override
    {
        if (m_relay)
            m_relay->setOnConnection(nullptr);
        for (const int socket : {m_foreign.load(), m_listener})
            if (socket >= 0)
                ::close(socket);
        ServerWaitTest::TearDown();
    }

    int m_listener = -1;
    std::atomic<int> m_foreign{-1};
};

TEST_P(OtherServerWhileConnectingTest, GivingUpTheStoreLeavesTheOtherConnectionOpen)
{
    ASSERT_GE(m_foreign.load(), 0);
    m_relay->freeze(30s);
    UserCancel user;
    user.clicked = [&] { return user.calls == 3; };
    const ScopedWaitCallback callback(std::ref(user));
    const QString failure = failureOf([&] { delete m_connection.Execute(QStringLiteral("SELECT 1")); });
    EXPECT_EQ(::send(m_foreign, "x", 1, MSG_NOSIGNAL), 1) << "the other connection was shut down";
    expectGivenUp(failure, user);
}

INSTANTIATE_TEST_SUITE_P(Servers, OtherServerWhileConnectingTest,
                         ::testing::Values(WaitCase{"Postgres", Postgres, false}, WaitCase{"MariaDb", MariaDb, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The PostgreSQL driver fetches a result through a cursor, a thousand rows a time: moving on
// past them asks the server. (MariaDB's holds the whole result once the statement ran.)
class FetchWaitTest : public ServerWaitTest
{
};

TEST_P(FetchWaitTest, CancelGivesUpAFetchOnAServerThatDoesNotAnswer)
{
    UserCancel user;
    user.clicked = [&] { return m_relay->frozen(); };
    const ScopedWaitCallback callback(std::ref(user));
    Recordset rows;
    rows.Open(vb::Variant(QStringLiteral("SELECT g FROM generate_series(1, 5000) g")), vb::Variant(&m_connection),
              adOpenForwardOnly, adLockReadOnly);
    m_relay->freeze(30s);
    int read = 0;
    const QString failure = failureOf([&] {
        for (; !rows.isEof(); rows.MoveNext())
            ++read;
    });
    EXPECT_GE(read, 1000);
    EXPECT_LT(read, 5000);
    rows.Close();
    expectGivenUp(failure, user);
}

INSTANTIATE_TEST_SUITE_P(Servers, FetchWaitTest,
                         ::testing::Values(WaitCase{"Postgres", Postgres, false},
                                           WaitCase{"PostgresProcHidden", Postgres, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The lowest descriptor number of this process whose socket leads to the port on loopback;
// -1 when none does.
int lowestSocketTo(quint16 port)
{
    int lowest = -1;
    for (const QString &name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System)) {
        const int descriptor = name.toInt();
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(descriptor, reinterpret_cast<sockaddr *>(&peer), &length) == 0 && peer.sin_family == AF_INET
            && ntohs(peer.sin_port) == port && (lowest < 0 || descriptor < lowest)) {
            lowest = descriptor;
        }
    }
    return lowest;
}

// Where the system shows neither what the waiting thread waits on nor the store's socket
// among the descriptors that can be looked at (here one beyond the process's limit), the
// store cannot be given up: the wait says so, in German, and lasts until the server answers.
class UnreleasableTest : public ServerWaitTest
{
protected:
    // The stores' sockets get numbers above every descriptor that this program's earlier
    // cases left free below DescriptorsBefore: the limit lowered to the lowest of them still
    // leaves the relay room for the descriptors of its poll, which may be no more than the
    // limit (a limit of 4 made every poll of the relay fail, and the wait never ended).
    void beforeConnecting() override
    {
        for (;;) {
            const int placeholder = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (placeholder < 0)
                break;
            m_placeholders.push_back(placeholder);
            if (placeholder >= DescriptorsBefore)
                break;
        }
    }

    // A thread that an earlier case gave up may close its descriptor only after the
    // placeholders were taken, and a store then connects on that low number: the stores
    // connect again, once the number freed holds a placeholder as well. The lowest number
    // of a store's socket; -1 when none leads to the relay.
    int storeSocketAbovePlaceholders()
    {
        int socket = lowestSocketTo(m_relay->port());
        for (int attempt = 0; attempt < 10 && socket >= 0 && socket <= DescriptorsBefore; ++attempt) {
            m_other.Close();
            m_connection.Close();
            beforeConnecting();
            m_connection.Open(GetParam().store.text(m_relay->port()));
            m_other.Open(GetParam().store.text(m_relay->port()));
            socket = lowestSocketTo(m_relay->port());
        }
        return socket;
    }

    void TearDown() override
    {
        for (const int placeholder : m_placeholders)
            ::close(placeholder);
        ServerWaitTest::TearDown();
    }

    static constexpr int DescriptorsBefore = 64;
    std::vector<int> m_placeholders;
};

TEST_P(UnreleasableTest, TheWaitSaysThatItCannotGiveTheServerUp)
{
    const int socket = storeSocketAbovePlaceholders();
    ASSERT_GT(socket, DescriptorsBefore);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit lowered = before;
    lowered.rlim_cur = rlim_t(socket);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &before); });
    QStringList told;
    QObject::connect(&m_connection, &Connection::InfoMessage, &m_connection, [&](const QString &text) { told << text; });
    m_relay->freeze(10s);
    UserCancel user;
    user.clicked = [&] { return user.calls == 3; };
    {
        const ScopedWaitCallback callback(std::ref(user));
        failureOf([&] { delete m_connection.Execute(QStringLiteral("SELECT 1")); });
    }
    restore.dismiss();
    ::setrlimit(RLIMIT_NOFILE, &before);
    EXPECT_FALSE(m_relay->frozen()) << "the wait ended before the server answered";
    ASSERT_EQ(told.size(), 1) << qPrintable(told.join(u'\n'));
    EXPECT_TRUE(told.first().contains(QStringLiteral("kann nicht aufgegeben werden"))) << qPrintable(told.first());
    EXPECT_FALSE(m_connection.fault().contains(QStringLiteral("aufgegeben"))) << qPrintable(m_connection.fault());
}

INSTANTIATE_TEST_SUITE_P(Servers, UnreleasableTest,
                         ::testing::Values(WaitCase{"PostgresProcHidden", Postgres, true},
                                           WaitCase{"MariaDbProcHidden", MariaDb, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A callback belongs to the thread that installed it: a wait on another thread, with a
// callback of its own, calls that one.
TEST(WaitCallback, EachThreadCallsItsOwnCallback)
{
    std::atomic<int> installed{0};
    const auto waitOnThread = [&](int answer) {
        int called = 0;
        const ScopedWaitCallback callback([&] {
            ++called;
            return answer == 1;
        });
        ++installed;
        while (installed < 2)
            std::this_thread::yield();
        const bool cancelled = waitCancelled();
        // Both still installed until both have asked.
        ++installed;
        while (installed < 4)
            std::this_thread::yield();
        return cancelled == (answer == 1) && called == 1;
    };
    bool first = false;
    bool second = false;
    std::thread one([&] { first = waitOnThread(1); });
    std::thread two([&] { second = waitOnThread(0); });
    one.join();
    two.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_FALSE(waitCancelled()) << "this thread installed none";
}

} // namespace
