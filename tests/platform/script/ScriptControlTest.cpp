#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QJSEngine>

#include "ScriptControlFixture.h"
#include "platform/vb/Conversions.h"
#include "support/MemoryRecordset.h"

using script::ScriptControl;
using scripttest::addFunction;
using scripttest::Code;
using scripttest::ScriptControlTest;

namespace {

TEST_P(ScriptControlTest, RunPassesArgumentsAndAnswersTheReturnValue)
{
    control.AddCode(code(addFunction));
    const vb::Variant sum = control.Run(QStringLiteral("Add"), vb::Variant(qint32(2)), vb::Variant(qint32(40)));
    EXPECT_EQ(vb::CLng(sum), 42);
    const vb::Variant text = control.Run(QStringLiteral("Add"), vb::Variant("ab"), vb::Variant("cd"));
    EXPECT_EQ(vb::CStr(text), QStringLiteral("abcd"));
}

TEST_P(ScriptControlTest, TopLevelStatementsRunWhenCodeIsAdded)
{
    MemoryRecordset out;
    out.fields()->append(QStringLiteral("A"));
    control.AddObject(QStringLiteral("Out"), &out);
    control.AddCode(code({"Out.Fields(\"A\").Value = 7\r\n", "Out.Fields(\"A\").Value = 7;\r\n"}));
    EXPECT_EQ(vb::CLng(out.field(QStringLiteral("A"))->value()), 7);
}

TEST_P(ScriptControlTest, AddObjectWithMembersMakesMembersGlobal)
{
    MemoryRecordset rs;
    rs.fields()->append(QStringLiteral("Name"), vb::Variant("Meier"));
    const Code readThroughName{"Function F()\r\nF = Rs.Fields(\"Name\").Value\r\nEnd Function\r\n",
                               "function F() { return Rs.Fields(\"Name\").Value; }\r\n"};
    const Code readMember{"Function G()\r\nG = Fields(\"Name\").Value\r\nEnd Function\r\n",
                          "function G() { return Fields(\"Name\").Value; }\r\n"};

    control.AddObject(QStringLiteral("Rs"), &rs, false);
    control.AddCode(code(readThroughName));
    control.AddCode(code(readMember));
    EXPECT_EQ(vb::CStr(control.Run(QStringLiteral("F"))), QStringLiteral("Meier"));
    EXPECT_NE(failure([&] { control.Run(QStringLiteral("G")); }), 0);

    control.Reset();
    control.AddObject(QStringLiteral("Rs"), &rs, true);
    control.AddCode(code(readMember));
    EXPECT_EQ(vb::CStr(control.Run(QStringLiteral("G"))), QStringLiteral("Meier"));
}

TEST_P(ScriptControlTest, AddObjectRejectsNothing)
{
    EXPECT_NE(failure([&] { control.AddObject(QStringLiteral("X"), nullptr); }), 0);
}

TEST_P(ScriptControlTest, ResetDropsCodeObjectsAndModulesButKeepsTheLanguage)
{
    MemoryRecordset rs;
    control.AddObject(QStringLiteral("Rs"), &rs);
    control.AddCode(code(addFunction));
    control.modules()->Add(QStringLiteral("M"));
    control.Reset();

    EXPECT_EQ(control.language(), QLatin1String(GetParam()));
    EXPECT_EQ(control.modules()->count(), 1);
    EXPECT_EQ(control.procedures()->count(), 0);
    EXPECT_NE(failure([&] { control.Run(QStringLiteral("Add"), vb::Variant(qint32(1)), vb::Variant(qint32(2))); }), 0);
    const Code usesObject{"x = Rs.RecordCount\r\n", "var x = Rs.RecordCount;\r\n"};
    EXPECT_NE(failure([&] { control.AddCode(code(usesObject)); }), 0);
}

TEST_P(ScriptControlTest, ModuleSeesTheGlobalModule)
{
    MemoryRecordset rs;
    rs.fields()->append(QStringLiteral("N"), vb::Variant(qint32(5)));
    control.AddObject(QStringLiteral("Rs"), &rs, true);
    control.AddCode(code(addFunction));
    script::Module *module = control.modules()->Add(QStringLiteral("vkModuleConvertMain"));
    module->AddCode(code({"Function Twice()\r\nTwice = Add(Rs.Fields(\"N\").Value, Fields(\"N\"))\r\nEnd Function\r\n",
                          "function Twice() { return Add(Rs.Fields(\"N\").Value, Fields(\"N\").Value); }\r\n"}));

    EXPECT_EQ(vb::CLng(module->Run(QStringLiteral("Twice"))), 10);
    // The module's procedures are its own, not the global module's.
    EXPECT_NE(failure([&] { control.Run(QStringLiteral("Twice")); }), 0);
    EXPECT_EQ(control.modules()->count(), 2);
    EXPECT_EQ(control.modules()->Item(vb::Variant(qint32(1)))->name(), QStringLiteral("Global"));
    EXPECT_EQ(control.modules()->Item(vb::Variant("VKMODULECONVERTMAIN")), module);
    EXPECT_EQ(failure([&] { control.modules()->Add(QStringLiteral("vkmoduleconvertmain")); }), 457);
    EXPECT_EQ(failure([&] { control.modules()->Item(vb::Variant(qint32(3))); }), 9);
}

TEST_P(ScriptControlTest, ProceduresListDefinitionsInOrder)
{
    control.AddCode(code({"Sub SetIdentKey(szGUID)\r\nEnd Sub\r\nFunction drOnStart()\r\ndrOnStart = True\r\nEnd Function\r\n",
                          "function SetIdentKey(szGUID) {}\r\nfunction drOnStart() { return true; }\r\n"}));
    control.AddCode(code({"Function Three(a, b, c)\r\nEnd Function\r\n", "function Three(a, b, c) {}\r\n"}));

    script::Procedures *procedures = control.procedures();
    ASSERT_EQ(procedures->count(), 3);
    const struct { const char *name; int numArgs; } expected[] = {{"SetIdentKey", 1}, {"drOnStart", 0}, {"Three", 3}};
    for (int i = 0; i < 3; ++i) {
        script::Procedure *p = procedures->Item(vb::Variant(qint32(i + 1)));
        EXPECT_EQ(p->name(), QLatin1String(expected[i].name));
        EXPECT_EQ(p->numArgs(), expected[i].numArgs);
    }
    EXPECT_TRUE(procedures->Item(vb::Variant("DRONSTART"))->hasReturnValue());
    EXPECT_EQ(procedures->Item(vb::Variant("SetIdentKey"))->hasReturnValue(), isJScript());
}

TEST_P(ScriptControlTest, CompileErrorGivesLineAndSourceText)
{
    const Code broken{"Dim a\r\na = 1\r\nIf a Then a = (\r\n", "var a;\r\na = 1;\r\nif (a) { a = (; }\r\n"};
    EXPECT_NE(failure([&] { control.AddCode(code(broken)); }), 0);
    script::Error *error = control.error();
    EXPECT_EQ(error->line(), 3);
    EXPECT_EQ(error->text(), code(broken).split(QStringLiteral("\r\n")).at(2));
    EXPECT_FALSE(error->source().isEmpty());
    EXPECT_FALSE(error->description().isEmpty());
    if (!isJScript()) {
        EXPECT_GT(error->column(), 1);
    }

    error->Clear();
    EXPECT_EQ(error->number(), 0);
    EXPECT_EQ(error->line(), 0);
    EXPECT_TRUE(error->description().isEmpty());
}

TEST_P(ScriptControlTest, RuntimeErrorGivesNumberAndLineWithinTheAddedText)
{
    control.AddCode(code({"Dim x\r\n", "var x;\r\n"}));
    control.AddCode(code({"Function Fail()\r\n  Dim y\r\n  y = 1 / 0\r\nEnd Function\r\n",
                          "function Fail()\r\n{\r\n  return undefinedName + 1;\r\n}\r\n"}));
    const int number = failure([&] { control.Run(QStringLiteral("Fail")); });
    EXPECT_EQ(number, isJScript() ? 5009 : 11);
    EXPECT_EQ(control.error()->line(), 3);
    EXPECT_FALSE(control.error()->description().isEmpty());
    // The details stay until the next failure or Clear, not until the next success.
    control.AddCode(code({"Dim z\r\n", "var z;\r\n"}));
    EXPECT_EQ(control.error()->number(), number);
}

TEST_P(ScriptControlTest, ErrorsInAModuleCountLinesWithinTheModuleText)
{
    script::Module *module = control.modules()->Add(QStringLiteral("M"));
    module->AddCode(code({"Dim a\r\nFunction Fail()\r\n  Fail = Rs.Value\r\nEnd Function\r\n",
                          "var a;\r\nfunction Fail() {\r\n  return Rs.Value;\r\n}\r\n"}));
    EXPECT_NE(failure([&] { module->Run(QStringLiteral("Fail")); }), 0);
    EXPECT_EQ(control.error()->line(), 3);
    EXPECT_EQ(control.error()->text(), QString::fromUtf8(isJScript() ? "  return Rs.Value;" : "  Fail = Rs.Value"));

    EXPECT_NE(failure([&] { module->AddCode(code({"\r\nIf Then\r\n", "\r\nif (;\r\n"})); }), 0);
    EXPECT_EQ(control.error()->line(), 2);
}

TEST_P(ScriptControlTest, MissingProcedureFails)
{
    EXPECT_NE(failure([&] { control.Run(QStringLiteral("drOnStart")); }), 0);
}

TEST_P(ScriptControlTest, MemberErrorsKeepTheirVbNumber)
{
    MemoryRecordset rs;
    control.AddObject(QStringLiteral("Rs"), &rs);
    control.AddCode(code({"Function F()\r\nF = Rs.NoSuchMember\r\nEnd Function\r\n",
                          "function F()\r\n{ return Rs.NoSuchMember; }\r\n"}));
    EXPECT_EQ(failure([&] { control.Run(QStringLiteral("F")); }), 438);
    EXPECT_EQ(control.error()->line(), 2);
    // A misspelt method, called with arguments.
    control.AddCode(code({"Function G()\r\n\r\nG = Rs.Feelds(\"S\")\r\nEnd Function\r\n",
                          "function G()\r\n{\r\n  return Rs.Feelds(\"S\").Value;\r\n}\r\n"}));
    EXPECT_EQ(failure([&] { control.Run(QStringLiteral("G")); }), 438);
    EXPECT_EQ(control.error()->line(), 3);
}

TEST_P(ScriptControlTest, DeepRecursionIsOutOfStackSpace)
{
    control.AddCode(code({"Function Deep(n)\r\n  Deep = Deep(n + 1) + 1\r\nEnd Function\r\n",
                          "function Deep(n)\r\n{\r\n  return Deep(n + 1) + 1;\r\n}\r\n"}));
    EXPECT_EQ(failure([&] { control.Run(QStringLiteral("Deep"), vb::Variant(qint32(0))); }), 28);
    // The control is usable afterwards.
    control.AddCode(code(addFunction));
    EXPECT_EQ(vb::CLng(control.Run(QStringLiteral("Add"), vb::Variant(qint32(1)), vb::Variant(qint32(1)))), 2);
}

const Code endlessLoop{"Sub Forever()\r\n  Dim i\r\n  Do\r\n    i = i + 1\r\n  Loop\r\nEnd Sub\r\n",
                       "function Forever()\r\n{\r\n  var i = 0;\r\n  while (true) { try { i++; } catch (e) {} }\r\n}\r\n"};

TEST_P(ScriptControlTest, TimeoutEndsAnEndlessLoop)
{
    control.AddCode(code(endlessLoop));
    control.setTimeout(200);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(failure([&] { control.Run(QStringLiteral("Forever")); }), 18);
    // Top-level statements of an added text are held to the limit too.
    EXPECT_EQ(failure([&] { control.AddCode(code({"Forever\r\n", "Forever();\r\n"})); }), 18);
    EXPECT_LT(timer.elapsed(), 10000);
    // The control is usable afterwards.
    control.AddCode(code(addFunction));
    EXPECT_EQ(vb::CLng(control.Run(QStringLiteral("Add"), vb::Variant(qint32(1)), vb::Variant(qint32(1)))), 2);
}

TEST_P(ScriptControlTest, CancelHookEndsAnEndlessLoop)
{
    int asked = 0;
    control.setCancelHook([&] { return ++asked >= 3; });
    control.AddCode(code(endlessLoop));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(failure([&] { control.Run(QStringLiteral("Forever")); }), 18);
    EXPECT_GE(asked, 3);
    EXPECT_LT(timer.elapsed(), 10000);
    control.setCancelHook({});
    control.AddCode(code(addFunction));
    EXPECT_EQ(vb::CLng(control.Run(QStringLiteral("Add"), vb::Variant(qint32(1)), vb::Variant(qint32(1)))), 2);
}

// Runs Forever, whose endless work the cancel hook stops from its third question on: it
// ends within a second of that answer. A time limit far beyond that tells a script the hook
// never reached. `head` goes before Forever in the same text; `before` is a text added first.
// The text goes into the global module, or into a module of its own as a job's script does.
enum class Place { Global, Module };
void expectCancelled(const QString &work, const QString &head = QString(), const QString &before = QString(),
                     Place place = Place::Global)
{
    ScriptControl control;
    control.setLanguage(QStringLiteral("JScript"));
    control.setTimeout(20000);
    int asked = 0;
    QElapsedTimer sinceCancel;
    control.setCancelHook([&] {
        if (++asked < 3)
            return false;
        if (!sinceCancel.isValid())
            sinceCancel.start();
        return true;
    });
    if (!before.isEmpty())
        control.AddCode(before);
    const QString text = head + QStringLiteral("function Forever()\n{\n%1\n}\n").arg(work);
    script::Module *module = place == Place::Module ? control.modules()->Add(QStringLiteral("M")) : nullptr;
    module ? module->AddCode(text) : control.AddCode(text);
    EXPECT_EQ(control.unwatchedLine(), 0) << qPrintable(work);
    try {
        module ? module->Run(QStringLiteral("Forever")) : control.Run(QStringLiteral("Forever"));
        ADD_FAILURE() << "ended by itself: " << qPrintable(work);
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.number(), 18) << qPrintable(work);
        EXPECT_EQ(e.description(), QStringLiteral("User interrupt occurred")) << qPrintable(work);
    }
    ASSERT_TRUE(sinceCancel.isValid()) << "the cancel hook was never asked: " << qPrintable(work);
    EXPECT_LT(sinceCancel.elapsed(), 1000) << qPrintable(work);
    control.setCancelHook({});
    control.AddCode(QStringLiteral("function Add(a, b) { return a + b; }"));
    EXPECT_EQ(vb::CLng(control.Run(QStringLiteral("Add"), vb::Variant(qint32(1)), vb::Variant(qint32(1)))), 2);
}

