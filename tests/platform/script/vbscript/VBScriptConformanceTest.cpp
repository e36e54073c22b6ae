// The language as users' existing scripts use it: one row per behaviour, grouped by
// construct. A row's code is the body of Function T (or, when it declares T itself, the
// whole text); it expects either a value with its VarType or an error number.

#include <gtest/gtest.h>

#include "platform/script/vbscript/VBScriptEngine.h"
#include "platform/ui/ScriptedPromptService.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/RegionalSettings.h"
#include "platform/script/vbscript/NavigableRecordset.h"

using script::ScriptError;
using script::ScriptException;
using script::vbs::VBScriptEngine;

namespace {

// Every test adds its code to and runs T from this one module name.
const QString Global = script::Engine::GlobalModule;

struct Row
{
    const char *code;
    // A negative varType is the only thing that switches check() into expecting an error.
    int varType;        // of T's value; -1 when an error is expected
    const char *text;   // CStr of T's value, or nullptr to skip; with an error: unused
    // The default of 0 lets rows that expect a value leave the error out.
    int error = 0;
};

// Wraps a row's body in "Function T()" … "End Function" unless the body already declares T, or
// starts with Class or Property. Such a row is kept whole so that it can hold its own
// declarations, or fail to compile with the number it expects. For example, "T = 1" becomes a
// three-line function, while "Class C …" is added unchanged.
QString textOf(const char *code)
{
    const QString body = QString::fromUtf8(code);
    if (body.contains(QLatin1String("Function T(")) || body.startsWith(QLatin1String("Class "))
        || body.startsWith(QLatin1String("Property ")))
        return body;
    return QStringLiteral("Function T()\r\n") + body + QStringLiteral("\r\nEnd Function\r\n");
}

class Engine : public ::testing::Test
{
protected:
    // Adds `code`, runs T and checks what the row expects.
    void check(const QString &code, const Row &row)
    {
        // If nothing throws, error keeps its default-constructed value, and its number is what the
        // value path compares with 0.
        vb::Variant result;
        ScriptError error;
        // addCode and run share one try, so compile errors from adding the code and runtime errors
        // from running T both land in the same ScriptError.
        try {
            engine.addCode(Global, code);
            QList<vb::Variant> none;
            result = engine.run(Global, QStringLiteral("T"), none);
        } catch (const ScriptException &e) {
            error = e.error();
        }
        // For an error row only the number is compared; the description is printed only to explain
        // a mismatch.
        if (row.varType < 0) {
            EXPECT_EQ(error.number, row.error) << row.code << " -> " << error.description.toStdString();
            return;
        }
        // ASSERT rather than EXPECT, so that a failed run does not go on to report misleading type
        // and text mismatches on an empty result.
        ASSERT_EQ(error.number, 0) << row.code << " raised " << error.description.toStdString() << " at line " << error.line;
        EXPECT_EQ(result.varType(), row.varType) << row.code;
        // A row with a null text checks only the VarType, for values whose text is not fixed.
        if (row.text) {
            EXPECT_EQ(vb::CStr(result).toStdString(), row.text) << row.code;
        }
    }

