// The script control at its limits: what scripts hold against the memory ceiling, values
// and code nested deeper than the stack goes. Their own program, as they take long on a
// loaded machine.

#include <gtest/gtest.h>

#include <QFile>

#include <sys/resource.h>

#include <cstdlib>

#include "ScriptControlFixture.h"
#include "platform/vb/Conversions.h"

using script::ScriptControl;
using scripttest::addFunction;
using scripttest::Code;
using scripttest::ScriptControlTest;

namespace {

// Keep(n) adds n texts of 1 MB to what the script holds; Forever allocates until it is
// stopped, swallowing every error it can.
const Code keepingTexts{
    "Dim kept()\r\nReDim kept(-1)\r\n"
    "Sub Keep(n)\r\n  Dim i, first\r\n  first = UBound(kept) + 1\r\n  ReDim Preserve kept(first + n - 1)\r\n"
    "  For i = first To UBound(kept)\r\n    kept(i) = Space(524288)\r\n  Next\r\nEnd Sub\r\n"
    "Sub Forever()\r\n  On Error Resume Next\r\n  Dim a(), n\r\n  Do\r\n    n = n + 1\r\n    ReDim Preserve a(n)\r\n"
    "    a(n) = Space(4096) & n\r\n  Loop\r\nEnd Sub\r\n",
    "var kept = [];\r\n"
    "function Keep(n)\r\n{\r\n  for (var i = 0; i < n; i++) kept.push(new Array(524289).join(' '));\r\n}\r\n"
    "function Forever()\r\n{\r\n  var a = [];\r\n"
    "  while (true) { try { a.push(new Array(4097).join(' ') + a.length); } catch (e) {} }\r\n}\r\n"};

TEST_P(ScriptControlTest, MemoryCeilingHoldsWhatTheScriptsKeep)
{
    control.setMemoryLimit(64 * 1024 * 1024);
    control.AddCode(code(keepingTexts));
    // Below the ceiling a script keeps what it likes.
    control.Run(QStringLiteral("Keep"), vb::Variant(qint32(40)));
    // What it keeps across calls counts: a later call reaches the ceiling.
    int failedCall = 0;
    for (int call = 2; call <= 5 && failedCall == 0; ++call) {
        try {
            control.Run(QStringLiteral("Keep"), vb::Variant(qint32(40)));
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.number(), 7);
            EXPECT_EQ(control.error()->number(), 7);
            failedCall = call;
        }
    }
    EXPECT_GE(failedCall, 2);
    EXPECT_LE(failedCall, 3);
    // A script that swallows its errors is stopped all the same.
    control.Reset();
    control.AddCode(code(keepingTexts));
    EXPECT_EQ(failure([&] { control.Run(QStringLiteral("Forever")); }), 7);
    // The control goes on with what the ceiling allows.
    control.Run(QStringLiteral("Keep"), vb::Variant(qint32(40)));
    control.AddCode(code(addFunction));
    EXPECT_EQ(vb::CLng(control.Run(QStringLiteral("Add"), vb::Variant(qint32(1)), vb::Variant(qint32(1)))), 2);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ScriptControlTest, ::testing::Values("VBScript", "JScript"));

// Few steps, each making a large text: Cancel must not wait for thousands of steps.
TEST(ScriptControlCancel, ReachesAVBScriptOfFewLargeSteps)
{
    ScriptControl control;
    control.setLanguage(QStringLiteral("VBScript"));
    control.setMemoryLimit(512 * 1024 * 1024);
    control.setCancelHook([] { return true; });
    control.AddCode(QStringLiteral("Sub Churn()\r\n  Dim i, s\r\n  For i = 1 To 30\r\n    s = Space(4000000) & i\r\n"
                                   "  Next\r\nEnd Sub\r\n"));
    try {
        control.Run(QStringLiteral("Churn"));
        ADD_FAILURE() << "the script was not cancelled";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.number(), 18);
    }
}

// Texts made and dropped again within one call are not held: far more of them than the
// ceiling is no reason for "Out of memory".
TEST(ScriptControlMemory, MadeAndDroppedTextsDoNotReachTheCeiling)
{
    ScriptControl control;
    control.setLanguage(QStringLiteral("JScript"));
    control.setMemoryLimit(64 * 1024 * 1024);
    control.setTimeout(120000);
    control.AddCode(QStringLiteral("function Churn()\r\n{\r\n  var s, i = 0;\r\n"
                                   "  while (i < 100) { s = new Array(2000001).join(' ') + i; i++; }\r\n"
                                   "  return s.length;\r\n}\r\n"));
    EXPECT_EQ(vb::CLng(control.Run(QStringLiteral("Churn"))), 2000002);
}