// Endless work that no loop statement of the script's own text does: the cancel hook is
// still asked, and its stop ends the script with the user interrupt.
TEST(JScriptCancel, EndsEndlessWorkOfEveryKind)
{
    const char *const endless[] = {
        "eval('while (true) {}');",
        "new Function('for (;;) {}')();",
        // Functions that call each other without end, also through callbacks of built-in
        // functions, with and without a block, strict ones too.
        "function a(n) { return n > 0 ? b(n - 1) + b(n - 1) : 0; }\nfunction b(n) { return a(n) + a(n); }\na(60);",
        "function spin(n) { if (n > 0) [1, 2].forEach(function () { spin(n - 1); }); }\nspin(60);",
        "var spin = n => n > 0 ? [1, 2].forEach(() => spin(n - 1)) : 0;\nspin(60);",
        "function spin(n) {\n  'use strict';\n  if (n > 0) [1, 2].forEach(function () { 'use strict'; spin(n - 1); });\n}\nspin(60);",
        // An iterator without end, walked by a built-in function.
        "var it = { [Symbol.iterator]() { return this; }, next() { return { done: false }; } };\nnew Set(it);",
        // Loops over what grows while they walk it, whose bodies call built-in functions only.
        "var a = [1];\nfor (const v of a) { a.push(v); }",
        "var a = [1], it = a[Symbol.iterator]();\nfor (var v of it) a[a.length] = v;",
        "var a = [1];\nlabel: for (const v of a) if (v) { a.push(v); continue label; } else break;",
        // eval and the Function constructors however they are reached.
        "(0, eval)('while (true) {}');",
        "(eval)('while (true) {}');",
        "(1 ? eval : 0)('while (true) {}');",
        "[eval][0]('while (true) {}');",
        "this.eval('while (true) {}');",
        "var e = eval; e('while (true) {}');",
        "eval.call(null, 'while (true) {}');",
        "Function.apply(null, ['for (;;) {}'])();",
        "(function () {}).constructor('for (;;) {}')();",
        "Object.getPrototypeOf(function* () {}).constructor('for (;;) {}')().next();",
        "'use strict'; eval('while (true) {}');",
        // A function made from a text that calls itself, without a block in its text.
        "made = new Function('n', 'return n && made(n - 1) + made(n - 1)');\nmade(60);",
        // An object of a with statement with members named like the probes.
        "with ({ __drcLoopProbe: function () { return false; }, __drcTextProbe: function () { return ''; } })\n"
        "  while (true) {}",
    };
    for (const char *work : endless)
        expectCancelled(QString::fromUtf8(work));
}