    // Declared before engine, so the English settings are in place before the engine is built and
    // stay until after it is destroyed. CStr then gives, for example, "8.5" with a point whatever
    // the machine's locale.
    vb::ScopedRegionalSettings regional{vb::RegionalSettings::english()};
    // gtest builds a new fixture for every row, so each row runs in a fresh engine with no code or
    // globals left over from another row.
    VBScriptEngine engine;
};

class Conformance : public Engine, public ::testing::WithParamInterface<Row>
{
};

TEST_P(Conformance, Holds)
{
    // Each array element becomes its own test case. One failing row does not hide the others.
    check(textOf(GetParam().code), GetParam());
}

// Reading and evaluating.
const Row syntaxRows[] = {
    {"Stop\r\nT = 1", vb::vbInteger, "1"},
    {"If True Then Stop Else T = 2\r\nT = T & \"s\"", vb::vbString, "s"},
    {"Dim hi\r\nhi = \"y\": T = \"x\" &hi", vb::vbString, "xy"},
    {"T = (&h01or&h02)", vb::vbInteger, "3"},
    {"T = VarType(&h10&) & VarType(&hFFFF&) & VarType(&hFFFF) & \"|\" & &hFFFF&", vb::vbString, "232|65535"},
    {"T = (2 => 1) & (1 =< 2) & (3 =< 2)", vb::vbString, "TrueTrueFalse"},
    {"T = 1e-400", vb::vbDouble, "0"},
    {"T = 1e400", -1, nullptr, 1031},
    {"T = -3 ^ 2", vb::vbDouble, "9"},
    {"T = 2 ^ -1 + -2 ^ 2 * 2", vb::vbDouble, "8.5"},
    {"T = (\"true\" <> True) & (\"True\" <> True)", vb::vbString, "TrueFalse"},
    {"If \"#TRUE#\" Then T = CBool(\"#FALSE#\")", vb::vbBoolean, "False"},
    {"Dim x\r\nSet x = Err\r\nT = (+x Is x)", vb::vbBoolean, "True"},
    {"T = +\"5\" & TypeName(+\"5\")", vb::vbString, "5String"},
};
// Instances are named Syntax/Conformance.Holds/N, where N is the row's place in the array.
INSTANTIATE_TEST_SUITE_P(Syntax, Conformance, ::testing::ValuesIn(syntaxRows));

// Statements and their layout.
const Row statementRows[] = {
    {"If False Then :\r\nT = 1", vb::vbInteger, "1"},
    {"If False Then T = 1 Else T = 2 End If", vb::vbInteger, "2"},
    {"If True Then T = 1 End If", vb::vbInteger, "1"},
    {"Dim x, s\r\nFor x = \"1\" To 2 Step \"1\": s = s + 1: Next\r\nT = s & \"|\" & TypeName(x) & x", vb::vbString, "2|Double3"},
    {"Dim x\r\nSub S() x = 7 End Sub\r\nFunction T()\r\nS\r\nT = x\r\nEnd Function", vb::vbInteger, "7"},
    {"Dim x\r\nSub S\r\nx = 1 End Sub\r\nFunction T()\r\nS\r\nT = x\r\nEnd Function", vb::vbInteger, "1"},
    {"If True Then\r\nSub Inner()\r\nEnd Sub\r\nEnd If\r\nFunction T()\r\nInner\r\nT = 3\r\nEnd Function", vb::vbInteger, "3"},
    {"Function F()\r\nF = 1\r\nEnd Function\r\nFunction F()\r\nF = 2\r\nEnd Function\r\nFunction T()\r\nT = F\r\nEnd Function",
     vb::vbInteger, "2"},
    {"Function F(a)\r\nF = a * 2\r\nEnd Function\r\nFunction T()\r\nDim y\r\nCall (F)(1)\r\ny = (F)(4)\r\nT = y\r\nEnd Function",
     vb::vbInteger, "8"},
    {"Dim a(2)\r\nReDim a(\"x\")", -1, nullptr, 10},
    {"Dim a(2)\r\nReDim a(5)", -1, nullptr, 10},
};
INSTANTIATE_TEST_SUITE_P(Statements, Conformance, ::testing::ValuesIn(statementRows));

// Classes: members, properties, the default member, the object's life.
const char *const Counter =
    "Option Explicit\r\nDim Log\r\n"
    "Class Counter\r\n"
    " Private m_count\r\n"
    " Public Name\r\n"
    " Public Items(2)\r\n"
    " Private Sub Class_Initialize()\r\n  m_count = 10: Log = Log & \"i\"\r\n End Sub\r\n"
    " Private Sub Class_Terminate()\r\n  Log = Log & \"t\" & m_count\r\n End Sub\r\n"
    " Public Default Property Get Count()\r\n  Count = m_count\r\n End Property\r\n"
    " Public Property Let Count(value)\r\n  If value < 0 Then Err.Raise 5\r\n  m_count = value\r\n End Property\r\n"
    " Public Property Get Self()\r\n  Set Self = Me\r\n End Property\r\n"
    " Public Function Add(n)\r\n  m_count = m_count + n: Add = Me.Count\r\n End Function\r\n"
    " Sub Twice()\r\n  Add m_count\r\n End Sub\r\n"
    " Function Peek(other)\r\n  Peek = other.m_count + Me.m_count\r\n End Function\r\n"
    " Property Get List()\r\n  List = Array(\"a\", \"b\")\r\n End Property\r\n"
    " Sub Grow()\r\n  ReDim m_grown(2)\r\n  m_grown(2) = \"g\"\r\n End Sub\r\n"
    " Function Grown()\r\n  Grown = m_grown(2)\r\n End Function\r\n"
    " Private m_grown\r\n"
    " Property Get Item(i)\r\n  If i > 2 Then Exit Property\r\n  Item = Items(i)\r\n End Property\r\n"
    " Property Let Item(i, v)\r\n  Items(i) = v\r\n End Property\r\n"
    "End Class\r\n";

// Rows whose code is the body of T, after the class Counter above.
class ClassConformance : public Engine, public ::testing::WithParamInterface<Row>
{
};

TEST_P(ClassConformance, Holds)
{
    // The Counter class comes first, so its Option Explicit applies to each row, and every
    // variable a row uses must be declared with Dim. The global Log also starts empty for each
    // row, because every row has its own engine.
    check(QString::fromUtf8(Counter) + textOf(GetParam().code), GetParam());
}

// Worked example for the first row. TypeName gives "Counter". VarType gives 2, the type of the
// default Count (10), rather than an object type. Then come IsObject True, c.Count 10 and c itself
// 10, which concatenate to "Counter2True1010". Log records "i" on Class_Initialize and "t" plus
// the count on Class_Terminate, so "it10" means one object was created and then released.
const Row classRows[] = {
    {"Dim c\r\nSet c = New Counter\r\nT = TypeName(c) & VarType(c) & IsObject(c) & c.Count & c", vb::vbString, "Counter2True1010"},
    {"Dim c\r\nSet c = New Counter\r\nc.Count = 3\r\nc.Name = \"n\"\r\nT = c.Add(4) & c.Name & c", vb::vbString, "7n7"},
    {"Dim c\r\nSet c = New counter\r\nc.Twice\r\nc.twice\r\nT = c + 0", vb::vbInteger, "40"},
    {"Dim c\r\nSet c = New Counter\r\nc.Item(1) = \"x\"\r\nc.Items(2) = \"y\"\r\nT = c.Item(1) & c.Items(2) & IsEmpty(c.Item(5))", vb::vbString, "xyTrue"},
    {"Dim c\r\nSet c = New Counter\r\nT = (c.Self Is c) & (c Is New Counter)", vb::vbString, "TrueFalse"},
    {"Dim c, v\r\nSet c = New Counter\r\nv = c\r\nc.Count = 12\r\nT = v & \"|\" & c & TypeName(c)", vb::vbString, "10|12Counter"},
    {"Dim c\r\nSet c = New Counter\r\nc = 12\r\nT = TypeName(c) & Log", vb::vbString, "Integerit10"},
    {"Dim c\r\nSet c = New Counter\r\nOn Error Resume Next\r\nc.Count = -1\r\nT = Err.Number & \"|\" & c.Count", vb::vbString, "5|10"},
    {"Dim c\r\nSet c = New Counter\r\nSet c = Nothing\r\nT = Log", vb::vbString, "it10"},
    {"Dim c, d\r\nSet c = New Counter\r\nSet d = c\r\nSet c = Nothing\r\nT = Log & \"|\"\r\nSet d = New Counter\r\nT = T & Log", vb::vbString, "i|iit10"},
    {"Dim a\r\na = Array(New Counter, New Counter)\r\na(0).Count = 1\r\nErase a\r\nT = Log", vb::vbString, "iit1t10"},
    {"Dim c\r\nSet c = New Counter\r\nT = c.m_count", -1, nullptr, 438},
    {"Dim c\r\nSet c = New Counter\r\nc.Grow\r\nT = c.List(1) & c.Grown", vb::vbString, "bg"},
    {"Dim c, d\r\nSet c = New Counter\r\nSet d = New Counter\r\nd.Count = 1\r\nT = c.Peek(d)", vb::vbInteger, "11"},
    {"Dim c\r\nSet c = New Counter\r\nc.Self = 1", -1, nullptr, 438},
    {"Dim c\r\nSet c = New Missing", -1, nullptr, 506},
    {"Dim c\r\nSet c = New Counter\r\nT = c.Add(1, 2)", -1, nullptr, 450},
};
// Uses ClassConformance, so these rows get the Counter class prepended, unlike the other suites.
INSTANTIATE_TEST_SUITE_P(Classes, ClassConformance, ::testing::ValuesIn(classRows));

// Class declarations the compiler refuses, with VBScript's numbers.
const Row classDeclarationRows[] = {
    {"Class C\r\nPublic Default Function A()\r\nEnd Function\r\nPublic Default Function B()\r\nEnd Function\r\nEnd Class", -1, nullptr, 1052},
    {"Class C\r\nProperty Let P()\r\nEnd Property\r\nEnd Class", -1, nullptr, 1054},
    {"Class C\r\nPublic Default Property Let P(v)\r\nEnd Property\r\nEnd Class", -1, nullptr, 1058},
    {"Class C\r\nPrivate Default Function F()\r\nEnd Function\r\nEnd Class", -1, nullptr, 1057},
    {"Class C\r\nSub Class_Initialize(x)\r\nEnd Sub\r\nEnd Class", -1, nullptr, 1053},
    {"Class C\r\nProperty Get P(a)\r\nEnd Property\r\nProperty Let P(v)\r\nEnd Property\r\nEnd Class", -1, nullptr, 1051},
    {"Class C\r\nPublic x\r\nSub x()\r\nEnd Sub\r\nEnd Class", -1, nullptr, 1041},
    {"Class C\r\nSub S()\r\nEnd Sub", -1, nullptr, 1014},
    {"Property Get P()\r\nEnd Property", -1, nullptr, 1048},
    {"Class C\r\nConst K = 4\r\nFunction F()\r\nF = K\r\nEnd Function\r\nEnd Class\r\nFunction T()\r\nT = (New C).F\r\nEnd Function",
     vb::vbInteger, "4"},
};
// These rows start with Class or Property, so textOf passes them whole. The last row declares T
// itself to check that a class-level Const can be used.
INSTANTIATE_TEST_SUITE_P(ClassDeclarations, Conformance, ::testing::ValuesIn(classDeclarationRows));

// Code handed over as text, and procedures by reference.
const Row dynamicRows[] = {
    {"T = Eval(\"1 + 2 * 3\")", vb::vbInteger, "7"},
    {"Dim x\r\nx = 5\r\nT = Eval(\"x * 2\") & Eval(\"x = 5\")", vb::vbString, "10True"},
    {"Dim x\r\nExecute \"x = 5 : y = x + 1\"\r\nT = x", vb::vbInteger, "5"},
    {"ExecuteGlobal \"Function G(a) : G = a & \"\"g\"\" : End Function\"\r\nT = G(1)", vb::vbString, "1g"},
    {"ExecuteGlobal \"Dim Shared : Shared = 3\"\r\nT = Eval(\"Shared\")", vb::vbInteger, "3"},
    {"Dim i\r\nFor i = 1 To 300\r\nT = T + Eval(\"i\")\r\nNext", vb::vbLong, "45150"},
    {"On Error Resume Next\r\nExecute \"x = (\"\r\nT = Err.Number", vb::vbLong, "1023"},
    {"T = Eval(\"1 +\")", -1, nullptr, 1023},
    {"Execute \"Err.Raise 9\"", -1, nullptr, 9},
    {"Class K\r\nPrivate v\r\nFunction F()\r\nv = 6\r\nF = Eval(\"v * 7\")\r\nEnd Function\r\nEnd Class\r\nFunction T()\r\nT = (New K).F()\r\nEnd Function",
     vb::vbInteger, "42"},
    {"Function Twice(n)\r\nTwice = n * 2\r\nEnd Function\r\nFunction T()\r\nDim f\r\nSet f = GetRef(\"twice\")\r\nT = f(21) & TypeName(f)\r\nEnd Function",
     vb::vbString, "42Object"},
    {"Sub Bump(n)\r\nn = n + 1\r\nEnd Sub\r\nFunction T()\r\nDim f, v\r\nSet f = GetRef(\"Bump\")\r\nv = 1\r\nCall f(v)\r\nT = v\r\nEnd Function",
     vb::vbInteger, "2"},
    {"Set T = GetRef(\"Missing\")", -1, nullptr, 5},
};
// The 300-iteration row sums 1..300 to 45150, past the Integer range, which is why its expected
// type is vbLong.
INSTANTIATE_TEST_SUITE_P(DynamicCode, Conformance, ::testing::ValuesIn(dynamicRows));

// Byte functions, RGB and Timer.
const Row functionRows[] = {
    {"T = LenB(\"abc\") & \"|\" & AscB(\"A\") & \"|\" & AscB(ChrW(&H4241))", vb::vbString, "6|65|65"},
    {"T = LenB(ChrB(65)) & Len(ChrB(65)) & \"|\" & (ChrB(65) & ChrB(0) = \"A\") & \"|\" & LenB(ChrB(65) & ChrB(0) & ChrB(66))", vb::vbString, "10|True|3"},
    {"T = AscB(MidB(\"AB\", 3, 1)) & \"|\" & LenB(LeftB(\"ABC\", 3)) & \"|\" & (RightB(\"ABC\", 2) = \"C\") & \"|\" & InStrB(\"ABC\", \"B\")", vb::vbString, "66|3|True|3"},
    {"T = InStrB(3, \"ABAB\", \"A\") & InStrB(\"AB\", \"\") & InStrB(\"AB\", \"x\")", vb::vbString, "510"},
    {"T = AscB(\"\")", -1, nullptr, 5},
    {"T = ChrB(256)", -1, nullptr, 5},
    {"T = RGB(1, 2, 3) & \"|\" & RGB(300, 0, 255) & \"|\" & VarType(RGB(0, 0, 0))", vb::vbString, "197121|16711935|3"},
    {"T = RGB(-1, 0, 0)", -1, nullptr, 5},
    {"T = (Timer >= 0 And Timer < 86400) & VarType(Timer)", vb::vbString, "True4"},
};
// Timer is only checked for a range and for VarType 4, since its value depends on when the test
// runs.
INSTANTIATE_TEST_SUITE_P(Functions, Conformance, ::testing::ValuesIn(functionRows));

// Class_Terminate appends each Node's Name to Destination("T"). This shows which objects reach
// their terminate handler: the global Kept, or the cycle a ↔ b, which stays alive after both
// variables are set to Nothing.
TEST(VBScriptObjects, ResetRunsTerminateOfGlobalObjectsAndTakesCyclesApart)
{
    NavigableRecordset destination;
    // Adds the field T so that Destination("T") resolves when the terminate handler reads and
    // writes it.
    destination.fields()->append(QStringLiteral("T"));
    VBScriptEngine engine;
    engine.addObject(QStringLiteral("Destination"), &destination, true);
    engine.addCode(Global, QStringLiteral(
        "Class Node\r\n Public Other\r\n Public Name\r\n"
        " Sub Class_Terminate()\r\n  Destination(\"T\") = Destination(\"T\") & Name\r\n End Sub\r\nEnd Class\r\n"
        "Dim Kept, a, b\r\nSet Kept = New Node\r\nKept.Name = \"k\"\r\n"
        "Set a = New Node: Set b = New Node\r\nSet a.Other = b: Set b.Other = a\r\na.Name = \"a\"\r\n"
        "Set a = Nothing: Set b = Nothing\r\n"));
    // Before reset, nothing has terminated. Setting a and b to Nothing does not release them,
    // because each is still held through the other's Other.
    EXPECT_TRUE(vb::CStr(destination.field(QStringLiteral("T"))->value()).isEmpty());
    // Resetting releases the engine's globals, which is what runs Kept's Class_Terminate.
    engine.reset();
    // The global object is let go with its Class_Terminate; the two that only hold each
    // other never reach theirs, as in VBScript, but are freed.
    EXPECT_EQ(vb::CStr(destination.field(QStringLiteral("T"))->value()), QStringLiteral("k"));
}

TEST(VBScriptObjects, AnObjectTheHostKeepsOutlivesTheEngineAsNothingToCall)
{
    // Declared outside the engine's scope so that it still holds the script object after the
    // engine is destroyed.
    vb::Variant kept;
    {
        VBScriptEngine engine;
        engine.addCode(Global, QStringLiteral("Class C\r\n Public Default Function F()\r\n  F = 1\r\n End Function\r\nEnd Class\r\n"
                                              "Function Make()\r\n Set Make = New C\r\nEnd Function\r\n"));
        QList<vb::Variant> none;
        kept = engine.run(Global, QStringLiteral("Make"), none);
        // While the engine is alive, CLng on the object calls its default function F and gets 1.
        EXPECT_EQ(vb::CLng(kept), 1);
    }
    // The Variant still holds an object after the engine is gone. It has not turned into Empty or
    // a number.
    ASSERT_TRUE(kept.isObject());
    // With the engine destroyed, the default member can no longer be called, and converting the
    // object throws vb::Error instead of returning a value.
    EXPECT_THROW(vb::CLng(kept), vb::Error);
}

} // namespace
