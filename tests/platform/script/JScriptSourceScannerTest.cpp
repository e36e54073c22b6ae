/*
 * Tests scanSource, which reads JScript source in a single pass and reports three things. It lists
 * the top-level function declarations with their parameter counts, says whether brackets, strings,
 * comments and templates are balanced, and gives an instrumented copy with the probe placed
 * wherever work can repeat. The probe goes into loop conditions, in front of for-in and for-of
 * bodies, and at the entry of every function after its directives. When a text probe is given, the
 * first argument of each direct eval call is wrapped together with its callee. Expected strings
 * are compared exactly, including every space. Other tests check that broken input comes back
 * unchanged with its failing line, that deep nesting is still scanned, and that QJSEngine computes
 * the same result from instrumented code.
 */
#include <gtest/gtest.h>

#include <QJSEngine>

#include "platform/script/jscript/SourceScanner.h"

using script::js::scanSource;
using script::js::SourceKind;

namespace {

// The probe texts are inserted verbatim, so the expected strings contain P() and T in exactly
// these spellings.
const QString probe = QStringLiteral("P()");
const QString textProbe = QStringLiteral("T");
// U+2028 and U+2029 are line terminators in JavaScript, so the scanner must treat them like LF in
// strings, hashbang lines and line counts.
const QString LS = QString(QChar(0x2028));
const QString PS = QString(QChar(0x2029));

TEST(JScriptSourceScanner, FindsTopLevelFunctionsInOrderWithTheirParameters)
{
    // Only top-level declarations count. Text inside comments, strings, regexes and templates is
    // skipped, as are nested declarations, function expressions and an object method named
    // function.
    const auto scanned = scanSource(QStringLiteral(
        "// function Commented(a) {}\n"
        "var s = 'function InString(a) {}';\n"
        "function First(a, b, c) { function Inner(x) {} return function (y) {}; }\n"
        "var f = function NotADeclaration(q) {};\n"
        "var r = /function InRegex(a)/;\n"
        "var t = `function InTemplate(a) ${ s } {}`;\n"
        "function Second() {}\n"
        "function Third(a = (1, 2), ...rest) {}\n"
        "var o = { function(a) {} };\n"
        "function Fourth(a, b,) {}\n"), probe);
    ASSERT_TRUE(scanned.balanced);
    // Third counts 2, because the comma inside its parenthesized default does not separate
    // parameters and the rest parameter counts once; the trailing comma in Fourth adds none.
    const struct { const char *name; int numArgs; } expected[] = {{"First", 3}, {"Second", 0}, {"Third", 2}, {"Fourth", 2}};
    // ASSERT stops the test on a count mismatch, so the loop below stays within both lists.
    ASSERT_EQ(scanned.functions.size(), std::size(expected));
    for (qsizetype i = 0; i < scanned.functions.size(); ++i) {
        EXPECT_EQ(scanned.functions.at(i).name, QLatin1String(expected[i].name));
        EXPECT_EQ(scanned.functions.at(i).numArgs, expected[i].numArgs) << expected[i].name;
    }
}

struct Rewrite
{
    QString code;
    QString expected;
};

// kind tells the scanner whether the text is a whole program or the body of a constructed
// function.
void expectRewrites(const QList<Rewrite> &cases, SourceKind kind = SourceKind::Program)
{
    for (const Rewrite &c : cases) {
        const auto scanned = scanSource(c.code, probe, textProbe, kind);
        EXPECT_TRUE(scanned.balanced) << qPrintable(c.code);
        EXPECT_EQ(scanned.instrumented, c.expected) << qPrintable(c.code);
    }
}

TEST(JScriptSourceScanner, PutsTheProbeWhereWorkCanGoRound)
{
    // In a condition, P() && (...) runs the probe before each test, and a false probe ends the
    // loop; for(;;) has no condition, so the probe alone takes its place. A for-in or for-of has
    // no condition to hold the probe, so its body becomes the else branch of if (!P()) ;, which
    // runs only while P() is true. Because that is a single statement, a following else still
    // belongs to the outer if. eval(...a) and eval() have no single first argument to wrap, so
    // they are left alone.
    expectRewrites({
        // Loop conditions.
        {"while (a < 3) a++;", "while (P() && (a < 3)) a++;"},
        {"do { x(); } while (y)", "do { x(); } while (P() && (y))"},
        {"for (var i = 0; i < n; i++) {}", "for (var i = 0;P() && ( i < n); i++) {}"},
        {"for (;;) {}", "for (; P() ;) {}"},
        // for-in and for-of: the body, behind the probe; an else after it stays with its if.
        {"for (var k in o) {} for (x of /re/g) {} for (var of of [1]) {}",
         "for (var k in o) if (!P()) ; else  {} for (x of /re/g) if (!P()) ; else  {} for (var of of [1]) if (!P()) ; else  {}"},
        {"if (a) for (const v of b) f(v); else g();", "if (a) for (const v of b) if (!P()) ; else  f(v); else g();"},
        {"for (x of y)\n  for (k in x) break;", "for (x of y) if (!P()) ; else \n  for (k in x) if (!P()) ; else  break;"},
        {"async function f() { for await (const v of s) {} }",
         "async function f() {P(); for await (const v of s) if (!P()) ; else  {} }"},
        {"x.while(1); s = 'while (1)'; // while (1)", "x.while(1); s = 'while (1)'; // while (1)"},
        {"var r = /while (a)/g; while (r) {}", "var r = /while (a)/g; while (P() && (r)) {}"},
        {"if (ok) /'/.test(s); m = 'while (x)'; n = (a) / 2 / 1;",
         "if (ok) /'/.test(s); m = 'while (x)'; n = (a) / 2 / 1;"},
        {"label: while (x) {} do x(); while (y) /re/.test(s)",
         "label: while (P() && (x)) {} do x(); while (P() && (y)) /re/.test(s)"},
        // The entry of every function, not the blocks of statements.
        {"while (f(function () { while (b) {} })) {}",
         "while (P() && (f(function () {P(); while (P() && (b)) {} }))) {}"},
        {"function f(a = g()) { return a; }", "function f(a = g()) {P(); return a; }"},
        {"var o = { get x() { return 1; }, m(a) {}, [k]() {}, *g() {} };",
         "var o = { get x() {P(); return 1; }, m(a) {P();}, [k]() {P();}, *g() {P();} };"},
        {"if (a) { b(); } else { c(); } switch (x) {} try {} catch (e) {} finally {}",
         "if (a) { b(); } else { c(); } switch (x) {} try {} catch (e) {} finally {}"},
        {"class A extends mix(B) { m() {} static s() {} get g() {} static *q() {} }",
         "class A extends mix(B) { m() {P();} static s() {P();} get g() {P();} static *q() {P();} }"},
        // After the directives of its body, which a statement before them would end.
        {"function s() { 'use strict'; return 1; }", "function s() { 'use strict';P(); return 1; }"},
        {"function s() { \"use strict\"\n  'more'\n  return 1 }", "function s() { \"use strict\"\n  'more';P();\n  return 1 }"},
        {"function s() { 'use strict' }", "function s() { 'use strict';P(); }"},
        {"function n() { 'no directive' + x; }", "function n() {P(); 'no directive' + x; }"},
        // Arrow functions, with a block or an expression.
        {"f((a, b) => { return a; })", "f((a, b) => {P(); return a; })"},
        {"a.map(x => x * 2, t)", "a.map(x =>(P(), x * 2), t)"},
        {"g = c ? x => x?.y ?? 1 : z => w;", "g = c ? x =>(P(), x?.y ?? 1) : z =>(P(), w);"},
        {"h = x => c ? 1 : 2", "h = x =>(P(), c ? 1 : 2)"},
        {"t = `${a.map(v => v + 1)}`", "t = `${a.map(v =>(P(), v + 1))}`"},
        {"h = x => x\n+ 1", "h = x =>(P(), x\n+ 1)"},
        {"h = x => x\nf()", "h = x =>(P(), x)\nf()"},
        {"k = a => b => { return 1; }\nwhile (x) {}", "k = a =>(P(), b => {P(); return 1; })\nwhile (P() && (x)) {}"},
        // The text of a call spelled eval(...): its first argument goes to the text probe,
        // with the callee, so that it stays a direct call.
        {"eval(src); eval('a', 2); x.eval(s); eval(...a); eval()",
         "eval(T(eval, src)); eval(T(eval, 'a'), 2); x.eval(s); eval(...a); eval()"},
        {"\\u0065val(s)", "\\u0065val(T(\\u0065val, s))"},
        // The Function constructor instruments its text itself: a call is left alone.
        {"new Function('a', 'b', body + ''); Function()", "new Function('a', 'b', body + ''); Function()"},
    });
    // Without a text probe, texts stay as they are; the loops-only form keeps just the loops.
    EXPECT_EQ(scanSource(QStringLiteral("eval(s)"), probe).instrumented, QStringLiteral("eval(s)"));
    // loopsOnly leaves the function entry without a probe but still probes the loop condition.
    EXPECT_EQ(scanSource(QStringLiteral("function f() { while (a) {} }"), probe).loopsOnly,
              QStringLiteral("function f() { while (P() && (a)) {} }"));
}

// A body written right after the ")" of a loop over members or elements stays a token of
// its own behind the probe, whatever it begins with.
TEST(JScriptSourceScanner, KeepsALoopBodyWrittenAgainstItsParenApart)
{
    // 3 heads times 14 bodies make 42 cases, all written with no space after the ). The bodies
    // start with a keyword, a literal, a bracket, a sign, a regex, a template or an empty
    // statement.
    QList<Rewrite> cases;
    for (const char *head : {"for(k in o)", "for(const v of a)", "async function f(){P();for await(const v of a)"}) {
        for (const char *body : {"count++;", "if(k)break;", "var q=k;", "typeof k;", "break;", "1;", "'s';", "[k]=a;",
                                 "{}", "(k);", "-k;", "/x/.test(k);", "`t`;", ";"}) {
            // The async head opens a function, so its case needs a closing brace after the body.
            const QString closing = QString::fromUtf8(head).startsWith(QLatin1String("async")) ? QStringLiteral("}")
                                                                                                 : QString();
            QString written = QString::fromUtf8(head) + QString::fromUtf8(body) + closing;
            // The input carries no probe; the P(); in the async head is the entry probe that the
            // scanner adds itself, so it belongs only to the expected text.
            written.remove(QStringLiteral("P();"));
            // The inserted text starts and ends with a space, so the body stays a token of its own
            // even when it is written against the ).
            cases.append({written, QString::fromUtf8(head) + QStringLiteral(" if (!P()) ; else ") + QString::fromUtf8(body)
                                       + closing});
        }
    }
    expectRewrites(cases);
}

// A function's text for a constructor probes on entry, after its directives.
TEST(JScriptSourceScanner, BodiesOfConstructedFunctionsProbeOnEntry)
{
    // A function body is scanned without braces, so its entry probe goes at the very start, after
    // any directives, and an empty body still gets one.
    expectRewrites({{"return f(n - 1) + f(n - 1)", "P();return f(n - 1) + f(n - 1)"},
                    {"'use strict'; return 1", "'use strict';P(); return 1"},
                    {"'use strict'", "'use strict';P();"},
                    {"", "P();"}},
                   SourceKind::FunctionBody);
    // In a generator body yield is an operator, so the slash after it opens a regular expression
    // instead of dividing.
    expectRewrites({{"var r = yield /x/g; while (r) {}", "P();var r = yield /x/g; while (P() && (r)) {}"}},
                   SourceKind::GeneratorBody);
}

// Texts that were read wrongly: a slash taken for the wrong thing, a brace for what it does
// not open, a keyword that is a name, a line terminator not seen as one. Each gets every
// probe, and no string, template or regular expression changes.
TEST(JScriptSourceScanner, ReadsEveryTextAsTheLanguageDoes)
{
    // A misreading in any of these cases would put a probe inside a string or regex, or miss the
    // final loop. In r.in / 2 the slash divides, because in after a dot is a property name, and
    // t/of/g divides twice, because of is an ordinary variable there. A {} after ===, == or !== is
    // an object literal, so the arrow that follows still gets its probe.
    expectRewrites({
        {"var r = {in: 10}; var h = r.in / 2; var s = \"/ while (k < 3) k++; //\"; while (k) {}",
         "var r = {in: 10}; var h = r.in / 2; var s = \"/ while (k < 3) k++; //\"; while (P() && (k)) {}"},
        {"var t = 8, of = 2, g = 1; var h = t/of/g; while (h) h--;",
         "var t = 8, of = 2, g = 1; var h = t/of/g; while (P() && (h)) h--;"},
        {"class C extends (A) { m() { while (x) {} } }", "class C extends (A) { m() {P(); while (P() && (x)) {} } }"},
        {"class C extends ns.mixin(A) { m() {} }", "class C extends ns.mixin(A) { m() {P();} }"},
        {"var K = class extends B { m() {} } / 2;", "var K = class extends B { m() {P();} } / 2;"},
        {"if (x === {}) f(() => 1);", "if (x === {}) f(() =>(P(), 1));"},
        {"if (x == {}) f(() => 1);", "if (x == {}) f(() =>(P(), 1));"},
        {"if (x !== {}) f(() => 1);", "if (x !== {}) f(() =>(P(), 1));"},
        {"var o = { eval(s) { return s; }, while(x) { return x; } }",
         "var o = { eval(s) {P(); return s; }, while(x) {P(); return x; } }"},
        {"function eval(s) { return s; }", "function eval(s) {P(); return s; }"},
        {"var s = 'a\\\r\nb'; while (s) {}", "var s = 'a\\\r\nb'; while (P() && (s)) {}"},
        {"var s = 'a\\" + LS + "b'; while (s) {}", "var s = 'a\\" + LS + "b'; while (P() && (s)) {}"},
        {"var s = 'a\\" + PS + "b'; while (s) {}", "var s = 'a\\" + PS + "b'; while (P() && (s)) {}"},
        {"#!/bin/x\nwhile (a) {}", "#!/bin/x\nwhile (P() && (a)) {}"},
        {"#!/bin/x\rwhile (a) {}", "#!/bin/x\rwhile (P() && (a)) {}"},
        {"#!/bin/x" + LS + "while (a) {}", "#!/bin/x" + LS + "while (P() && (a)) {}"},
        {"#!/bin/x" + PS + "while (a) {}", "#!/bin/x" + PS + "while (P() && (a)) {}"},
        {"#!/bin/x\r\nwhile (a) {}", "#!/bin/x\r\nwhile (P() && (a)) {}"},
        // A block after a call on the next line is a block, not a function's body.
        {"five()\n{}", "five()\n{}"},
        // Contextual words are names where the language lets them be.
        {"var yield = 4, await = 2, let_ = 1; x = yield/await/1; o = { get: 1, set: 2, static: 3, async: 4 }; "
         "y = o.get/o.set/1; f(() => 1);",
         "var yield = 4, await = 2, let_ = 1; x = yield/await/1; o = { get: 1, set: 2, static: 3, async: 4 }; "
         "y = o.get/o.set/1; f(() =>(P(), 1));"},
        {"var o = { get() {}, set: 1, static() {}, async() {} };",
         "var o = { get() {P();}, set: 1, static() {P();}, async() {P();} };"},
        {"function* g() { var r = yield /x/g; }", "function* g() {P(); var r = yield /x/g; }"},
        {"x.for / 2 / 1; x.if(1); x = function () {} / 2; y = {} / 2 / 3; f(() => 1);",
         "x.for / 2 / 1; x.if(1); x = function () {P();} / 2; y = {} / 2 / 3; f(() =>(P(), 1));"},
        {"var s = `a\\`b${`c${d}`}/`; /[/]/.test(s); while (1);",
         "var s = `a\\`b${`c${d}`}/`; /[/]/.test(s); while (P() && (1));"},
        {"switch (x) { case 1: { while (y) {} } default: f(() => 1); }",
         "switch (x) { case 1: { while (P() && (y)) {} } default: f(() =>(P(), 1)); }"},
        {"return\n{}\nwhile (x) {}", "return\n{}\nwhile (P() && (x)) {}"},
    });
}

TEST(JScriptSourceScanner, KeepsLinesAndLeavesBrokenTextsAlone)
{
    const QString code = QStringLiteral("var a = 1;\r\nwhile (a)\r\n{\r\n  a--;\r\n}\r\n");
    // The rewrite adds no line breaks, so a line in the instrumented text is the same line as in
    // the source.
    EXPECT_EQ(scanSource(code, probe).instrumented.count(QLatin1Char('\n')), code.count(QLatin1Char('\n')));

    // Lines are counted from 1, and CR, CR LF, LF and U+2028 each end one; a regex or a quoted
    // string cannot run past the end of its line.
    const struct { QString code; int line; } broken[] = {
        {"while (a { }", 1},
        {"var s = 'open;\nwhile (x) {}", 1},
        {"x = 1;\r\n\r\n/* open comment while (x) {}", 3},
        {"f(1);\rg(2);\r}", 3},
        {"a;" + LS + "`open", 2},
        {"var r = 1;\nr = /open\n/;", 2},
    };
    for (const auto &c : broken) {
        const auto scanned = scanSource(c.code, probe);
        EXPECT_FALSE(scanned.balanced) << qPrintable(c.code);
        EXPECT_EQ(scanned.failedLine, c.line) << qPrintable(c.code);
        // Text that fails to scan comes back unchanged, with no probe in it.
        EXPECT_EQ(scanned.instrumented, c.code);
    }
}

// One pass over the text: thousands of nested arrow functions, calls of eval and blocks
// take no longer than their length. (The engine's parser rejects such depths; the scanner
// reads them all the same.)
TEST(JScriptSourceScanner, NestedCodeIsReadInOnePass)
{
    // Each text nests 40000 levels deep, and the probe counts below show that every level was
    // reached.
    constexpr int Depth = 40000;
    QString arrows = QStringLiteral("var f = ");
    // Every arrow here has an expression body, so each level gets one probe, for 40000 in all.
    for (int i = 0; i < Depth; ++i)
        arrows += QStringLiteral("x => ");
    arrows += QLatin1Char('1');
    QString blocks = QStringLiteral("f(");
    // Each level is an arrow with a block body calling g, closed by the repeated ") }" after the
    // loop; that is again one entry probe per level.
    for (int i = 0; i < Depth; ++i)
        blocks += QStringLiteral("() => { g(");
    blocks += QString(QStringLiteral(") }")).repeated(Depth) + QLatin1Char(')');
    QString evals;
    for (int i = 0; i < Depth; ++i)
        evals += QStringLiteral("eval(");
    // Nested eval calls contain no loops or functions, so there is no P(), but each one is a
    // direct eval.
    evals += QLatin1Char('s') + QString(Depth, u')');

    // The members bind to the strings above, which outlive the loop.
    const struct { const QString &code; int probes; } cases[] = {{arrows, Depth}, {blocks, Depth}, {evals, 0}};
    for (const auto &c : cases) {
        const auto scanned = scanSource(c.code, probe, textProbe);
        ASSERT_TRUE(scanned.balanced);
        EXPECT_EQ(scanned.instrumented.count(probe), c.probes);
    }
    // One T(eval, wrapper for each of the 40000 calls.
    EXPECT_EQ(scanSource(evals, probe, textProbe).instrumented.count(QStringLiteral("T(eval, ")), Depth);
}

// The probes change nothing a script computes, in every form of code that they go into.
TEST(JScriptSourceScanner, InstrumentedCodeStillComputesTheSameResult)
{
    // Mixes the forms tested above in one script: loops, a getter, default arrows, methods named
    // eval and while, a class with a parenthesized extends, a generator, strict mode, a direct
    // eval of a local, new Function, arrows in a ternary, ambiguous slashes, a line continuation
    // in a string, and five() on the line before {}.
    const QString code = QStringLiteral(
        "var s = 0; for (var i = 0; i < 10; i++) { var j = 0; while (j < i) j++; s += j; }\n"
        "do { s++; } while (s < 50);\n"
        "function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }\n"
        "var o = { k: 3, get twice() { return this.k * 2; }, add(a, b = () => 1) { return a + b(); },\n"
        "  eval(t) { return t + '!'; }, while(x) { return x * 2; } };\n"
        "class Base { constructor(v) { this.v = v; } get value() { return this.v; } }\n"
        "class Derived extends (Base) { constructor() { super(4); } more() { return this.value + 1; } }\n"
        "function* gen() { yield 1; yield 2; }\n"
        "function strict() { 'use strict'; return this === undefined; }\n"
        "function local() { var hidden = 6; return eval('hidden + 1'); }\n"
        "var pick = s > 0 ? x => x?.k ?? 0 : y => -1;\n"
        "var r = {in: 10}, of = 2, g = 1, text = \"/ while (k < 3) k++; //\", cont = 'a\\\r\nb';\n"
        "var same = r === {} ? 'same' : 'other';\n"
        "var parts = [fib(10), o.twice, o.add(1), new Derived().more(), [...gen()].join('+'), strict(),\n"
        "  local(), new Function('a', 'return a * 7')(6), [3, 1, 2].sort((a, b) => a - b).join(''),\n"
        "  `${[1, 2].map(v => v * 10)}`, pick(o), pick(null), (function () { return s; })(),\n"
        "  r.in / 2, r.in/of/g, text, cont, same, o.eval('e'), o.while(4), eval('five()\\n{}')];\n"
        "function five() { return 5; }\n"
        "parts.join(' ')");
    const QString expected =
        QStringLiteral("55 6 2 5 1+2 true 7 42 123 10,20 3 0 50 5 5 / while (k < 3) k++; // ab other e! 8 5");
    QJSEngine plain;
    // The plain engine gives the result of the unmodified code, as the reference.
    EXPECT_EQ(plain.evaluate(code).toString(), expected);

    QJSEngine engine;
    // P returns true, so every condition keeps its value, and T returns the code unchanged, so the
    // probes only count.
    engine.evaluate(QStringLiteral("var probes = 0, texts = 0; function P() { probes++; return true; }"
                                   "function T(f, code) { texts++; return code; }"));
    const auto scanned = scanSource(code, probe, textProbe);
    // A scan that changed nothing would pass the comparison without testing anything.
    ASSERT_NE(scanned.instrumented, code);
    EXPECT_EQ(engine.evaluate(scanned.instrumented).toString(), expected);
    // fib(10) alone enters fib 177 times, so the loop probes and the other function entries push
    // the total above 200.
    EXPECT_GT(engine.globalObject().property(QStringLiteral("probes")).toInt(), 200);
    // Exactly two calls are direct evals, the one in local() and the one in the parts list; o.eval
    // is a method call and is not wrapped.
    EXPECT_EQ(engine.globalObject().property(QStringLiteral("texts")).toInt(), 2);
}

} // namespace
