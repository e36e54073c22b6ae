/*
 * Tests the JScript bridge of ScriptControl against a live ado::Recordset over a SQLite store in a
 * temporary directory. The focus is on what the bridge keeps of the answer to Rs.Fields('x') from
 * one lookup to the next. Each test first primes that kept answer by calling X() twice. It then
 * changes the recordset, either from the host or inside the script, and checks that the next
 * lookup gives what a fresh one would: a value, an error number, or the error that a direct
 * com::get raises. Further tests cover Qt warnings during object handover, a destroyed object, and
 * the error of a failing property read.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Dispatch.h"
#include "platform/script/ScriptControl.h"
#include "platform/vb/Conversions.h"
#include "platform/ado/TestStores.h"

using script::ScriptControl;

namespace {

// JScript on a real recordset. It keeps what Rs.Fields('x') answered between calls:
// whatever the host or the script does to the recordset in between, a lookup must answer
// what a fresh one would, errors included.
class JScriptRecordset : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Table t has the two columns whose order the tests swap, and table u has no x, so a
        // recordset over u makes a lookup of 'x' fail.
        connection = adotest::open(adotest::sqliteStore(dir));
        connection->Execute(QStringLiteral("CREATE TABLE t (x VARCHAR(10), y VARCHAR(10))"));
        connection->Execute(QStringLiteral("INSERT INTO t VALUES ('x1', 'y1')"));
        connection->Execute(QStringLiteral("CREATE TABLE u (z VARCHAR(10))"));
        connection->Execute(QStringLiteral("INSERT INTO u VALUES ('z1')"));
        rs = std::make_unique<ado::Recordset>();
        openRs(QStringLiteral("SELECT x, y FROM t"));
        control.setLanguage(QStringLiteral("JScript"));
        control.setTimeout(ScriptControl::NoTimeout);
        control.AddObject(QStringLiteral("Rs"), rs.get());
        control.AddObject(QStringLiteral("Conn"), connection.get());
        // Reopen reads x, closes Rs, reopens it only when sql is non-empty, and reads x again
        // within the same run. A failure on the second read is returned as the low 16 bits of
        // e.number instead of being thrown.
        control.AddCode(QStringLiteral(
            "function X() { return Rs.Fields('x').Value; }\n"
            "function Reopen(sql) {\n"
            "  var before = Rs.Fields('x').Value;\n"
            "  Rs.Close();\n"
            "  if (sql) Rs.Open(sql, Conn);\n"
            "  try { return before + '/' + Rs.Fields('x').Value; } catch (e) { return before + '/' + (e.number & 0xFFFF); }\n"
            "}\n"));
    }

    // Rs stays the same object throughout; Open and Close change only what it holds, and that
    // change is what the kept answer must notice.
    void openRs(const QString &sql) { rs->Open(vb::Variant(sql), vb::Variant(connection.get())); }

    // The value of X() as text, or the number of the error it raised.
    QString x()
    {
        try {
            // Errors raised in the script reach the host as vb::Error, so a failing lookup yields
            // its number as text.
            return vb::CStr(control.Run(QStringLiteral("X")));
        } catch (const vb::Error &e) {
            return QString::number(e.number());
        }
    }

    // What a lookup of 'x' that keeps nothing raises now.
    QString freshFailure()
    {
        try {
            vb::Variant name[] = {vb::Variant("x")};
            // This goes straight to the recordset's Fields without the script, so its error is the
            // reference that X() must match.
            com::get(rs.get(), u"Fields", name);
        } catch (const vb::Error &e) {
            return QString::number(e.number());
        }
        // A lookup that was expected to fail but succeeds would make the case meaningless, so it
        // is reported.
        ADD_FAILURE() << "the lookup did not fail";
        return {};
    }

    // Declared first and so destroyed last, which lets the store's directory outlive the
    // connection and the recordset.
    QTemporaryDir dir;
    std::unique_ptr<ado::Connection> connection;
    std::unique_ptr<ado::Recordset> rs;
    // Declared last, so it is destroyed before rs and connection.
    ScriptControl control;
};

TEST_F(JScriptRecordset, AnswerAnewWhenTheHostChangesTheRecordset)
{
    struct Case
    {
        const char *name;
        std::function<void()> change;
        const char *expected;   // empty: the error a fresh lookup raises
    };
    const Case cases[] = {
        {"same columns, other rows",
         [this] {
             connection->Execute(QStringLiteral("UPDATE t SET x = 'x2'"));
             rs->Close();
             openRs(QStringLiteral("SELECT x, y FROM t"));
         },
         "x2"},
        {"columns moved",
         [this] {
             rs->Close();
             openRs(QStringLiteral("SELECT y, x FROM t"));
         },
         "x1"},
        {"closed", [this] { rs->Close(); }, ""},
        {"reopened without the column",
         [this] {
             rs->Close();
             openRs(QStringLiteral("SELECT z FROM u"));
         },
         "3265"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same open recordset and the value x1, however the previous
        // case left Rs.
        if (rs->state() != ado::adStateClosed)
            rs->Close();
        connection->Execute(QStringLiteral("UPDATE t SET x = 'x1'"));
        openRs(QStringLiteral("SELECT x, y FROM t"));
        // The first call asks the recordset, and the second is answered from what the first call
        // kept.
        ASSERT_EQ(x(), QStringLiteral("x1"));
        ASSERT_EQ(x(), QStringLiteral("x1"));   // now answered from what was kept
        c.change();
        // An empty expected string stands for the error a fresh lookup raises, asked only after
        // the change has been made.
        const QString expected = *c.expected ? QString::fromLatin1(c.expected) : freshFailure();
        EXPECT_EQ(x(), expected);
        // The second call reads whatever the first call kept, so it must agree as well.
        EXPECT_EQ(x(), expected);
    }
}

TEST_F(JScriptRecordset, AnswerAnewWhenTheScriptChangesTheRecordsetWithinARun)
{
    // Takes the error number of a lookup on a closed recordset from a separate probe, so the test
    // pins no number of its own.
    const QString closed = [&] {
        ado::Recordset probe;
        probe.Open(vb::Variant(QStringLiteral("SELECT x FROM t")), vb::Variant(connection.get()));
        probe.Close();
        try {
            vb::Variant name[] = {vb::Variant("x")};
            com::get(&probe, u"Fields", name);
        } catch (const vb::Error &e) {
            return QString::number(e.number());
        }
        return QString();
    }();
    // Without that number the closed case would compare against an empty string.
    ASSERT_FALSE(closed.isEmpty());
    const struct
    {
        const char *sql;
        QString expected;
    } cases[] = {
        {"SELECT y, x FROM t", QStringLiteral("x1/x1")},
        {"SELECT z FROM u", QStringLiteral("x1/3265")},
        {"", QStringLiteral("x1/") + closed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        // An empty sql leaves Rs closed after Reopen, so the next round opens it again here.
        if (rs->state() == ado::adStateClosed)
            openRs(QStringLiteral("SELECT x, y FROM t"));
        ASSERT_EQ(x(), QStringLiteral("x1"));
        // An empty sql reaches the script as an empty string, which is falsy, so Reopen leaves Rs
        // closed.
        QList<vb::Variant> arguments{vb::Variant(QString::fromLatin1(c.sql))};
        EXPECT_EQ(vb::CStr(control.Run(QStringLiteral("Reopen"), arguments)), c.expected);
        if (rs->state() != ado::adStateClosed)
            rs->Close();
    }
}

// Qt refuses some connections only with a warning: the bridge would then keep what it
// holds for an object past the object's end.
TEST_F(JScriptRecordset, HandingObjectsToTheScriptRaisesNoQtWarning)
{
    // A lambda can serve as a QtMessageHandler only if it captures nothing, so the list it fills
    // is static.
    static QStringList warnings;
    // The list is static and keeps its contents across repeated runs of the test, so it is cleared
    // first.
    warnings.clear();
    // Debug and info messages are ignored, and everything more severe is recorded.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings.append(text);
    });
    // A second, fresh control on the fixture's objects lets the handler watch the handover from
    // the first AddObject.
    ScriptControl other;
    other.setLanguage(QStringLiteral("JScript"));
    other.AddObject(QStringLiteral("Rs"), rs.get());
    other.AddObject(QStringLiteral("Conn"), connection.get());
    other.AddCode(QStringLiteral("function X() { return Rs.Fields('x').Value + Rs.Fields('y').Value; }"));
    const QString value = vb::CStr(other.Run(QStringLiteral("X")));
    // The previous handler is put back before the checks.
    qInstallMessageHandler(previous);
    EXPECT_EQ(value, QStringLiteral("x1y1"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

TEST_F(JScriptRecordset, AGoneObjectIsNotSet)
{
    ASSERT_EQ(x(), QStringLiteral("x1"));
    ASSERT_EQ(x(), QStringLiteral("x1"));
    // The recordset is destroyed while the control still holds what it kept for it, and the next
    // X() must report the object as not set.
    rs.reset();
    EXPECT_EQ(x(), QString::number(vb::ObjectVariableNotSet));
}

// A property read that fails where the script calls the property fails with the read's
// error, not with the engine's "is not a function".
TEST_F(JScriptRecordset, AFailedReadKeepsItsErrorWhereThePropertyIsCalled)
{
    // ReadEof reads EOF as a property, while CallEof calls it with an argument and so goes through
    // the path where the engine would report "is not a function".
    control.AddCode(QStringLiteral("function ReadEof() { return Rs.EOF; }\n"
                                   "function CallEof() { return Rs.EOF(1); }\n"));
    // This first run succeeds while Rs is open, so the failures below come from the close and not
    // from the script.
    control.Run(QStringLiteral("ReadEof"));
    rs->Close();
    // Returns the error number a procedure raises, or 0 when it completes.
    const auto failure = [&](const char *procedure) {
        try {
            control.Run(QString::fromLatin1(procedure));
        } catch (const vb::Error &e) {
            return e.number();
        }
        return 0;
    };
    const int read = failure("ReadEof");
    EXPECT_NE(read, 0);
    EXPECT_EQ(failure("CallEof"), read);
    // Running ReadEof again checks that the read still fails the same way after the call.
    EXPECT_EQ(failure("ReadEof"), read);
}

} // namespace