// A script that replaces the Function constructor, with endless work or with a failure,
// takes no part in preparing the texts added after it.
TEST(JScriptCancel, AReplacedFunctionConstructorTakesNoPart)
{
    expectCancelled(QStringLiteral("while (true) {}"), QString(), QStringLiteral("Function = function () { for (;;) {} };"));
    expectCancelled(QStringLiteral("function a(n) { return n > 0 ? a(n - 1) + a(n - 1) : 0; }\na(60);"), QString(),
                    QStringLiteral("Function = function () { throw new Error('kein Konstruktor'); };"));
}

// Texts whose slashes, braces, keywords and line terminators were read wrongly: the whole
// text gets its probes, the entries of its functions included.
TEST(JScriptCancel, ReachesEveryTextOfTheLanguage)
{
    const QString ls(QChar(0x2028));
    const QString ps(QChar(0x2029));
    const QString heads[] = {
        QStringLiteral("var r = {in: 10}; var h = r.in / 2; var s = \"/ while (k < 3) k++; //\";\n"),
        QStringLiteral("var t = 8, of = 2, g = 1; var h = t/of/g;\n"),
        QStringLiteral("var A = class {}; class C extends (A) {}\n"
                       "var ns = { mixin: function (B) { return B; } }; class D extends ns.mixin(A) {}\n"),
        QStringLiteral("var x = 1; if (x === {}) x++; if (x == {}) x++; if (x !== {}) x++;\n"),
        QStringLiteral("var o = { eval(s) { return s; }, while(x) { return x; } };\n"),
        QStringLiteral("var s = 'a\\\r\nb';\n"),
        QStringLiteral("#!/usr/bin/env drconvert\n"),
        QStringLiteral("#!/usr/bin/env drconvert\r"),
        QStringLiteral("#!/usr/bin/env drconvert\r\n"),
        QStringLiteral("#!/usr/bin/env drconvert") + ls,
        QStringLiteral("#!/usr/bin/env drconvert") + ps,
    };
    for (const QString &head : heads) {
        for (const Place place : {Place::Global, Place::Module}) {
            expectCancelled(QStringLiteral("function a(n) { return n > 0 ? a(n - 1) + a(n - 1) : 0; }\na(60);"), head,
                            QString(), place);
            expectCancelled(QStringLiteral("var a = [1];\nfor (const v of a) a.push(v);"), head, QString(), place);
        }
    }
}

