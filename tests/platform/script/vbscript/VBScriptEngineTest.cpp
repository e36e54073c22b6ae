/*
 * Checks a VBScript engine end to end by adding script text to a module and running procedures
 * from it. The VBScriptTest fixture gives each test a fresh engine under English regional
 * settings, with two helpers: call adds text and runs T, and failure turns a thrown
 * ScriptException into its ScriptError. Parameterized tables then check each expression's value
 * and subtype, German-format conversions, and the error number and line of failing texts. Single
 * tests cover argument passing, modules, host objects, default members, time and stack limits,
 * text growth, releasing long chains and random programs. The engine keeps everything added until
 * reset, so tests that loop over cases reset it and, for host objects, register them again.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <functional>

#include "platform/com/ClassFactory.h"
#include "platform/script/vbscript/VBScriptEngine.h"
#include "platform/ui/ScriptedPromptService.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/RegionalSettings.h"
#include "platform/script/vbscript/NavigableRecordset.h"

using script::Engine;
using script::ScriptError;
using script::ScriptException;
using script::vbs::VBScriptEngine;

namespace {

// Name of the global module, used by nearly every addCode and run below; procedures added there
// are also visible from other modules.
const QString Global = Engine::GlobalModule;

// Base fixture: gtest constructs it anew for every test, so each test starts with an empty engine.
class VBScriptTest : public ::testing::Test
{
public:
    // Runs `code` (which defines T) and returns what T gives.
    vb::Variant call(const QString &code, const QString &procedure = QStringLiteral("T"))
    {
        // addCode raises ScriptException on compile errors, and also on run-time errors of
        // top-level statements, because those run as they are added, as the last error case shows.
        engine.addCode(Global, code);
        // run writes ByRef results back into this list, as a later test shows, so it is passed as
        // a named list rather than a temporary.
        QList<vb::Variant> args;
        return engine.run(Global, procedure, args);
    }

    // The error that adding and running `code` raises; number 0 when none.
    ScriptError failure(const QString &code)
    {
        // Both compile and run errors come out as ScriptException, so one catch covers them.
        // Whatever addCode accepted stays in the engine, so tests that call failure more than once
        // either reset between calls or count on the later text replacing names.
        try {
            call(code);
        } catch (const ScriptException &e) {
            return e.error();
        }
        return ScriptError();
    }

protected:
    // Members are constructed in declaration order, so these settings are in effect before the
    // engine exists and are restored only after it is destroyed. A derived fixture's own
    // ScopedRegionalSettings is constructed after both and destroyed first.
    vb::ScopedRegionalSettings regional{vb::RegionalSettings::english()};
    VBScriptEngine engine;
};

// One row of a value table: script code, the VarType it must give, and its text.
struct ValueCase
{
    const char *code;       // body of Function T, or an expression after "T = " when it has no newline
    // Expected VarType constant, such as vb::vbInteger or vb::vbString.
    int varType;
    // nullptr skips the text comparison; the Null rows use this because Null has no text to
    // compare.
    const char *text;       // CStr of the result
};

// Builds a complete Function T from a table entry, using CRLF line ends throughout. An entry
// without a newline becomes an assignment, for example "1 + 2" gives "Function T()\r\nT = 1 +
// 2\r\nEnd Function\r\n". An entry with a newline is used as the whole body, so it must assign T
// itself.
QString functionOf(const char *code)
{
    const QString body = QString::fromUtf8(code);
    if (!body.contains(QLatin1Char('\n')))
        return QStringLiteral("Function T()\r\nT = ") + body + QStringLiteral("\r\nEnd Function\r\n");
    return QStringLiteral("Function T()\r\n") + body + QStringLiteral("\r\nEnd Function\r\n");
}

// Runs every ValueCase row as its own test under the English settings of the base fixture.
class ValueTable : public VBScriptTest, public ::testing::WithParamInterface<ValueCase>
{
};

// Shared by the English and German tables. FAIL() returns from this function only, so a raising
// row stops here with its code, number, description and line in the message, and the subtype
// checks are skipped.
void expectValue(VBScriptTest &test, const ValueCase &c)
{
    vb::Variant result;
    try {
        result = test.call(functionOf(c.code));
    } catch (const ScriptException &e) {
        FAIL() << c.code << " raised " << e.error().number << " " << e.error().description.toStdString()
               << " at line " << e.error().line;
    }
    // The subtype is checked for every row, including Null, array and object results.
    EXPECT_EQ(result.varType(), c.varType) << c.code;
    // The text comparison applies only to results with a plain text form; Null, array and object
    // results are judged by subtype alone.
    if (c.text && !result.isNull() && !result.isArray() && !result.isObject()) {
        EXPECT_EQ(vb::CStr(result).toStdString(), c.text) << c.code;
    }
}

TEST_P(ValueTable, GivesValueAndSubtype)
{
    // GetParam() is the row gtest picked for this instance from valueCases.
    expectValue(*this, GetParam());
}

const ValueCase valueCases[] = {
    // Literals
    {"1", vb::vbInteger, "1"},
    {"32768", vb::vbLong, "32768"},
    {"-32768", vb::vbLong, "-32768"},
    {"&HFF", vb::vbInteger, "255"},
    {"&HFFFF", vb::vbInteger, "-1"},
    {"&H10000", vb::vbLong, "65536"},
    {"&O17", vb::vbInteger, "15"},
    {"1.5", vb::vbDouble, "1.5"},
    {"1E3", vb::vbDouble, "1000"},
    {"\"a\"\"b\"", vb::vbString, "a\"b"},
    {"#1/31/2020#", vb::vbDate, "1/31/2020"},
    {"#2020-01-31 13:30:00#", vb::vbDate, "1/31/2020 1:30:00 PM"},
    {"True", vb::vbBoolean, "True"},
    {"Empty", vb::vbEmpty, ""},
    {"Null", vb::vbNull, nullptr},
    // Operators and their precedence
    {"1 + 2 * 3", vb::vbInteger, "7"},
    {"-2 ^ 2", vb::vbDouble, "4"},
    {"2 ^ -1", vb::vbDouble, "0.5"},
    {"2 ^ 3 ^ 2", vb::vbDouble, "64"},
    {"7 \\ 2 * 3", vb::vbInteger, "1"},
    {"7 Mod 3 + 1", vb::vbInteger, "2"},
    {"10 - 2 - 3", vb::vbInteger, "5"},
    {"1 & 2 + 3", vb::vbString, "15"},
    {"\"1\" + 2", vb::vbDouble, "3"},
    {"\"a\" + \"b\"", vb::vbString, "ab"},
    {"32767 + 1", vb::vbLong, "32768"},
    {"Not 1 = 2", vb::vbBoolean, "True"},
    {"1 = 1 And 2 = 3 Or True", vb::vbBoolean, "True"},
    {"True Xor True", vb::vbBoolean, "False"},
    {"False Imp False", vb::vbBoolean, "True"},
    {"True Eqv False", vb::vbBoolean, "False"},
    {"5 And 3", vb::vbInteger, "1"},
    {"\"abc\" < \"abd\"", vb::vbBoolean, "True"},
    {"\"a\" = \"A\"", vb::vbBoolean, "False"},
    {"Dim s\r\ns = \"abc\"\r\nT = (s = \"ABC\") & (s <> \"ABC\") & (\"B\" < s)", vb::vbString, "FalseTrueTrue"},
    {"Nothing Is Nothing", vb::vbBoolean, "True"},
    {"Dim o\r\nSet o = Err\r\nT = (Not o Is Nothing) & (o Is Err) & (Nothing Is o)", vb::vbString, "TrueTrueFalse"},
    // Null and Empty
    {"Null + 1", vb::vbNull, nullptr},
    {"Null & \"a\"", vb::vbString, "a"},
    {"Null = Null", vb::vbNull, nullptr},
    {"Null And False", vb::vbBoolean, "False"},
    {"Null Or True", vb::vbBoolean, "True"},
    {"Empty + 1", vb::vbInteger, "1"},
    {"Empty & \"x\"", vb::vbString, "x"},
    {"Empty = 0", vb::vbBoolean, "True"},
    {"Empty = \"\"", vb::vbBoolean, "True"},
    // Statements
    {"Dim i, s\r\nFor i = 1 To 5 Step 2\r\ns = s & i\r\nNext\r\nT = s & \"|\" & i", vb::vbString, "135|7"},
    {"Dim i, s\r\nFor i = 3 To 1 Step -1: s = s & i: Next i\r\nT = s", vb::vbString, "321"},
    {"Dim i\r\nFor i = 1 To 0\r\nT = \"ran\"\r\nNext\r\nT = T & i", vb::vbString, "1"},
    {"Dim i, n\r\nFor i = 0.5 To 2\r\nn = n + 1\r\nNext\r\nT = n & \"/\" & i", vb::vbString, "2/2.5"},
    {"Dim i\r\nFor i = 1 To 10\r\nIf i = 4 Then Exit For\r\nNext\r\nT = i", vb::vbInteger, "4"},
    {"Dim i, j, s\r\nFor i = 1 To 3\r\nFor j = 1 To 3\r\nIf j = 2 Then Exit For\r\ns = s & i & j\r\nNext\r\nNext\r\nT = s & \"|\" & i", vb::vbString, "112131|4"},
    {"Dim x, s\r\nFor Each x In Array(1, 2, 3)\r\nIf x = 3 Then Exit For\r\ns = s & x\r\nNext\r\nT = s & x", vb::vbString, "123"},
    {"Dim a, x\r\na = Array(1, 2, 3)\r\nFor Each x In a\r\nT = T + x\r\nNext", vb::vbInteger, "6"},
    {"Dim n\r\nDo While n < 3\r\nn = n + 1\r\nLoop\r\nT = n", vb::vbInteger, "3"},
    {"Dim n\r\nDo\r\nn = n + 1\r\nLoop Until n >= 5\r\nT = n", vb::vbInteger, "5"},
    {"Dim n\r\nDo Until n = 2\r\nn = n + 1\r\nLoop\r\nT = n", vb::vbInteger, "2"},
    {"Dim n\r\nDo\r\nn = n + 1\r\nLoop While n < 4\r\nT = n", vb::vbInteger, "4"},
    {"Dim n\r\nDo\r\nn = n + 1\r\nIf n = 7 Then Exit Do\r\nLoop\r\nT = n", vb::vbInteger, "7"},
    {"Dim n, m\r\nDo\r\nm = m + 1\r\nWhile n < 3\r\nn = n + 1\r\nIf n = 2 Then Exit Do\r\nWend\r\nLoop\r\nT = n & m", vb::vbString, "21"},
    {"Dim n\r\nWhile n < 6\r\nn = n + 2\r\nWend\r\nT = n", vb::vbInteger, "6"},
    {"If 1 > 2 Then\r\nT = 1\r\nElseIf 2 > 1 Then\r\nT = 2\r\nElse\r\nT = 3\r\nEnd If", vb::vbInteger, "2"},
    {"If False Then\r\nT = 1\r\nElseIf True Then T = 2\r\nElse T = 3\r\nEnd If", vb::vbInteger, "2"},
    {"If Null Then T = 1 Else T = 2\r\n", vb::vbInteger, "2"},
    {"If True Then T = 1: T = T + 1 Else T = 5\r\n", vb::vbInteger, "2"},
    {"If False Then T = 1 Else T = 3: T = T * 2\r\n", vb::vbInteger, "6"},
    {"Select Case 5\r\nCase 1, 2\r\nT = \"a\"\r\nCase 3 To 6\r\nT = \"b\"\r\nCase Else\r\nT = \"c\"\r\nEnd Select", vb::vbString, "b"},
    {"Select Case 10\r\nCase Is < 5\r\nT = \"a\"\r\nCase Is >= 10\r\nT = \"b\"\r\nEnd Select", vb::vbString, "b"},
    {"Select Case \"x\"\r\nCase \"y\"\r\nT = 1\r\nCase Else\r\nT = 2\r\nEnd Select", vb::vbInteger, "2"},
    {"Select Case 7\r\nCase Is > 10, 0\r\nT = \"a\"\r\nCase 1 To 5, 6 To 8\r\nT = \"b\"\r\nEnd Select", vb::vbString, "b"},
    {"Select Case Null\r\nCase Null\r\nT = 1\r\nCase Else\r\nT = 2\r\nEnd Select", vb::vbInteger, "2"},
    {"Dim a(2)\r\na(0) = 1: a(2) = 3\r\nT = a(0) + a(2) + UBound(a)", vb::vbLong, "6"},
    {"Dim a()\r\nReDim a(1)\r\na(1) = \"x\"\r\nReDim Preserve a(3)\r\nT = a(1) & UBound(a)", vb::vbString, "x3"},
    {"Dim a\r\nReDim a(1, 2)\r\na(1, 2) = 7\r\nT = a(1, 2) + UBound(a, 2)", vb::vbLong, "9"},
    {"Dim a(3)\r\nErase a\r\nT = IsEmpty(a(0))", vb::vbBoolean, "True"},
    {"Const K = 3, S = \"k\" & \"v\"\r\nT = K & S", vb::vbString, "3kv"},
    {"Dim x\r\nx = 1 _\r\n  + 2\r\nT = x ' comment\r\nRem another comment", vb::vbInteger, "3"},
    {"dim X\r\nx = 4\r\nt = X", vb::vbInteger, "4"},
    {"Dim o\r\nSet o = Nothing\r\nT = o Is Nothing", vb::vbBoolean, "True"},
    {"T = [my name]\r\nDim [my name]", vb::vbEmpty, ""},
    {"Exit Function\r\nT = 1", vb::vbEmpty, ""},
    // Error handling
    {"On Error Resume Next\r\nT = 1 / 0\r\nT = Err.Number & \"|\" & Err.Description", vb::vbString, "11|Division by zero"},
    {"On Error Resume Next\r\nErr.Raise 1234, \"Me\", \"Mine\"\r\nT = Err.Number & Err.Source & Err.Description", vb::vbString, "1234MeMine"},
    {"On Error Resume Next\r\nErr.Raise 9\r\nT = Err.Description", vb::vbString, "Subscript out of range"},
    {"On Error Resume Next\r\nErr.Raise vbObjectError + 513, \"Import\", \"Kunde fehlt\"\r\nT = (Err.Number - vbObjectError) & \"|\" & Err.Source & \"|\" & Err.Description", vb::vbString, "513|Import|Kunde fehlt"},
    {"On Error Resume Next\r\nErr.Raise 31999\r\nT = Err.Number & \"|\" & Err.Description", vb::vbString, "31999|Unknown runtime error"},
    {"On Error Resume Next\r\nErr.Raise 5, , \"Own text\"\r\nT = Err.Description & \"|\" & (Err.Source <> \"\")", vb::vbString, "Own text|True"},
    {"Dim s\r\ns = \"10\"\r\nT = (s > 9) & (s > \"9\")", vb::vbString, "TrueFalse"},
    {"Dim a, b\r\na = Array(1, 2)\r\nb = a\r\nb(0) = 5\r\nT = a(0) & b(0)", vb::vbString, "15"},
    {"Dim a, x\r\na = Array(1, 2, 3)\r\nFor Each x In a\r\nReDim a(0)\r\nT = T & x\r\nNext", vb::vbString, "123"},
    {"On Error Resume Next\r\nx = 1 / 0\r\nErr.Clear\r\nT = Err.Number", vb::vbLong, "0"},
    {"On Error Resume Next\r\nx = 1 / 0\r\nOn Error GoTo 0\r\nT = Err.Number", vb::vbLong, "0"},
    {"On Error Resume Next\r\nx = 1 / 0\r\nIf Err Then T = \"caught\"", vb::vbString, "caught"},
    {"On Error Resume Next\r\nDim i\r\nFor i = 1 To 3\r\nT = T + 10 / (i - 2)\r\nNext\r\nT = T & \"/\" & Err.Number", vb::vbString, "0/11"},
};

// Instantiates one test per row, so a failing row does not hide the rows after it.
INSTANTIATE_TEST_SUITE_P(Language, ValueTable, ::testing::ValuesIn(valueCases));

// Conversions between texts and dates or numbers follow the regional settings; date
// literals stay month/day/year.
class GermanValueTable : public VBScriptTest, public ::testing::WithParamInterface<ValueCase>
{
protected:
    // Constructed after the base's English settings, so these are in effect while the cases run.
    // The engine itself was constructed under English settings, so the German rows rely on
    // conversions reading the settings at the time they run.
    vb::ScopedRegionalSettings german{vb::RegionalSettings::german()};
};

TEST_P(GermanValueTable, GivesValueAndSubtype)
{
    // Uses the same check as the English table; only the settings in effect differ.
    expectValue(*this, GetParam());
}

// Date literals keep month/day/year, but text output uses German order and separators.
// "#12/31/2020#" prints as "31.12.2020", "Month(#1/2/2020#) & Day(#1/2/2020#)" gives "1" & "2" =
// "12", "1.5 & \"\"" gives "1,5", and "CDbl(\"1,5\") * 2" reads the comma as the decimal mark and
// gives 3.
const ValueCase germanCases[] = {
    {"#12/31/2020#", vb::vbDate, "31.12.2020"},
    {"Month(#1/2/2020#) & Day(#1/2/2020#)", vb::vbString, "12"},
    {"CDate(\"31.12.2020\") = #12/31/2020#", vb::vbBoolean, "True"},
    {"CDate(\"31.12.2020 14:05\") > #12/31/2020 2:00 PM#", vb::vbBoolean, "True"},
    {"DateValue(\"1.2.2020\") = DateSerial(2020, 2, 1)", vb::vbBoolean, "True"},
    {"Month(\"1.2.2020\")", vb::vbInteger, "2"},
    {"IsDate(\"31.12.2020\") And Not IsDate(\"31.13.2020\")", vb::vbBoolean, "True"},
    {"#12/31/2020 13:45:00#", vb::vbDate, "31.12.2020 13:45:00"},
    {"1.5 & \"\"", vb::vbString, "1,5"},
    {"CDbl(\"1,5\") * 2", vb::vbDouble, "3"},
    {"FormatNumber(1234.5, 2)", vb::vbString, "1.234,50"},
};

// Instantiates one test per German row.
INSTANTIATE_TEST_SUITE_P(Regional, GermanValueTable, ::testing::ValuesIn(germanCases));

// One row of the error table: a complete script text and the error it must raise.
struct ErrorCase
{
    const char *code;   // the whole text
    // Expected ScriptError number, either a compile-error code in the 1000s or a run-time code.
    int number;
    // Line within the added text, counted from 1 at its first line; blank lines count.
    int line;
};

// Runs each ErrorCase row as its own test on a fresh engine.
class ErrorTable : public VBScriptTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(ErrorTable, RaisesNumberAtLine)
{
    const ErrorCase &c = GetParam();
    // The text is added as it stands, without functionOf, so rows can hold class definitions,
    // several procedures or top-level code.
    const ScriptError error = failure(QString::fromUtf8(c.code));
    EXPECT_EQ(error.number, c.number) << c.code << " -> " << error.description.toStdString();
    EXPECT_EQ(error.line, c.line) << c.code;
    // Every raised error carries a description, compile or run-time alike.
    EXPECT_FALSE(error.description.isEmpty()) << c.code;
}

const ErrorCase errorCases[] = {
    // Compile errors, with the line within the added text
    {"Function T()\r\nT = (1 + \r\nEnd Function", 1023, 2},
    {"Function T()\r\nT = (1 + 2\r\nEnd Function", 1006, 2},
    {"Function T()\r\nIf 1 Then\r\nT = 1\r\nEnd Function", 1012, 4},
    {"Function T()\r\nIf 1 Then\r\nT = 1\r\n", 1014, 4},
    {"Function T()\r\nIf 1 Then\r\nT = 1\r\nEnd Sub", 1012, 4},
    {"Function T()\r\nFor i = 1 5\r\nNext\r\nEnd Function", 1013, 2},
    {"Function T()\r\nDim 5\r\nEnd Function", 1010, 2},
    {"Function T()\r\nT = 1 2\r\nEnd Function", 1025, 2},
    {"Function T()\r\nDim x\r\nDim x\r\nEnd Function", 1041, 3},
    {"Function T()\r\nx = \"open\r\nEnd Function", 1033, 2},
    {"Function T()\r\nExit For\r\nEnd Function", 1039, 2},
    {"Function T()\r\nElse\r\nEnd Function", 1014, 2},
    {"Function T()\r\nNext\r\nEnd Function", 1014, 2},
    {"Function T()\r\nMsgBox(1, 2)\r\nEnd Function", 1044, 2},
    {"Function T()\r\nConst C = x\r\nEnd Function", 1045, 2},
    {"Function T()\r\nSet x 1\r\nEnd Function", 1011, 2},
    {"Function T(\r\nEnd Function", 1010, 1},
    {"Function T()\r\nT = Foo(1\r\nEnd Function", 1006, 2},
    {"Function T()\r\nT = 1 $ 2\r\nEnd Function", 1032, 2},
    {"Class C\r\nEnd Class\r\nClass C\r\nEnd Class", 1041, 3},
    {"Function T()\r\nT = .Name\r\nEnd Function", 505, 2},
    {"Function T()\r\nWhile True\r\nExit Do\r\nWend\r\nEnd Function", 1039, 3},
    // Run-time errors, with the line of the failing statement
    {"Function T()\r\nT = 1\r\nT = 1 / 0\r\nEnd Function", 11, 3},
    {"Function T()\r\nT = 32767 * 100000 * 100000 * CInt(1000000)\r\nEnd Function", 6, 2},
    {"Function T()\r\nDim a(2)\r\nT = a(3)\r\nEnd Function", 9, 3},
    {"Function T()\r\nT = \"abc\" * 2\r\nEnd Function", 13, 2},
    {"Function T()\r\nDim o\r\nSet o = Nothing\r\nT = o.Name\r\nEnd Function", 91, 4},
    {"Function T()\r\nT = Null + CLng(Null)\r\nEnd Function", 94, 2},
    {"Function T()\r\nDim o\r\nT = o.Name\r\nEnd Function", 424, 3},
    {"Function T()\r\nSet x = 5\r\nEnd Function", 424, 2},
    {"Function T()\r\nT = Err.NoSuchMember\r\nEnd Function", 438, 2},
    {"Sub S(a)\r\nEnd Sub\r\nFunction T()\r\nS 1, 2\r\nEnd Function", 450, 4},
    {"Option Explicit\r\nFunction T()\r\nT = undeclared\r\nEnd Function", 500, 3},
    {"Function T()\r\nUndefinedSub 1\r\nEnd Function", 13, 2},
    {"Function T()\r\nErr.Raise 5\r\nEnd Function", 5, 2},
    {"Function T()\r\n\r\nErr.Raise vbObjectError + 1, \"Import\", \"Kunde fehlt\"\r\nEnd Function", int(0x80040001), 3},
    {"Function T()\r\nT = Mid(\"abc\", 0)\r\nEnd Function", 5, 2},
    {"Function T()\r\nDim a()\r\nReDim a(2, 3)\r\nReDim Preserve a(2, 5)\r\nReDim Preserve a(3, 5)\r\nEnd Function", 9, 5},
    // On Error Resume Next ends with its procedure: the caller's own errors stop it.
    {"Sub Inner()\r\nOn Error Resume Next\r\nx = 1 / 0\r\nEnd Sub\r\nFunction T()\r\nInner\r\nT = 1 / 0\r\nEnd Function", 11, 7},
    // A condition that fails is reported on its own line, not on its statement's first one
    // nor on the last statement the loop ran.
    {"Function T()\r\nDim x\r\nIf x = 1 Then\r\nT = 1\r\nElseIf 1 / x Then\r\nT = 2\r\nEnd If\r\nEnd Function", 11, 5},
    {"Function T()\r\nSelect Case 3\r\nCase 1\r\nT = 1\r\nCase 1 / 0\r\nT = 2\r\nEnd Select\r\nEnd Function", 11, 5},
    {"Function T()\r\nDim x\r\nDo\r\nx = x + 1\r\nLoop Until 1 / 0\r\nEnd Function", 11, 5},
    {"Function T()\r\nDim x\r\nx = 1\r\nDo While 1 / x\r\nx = 0\r\nLoop\r\nEnd Function", 11, 4},
    {"Function T()\r\nDim x\r\nx = 1\r\nWhile 1 / x\r\nx = 0\r\nWend\r\nEnd Function", 11, 4},
    {"Function T()\r\nDim i\r\nFor i = 1 To 2\r\ni = \"x\"\r\nNext\r\nEnd Function", 13, 3},
    {"Function T()\r\nSet T = GetObject(, \"Excel.Application\")\r\nEnd Function", 445, 2},
    {"Function T()\r\nSet T = CreateObject(\"No.SuchClass\")\r\nEnd Function", 429, 2},
    {"Function T()\r\nT = T()\r\nEnd Function", 28, 2},
    {"Function T()\r\nConst C = 1\r\nC = 2\r\nEnd Function", 501, 3},
    {"Function T()\r\nDim x\r\nFor Each e In x\r\nNext\r\nEnd Function", 451, 3},
    // Top-level code runs at once, so its errors come from adding the text
    {"x = 1\r\ny = x / 0", 11, 2},
};

// Same fixture as the value table; the "Language" prefix keeps the two instantiations apart by
// their suite names.
INSTANTIATE_TEST_SUITE_P(Language, ErrorTable, ::testing::ValuesIn(errorCases));

// A compile error anywhere in the text keeps the whole text out of the engine: Good, which comes
// before the error, is not listed afterwards.
TEST_F(VBScriptTest, CompileErrorAddsNothingOfTheText)
{
    EXPECT_THROW(engine.addCode(Global, QStringLiteral("Function Good()\r\nGood = 1\r\nEnd Function\r\nx = (")), ScriptException);
    EXPECT_TRUE(engine.procedures(Global).isEmpty());
}

TEST_F(VBScriptTest, ReDimDeclaresItsArrayUnderOptionExplicit)
{
    const vb::Variant result = call(QStringLiteral(
        "Option Explicit\r\n"
        "ReDim Shared(1)\r\nShared(1) = \"s\"\r\n"
        "Sub Grow()\r\n ReDim Preserve Shared(3)\r\n Shared(3) = \"g\"\r\nEnd Sub\r\n"
        "Function T()\r\n ReDim Own(2)\r\n Own(2) = \"o\"\r\n Grow\r\n"
        " T = Own(2) & Shared(1) & Shared(3) & UBound(Shared)\r\nEnd Function\r\n"));
    EXPECT_EQ(vb::CStr(result), QStringLiteral("osg3"));
    const ScriptError error = failure(QStringLiteral(
        "Option Explicit\r\nFunction T()\r\n ReDim a(1)\r\n T = a(0) & Undeclared\r\nEnd Function\r\n"));
    EXPECT_EQ(error.number, 500);
    EXPECT_EQ(error.line, 4);
}

// Both calls give error 445, and the description names the function and says it is not supported.
TEST_F(VBScriptTest, GetObjectAndInputBoxAreLeftOutAndSaySo)
{
    const struct
    {
        const char *code;
        const char *named;
    } cases[] = {
        {"Function T()\r\nSet T = GetObject(, \"Excel.Application\")\r\nEnd Function\r\n", "'GetObject'"},
        {"Function T()\r\nT = InputBox(\"Wert?\")\r\nEnd Function\r\n", "'InputBox'"},
    };
    for (const auto &c : cases) {
        // Each case starts from an empty engine, so the earlier case's Function T does not meet
        // the next one.
        engine.reset();
        const ScriptError error = failure(QString::fromUtf8(c.code));
        EXPECT_EQ(error.number, 445) << c.code;
        EXPECT_TRUE(error.description.contains(QString::fromUtf8(c.named)) && error.description.contains(QLatin1String("not supported")))
            << error.description.toStdString();
    }
}

// Failing has no handler, so its division ends it at once: Reached is never set, and T, resuming
// next, sees Err 11, giving "11|" plus an empty Reached. Leaving handles its own error and leaves
// with Exit Sub, so after the call T finds Err.Number 0, giving "11||0".
TEST_F(VBScriptTest, ResumeNextInTheCallerPassesOverACalleesError)
{
    const vb::Variant result = call(QStringLiteral(
        "Dim Reached\r\n"
        "Sub Failing()\r\n x = 1 / 0\r\n Reached = True\r\nEnd Sub\r\n"
        "Sub Leaving()\r\n On Error Resume Next\r\n x = 1 / 0\r\n If Err Then Exit Sub\r\nEnd Sub\r\n"
        "Function T()\r\n On Error Resume Next\r\n Failing\r\n T = Err.Number & \"|\" & Reached\r\n"
        " Leaving\r\n T = T & \"|\" & Err.Number\r\nEnd Function\r\n"));
    // Exit Sub clears Err, as On Error Resume Next does.
    EXPECT_EQ(vb::CStr(result), QStringLiteral("11||0"));
}

TEST_F(VBScriptTest, MsgBoxFromAScriptGoesToThePromptService)
{
    ui::ScriptedPromptService prompts;
    // Mismatched or unexpected prompts are reported as test failures through this handler, not
    // raised into the script.
    prompts.setFailureHandler([](const QString &failure) { ADD_FAILURE() << failure.toStdString(); });
    // Expectations are used in order. The first answers vbNo and gives only part of the message
    // text ("Datensatz überspringen?"), so the If takes its branch and T becomes "behalten".
    prompts.expectMessage(ui::vbNo, QStringLiteral("überspringen"));
    prompts.expectMessage(ui::vbOK, QStringLiteral("Fertig"));
    const vb::Variant result = call(QStringLiteral(
        "Function T()\r\n"
        " If MsgBox(\"Datensatz überspringen?\", vbYesNo + vbQuestion, \"Import\") = vbNo Then T = \"behalten\"\r\n"
        " MsgBox \"Fertig\"\r\n"
        "End Function\r\n"));
    EXPECT_EQ(vb::CStr(result), QStringLiteral("behalten"));
    // Both prompts were shown, the statement form of MsgBox included; the first keeps its title
    // and the sum of the style flags.
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("Import"));
    EXPECT_EQ(prompts.shown()[0].style, ui::vbYesNo + ui::vbQuestion);
    // Zero pending means every queued expectation was used.
    EXPECT_EQ(prompts.pendingCount(), 0);
}

// Compile and run errors carry different source texts. Column 7 is 1-based and points at the
// second "=" in "  x = = 1" (two blanks, x, blank, =, blank, =). The text field holds that source
// line without its CRLF.
TEST_F(VBScriptTest, ErrorReportsCompileAndRunSources)
{
    const ScriptError compile = failure(QStringLiteral("Function T()\r\n  x = = 1\r\nEnd Function"));
    EXPECT_EQ(compile.source, QStringLiteral("VBScript-Kompilierungsfehler"));
    EXPECT_EQ(compile.column, 7);
    EXPECT_EQ(compile.text, QStringLiteral("  x = = 1"));
    const ScriptError run = failure(QStringLiteral("Function T()\r\nT = 1 / 0\r\nEnd Function"));
    EXPECT_EQ(run.source, QStringLiteral("VBScript-Laufzeitfehler"));
    EXPECT_EQ(run.description, QStringLiteral("Division by zero"));
}

// Inc a passes a by reference, giving 2. Inc (b) makes the parenthesized b an expression, so a
// copy is changed, giving 1. IncVal c copies by ByVal, giving 1. Call Inc(d) uses the parentheses
// as the argument list, so d is passed by reference, giving 2. Together that is "2112".
TEST_F(VBScriptTest, ByRefIsTheDefaultAndParenthesesPassByValue)
{
    engine.addCode(Global, QStringLiteral(
        "Sub Inc(n)\r\n n = n + 1\r\nEnd Sub\r\n"
        "Sub IncVal(ByVal n)\r\n n = n + 1\r\nEnd Sub\r\n"
        "Function T()\r\n Dim a, b, c, d\r\n a = 1: b = 1: c = 1: d = 1\r\n"
        " Inc a\r\n Inc (b)\r\n IncVal c\r\n Call Inc(d)\r\n"
        " T = a & b & c & d\r\nEnd Function\r\n"));
    QList<vb::Variant> none;
    EXPECT_EQ(vb::CStr(engine.run(Global, QStringLiteral("T"), none)), QStringLiteral("2112"));
}

// Array elements are passed by reference. Swap exchanges b(0) and b(2), giving 3 and 1, and Fill
// prepends 40 "z" to c(1, 0), giving 41 characters ending in "zy". Shrink has no local a, so its
// ReDim shrinks the module array to UBound 0 while a(2) is still passed in. The write to x that
// follows must not fail, and the array stays at one element.
TEST_F(VBScriptTest, ArrayElementsPassByReference)
{
    const vb::Variant result = call(QStringLiteral(
        "Sub Swap(x, y)\r\n Dim t\r\n t = x: x = y: y = t\r\nEnd Sub\r\n"
        "Sub Shrink(x)\r\n ReDim a(0)\r\n x = 9\r\nEnd Sub\r\n"
        "Sub Fill(x)\r\n x = String(40, \"z\") & x\r\nEnd Sub\r\n"
        "Dim a\r\n"
        "Function T()\r\n Dim b(2)\r\n b(0) = 1: b(2) = 3\r\n Swap b(0), b(2)\r\n"
        " Dim c(1, 1)\r\n c(1, 0) = \"y\"\r\n Fill c(1, 0)\r\n"
        " a = Array(1, 2, 3)\r\n Shrink a(2)\r\n"
        " T = b(0) & b(2) & \"|\" & UBound(a) & \"|\" & Len(c(1, 0)) & Right(c(1, 0), 2)\r\nEnd Function\r\n"));
    EXPECT_EQ(vb::CStr(result), QStringLiteral("31|0|41zy"));
}

// Procedure names are looked up without regard to case ("twice", "SUM"). After Twice, args[0]
// holds 8 (ByRef) and args[1] still holds 5 (ByVal). A Sub returns Empty, and Sum adds 2 and the
// text "3" to give 5.
TEST_F(VBScriptTest, RunWritesByRefArgumentsBackAndReturnsEmptyForSubs)
{
    engine.addCode(Global, QStringLiteral(
        "Sub Twice(ByRef a, ByVal b)\r\n a = a * 2\r\n b = b * 2\r\nEnd Sub\r\n"
        "Function Sum(a, b)\r\n Sum = a + b\r\nEnd Function\r\n"));
    QList<vb::Variant> args{vb::Variant(qint32(4)), vb::Variant(qint32(5))};
    const vb::Variant result = engine.run(Global, QStringLiteral("twice"), args);
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(vb::CLng(args[0]), 8);
    EXPECT_EQ(vb::CLng(args[1]), 5);
    QList<vb::Variant> sumArgs{vb::Variant(qint32(2)), vb::Variant(QStringLiteral("3"))};
    EXPECT_EQ(vb::CLng(engine.run(Global, QStringLiteral("SUM"), sumArgs)), 5);

    // A known procedure with the wrong number of arguments raises 450; an unknown procedure raises
    // 35.
    QList<vb::Variant> wrong{vb::Variant(qint32(1))};
    try {
        engine.run(Global, QStringLiteral("Sum"), wrong);
        FAIL() << "wrong argument count accepted";
    } catch (const ScriptException &e) {
        EXPECT_EQ(e.error().number, 450);
    }
    try {
        engine.run(Global, QStringLiteral("Missing"), wrong);
        FAIL() << "missing procedure ran";
    } catch (const ScriptException &e) {
        EXPECT_EQ(e.error().number, 35);
    }
}

// procedures lists each module's procedures in the order they were written, not sorted: B comes
// before A. Function A, declared without parentheses, has 0 arguments and counts as having a
// return value, while Sub B has none.
TEST_F(VBScriptTest, ProceduresInDefinitionOrderWithArgumentCounts)
{
    engine.addCode(Global, QStringLiteral("Sub B(x, y)\r\nEnd Sub\r\nFunction A\r\nEnd Function\r\n"));
    engine.addModule(QStringLiteral("M"));
    engine.addCode(QStringLiteral("M"), QStringLiteral("Function C(z)\r\nEnd Function\r\n"));
    const QList<script::ProcedureInfo> global = engine.procedures(Global);
    ASSERT_EQ(global.size(), 2);
    EXPECT_EQ(global[0].name, QStringLiteral("B"));
    EXPECT_EQ(global[0].numArgs, 2);
    EXPECT_FALSE(global[0].hasReturnValue);
    EXPECT_EQ(global[1].name, QStringLiteral("A"));
    EXPECT_EQ(global[1].numArgs, 0);
    EXPECT_TRUE(global[1].hasReturnValue);
    ASSERT_EQ(engine.procedures(QStringLiteral("M")).size(), 1);
}

// Module M calls the global Twice and the named object Source, but its own Counter of 1 is the one
// Main sees: Twice(1) & "value" = "2value".
TEST_F(VBScriptTest, ModuleSeesGlobalProceduresVariablesAndObjects)
{
    NavigableRecordset source;
    source.fields()->append(QStringLiteral("S"), vb::Variant(QStringLiteral("value")));
    engine.addCode(Global, QStringLiteral("Dim Counter\r\nCounter = 40\r\nFunction Twice(x)\r\nTwice = 2 * x\r\nEnd Function\r\n"));
    // Registers the recordset under the name Source for every module; the engine is given its
    // address, so source must outlive the runs.
    engine.addObject(QStringLiteral("Source"), &source, true);
    engine.addModule(QStringLiteral("M"));
    engine.addCode(QStringLiteral("M"), QStringLiteral(
        "Dim Counter\r\nCounter = 1\r\n"
        "Function Main()\r\nMain = Twice(Counter) & Source(\"S\")\r\nEnd Function\r\n"));
    QList<vb::Variant> none;
    EXPECT_EQ(vb::CStr(engine.run(QStringLiteral("M"), QStringLiteral("Main"), none)), QStringLiteral("2value"));
    // The module's own Counter shadows the global one, which keeps its value.
    engine.addCode(Global, QStringLiteral("Function G()\r\nG = Counter\r\nEnd Function\r\n"));
    EXPECT_EQ(vb::CLng(engine.run(Global, QStringLiteral("G"), none)), 40);
}

// Helper does not exist when drOnStart is added; the call is resolved only when drOnStart runs,
// after the second addCode.
TEST_F(VBScriptTest, ProcedureMayCallCodeAddedLater)
{
    engine.addCode(Global, QStringLiteral("Function drOnStart()\r\ndrOnStart = Helper(1)\r\nEnd Function\r\n"));
    engine.addCode(Global, QStringLiteral("Function Helper(x)\r\nHelper = x + 1\r\nEnd Function\r\n"));
    QList<vb::Variant> none;
    EXPECT_EQ(vb::CLng(engine.run(Global, QStringLiteral("drOnStart"), none)), 2);
}

// Shared is declared at module level, so SetBoth's assignment reaches it. Own is not declared, so
// it becomes a local of SetBoth, and T reads its own empty Own, giving "1|".
TEST_F(VBScriptTest, ImplicitVariablesAreLocalUnlessGlobalExists)
{
    engine.addCode(Global, QStringLiteral(
        "Dim Shared\r\n"
        "Sub SetBoth()\r\n Shared = 1\r\n Own = 2\r\nEnd Sub\r\n"
        "Function T()\r\n SetBoth\r\n T = Shared & \"|\" & Own\r\nEnd Function\r\n"));
    QList<vb::Variant> none;
    EXPECT_EQ(vb::CStr(engine.run(Global, QStringLiteral("T"), none)), QStringLiteral("1|"));
}

// After reset no procedure is listed, running S raises, v is an undeclared Empty again, and Source
// is no longer a named object: TypeName gives "Empty" for the implicit variable of that name.
TEST_F(VBScriptTest, ResetDropsCodeObjectsAndVariables)
{
    NavigableRecordset rs;
    engine.addObject(QStringLiteral("Source"), &rs, true);
    engine.addCode(Global, QStringLiteral("Dim v\r\nv = 5\r\nSub S()\r\nEnd Sub\r\n"));
    engine.reset();
    EXPECT_TRUE(engine.procedures(Global).isEmpty());
    QList<vb::Variant> none;
    EXPECT_THROW(engine.run(Global, QStringLiteral("S"), none), ScriptException);
    engine.addCode(Global, QStringLiteral("Function T()\r\nT = IsEmpty(v) & TypeName(Source)\r\nEnd Function\r\n"));
    EXPECT_EQ(vb::CStr(engine.run(Global, QStringLiteral("T"), none)), QStringLiteral("TrueEmpty"));
}

// Named objects, default members and calls by name.
class ObjectTest : public VBScriptTest
{
protected:
    // Source gets a text field, a Long field and a Null field; Destination gets two fields T and U
    // with no values given. Both are registered with true. Tests that reset the engine call SetUp
    // again, because reset also drops the registered objects.
    void SetUp() override
    {
        source.fields()->append(QStringLiteral("S"), vb::Variant(QStringLiteral("A long text value")));
        source.fields()->append(QStringLiteral("N"), vb::Variant(qint32(42)));
        source.fields()->append(QStringLiteral("Z"), vb::Variant::null());
        destination.fields()->append(QStringLiteral("T"));
        destination.fields()->append(QStringLiteral("U"));
        engine.addObject(QStringLiteral("Source"), &source, true);
        engine.addObject(QStringLiteral("Destination"), &destination, true);
    }

    // Reads back what the script stored into one of Destination's fields.
    vb::Variant target(const char *name) const
    {
        return destination.field(QString::fromUtf8(name))->value();
    }

    NavigableRecordset source;
    NavigableRecordset destination;
};

// Left(...,6) of "A long text value" is "A long". U receives the field's default value, not the
// field object, and keeps the Long subtype of the stored qint32.
TEST_F(ObjectTest, ConversionScriptAssignsThroughDefaultMembers)
{
    // The conversion script as the job editor generates it.
    engine.addModule(QStringLiteral("vkModuleConvertMain"));
    engine.addCode(QStringLiteral("vkModuleConvertMain"), QStringLiteral(
        "' **********************************************************\r\n"
        "'Visual Basic Konvertierungsscript\r\n"
        "' **********************************************************\r\n"
        "Function drConvertMain()\r\n"
        "\tDestination.Fields(\"T\") = Left(Source.Fields(\"S\"),6)\r\n"
        "\tDestination.Fields(\"U\") = Source.Fields(\"N\")\r\n"
        "End Function\r\n"));
    QList<vb::Variant> none;
    const vb::Variant result = engine.run(QStringLiteral("vkModuleConvertMain"), QStringLiteral("drConvertMain"), none);
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(target("T").stringValue(), QStringLiteral("A long"));
    EXPECT_EQ(target("U").varType(), vb::vbLong);
    EXPECT_EQ(target("U").longValue(), 42);
}

TEST_F(ObjectTest, DefaultMembersForReadingAndAssigning)
{
    // Source.Fields(1) counts from 0 in append order (S, N, Z), so it is N: 42 + 1 = 43. The bare
    // Fields("N") has no object name and resolves to Source's field, giving 42.
    const vb::Variant result = call(QStringLiteral(
        "Function T()\r\n"
        " Dim v, f\r\n"
        " v = Source(\"N\")\r\n"                       // recordset → Fields → Item → Value
        " Set f = Source.Fields(\"S\")\r\n"           // an object stays an object with Set
        " Destination(\"T\") = Source.Fields(1) + 1\r\n"
        " Destination.Fields(\"U\").Value = f.Name\r\n"
        " T = TypeName(v) & \"|\" & TypeName(f) & \"|\" & IsNull(Source(\"Z\")) & \"|\" & Fields(\"N\")\r\n"
        "End Function\r\n"));
    EXPECT_EQ(vb::CStr(result), QStringLiteral("Long|MemoryField|True|42"));
    EXPECT_EQ(vb::CLng(target("T")), 43);
    EXPECT_EQ(target("U").stringValue(), QStringLiteral("S"));
}

TEST_F(ObjectTest, WithForEachAndMembersWithoutTheObjectName)
{
    // Three rows, so the Do Until .EOF loop runs its body 3 times.
    source.setRows(3);
    // A list holding a text and a field object; the loop below names their types, "String" and
    // "MemoryField".
    ItemList list({vb::Variant(QStringLiteral("a")), vb::Variant(static_cast<QObject *>(source.field(QStringLiteral("S"))))});
    engine.addObject(QStringLiteral("List"), &list, false);
    const vb::Variant result = call(QStringLiteral(
        "Function T()\r\n"
        " Dim item, names, n\r\n"
        " For Each item In List\r\n names = names & TypeName(item)\r\n Next\r\n"
        " With Source\r\n"
        "  Do Until .EOF\r\n n = n + 1\r\n .MoveNext\r\n Loop\r\n"
        "  With .Fields(\"N\")\r\n names = names & .Value\r\n End With\r\n"
        " End With\r\n"
        " T = names & \"|\" & n & \"|\" & RecordCount\r\n"
        "End Function\r\n"));
    // The inner With .Fields("N") adds 42 after the two type names, the row loop counts 3, and the
    // bare RecordCount gives 1.
    EXPECT_EQ(vb::CStr(result), QStringLiteral("StringMemoryField42|3|1"));
}

TEST_F(ObjectTest, HostMethodsWriteByRefParametersIntoVariables)
{
    // After one MoveNext both forms of GetPosition, qualified and bare, write their ByRef argument
    // into a script variable, and p + q comes to 2.
    const vb::Variant result = call(QStringLiteral(
        "Function T()\r\n Dim p, q\r\n Source.MoveNext\r\n Source.GetPosition p\r\n GetPosition q\r\n T = p + q\r\nEnd Function\r\n"));
    EXPECT_EQ(vb::CLng(result), 2);
}

TEST_F(ObjectTest, MissingMemberAndFieldErrorsReachTheCaller)
{
    // A misspelled member raises 438, and its description names the unknown member.
    ScriptError error = failure(QStringLiteral("Function T()\r\nT = Source.Feelds(\"S\")\r\nEnd Function\r\n"));
    EXPECT_EQ(error.number, 438);
    EXPECT_TRUE(error.description.contains(QStringLiteral("Feelds")));
    // The first failure left T in the engine, so it is reset and the objects are registered again
    // before the next text.
    engine.reset();
    SetUp();
    error = failure(QStringLiteral("Function T()\r\nT = Source.Fields(\"Nope\")\r\nEnd Function\r\n"));
    // An unknown field name raises 3265 and is reported at the script line that asked for it.
    EXPECT_EQ(error.number, 3265);
    EXPECT_EQ(error.line, 2);
}

TEST_F(ObjectTest, AssigningToANamedObjectIsIllegal)
{
    // The name of a registered object cannot be the target of an assignment; doing so raises 501.
    EXPECT_EQ(failure(QStringLiteral("Function T()\r\nSource = 1\r\nEnd Function\r\n")).number, 501);
}

TEST_F(ObjectTest, AnObjectAssignedWithoutSetGivesItsDefaultValue)
{
    // An empty list registered with false; it has no default value to give.
    ItemList list({});
    engine.addObject(QStringLiteral("List"), &list, false);
    const vb::Variant result = call(QStringLiteral(
        "Function T()\r\n Dim v, f\r\n v = Source.Fields(\"N\")\r\n"
        " Set f = Source.Fields(\"S\")\r\n f = \"replaced\"\r\n"   // the variable, not the field
        " T = TypeName(v) & \"|\" & f & \"|\" & Source(\"S\") & \"|\" & VarType(Source)\r\nEnd Function\r\n"));
    // v receives the field's default Long. f = "replaced" without Set replaces the variable,
    // leaving the field's text unchanged. VarType(Source) is 9, vbObject.
    EXPECT_EQ(vb::CStr(result), QStringLiteral("Long|replaced|A long text value|9"));
    engine.addCode(Global, QStringLiteral("Function U()\r\n\r\nU = List\r\nEnd Function\r\n"));
    const ScriptError error = failure(QStringLiteral("Function T()\r\nT = U()\r\nEnd Function\r\n"));
    EXPECT_EQ(error.number, 438);
    EXPECT_EQ(error.line, 3);
}

TEST_F(ObjectTest, ForEachWalksCountAndItemCollectionsAndFields)
{
    // A list object iterated by For Each; Exit For at "c" leaves "ab", and the field walk adds
    // "|S|N|Z".
    NumberedList list({vb::Variant(QStringLiteral("a")), vb::Variant(QStringLiteral("b")), vb::Variant(QStringLiteral("c"))});
    engine.addObject(QStringLiteral("List"), &list, false);
    const vb::Variant result = call(QStringLiteral(
        "Function T()\r\n Dim x, f\r\n"
        " For Each x In List\r\n  If x = \"c\" Then Exit For\r\n  T = T & x\r\n Next\r\n"
        " For Each f In Source.Fields\r\n  T = T & \"|\" & f.Name\r\n Next\r\n"
        "End Function\r\n"));
    EXPECT_EQ(vb::CStr(result), QStringLiteral("ab|S|N|Z"));
}

// Inside With, " .name" after a call statement's callee is its first argument; a dot
// without a blank before it, or one on a continued line, still continues the callee.
TEST_F(ObjectTest, WithMembersAsTheFirstArgumentOfACallStatement)
{
    struct Case { const char *statements; const char *logged; };
    // Expected logs: ".Add .Count" passes Bag's Count of 0, and Err.Raise .Fields("N") raises 42,
    // which Err.Number then reports. The last case has no With, so "lst .Add" continues lst
    // despite the blank and logs the text.
    const Case cases[] = {
        {"With Source\r\n WriteLog .Fields(\"S\")\r\nEnd With", "A long text value"},
        {"With Source\r\n WriteLog2 .Fields(\"N\"), .Fields(\"Z\")\r\nEnd With", "42|Null"},
        {"With Source.Fields(\"N\")\r\n lst.Add .Name\r\n lst.Add .Value\r\nEnd With", "N|42"},
        {"With lst\r\n .Add .Count\r\nEnd With", "0"},
        {"With Source\r\n On Error Resume Next\r\n Err.Raise .Fields(\"N\")\r\n WriteLog Err.Number\r\nEnd With", "42"},
        {"With Source\r\n lst _\r\n   .Add .Fields(\"S\").Name\r\nEnd With", "S"},
        {"With Source\r\n lst.Add(.Fields(\"N\").Value)\r\nEnd With", "42"},
        {"lst .Add \"ohne With\"", "ohne With"},
    };
    for (const Case &c : cases) {
        // Every case adds Bag, lst and T again, so the engine starts empty each time and the named
        // objects are registered again.
        engine.reset();
        SetUp();
        // %1 is replaced by the case's statements. Bag.Add joins its values with "|". WriteLog2
        // logs its first argument and then TypeName of the second one's Value, which is "Null" for
        // field Z.
        const QString code = QStringLiteral(
            "Class Bag\r\n Public Items\r\n Public Property Get Count\r\n  Count = 0\r\n End Property\r\n"
            " Public Sub Add(x)\r\n  If Not IsEmpty(Items) Then Items = Items & \"|\"\r\n  Items = Items & x\r\n End Sub\r\n"
            "End Class\r\n"
            "Dim lst\r\nSet lst = New Bag\r\n"
            "Sub WriteLog(a)\r\n lst.Add a\r\nEnd Sub\r\n"
            "Sub WriteLog2(a, b)\r\n lst.Add a\r\n lst.Add TypeName(b.Value)\r\nEnd Sub\r\n"
            "Function T()\r\n%1\r\n T = lst.Items\r\nEnd Function\r\n").arg(QString::fromUtf8(c.statements));
        // A script error in one case is recorded as a failure, and the loop goes on to the
        // remaining cases.
        try {
            EXPECT_EQ(vb::CStr(call(code)), QString::fromUtf8(c.logged)) << c.statements;
        } catch (const ScriptException &e) {
            ADD_FAILURE() << c.statements << ": " << qPrintable(e.error().description);
        }
    }
}

// A walk that ran out of elements leaves its variable Empty; Exit For keeps the element.
TEST_F(ObjectTest, ForEachVariableAfterTheLoop)
{
    // Declared outside the loop so one list serves every case; it is registered again after each
    // reset.
    NumberedList list({vb::Variant(QStringLiteral("a")), vb::Variant(QStringLiteral("b"))});
    struct Case { const char *loop; const char *after; };
    const Case cases[] = {
        {"For Each x In List\r\nNext", "Empty"},
        {"For Each x In Array(1, 2)\r\nNext", "Empty"},
        {"For Each x In Source.Fields\r\nNext", "Empty"},
        {"For Each x In List\r\n If x = \"a\" Then Exit For\r\nNext", "String a"},
        {"For Each x In Array(1, 2)\r\n If x = 2 Then Exit For\r\nNext", "Integer 2"},
    };
    for (const Case &c : cases) {
        engine.reset();
        SetUp();
        engine.addObject(QStringLiteral("List"), &list, false);
        // TypeName & " " & x gives "Empty " when x is Empty, so the result is trimmed before
        // comparing.
        const vb::Variant result = call(QStringLiteral("Function T()\r\nDim x\r\n%1\r\nT = TypeName(x) & \" \" & x\r\nEnd Function\r\n")
                                            .arg(QString::fromUtf8(c.loop)));
        EXPECT_EQ(vb::CStr(result).trimmed(), QString::fromUtf8(c.after)) << c.loop;
    }
}

// Everything the system generates or adds must run as it stands.
TEST_F(ObjectTest, GeneratedAndBuiltInScriptsRun)
{
    // A comment line made of an apostrophe and 67 asterisks, used as the banner above and below
    // four empty comment lines.
    const QString star = QStringLiteral("'") + QString(67, QLatin1Char('*')) + QStringLiteral("\r\n");
    // Starts with an empty line and ends with a blank one, so the function is surrounded by blank
    // lines and comment-only lines.
    const QString onStart = QStringLiteral("\r\n") + star + QStringLiteral("'\r\n'\r\n'\r\n'\r\n") + star
                            + QStringLiteral("\r\nFunction drOnStart()\r\n\tdrOnStart = True\r\nEnd Function\r\n\r\n");
    // A copy of onStart with every drOnStart renamed, so both texts define a function of the same
    // shape.
    const QString onEnd = QString(onStart).replace(QStringLiteral("drOnStart"), QStringLiteral("drOnEnd"));
    engine.addCode(Global, onStart);
    engine.addCode(Global, onEnd);
    // Keeps the generated form as it stands: a trailing blank after the assignment and a lowercase
    // "end Sub".
    engine.addCode(Global, QStringLiteral("Dim IdentKey\r\nSub SetIdentKey(szGUID)\r\n     IdentKey = szGUID \r\nend Sub\r\n\r\n"));
    engine.addCode(Global, QStringLiteral("Dim RecordCount\r\nSub SetRecordCount(inValue)\r\n     RecordCount = inValue \r\nend Sub\r\n\r\n"));
    engine.addCode(Global, QStringLiteral(
        "Function drSQLSearchResult\r\n   Dim szSQL \r\n   szSQL = \"\"\r\n\r\n"
        "   szSQL = \"ID = '\" & IdentKey & \"' AND N = \" & RecordCount\r\n"
        "   drSQLSearchResult = szSQL\r\nEnd Function\r\n"));
    // In szSQL = "T" = Source.Fields("S") the second "=" is a comparison, so szSQL gets the
    // Boolean False ("T" differs from "A long text value") and the function returns "False".
    engine.addCode(Global, QStringLiteral(
        "Function drSQLDestinationUpdate\r\n   Dim szSQL \r\n szSQL = \"T\" = Source.Fields(\"S\")\r\n\r\n"
        "   drSQLDestinationUpdate = szSQL\r\nEnd Function\r\n"));

    QList<vb::Variant> none;
    EXPECT_TRUE(vb::CBool(engine.run(Global, QStringLiteral("drOnStart"), none)));
    EXPECT_TRUE(vb::CBool(engine.run(Global, QStringLiteral("drOnEnd"), none)));
    QList<vb::Variant> guid{vb::Variant(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"))};
    // SetIdentKey and SetRecordCount store into module variables, which drSQLSearchResult then
    // joins into its text.
    engine.run(Global, QStringLiteral("SetIdentKey"), guid);
    QList<vb::Variant> record{vb::Variant(qint32(7))};
    engine.run(Global, QStringLiteral("SetRecordCount"), record);
    EXPECT_EQ(vb::CStr(engine.run(Global, QStringLiteral("drSQLSearchResult"), none)),
              QStringLiteral("ID = '0f8fad5b-d9cb-469f-a165-70867728950e' AND N = 7"));
    EXPECT_EQ(vb::CStr(engine.run(Global, QStringLiteral("drSQLDestinationUpdate"), none)), QStringLiteral("False"));
}

// A call statement without parentheses whose callee passes arguments along the way.
TEST_F(VBScriptTest, CallStatementOnAMemberReachedThroughArguments)
{
    // Add 1, 2 brings Total to 3. In items(0).Self(7).Add 3, 4, the call statement's callee takes
    // its own argument list first: Self returns Me, and Add brings the total to 10.
    const vb::Variant result = call(QStringLiteral(
        "Class Counter\r\n"
        " Public Total\r\n"
        " Public Sub Add(a, b)\r\n  Total = Total + a + b\r\n End Sub\r\n"
        " Public Function Self(i)\r\n  Set Self = Me\r\n End Function\r\n"
        "End Class\r\n"
        "Function T()\r\n"
        " Dim items(0)\r\n"
        " Set items(0) = New Counter\r\n"
        " items(0).Add 1, 2\r\n"
        " items(0).Self(7).Add 3, 4\r\n"
        " T = items(0).Total\r\n"
        "End Function\r\n"));
    EXPECT_EQ(vb::CLng(result), 10);
}

TEST_F(VBScriptTest, CreateObjectMakesOnlyRegisteredClasses)
{
    // The factory creates a new recordset for each CreateObject of this name; unregistered classes
    // raise 429, as the error table shows.
    com::registerClass(QStringLiteral("Test.Recordset"), [] { return static_cast<QObject *>(new NavigableRecordset); });
    // The name is matched without regard to case, and a new, empty recordset is at EOF, giving
    // "NavigableRecordsetTrue".
    const vb::Variant result = call(QStringLiteral(
        "Function T()\r\nDim rs\r\nSet rs = CreateObject(\"test.recordset\")\r\nT = TypeName(rs) & rs.EOF\r\nEnd Function\r\n"));
    EXPECT_EQ(vb::CStr(result), QStringLiteral("NavigableRecordsetTrue"));
    // Unregistered again so later tests cannot create this class.
    com::unregisterClass(QStringLiteral("Test.Recordset"));
}

TEST_F(VBScriptTest, EndlessLoopEndsAtTheTimeout)
{
    // The QElapsedTimer bound below is in milliseconds, so the run must end well within 5 seconds.
    engine.setTimeout(100);
    QElapsedTimer clock;
    clock.start();
    const ScriptError error = failure(QStringLiteral("Function T()\r\nOn Error Resume Next\r\nDo\r\nLoop\r\nEnd Function\r\n"));
    EXPECT_NE(error.number, 0);
    EXPECT_EQ(error.line, 3);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(VBScriptTest, CancelHookStopsRecursionAndLoops)
{
    int polls = 0;
    // The hook answers false for its first three polls and true from the fourth on; a Step 0 loop
    // never ends without it.
    engine.setCancelHook([&polls] { return ++polls > 3; });
    const ScriptError error = failure(QStringLiteral(
        "Sub Spin()\r\nDim i\r\nFor i = 1 To 10 Step 0\r\nNext\r\nEnd Sub\r\nFunction T()\r\nOn Error Resume Next\r\nSpin\r\nT = 1\r\nEnd Function\r\n"));
    // The stop comes out of Spin and past T's On Error Resume Next as an error, after more than
    // three polls.
    EXPECT_NE(error.number, 0);
    EXPECT_GT(polls, 3);
    // A later run starts afresh.
    engine.setCancelHook({});
    QList<vb::Variant> none;
    engine.addCode(Global, QStringLiteral("Function U()\r\nU = 2\r\nEnd Function\r\n"));
    EXPECT_EQ(vb::CLng(engine.run(Global, QStringLiteral("U"), none)), 2);
}

TEST_F(VBScriptTest, DeepRecursionIsOutOfStackSpaceAndRecoverable)
{
    // The unbounded recursion raises 28, Out of stack space, which T's On Error Resume Next
    // catches like any other error.
    const vb::Variant result = call(QStringLiteral(
        "Function Deep(n)\r\nDeep = Deep(n + 1)\r\nEnd Function\r\n"
        "Function T()\r\nOn Error Resume Next\r\nDeep 0\r\nT = Err.Number\r\nEnd Function\r\n"));
    EXPECT_EQ(vb::CLng(result), 28);
}

TEST_F(VBScriptTest, DeepRecursionOnASmallThreadStackIsAnError)
{
    // The "+ 1" keeps the recursive call inside a larger expression, so every level waits on the
    // next.
    engine.addCode(Global, QStringLiteral("Function Deep(n)\r\nDeep = Deep(n + 1) + 1\r\nEnd Function\r\n"));
    int number = 0;
    QThread *thread = QThread::create([&] {
        QList<vb::Variant> args{vb::Variant(qint32(0))};
        try {
            engine.run(Global, QStringLiteral("Deep"), args);
        } catch (const ScriptException &e) {
            number = e.error().number;
        }
    });
    // A 1 MiB stack, so nesting must be cut off as error 28 well before the thread's stack runs
    // out.
    thread->setStackSize(1024 * 1024);
    thread->start();
    // number is written on the worker thread and read only after wait shows the thread has ended;
    // the 60-second bound stops a hung run from blocking the suite.
    ASSERT_TRUE(thread->wait(60000));
    delete thread;
    EXPECT_EQ(number, 28);
}

// name = name & ...: the text grows where it stands and ends as the plain evaluation makes
// it: the text read before the pieces counts, however a piece changes the variable; another
// variable that shares the text keeps it; half characters of byte texts join up. A text built
// in 200,000 steps takes no longer than its length.
TEST_F(VBScriptTest, TextsGrowInPlaceAsThePlainEvaluationMakesThem)
{
    struct Case
    {
        const char *body;   // of Function T
        const char *result;
    };
    // Worked cases: in s = s & Change() & s, s is read as "alt" before Change sets the module s to
    // "neu", giving "alt!neu". u keeps "a" when s grows. ChrB(65) & ChrB(0) are two bytes that
    // form one character, so LenB is 2 + 2 = 4. 200,000 joins of 10 characters give Len 2000000,
    // followed by "789".
    const Case cases[] = {
        {"Dim s\r\ns = \"a\"\r\ns = s & 1 & Null & True & \"b\"\r\nT = s", "a1Trueb"},
        {"s = \"alt\"\r\ns = s & Change() & s\r\nT = s", "alt!neu"},
        {"Dim s, u\r\ns = \"a\"\r\nu = s\r\ns = s & \"b\"\r\nT = u & \"|\" & s", "a|ab"},
        {"Dim s\r\ns = \"ab\"\r\ns = s & s & s\r\nT = s", "ababab"},
        {"Dim s\r\ns = \"x\"\r\ns = s & ChrB(65) & ChrB(0)\r\nT = s & \"|\" & LenB(s)", "xA|4"},
        {"Dim s\r\ns = \"x\"\r\ns = s & ChrB(65)\r\ns = s & ChrB(0)\r\nT = LenB(s) & \"|\" & AscB(MidB(s, 3, 1))",
         "4|65"},
        {"T = \"a\"\r\nT = T & \"b\"", "ab"},
        {"Dim b\r\nSet b = New Box\r\nb.Add \"a\"\r\nb.Add \"b\"\r\nT = b.Text", "ab"},
        {"Dim s, i\r\ns = \"\"\r\nFor i = 1 To 200000\r\ns = s & \"0123456789\"\r\nNext\r\nT = Len(s) & Right(s, 3)", "2000000789"},
    };
    for (const Case &c : cases) {
        // Every case defines the same module s, Change, Box and T, so the engine starts empty each
        // time.
        engine.reset();
        // Change writes the module-level s, which T uses in cases that have no Dim s of their own.
        const vb::Variant result = call(QStringLiteral("Dim s\r\nFunction Change()\r\ns = \"neu\"\r\nChange = \"!\"\r\nEnd Function\r\n"
                                                       "Class Box\r\nPublic Text\r\nSub Add(x)\r\nText = Text & x\r\nEnd Sub\r\n"
                                                       "End Class\r\nFunction T()\r\n")
                                        + QString::fromUtf8(c.body) + QStringLiteral("\r\nEnd Function\r\n"));
        EXPECT_EQ(vb::CStr(result), QString::fromUtf8(c.result)) << c.body;
    }
}

// A class whose objects count their Class_Terminate and remember the first one to run.
const QString linkClass = QStringLiteral(
    "Dim terminated, firstTerminated\r\nterminated = 0\r\n"
    "Class Link\r\nPublic Id, NextLink\r\n"
    "Private Sub Class_Terminate\r\nIf terminated = 0 Then firstTerminated = Id\r\n"
    "terminated = terminated + 1\r\nEnd Sub\r\nEnd Class\r\n"
    "Class Plain\r\nPublic NextLink\r\nEnd Class\r\n"
    "Function Chain(kind, n)\r\nDim head, link, i\r\nSet head = Nothing\r\nFor i = 1 To n\r\n"
    "If kind = \"Link\" Then Set link = New Link : link.Id = i Else Set link = New Plain\r\n"
    "Set link.NextLink = head\r\nSet head = link\r\nNext\r\nSet Chain = head\r\nEnd Function\r\n"
    "Function Nested(n)\r\nDim a, i\r\na = Array()\r\nFor i = 1 To n\r\na = Array(a)\r\nNext\r\nNested = a\r\nEnd Function\r\n");

// Long chains of values, each holding the next, are let go of in every way a script lets
// go of values, without one nested call per link.
TEST_F(VBScriptTest, LongChainsAreReleasedWithoutRecursion)
{
    struct Case
    {
        const char *body;   // of Function T
        const char *result;
    };
    // Each case lets go of a long chain or deep nesting in a different way: Set to Nothing, an
    // ignored function result, assignment of Empty, or an array that is local to T and goes away
    // when T returns. The Link case expects the head, Id 200000, to be terminated first.
    const Case cases[] = {
        {"Dim c\r\nSet c = Chain(\"Plain\", 200000)\r\nSet c = Nothing\r\nT = \"dropped\"", "dropped"},
        {"Chain \"Plain\", 200000\r\nT = \"never held\"", "never held"},
        {"Dim a\r\na = Nested(1000000)\r\na = Empty\r\nT = \"nested\"", "nested"},
        {"Dim a\r\nReDim a(1)\r\nSet a(0) = Chain(\"Plain\", 200000)\r\na(1) = Nested(300000)\r\nT = \"local\"", "local"},
        // Every Class_Terminate runs, the head's first.
        {"Dim c\r\nSet c = Chain(\"Link\", 200000)\r\nSet c = Nothing\r\nT = terminated & \" \" & firstTerminated",
         "200000 200000"},
    };
    for (const Case &c : cases) {
        // Resetting before each case also clears terminated, which the text sets to 0 again when
        // it is added.
        engine.reset();
        const vb::Variant result = call(linkClass + QStringLiteral("Function T()\r\n") + QString::fromUtf8(c.body)
                                        + QStringLiteral("\r\nEnd Function\r\n"));
        EXPECT_EQ(vb::CStr(result), QString::fromUtf8(c.result)) << c.body;
    }
    // What the module's variables still hold goes with the engine's reset.
    engine.reset();
    call(linkClass + QStringLiteral("Dim kept, deep\r\nFunction T()\r\nSet kept = Chain(\"Plain\", 200000)\r\n"
                                    "deep = Nested(300000)\r\nEnd Function\r\n"));
    engine.reset();
}

TEST_F(ObjectTest, RandomProgramsEndInAnAnswerNotACrash)
{
    // Statements and expressions of every kind, shuffled into procedures: each text either
    // fails to compile, fails while running, or runs; a time limit ends endless loops.
    const QStringList statements = {
        QStringLiteral("x = x + 1"), QStringLiteral("Set o = Source"), QStringLiteral("Set o = Nothing"),
        QStringLiteral("o.MoveNext"), QStringLiteral("a = Array(1, \"2\", Null)"), QStringLiteral("ReDim Preserve a(x)"),
        QStringLiteral("a(1) = o"), QStringLiteral("x = a(x) & Source(\"S\")"), QStringLiteral("Destination.Fields(\"T\") = x"),
        QStringLiteral("For Each e In a: x = x & e: Next"), QStringLiteral("For i = x To 3: S i: Next"),
        QStringLiteral("Do While x < 5: x = x + 1: Loop"), QStringLiteral("If x Then S x Else x = Null"),
        QStringLiteral("With o: .MoveNext: End With"), QStringLiteral("On Error Resume Next"), QStringLiteral("On Error GoTo 0"),
        QStringLiteral("x = 1 / x"), QStringLiteral("Call S(x)"), QStringLiteral("x = F(x)"), QStringLiteral("Erase a"),
        QStringLiteral("Select Case x: Case 1, 2: x = \"a\": Case Else: x = Empty: End Select"),
        QStringLiteral("x = Not x Or x Is o"), QStringLiteral("Err.Raise x"), QStringLiteral("x = Err.Number"),
        QStringLiteral("Exit Sub"), QStringLiteral("Exit Function"), QStringLiteral("x = Source.Nothing(1)"),
        QStringLiteral("ReDim a(x - 3)"), QStringLiteral("Set a(0) = Source"), QStringLiteral("x = a(0)(\"N\")"),
        QStringLiteral("For Each e In Source.Fields: x = e: Next"), QStringLiteral("Swap a(0), a(x)"),
        QStringLiteral("x = CreateObject(x)"), QStringLiteral("Fields(\"T\") = Fields(0)"), QStringLiteral("x = x & x"),
        QStringLiteral("Set o = New Box"), QStringLiteral("Set o.Other = o"), QStringLiteral("o.Value = x"),
        QStringLiteral("x = o + 1"), QStringLiteral("Set a(0) = New Box"), QStringLiteral("x = Eval(x & \"1\")"),
        QStringLiteral("Execute \"x = x + 1 : Set o = New Box\""), QStringLiteral("ExecuteGlobal \"Dim g : g = 1\""),
        QStringLiteral("Set o = GetRef(\"F\")"), QStringLiteral("x = o(x)"), QStringLiteral("x = LenB(MidB(x, 1, 1) & ChrB(1))"),
    };
    // A fixed seed, so every run generates the same 400 programs.
    QRandomGenerator random(4711);
    // A short time limit ends the endless loops some combinations make, such as a Do While that
    // never meets its condition.
    engine.setTimeout(20);
    for (int round = 0; round < 400; ++round) {
        QString body;
        // bounded(1, 8) returns 1 to 7 statements per program.
        const int count = random.bounded(1, 8);
        for (int i = 0; i < count; ++i)
            body += statements.at(random.bounded(statements.size())) + QStringLiteral("\r\n");
        // The same body is placed in S, F, T and Swap, so a statement that calls S, F or Swap can
        // recurse into its own body, and each statement runs in several procedure contexts.
        const QString code = QStringLiteral("Dim x, o, a, e, i\r\nClass Box\r\nPublic Other\r\nPublic Default Property Get Value\r\n"
                                            "Value = x\r\nEnd Property\r\nProperty Let Value(v)\r\nx = v\r\nEnd Property\r\n"
                                            "Sub Class_Terminate\r\nx = x & \"t\"\r\nEnd Sub\r\nEnd Class\r\nSub S(n)\r\n") + body
                             + QStringLiteral("End Sub\r\nFunction F(n)\r\n") + body
                             + QStringLiteral("F = n\r\nEnd Function\r\nFunction T()\r\n") + body
                             + QStringLiteral("T = x\r\nEnd Function\r\nSub Swap(p, q)\r\n") + body
                             + QStringLiteral("End Sub\r\n");
        // Each program starts from an empty engine with Source and Destination registered again;
        // SetUp is not repeated, so the fields it appended stay as they are.
        engine.reset();
        engine.addObject(QStringLiteral("Source"), &source, true);
        engine.addObject(QStringLiteral("Destination"), &destination, true);
        const ScriptError error = failure(code);
        // Only failing programs are checked, and only for a description. A program that runs to
        // its end passes with any result.
        if (error.number != 0) {
            EXPECT_FALSE(error.description.isEmpty()) << code.toStdString();
        }
    }
}

} // namespace
