#include <gtest/gtest.h>

#include <QJSEngine>

#include "platform/script/jscript/SourceScanner.h"

using script::js::scanSource;

namespace {

const QString probe = QStringLiteral("P()");

TEST(JScriptSourceScanner, FindsTopLevelFunctionsInOrderWithTheirParameters)
{
    const auto scanned = scanSource(QStringLiteral(
        "// function Commented(a) {}\n"
        "var s = 'function InString(a) {}';\n"
        "function First(a, b, c) { function Inner(x) {} return function (y) {}; }\n"
        "var f = function NotADeclaration(q) {};\n"
        "var r = /function InRegex(a)/;\n"
        "var t = `function InTemplate(a) ${ s } {}`;\n"
        "function Second() {}\n"
        "function Third(a = (1, 2), ...rest) {}\n"), probe);
    ASSERT_TRUE(scanned.balanced);
    ASSERT_EQ(scanned.functions.size(), 3);
    EXPECT_EQ(scanned.functions.at(0).name, QStringLiteral("First"));
    EXPECT_EQ(scanned.functions.at(0).numArgs, 3);
    EXPECT_EQ(scanned.functions.at(1).name, QStringLiteral("Second"));
    EXPECT_EQ(scanned.functions.at(1).numArgs, 0);
    EXPECT_EQ(scanned.functions.at(2).name, QStringLiteral("Third"));
    EXPECT_EQ(scanned.functions.at(2).numArgs, 2);
}

TEST(JScriptSourceScanner, PutsTheProbeIntoEveryLoopConditionOnly)
{
    const struct { const char *code; const char *expected; } cases[] = {
        {"while (a < 3) a++;", "while (P() && (a < 3)) a++;"},
        {"do { x(); } while (y)", "do { x(); } while (P() && (y))"},
        {"for (var i = 0; i < n; i++) {}", "for (var i = 0;P() && ( i < n); i++) {}"},
        {"for (;;) {}", "for (; P() ;) {}"},
        {"for (var k in o) {}", "for (var k in o) {}"},
        {"x.while(1); s = 'while (1)'; // while (1)", "x.while(1); s = 'while (1)'; // while (1)"},
        {"while (f(function () { while (b) {} })) {}",
         "while (P() && (f(function () { while (P() && (b)) {} }))) {}"},
        {"var r = /while (a)/g; while (r) {}", "var r = /while (a)/g; while (P() && (r)) {}"},
        {"if (ok) /'/.test(s); m = 'while (x)'; n = (a) / 2 / 1;",
         "if (ok) /'/.test(s); m = 'while (x)'; n = (a) / 2 / 1;"},
    };
    for (const auto &c : cases) {
        const auto scanned = scanSource(QString::fromUtf8(c.code), probe);
        EXPECT_EQ(scanned.instrumented, QString::fromUtf8(c.expected)) << c.code;
    }
}

TEST(JScriptSourceScanner, KeepsLinesAndLeavesBrokenTextsAlone)
{
    const QString code = QStringLiteral("var a = 1;\r\nwhile (a)\r\n{\r\n  a--;\r\n}\r\n");
    EXPECT_EQ(scanSource(code, probe).instrumented.count(QLatin1Char('\n')), code.count(QLatin1Char('\n')));

    for (const char *broken : {"while (a { }", "var s = 'open;\nwhile (x) {}", "/* open comment while (x) {}"}) {
        const auto scanned = scanSource(QString::fromUtf8(broken), probe);
        EXPECT_FALSE(scanned.balanced) << broken;
        EXPECT_EQ(scanned.instrumented, QString::fromUtf8(broken));
    }
}

TEST(JScriptSourceScanner, InstrumentedLoopsStillComputeTheSameResult)
{
    QJSEngine engine;
    engine.evaluate(QStringLiteral("var probes = 0; function P() { probes++; return true; }"));
    const QString code = QStringLiteral(
        "var s = 0; for (var i = 0; i < 10; i++) { var j = 0; while (j < i) j++; s += j; }"
        " do { s++; } while (s < 50); s");
    const QJSValue result = engine.evaluate(scanSource(code, probe).instrumented);
    EXPECT_EQ(result.toInt(), 50);
    EXPECT_GT(engine.globalObject().property(QStringLiteral("probes")).toInt(), 10);
}

} // namespace