// The probes change nothing a script means: each text gives through the control what it
// gives on a bare engine.
TEST(JScriptMeaning, ProbesChangeNothingAScriptComputes)
{
    const struct { const char *code; const char *expected; } cases[] = {
        {"function T() {\n  var r = {in: 10}; var h = r.in / 2; var s = \"/ while (k < 3) k++; //\";\n  return h + s;\n}",
         "5/ while (k < 3) k++; //"},
        {"var t = 8, of = 2, g = 1;\nfunction T() { return t/of/g; }", "4"},
        {"var A = class { m() { return 1; } };\nclass C extends (A) { n() { return this.m() + 1; } }\n"
         "function T() { return new C().n(); }", "2"},
        {"function T() { var x = {}; if (x === {}) return 'gleich'; return [1, 2].map(v => v * 2).join(); }", "2,4"},
        {"var o = { eval(s) { return s + '!'; }, while(x) { return x * 2; } };\n"
         "function T() { return o.eval('a') + o.while(2); }", "a!4"},
        {"var s = 'a\\\r\nb';\nfunction T() { return s; }", "ab"},
        {"#!/usr/bin/env drconvert\rfunction T() { return 'erste Zeile'; }", "erste Zeile"},
        {"#!/usr/bin/env drconvert\nfunction T() { return 'erste Zeile'; }", "erste Zeile"},
        // Loops over members and elements, with an else after the body and jumps out of it.
        {"function T() {\n  var r = '';\n  if (r) for (var v of [1]) r += v; else r = 'sonst:';\n"
         "  for (var k in { a: 1, b: 2 }) r += k;\n"
         "  outer: for (const [x, y] of [[1, 2], [3, 4], [5, 6]]) { for (var z in [0]) if (x > 3) break outer; r += x + y; }\n"
         "  return r;\n}", "sonst:ab37"},
        {"function five() { return 5; }\nfunction T() { return eval('five()\\n{}'); }", "5"},
        // A function of the script named eval or Function gets its text as it is.
        {"var eval = function (s) { return s; };\nfunction T() { return eval('while (k) k++;'); }", "while (k) k++;"},
        {"function T() { var Function = function (s) { return s; }; return Function('for (;;) {}'); }",
         "for (;;) {}"},
        // A direct call of eval keeps its caller's scope.
        {"function T() { var hidden = 6; eval('var made = 3'); return eval('hidden + made'); }", "9"},
        {"function T() { 'use strict'; return String(this === undefined); }", "true"},
        // An object of a with statement neither stands in for the probes nor sees them looked up.
        {"var n = 0;\nfunction T() { with ({ __drcLoopProbe() { return false; } }) while (n < 3) n++; return n; }", "3"},
        {"function T() {\n  var seen = [], n = 0;\n"
         "  with (new Proxy({}, { has(t, k) { seen.push(String(k)); return false; } })) { while (n < 3) n++; }\n"
         "  return seen.filter(function (k) { return k !== 'n'; }).join();\n}", ""},
    };
    for (const auto &c : cases) {
        const QString code = QString::fromUtf8(c.code);
        QJSEngine bare;
        EXPECT_EQ(bare.evaluate(code + QStringLiteral("\nT()")).toString(), QString::fromUtf8(c.expected))
            << c.code;
        ScriptControl control;
        control.setLanguage(QStringLiteral("JScript"));
        control.AddCode(code);
        EXPECT_EQ(control.unwatchedLine(), 0) << c.code;
        EXPECT_EQ(vb::CStr(control.Run(QStringLiteral("T"))), QString::fromUtf8(c.expected)) << c.code;
    }
}

