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

const QString textProbe = QStringLiteral("T");

TEST(JScriptSourceScanner, PutsTheProbeWhereWorkCanGoRound)
{
    const struct { const char *code; const char *expected; } cases[] = {
        // Loop conditions.
        {"while (a < 3) a++;", "while (P() && (a < 3)) a++;"},
        {"do { x(); } while (y)", "do { x(); } while (P() && (y))"},
        {"for (var i = 0; i < n; i++) {}", "for (var i = 0;P() && ( i < n); i++) {}"},
        {"for (;;) {}", "for (; P() ;) {}"},
        {"for (var k in o) {}", "for (var k in o) {}"},
        {"x.while(1); s = 'while (1)'; // while (1)", "x.while(1); s = 'while (1)'; // while (1)"},
        {"var r = /while (a)/g; while (r) {}", "var r = /while (a)/g; while (P() && (r)) {}"},
        {"if (ok) /'/.test(s); m = 'while (x)'; n = (a) / 2 / 1;",
         "if (ok) /'/.test(s); m = 'while (x)'; n = (a) / 2 / 1;"},
        // The entry of every function, not the blocks of statements.
        {"while (f(function () { while (b) {} })) {}",
         "while (P() && (f(function () {P(); while (P() && (b)) {} }))) {}"},
        {"function f(a = g()) { return a; }", "function f(a = g()) {P(); return a; }"},
        {"var o = { get x() { return 1; }, m(a) {}, [k]() {}, *g() {} };",
         "var o = { get x() {P(); return 1; }, m(a) {P();}, [k]() {P();}, *g() {P();} };"},
        {"if (a) { b(); } else { c(); } switch (x) {} try {} catch (e) {} finally {}",
         "if (a) { b(); } else { c(); } switch (x) {} try {} catch (e) {} finally {}"},
        {"function s() { 'use strict'; return 1; }", "function s() { 'use strict'; return 1; }"},
        {"class A extends mix(B) { m() {} }", "class A extends mix(B) { m() {P();} }"},
        // Arrow functions, with a block or an expression.
        {"f((a, b) => { return a; })", "f((a, b) => {P(); return a; })"},
        {"a.map(x => x * 2, t)", "a.map(x =>(P(), x * 2), t)"},
        {"g = c ? x => x?.y ?? 1 : z => w;", "g = c ? x =>(P(), x?.y ?? 1) : z =>(P(), w);"},
        {"h = x => c ? 1 : 2", "h = x =>(P(), c ? 1 : 2)"},
        {"t = `${a.map(v => v + 1)}`", "t = `${a.map(v =>(P(), v + 1))}`"},
        {"h = x => x\n+ 1", "h = x => x\n+ 1"},
        // Code compiled from a text.
        {"eval(src); eval('a', 2); x.eval(s)", "eval(T(src)); eval(T('a'), 2); x.eval(s)"},
        {"new Function('a', 'b', body + ''); Function()", "new Function('a', 'b', T(body + '')); Function()"},
    };
    for (const auto &c : cases) {
        const auto scanned = scanSource(QString::fromUtf8(c.code), probe, textProbe);
        EXPECT_EQ(scanned.instrumented, QString::fromUtf8(c.expected)) << c.code;
    }
    // Without a text probe, texts stay as they are; the loops-only form keeps just the loops.
    EXPECT_EQ(scanSource(QStringLiteral("eval(s)"), probe).instrumented, QStringLiteral("eval(s)"));
    EXPECT_EQ(scanSource(QStringLiteral("function f() { while (a) {} }"), probe).loopsOnly,
              QStringLiteral("function f() { while (P() && (a)) {} }"));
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

// The probes change nothing a script computes, in every form of code that they go into.
TEST(JScriptSourceScanner, InstrumentedCodeStillComputesTheSameResult)
{
    const QString code = QStringLiteral(
        "var s = 0; for (var i = 0; i < 10; i++) { var j = 0; while (j < i) j++; s += j; }\n"
        "do { s++; } while (s < 50);\n"
        "function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }\n"
        "var o = { k: 3, get twice() { return this.k * 2; }, add(a, b = () => 1) { return a + b(); } };\n"
        "class Base { constructor(v) { this.v = v; } get value() { return this.v; } }\n"
        "class Derived extends Base { constructor() { super(4); } more() { return this.value + 1; } }\n"
        "function* gen() { yield 1; yield 2; }\n"
        "function strict() { 'use strict'; return this === undefined; }\n"
        "function local() { var hidden = 6; return eval('hidden + 1'); }\n"
        "var pick = s > 0 ? x => x?.k ?? 0 : y => -1;\n"
        "var parts = [fib(10), o.twice, o.add(1), new Derived().more(), [...gen()].join('+'), strict(),\n"
        "  local(), new Function('a', 'return a * 7')(6), [3, 1, 2].sort((a, b) => a - b).join(''),\n"
        "  `${[1, 2].map(v => v * 10)}`, pick(o), pick(null), (function () { return s; })()];\n"
        "parts.join(' ')");
    const QString expected = QStringLiteral("55 6 2 5 1+2 true 7 42 123 10,20 3 0 50");
    QJSEngine plain;
    EXPECT_EQ(plain.evaluate(code).toString(), expected);

    QJSEngine engine;
    engine.evaluate(QStringLiteral("var probes = 0, texts = 0; function P() { probes++; return true; }"
                                   "function T(code) { texts++; return code; }"));
    const auto scanned = scanSource(code, probe, textProbe);
    ASSERT_NE(scanned.instrumented, code);
    EXPECT_EQ(engine.evaluate(scanned.instrumented).toString(), expected);
    EXPECT_GT(engine.globalObject().property(QStringLiteral("probes")).toInt(), 200);
    EXPECT_EQ(engine.globalObject().property(QStringLiteral("texts")).toInt(), 2);
}

} // namespace