// Values nested far deeper than the stack could follow (arrays in arrays 200,000 levels
// deep), made into text or JSON, handed to the host, measured for the memory ceiling and
// collected, and code nested as deep that a script builds and runs: each ends in an error
// (28, Out of stack space, or the compile error of the text) or its result, never in a
// crash of the host, nor in work without end.
TEST(ScriptControlNesting, DeeplyNestedValuesAndCodeEndInAnErrorNotACrash)
{
    struct Case
    {
        const char *language;
        bool nestedArray;     // the body begins with `a` holding the nested arrays
        const char *body;     // of the function T
        int error;            // 0: T answers `result`
        const char *result;
    };
    const Case cases[] = {
        {"JScript", true, "return String(a);", 28, nullptr},
        {"JScript", true, "return a.join('-');", 28, nullptr},
        {"JScript", true, "return JSON.stringify(a);", 28, nullptr},
        {"JScript", true, "return a;", 28, nullptr},
        {"JScript", true, "var b = [1]; b.push(b); return '' + b;", 28, nullptr},
        // Caught where it happens, the script goes on.
        {"JScript", true, "try { return `${a}`; } catch (e) { return e.name + [1, [2, 3]]; }", 0, "RangeError1,2,3"},
        // A list of pairs, each holding the next, kept while the collector runs.
        {"JScript", true, "a = null; var l = null; for (var i = 0; i < 300000; i++) l = ['s' + i, l];\n"
                          "for (var j = 0; j < 1000000; j++) new Object(); return l[0];", 0, "s299999"},
        // Texts made after it bring the memory ceiling to measure what the script holds.
        {"VBScript", true, "kept = a\r\nDim s\r\nFor i = 1 To 100\r\ns = Space(1000000) & i\r\nNext\r\nT = UBound(kept)", 0,
         "0"},
        // Code for Execute and Eval, built piece by piece or at once.
        {"VBScript", false, "Dim code, i, tail\r\nFor i = 1 To 100000 : code = code & \"If True Then\" & vbCrLf : "
                            "tail = tail & \"End If\" & vbCrLf : Next\r\nExecute code & \"x = 1\" & vbCrLf & tail", 28,
         nullptr},
        {"VBScript", false, "T = Eval(String(200000, \"(\") & \"1\" & String(200000, \")\"))", 28, nullptr},
        {"VBScript", false, "Execute \"x = \" & String(100000, \"-\") & \"1\"", 28, nullptr},
        // Not a statement, however deep.
        {"VBScript", false, "Execute String(100000, \"-\") & \"1\"", 1024, nullptr},
    };
    for (const Case &c : cases) {
        ScriptControl control;
        control.setLanguage(QLatin1String(c.language));
        const bool jscript = QLatin1String(c.language) == QLatin1String("JScript");
        control.setMemoryLimit(qint64(jscript ? 512 : 128) << 20);
        // What is measured is the nesting, not the time: a loaded machine may take longer
        // than the default limit to build and collect the values.
        control.setTimeout(ScriptControl::NoTimeout);
        const QString body = QString::fromUtf8(c.body);
        if (jscript) {
            control.AddCode(QStringLiteral("function T()\n{\n")
                            + (c.nestedArray ? QStringLiteral("  var a = [];\n  for (var i = 0; i < 200000; i++) a = [a];\n")
                                             : QString())
                            + body + QStringLiteral("\n}\n"));
        } else {
            control.AddCode(QStringLiteral("Dim kept\r\nFunction T()\r\n")
                            + (c.nestedArray ? QStringLiteral("Dim a, i\r\na = Array()\r\nFor i = 1 To 200000\r\na = Array(a)\r\nNext\r\n")
                                             : QString())
                            + body + QStringLiteral("\r\nEnd Function\r\n"));
        }
        try {
            const vb::Variant result = control.Run(QStringLiteral("T"));
            EXPECT_EQ(c.error, 0) << c.body;
            EXPECT_EQ(vb::CStr(result), QString::fromUtf8(c.result)) << c.body;
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.number(), c.error) << c.body << " " << e.description().toStdString();
        }
    }
}

// A kB value of /proc/self/status, in bytes.
qint64 statusBytes(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(qstrlen(name)).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// The number of the error that ends a script which fills an array without end, with a
// ceiling far above what the process may have.
int growWithoutEnd()
{
    ScriptControl control;
    control.setLanguage(QStringLiteral("JScript"));
    control.setMemoryLimit(qint64(64) << 30);
    // Only the memory may end it: a slow build (sanitizers) takes longer than the default bound.
    control.setTimeout(ScriptControl::NoTimeout);
    control.AddCode(QStringLiteral("function Grow() { var a = []; while (true) a.push('Zeile ' + a.length); }"));
    try {
        control.Run(QStringLiteral("Grow"));
    } catch (const vb::Error &e) {
        return e.number();
    }
    return 0;
}

// In a process of its own whose address space or data may grow by 320 MB only: the script
// ends with Out of memory and the process lives on. Exits with 0 when it did so.
void allocateUnderLimit(int resource, const char *used)
{
    rlimit limit{};
    ::getrlimit(resource, &limit);
    limit.rlim_cur = rlim_t(statusBytes(used) + (qint64(320) << 20));
    if (::setrlimit(resource, &limit) != 0)
        std::exit(2);
    const int error = growWithoutEnd();
    if (error != vb::OutOfMemory)
        std::fprintf(stderr, "error %d instead of Out of memory\n", error);
    std::exit(error == vb::OutOfMemory ? 0 : 3);
}

TEST(ScriptControlMemoryDeathTest, CeilingIsNeverAboveWhatTheProcessMayHave)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(allocateUnderLimit(RLIMIT_AS, "VmSize:"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(allocateUnderLimit(RLIMIT_DATA, "VmData:"), ::testing::ExitedWithCode(0), "");
}

} // namespace