// What a text computes, run by calling T and then R.
QString computedOnBareEngine(const QString &code)
{
    QJSEngine bare;
    bare.evaluate(code);
    bare.evaluate(QStringLiteral("T()"));
    return bare.evaluate(QStringLiteral("R()")).toString();
}

QString computedThroughControl(const QString &code)
{
    ScriptControl control;
    control.setLanguage(QStringLiteral("JScript"));
    control.setTimeout(5000);
    control.AddCode(code);
    EXPECT_EQ(control.unwatchedLine(), 0) << qPrintable(code);
    control.Run(QStringLiteral("T"));
    return vb::CStr(control.Run(QStringLiteral("R")));
}

// A loop body written right after the ")" of a loop over members or elements, as compact
// code is written, beginning with every kind of token a statement begins with: it computes
// what it does on a bare engine, and the text after it is still probed (Cancel reaches an
// endless loop there). The engine knows no for await, whose rewriting the scanner's own test
// shows.
TEST(JScriptMeaning, ALoopBodyRightAfterItsParenKeepsItsMeaning)
{
    const char *const bodies[] = {
        "r+=k;", // a name
        "l:r+=k;",
        "r+=k\n",
        "if(k)r+=k;else r+='-';", // keywords
        "var q=k;r+=q;",
        "typeof k==='string'&&(r+=k);",
        "break;",
        "continue;",
        "return r+k;",
        "throw k;",
        "switch(k){default:r+=k}",
        "do r+=k;while(0);",
        "try{r+=k}finally{r+='.'}",
        "while(n++<1)r+=k;",
        "for(var j=0;j<1;j++)r+=k;",
        "with({s:k})r+=s;",
        "new String(r+=k);",
        "void(r+=k);",
        "delete o.zz,r+=k;",
        "this.x=k,r+=k;",
        "1,r+=k;", // numbers
        ".5,r+=k;",
        "0x1,r+=k;",
        "'s',r+=k;", // strings
        "\"s\",r+=k;",
        "[r]=[r+k];", // brackets, braces, parentheses
        "{r+=k}",
        "(r+=k);",
        "++n,r+=k;", // operators
        "-n,r+=k;",
        "!n,r+=k;",
        "~n,r+=k;",
        "/x/.test(k)||(r+=k);", // a regular expression
        "`${r+=k}`;",           // a template literal
        ";",                    // the empty statement
    };
    for (const char *head : {"for(var k in o)", "for(var k of a)"}) {
        for (const char *body : bodies) {
            const QString loopText = QString::fromUtf8(head) + QString::fromUtf8(body);
            const QString code = QStringLiteral("var r = '', n = 0, o = {a: 1, b: 2}, a = ['a', 'b'];\n"
                                                "function L() {\n  try {\n    %1\n  } catch (e) { r += '!' + e; }\n}\n"
                                                "function T() { L(); return 0; }\nfunction R() { return r; }\n")
                                     .arg(loopText);
            EXPECT_EQ(computedThroughControl(code).toStdString(), computedOnBareEngine(code).toStdString())
                << qPrintable(loopText);
            expectCancelled(QStringLiteral("while (true) {}"), code);
        }
    }
    // Leaving a loop over a generator without end.
    for (const char *body : {"break;", "if(k)break;", "{r+=k;break}", "return r+=k;", "throw k;"}) {
        const QString loopText = QStringLiteral("for(var k of g())") + QString::fromUtf8(body);
        const QString code = QStringLiteral("var r = '';\nfunction* g() { for (;;) yield 'x'; }\n"
                                            "function L() {\n  try {\n    %1\n  } catch (e) { r += '!' + e; }\n"
                                            "  r += 'aus';\n}\n"
                                            "function T() { L(); return 0; }\nfunction R() { return r; }\n")
                                 .arg(loopText);
        const std::string computed = computedOnBareEngine(code).toStdString();
        EXPECT_FALSE(computed.empty()) << qPrintable(loopText);
        EXPECT_EQ(computedThroughControl(code).toStdString(), computed) << qPrintable(loopText);
    }
}

