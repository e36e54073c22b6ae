// A statement that waits on a server while the user interface runs: the cancel reaches it,
// and a server that answers neither the statement nor the cancel is given up a few seconds
// later, so that nothing waits on it any longer. The server that stops answering is a relay
// to a test server, frozen by the test.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "platform/ado/Recordset.h"
#include "platform/ado/WaitCallback.h"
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

void PrintTo(const RelayedStore &store, std::ostream *out)
{
    *out << store.name;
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

class ServerWaitTest : public ::testing::TestWithParam<RelayedStore>
{
protected:
    void SetUp() override
    {
        const QString port = env(GetParam().portVariable);
        if (port.isEmpty())
            DRC_SKIP_WITHOUT_SERVER(QStringLiteral("%1 is not set (scripts/test-servers)").arg(GetParam().portVariable));
        m_relay = std::make_unique<support::TcpRelay>(QStringLiteral("127.0.0.1"), port.toUShort());
        ASSERT_NE(m_relay->port(), 0);
        m_connection.Open(GetParam().text(m_relay->port()));
    }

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
    }

    std::unique_ptr<support::TcpRelay> m_relay;
    Connection m_connection;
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

INSTANTIATE_TEST_SUITE_P(Servers, ServerWaitTest, ::testing::Values(Postgres, MariaDb),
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

INSTANTIATE_TEST_SUITE_P(Servers, FetchWaitTest, ::testing::Values(Postgres),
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