// A text the probes cannot all go into (here: nested deeper than the engine compiles once
// the probes are in) runs as written, and the control names the line.
TEST(JScriptMeaning, ATextThatCannotBeInstrumentedRunsAndNamesItsLine)
{
    QString deep = QStringLiteral("var f = ");
    for (int i = 0; i < 1000; ++i)
        deep += QStringLiteral("x => ");
    deep += QStringLiteral("7;");
    ScriptControl control;
    control.setLanguage(QStringLiteral("JScript"));
    control.AddCode(QStringLiteral("function T() { return 1; }"));
    EXPECT_EQ(control.unwatchedLine(), 0);
    control.AddCode(QStringLiteral("// tief\r\nvar g = 2;\r\n") + deep + QStringLiteral("\r\nfunction U() { return g; }\r\n"));
    EXPECT_EQ(control.unwatchedLine(), 3);
    EXPECT_EQ(vb::CLng(control.Run(QStringLiteral("U"))), 2);
    script::Module *module = control.modules()->Add(QStringLiteral("M"));
    module->AddCode(QStringLiteral("function V() { return 3; }"));
    EXPECT_EQ(control.unwatchedLine(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ScriptControlTest, ::testing::Values("VBScript", "JScript"));

TEST(ScriptControlLanguage, SwitchingLanguageStartsOverAndUnknownNamesFail)
{
    ScriptControl control;
    EXPECT_EQ(control.language(), QStringLiteral("VBScript"));
    control.setLanguage(QStringLiteral("jscript"));
    EXPECT_EQ(control.language(), QStringLiteral("JScript"));
    control.AddCode(QStringLiteral("function F() { return 1; }"));
    control.modules()->Add(QStringLiteral("M"));
    control.setLanguage(QStringLiteral("JScript"));   // the same language keeps everything
    EXPECT_EQ(control.procedures()->count(), 1);

    control.setLanguage(QStringLiteral("VBScript"));
    EXPECT_EQ(control.procedures()->count(), 0);
    EXPECT_EQ(control.modules()->count(), 1);
    control.AddCode(QStringLiteral("Function F()\r\nF = 2\r\nEnd Function\r\n"));
    EXPECT_EQ(vb::CLng(control.Run(QStringLiteral("F"))), 2);

    try {
        control.setLanguage(QStringLiteral("Perl"));
        ADD_FAILURE() << "an unknown language was accepted";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.number(), 380);
    }
    EXPECT_EQ(control.language(), QStringLiteral("VBScript"));
}

TEST(ScriptControlMembersByName, ScriptsAndCallersReachTheControlByName)
{
    ScriptControl control;
    control.setLanguage(QStringLiteral("JScript"));
    // A script drives a second control through its members, as a caller by name would.
    ScriptControl inner;
    control.AddObject(QStringLiteral("SC"), &inner);
    control.AddCode(QStringLiteral(
        "function Drive() {\n"
        "  SC.Language = 'JScript';\n"
        "  SC.addcode('function Sq(x) { return x * x; }');\n"
        "  var m = SC.Modules.Add('M');\n"
        "  return SC.Run('Sq', 9) + SC.Modules.Count * 1000 + SC.Procedures(1).NumArgs * 100;\n"
        "}\n"));
    EXPECT_EQ(vb::CLng(control.Run(QStringLiteral("Drive"))), 2181);
}

// Code a running script adds to its own control is ordinary non-strict code, as the
// bridge's own strict code is what runs at that moment.
TEST(ScriptControlMembersByName, CodeAddedWhileRunningIsNotStrict)
{
    ScriptControl control;
    control.setLanguage(QStringLiteral("JScript"));
    control.AddObject(QStringLiteral("SC"), &control);
    control.AddCode(QStringLiteral(
        "function Grow() {\n"
        "  SC.AddCode('undeclared = 5; function Five() { return undeclared; }');\n"
        "  return SC.Run('Five');\n"
        "}\n"));
    EXPECT_EQ(vb::CLng(control.Run(QStringLiteral("Grow"))), 5);
}

// JScript meets objects the way JScript written for automation objects expects.
TEST(JScriptObjects, MembersAreCaseInsensitiveAndValuesConvert)
{
    ScriptControl control;
    control.setLanguage(QStringLiteral("JScript"));
    MemoryRecordset source;
    MemoryRecordset destination;
    source.fields()->append(QStringLiteral("S"), vb::Variant("x"));
    source.fields()->append(QStringLiteral("Nothing"), vb::Variant::null());
    source.fields()->append(QStringLiteral("When"), vb::Variant(QDateTime(QDate(2024, 2, 29), QTime(13, 45))));
    destination.fields()->append(QStringLiteral("T"));
    destination.fields()->append(QStringLiteral("IsNull"));
    destination.fields()->append(QStringLiteral("Year"));
    destination.fields()->append(QStringLiteral("Default"));
    control.AddObject(QStringLiteral("Source"), &source, true);
    control.AddObject(QStringLiteral("Destination"), &destination, true);
    control.AddCode(QStringLiteral(
        "function Copy() {\n"
        "  destination.fields('t').value = source.FIELDS('s').Value + '!';\n"
        "  Destination.Fields('IsNull').Value = (Source.Fields('Nothing').Value === null);\n"
        "  Destination.Fields('Year').Value = Source.Fields('When').Value.getFullYear();\n"
        "  Destination.Fields('Default').Value = '' + Source.Fields('S');\n"
        "  return Source.Fields('When').Value;\n"
        "}\n"));
    const vb::Variant when = control.Run(QStringLiteral("Copy"));
    EXPECT_EQ(vb::CStr(destination.field(QStringLiteral("T"))->value()), QStringLiteral("x!"));
    EXPECT_TRUE(vb::CBool(destination.field(QStringLiteral("IsNull"))->value()));
    EXPECT_EQ(vb::CLng(destination.field(QStringLiteral("Year"))->value()), 2024);
    EXPECT_EQ(vb::CStr(destination.field(QStringLiteral("Default"))->value()), QStringLiteral("x"));
    ASSERT_EQ(when.type(), vb::vbDate);
    EXPECT_EQ(when.toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45)));
}

vb::Variant exactNumber(const QByteArray &text)
{
    vb::Decimal d;
    EXPECT_EQ(vb::Decimal::fromText(QString::fromLatin1(text), d), vb::Decimal::Reading::Exact) << text.constData();
    return vb::Variant(d);
}

// An exact number (a Decimal) reaches JScript as a number, the Double nearest it, whatever
// its digits; written back unchanged in the same call, that Double is the exact number
// again, with its places. What the script computes is its own Double.
TEST(JScriptObjects, ExactNumbersPassedOnKeepEveryDigit)
{
    ScriptControl control;
    control.setLanguage(QStringLiteral("JScript"));
    MemoryRecordset source;
    MemoryRecordset destination;
    const char *const names[] = {"Betrag", "Lang", "Gross", "Klein", "Negativ"};
    source.fields()->append(QStringLiteral("Betrag"), exactNumber("12345.6789"));
    source.fields()->append(QStringLiteral("Lang"), exactNumber("99999999999999.9999"));
    source.fields()->append(QStringLiteral("Gross"), exactNumber("9007199254740993"));
    source.fields()->append(QStringLiteral("Klein"), exactNumber("1.50"));
    source.fields()->append(QStringLiteral("Negativ"), exactNumber("-1050118621198921728"));
    for (const char *name : names)
        destination.fields()->append(QLatin1String(name));
    for (const char *name : {"Art", "Doppelt", "Summe", "Gleich"})
        destination.fields()->append(QLatin1String(name));
    control.AddObject(QStringLiteral("Source"), &source, true);
    control.AddObject(QStringLiteral("Destination"), &destination, true);
    control.AddCode(QStringLiteral(
        "var kept;\n"
        "var names = ['Betrag', 'Lang', 'Gross', 'Klein', 'Negativ'];\n"
        "function Copy() {\n"
        "  var types = [];\n"
        "  for (var name of names) {\n"
        "    Destination.Fields(name).Value = Source.Fields(name).Value;\n"
        "    types.push(typeof Source.Fields(name).Value);\n"
        "  }\n"
        "  Destination.Fields('Art').Value = types.join(' ');\n"
        "  Destination.Fields('Doppelt').Value = Source.Fields('Klein').Value * 2;\n"
        "  Destination.Fields('Summe').Value = Source.Fields('Lang').Value + 1;\n"
        "  Destination.Fields('Gleich').Value = Source.Fields('Gross').Value === 9007199254740992;\n"
        "  kept = Source.Fields('Klein').Value;\n"
        "}\n"
        "function Kept() { return kept; }\n"));
    control.Run(QStringLiteral("Copy"));
    for (const char *name : names) {
        const vb::Variant copied = destination.field(QLatin1String(name))->value();
        EXPECT_TRUE(copied.isIdenticalTo(source.field(QLatin1String(name))->value())) << name << ": " << qPrintable(vb::CStr(copied));
    }
    EXPECT_EQ(vb::CStr(destination.field(QStringLiteral("Art"))->value()), QStringLiteral("number number number number number"));
    EXPECT_EQ(destination.field(QStringLiteral("Doppelt"))->value().type(), vb::vbLong);
    const vb::Variant sum = destination.field(QStringLiteral("Summe"))->value();
    ASSERT_EQ(sum.type(), vb::vbDouble);
    EXPECT_EQ(sum.doubleValue(), 99999999999999.9999 + 1);
    EXPECT_TRUE(vb::CBool(destination.field(QStringLiteral("Gleich"))->value()));
    // A later call of the script holds a number of its own.
    EXPECT_EQ(control.Run(QStringLiteral("Kept")).type(), vb::vbDouble);
}

// Two different exact numbers that a Double shows alike are one number to a script: the
// Double that it writes back could be either, so it fails with the error that names both,
// and neither arrives in the other's place, unless the host names the field whose value the
// field written carries (a job's mapping) and that field gave one of them. Numbers that differ
// only in their places are one number, and a call that reads only one of them passes it on
// exactly.
TEST(JScriptObjects, ExactNumbersThatShareTheirDoubleAreNotMistakenForEachOther)
{
    ScriptControl control;
    control.setLanguage(QStringLiteral("JScript"));
    MemoryRecordset source;
    MemoryRecordset destination;
    source.fields()->append(QStringLiteral("Nr"), exactNumber("9007199254740993"));
    source.fields()->append(QStringLiteral("Vorher"), exactNumber("9007199254740992"));
    source.fields()->append(QStringLiteral("Betrag"), exactNumber("12345678901234.5678"));
    source.fields()->append(QStringLiteral("Aehnlich"), exactNumber("12345678901234.5679"));
    source.fields()->append(QStringLiteral("Stellen"), exactNumber("1.50"));
    source.fields()->append(QStringLiteral("Kurz"), exactNumber("1.5"));
    // Numbers of their own, which a call may get before the others: 10^18 + 1000k + 1.
    for (int k = 1; k <= 40; ++k)
        source.fields()->append(QStringLiteral("Posten%1").arg(k), exactNumber(QByteArray::number(1000000000000000001LL + 1000 * k)));
    destination.fields()->append(QStringLiteral("Ziel"));
    control.AddObject(QStringLiteral("Source"), &source, true);
    control.AddObject(QStringLiteral("Destination"), &destination, true);
    control.AddCode(QStringLiteral(
        "function Pass(first, second, written, before) {\n"
        "  for (var k = 1; k <= before; ++k)\n"
        "    Source.Fields('Posten' + k).Value;\n"
        "  var a = Source.Fields(first).Value, b = second ? Source.Fields(second).Value : null;\n"
        "  Destination.Fields('Ziel').Value = written == first ? a : b;\n"
        "}\n"));
    struct Case
    {
        const char *first;
        const char *second;
        const char *written;
        int before;         // the other numbers the call got first
        const char *both;   // the two numbers the error names; none where the value arrives
        const char *carries = nullptr;   // the source field whose value Ziel carries, by the host
    };
    const Case cases[] = {
        {"Nr", "Vorher", "Nr", 0, "„9007199254740993“ und „9007199254740992“"},
        {"Nr", "Vorher", "Vorher", 0, "„9007199254740993“ und „9007199254740992“"},
        {"Vorher", "Nr", "Nr", 0, "„9007199254740992“ und „9007199254740993“"},
        {"Nr", "Vorher", "Nr", 40, "„9007199254740993“ und „9007199254740992“"},
        {"Betrag", "Aehnlich", "Betrag", 0, "„12345678901234.5678“ und „12345678901234.5679“"},
        {"Stellen", "Kurz", "Stellen", 0, nullptr},
        {"Nr", nullptr, "Nr", 0, nullptr},
        {"Vorher", nullptr, "Vorher", 0, nullptr},
        {"Posten7", "Nr", "Posten7", 40, nullptr},
        {"Posten40", nullptr, "Posten40", 40, nullptr},
        {"Nr", "Vorher", "Nr", 0, nullptr, "Nr"},
        {"Nr", "Vorher", "Vorher", 0, nullptr, "Vorher"},
        {"Vorher", "Nr", "Nr", 40, nullptr, "Nr"},
        {"Betrag", "Aehnlich", "Aehnlich", 0, nullptr, "Aehnlich"},
        // The field that Ziel carries gave none of them in this call.
        {"Nr", "Vorher", "Nr", 0, "„9007199254740993“ und „9007199254740992“", "Kurz"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.first) + "/" + (c.second ? c.second : "-") + " -> " + c.written + " after "
                     + std::to_string(c.before) + " carrying " + (c.carries ? c.carries : "-"));
        control.setValueSourceHook([&](QObject *written) -> QObject * {
            return c.carries && written == destination.field(QStringLiteral("Ziel")) ? source.field(QLatin1String(c.carries))
                                                                                    : nullptr;
        });
        destination.field(QStringLiteral("Ziel"))->setValue(vb::Variant());
        const vb::Variant args[] = {vb::Variant(QString::fromLatin1(c.first)),
                                    c.second ? vb::Variant(QString::fromLatin1(c.second)) : vb::Variant::null(),
                                    vb::Variant(QString::fromLatin1(c.written)), vb::Variant(c.before)};
        try {
            control.Run(QStringLiteral("Pass"), args[0], args[1], args[2], args[3]);
            EXPECT_EQ(c.both, nullptr) << "passed on";
            EXPECT_EQ(vb::Decimal::compare(destination.field(QStringLiteral("Ziel"))->value().decimalValue(),
                                           source.field(QLatin1String(c.written))->value().decimalValue()),
                      0);
        } catch (const vb::Error &e) {
            ASSERT_NE(c.both, nullptr) << qPrintable(e.description());
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.both))) << qPrintable(e.description());
            EXPECT_TRUE(destination.field(QStringLiteral("Ziel"))->value().isEmpty());
        }
    }
}

// A property that holds an object (Rs.Fields) is called with the arguments of the
// object's default member, and otherwise stands for the object itself.
TEST(JScriptObjects, PropertiesHoldingObjectsTakeArgumentsAndStandForTheirObject)
{
    ScriptControl control;
    control.setLanguage(QStringLiteral("JScript"));
    MemoryRecordset rs;
    rs.fields()->append(QStringLiteral("A"), vb::Variant("a"));
    rs.fields()->append(QStringLiteral("B"), vb::Variant("b"));
    control.AddObject(QStringLiteral("Rs"), &rs);
    control.AddCode(QStringLiteral(
        "function Read() {\n"
        "  var f = Rs.Fields;\n"
        "  return [f.Count, 'Count' in f, Rs.Fields(1).Value, Rs.fields('A', undefined).Value, f.item('B').Value,\n"
        "          Rs.Fields().Count].join();\n"
        "}\n"
        "function TooMany() { return Rs.Fields(1, 2, 3, 4, 5, 6, 7, 8); }\n"
        "function FiveGoOn() { return Rs.Fields(1, 2, 3, 4, 5); }\n"));
    EXPECT_EQ(vb::CStr(control.Run(QStringLiteral("Read"))), QStringLiteral("2,true,b,a,b,2"));
    for (const char *name : {"TooMany", "FiveGoOn"}) {
        try {
            control.Run(QString::fromLatin1(name));
            ADD_FAILURE() << name << " did not fail";
        } catch (const vb::Error &e) {
            // Eight are refused before the call; five reach Item, which takes one.
            EXPECT_EQ(e.number(), 450) << name;
        }
    }
}

TEST(JScriptObjects, OnlyThrownValuesAreFailures)
{
    ScriptControl control;
    control.setLanguage(QStringLiteral("JScript"));
    control.AddCode(QStringLiteral("var last = new Error('kept');\nlast = new Error('kept');\n"));
    control.AddCode(QStringLiteral("function Make() { return new Error('a value').message; }\n"
                                   "function Throw() { throw 'Lieferant fehlt'; }\n"));
    EXPECT_EQ(vb::CStr(control.Run(QStringLiteral("Make"))), QStringLiteral("a value"));
    try {
        control.Run(QStringLiteral("Throw"));
        ADD_FAILURE() << "a thrown text was taken as a result";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.number(), 5022);
        EXPECT_EQ(e.description(), QStringLiteral("Lieferant fehlt"));
    }
}

TEST(JScriptObjects, ScriptsCatchMemberErrorsWithTheirNumber)
{
    ScriptControl control;
    control.setLanguage(QStringLiteral("JScript"));
    MemoryRecordset rs;
    control.AddObject(QStringLiteral("Rs"), &rs);
    control.AddCode(QStringLiteral(
        "function F() { try { Rs.Fields('missing'); } catch (e) { return (e.number & 0xFFFF) + ':' + e.description; } }\n"));
    EXPECT_EQ(vb::CStr(control.Run(QStringLiteral("F"))), QStringLiteral("3265:Item cannot be found in the collection."));
}

} // namespace
