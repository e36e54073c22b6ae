// The VBScript built-in functions, called by name the way the engine calls them.

#include <gtest/gtest.h>

#include <limits>

#include <QDateTime>
#include <cmath>
#include <QObject>

#include "platform/com/Dispatch.h"
#include "platform/script/vbscript/BuiltinContext.h"
#include "platform/script/vbscript/Builtins.h"
#include "platform/ui/ScriptedPromptService.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/RegionalSettings.h"

// A record field as scripts see it: an object whose default member is its value.
class Field : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Value")
    Q_PROPERTY(vb::Variant Value READ value)

public:
    // Takes the value by copy and moves it into the field, so the caller's Variant is left
    // untouched.
    explicit Field(vb::Variant value) : m_value(std::move(value)) {}
    // READ accessor of the Value property. The DefaultMember class info names that property, and
    // the object test below expects built-ins to read this value when a Field is passed as an
    // argument.
    vb::Variant value() const { return m_value; }

private:
    // Set only by the constructor; there is no setter, so a Field stands for one fixed value for
    // its whole life.
    vb::Variant m_value;
};

namespace {

using script::vbs::BuiltinContext;
using script::vbs::findBuiltin;
using script::vbs::findConstant;
using vb::Variant;

// Narrows to qint16 so the result carries the Integer subtype; cases keep their arguments inside
// -32768..32767.
Variant I(int v) { return Variant(qint16(v)); }
// Each helper fixes the subtype through the C++ type it passes: Long here, then Double, Single,
// String and Boolean.
Variant L(qint32 v) { return Variant(v); }
Variant D(double v) { return Variant(v); }
Variant F(float v) { return Variant(v); }
// Reads the literal as UTF-8 so accented and non-Latin test texts reach the built-ins intact.
Variant S(const char *v) { return Variant(QString::fromUtf8(v)); }
Variant B(bool v) { return Variant(v); }
// Currency is held as an integer scaled by 10000, so 1.2345 becomes 12345. llround picks the
// nearest integer, which absorbs the binary error in the double literal.
Variant Cur(double v) { return Variant::fromCurrencyScaled(qint64(std::llround(v * 10000))); }
Variant Dt(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    // Whole-second resolution only; the Date subtype comes from the QDateTime constructor of
    // Variant.
    return Variant(QDateTime(QDate(y, m, d), QTime(h, n, s)));
}
// Builds a time-only value as a fraction of a day with no date part, e.g. 14:05:09 gives 50709 /
// 86400, about 0.5869. The date tests show that day zero is 30 Dec 1899.
Variant Tm(int h, int n, int s = 0) { return Variant::fromDate((h * 3600 + n * 60 + s) / 86400.0); }
Variant Dec(const char *text)
{
    vb::Decimal d;
    // Parses the text as a Decimal so that digits a double cannot hold survive. For example,
    // 9007199254740993 is 2^53 + 1 and has no exact double.
    vb::Decimal::fromText(QString::fromLatin1(text), d);
    return Variant(d);
}
// Arr({}) gives an empty array, whose UBound the array tests expect to be -1.
Variant Arr(std::initializer_list<Variant> elements) { return Variant(vb::Array::fromList(QList<Variant>(elements))); }
// Null, Empty and Missing are the three non-values the cases pass around. Missing stands for an
// optional argument that was left out.
const Variant Null = Variant::null();
const Variant Empty;
const Variant Missing = Variant::missing();

// Chooses which regional settings run() installs for one case; German switches to a decimal comma,
// German names and a Monday week start.
enum class Settings { English, German };

// The expected outcome: a value (compared with its subtype) or a run-time error number.
struct Expect
{
    // Implicit, so a case table can write a Variant such as L(3) straight into the expected slot.
    Expect(Variant v) : value(std::move(v)) {}
    // Also implicit, so a string expectation can be a plain literal. It goes through S() and
    // therefore through UTF-8.
    Expect(const char *text) : value(S(text)) {}
    // An error expectation carries an Empty value and a non-zero number. run() tests the number,
    // never the value.
    static Expect error(int number) { Expect e{Variant()}; e.errorNumber = number; return e; }
    Variant value;
    // Zero means a value is expected, so error number 0 itself cannot be expected.
    int errorNumber = 0;
};
Expect Err(int number) { return Expect::error(number); }

struct Case
{
    // Written in the table's display casing; call() checks that it matches the built-in's stored
    // name exactly.
    const char *function;
    QList<Variant> args;
    Expect expected;
    // Left out in most cases, so a case runs under English settings unless it ends with de.
    Settings settings = Settings::English;
};

// Renders a value as typeName:text for failure messages, recursing into arrays. When CStr throws,
// the text becomes "?"; Null, for example, prints as "Null:?" because CStr(Null) raises error 94.
QString describe(const Variant &value)
{
    if (value.isArray()) {
        QStringList parts;
        for (const Variant &element : value.arrayValue())
            parts << describe(element);
        return QStringLiteral("Array(%1)").arg(parts.join(QStringLiteral(", ")));
    }
    QString text;
    try {
        text = vb::CStr(value);
    } catch (const vb::Error &) {
        text = QStringLiteral("?");
    }
    return QStringLiteral("%1:%2").arg(value.typeName(), text);
}

// Gives, for example, Left(String:abc, Integer:3) [de]. The suffix marks German settings so two
// otherwise equal cases can be told apart.
QString describe(const Case &c)
{
    QStringList args;
    for (const Variant &arg : c.args)
        args << describe(arg);
    return QStringLiteral("%1(%2)%3").arg(QString::fromLatin1(c.function), args.join(QStringLiteral(", ")),
                                          c.settings == Settings::German ? QStringLiteral(" [de]") : QString());
}

// Calls a built-in as the engine does: found by its lower-case name, with the argument
// count checked against the table.
Variant call(BuiltinContext &context, const char *function, QList<Variant> args)
{
    // findBuiltin is queried with lower-case names, as the lookup test does, so the display name
    // is lower-cased first.
    const script::vbs::Builtin *builtin = findBuiltin(QString::fromLatin1(function).toLower());
    if (!builtin) {
        ADD_FAILURE() << "unknown built-in " << function;
        return Variant();
    }
    // Guards against a table typo that would otherwise find a built-in under a different display
    // name.
    EXPECT_STREQ(builtin->name, function);
    // The count checks are non-fatal. The built-in is still called even when the count is outside
    // minArgs..maxArgs.
    EXPECT_GE(args.size(), builtin->minArgs) << function;
    EXPECT_LE(args.size(), builtin->maxArgs) << function;
    // Errors thrown by the built-in pass through to the caller; run() catches vb::Error.
    return builtin->function(context, args);
}

// Runs each case independently and reports every mismatch, rather than stopping at the first
// failure.
void run(const QList<Case> &cases)
{
    for (const Case &c : cases) {
        // Attaches the case description to every failure raised during this iteration.
        SCOPED_TRACE(describe(c).toStdString());
        // Installed before the context and the call, so conversions inside the built-in and in
        // describe() use the case's settings. It is made anew for each case.
        vb::ScopedRegionalSettings settings(c.settings == Settings::German ? vb::RegionalSettings::german()
                                                                           : vb::RegionalSettings::english());
        // A fresh context per case keeps state such as the random generator from leaking between
        // cases.
        BuiltinContext context;
        try {
            const Variant result = call(context, c.function, c.args);
            // A returned value when an error was expected is itself a failure. Otherwise the
            // result must match in both value and subtype, so L(3) does not match I(3).
            if (c.expected.errorNumber != 0)
                ADD_FAILURE() << "expected error " << c.expected.errorNumber << ", got " << describe(result).toStdString();
            else if (!result.isIdenticalTo(c.expected.value))
                ADD_FAILURE() << "expected " << describe(c.expected.value).toStdString() << ", got "
                              << describe(result).toStdString();
        } catch (const vb::Error &error) {
            // When no error was expected, errorNumber is 0, so any thrown vb::Error fails here
            // with its description attached.
            EXPECT_EQ(error.number(), c.expected.errorNumber) << error.description().toStdString();
        }
    }
}

// Shorthand for the optional fourth member of a case.
constexpr Settings de = Settings::German;

TEST(VbsBuiltins, TextFunctionsAndTheirNullRules)
{
    // Text arguments that are Null propagate Null, but a Null count or position raises 94, and a
    // negative one raises 5. Missing raises 449. Numbers are converted to text first: Len(-12)
    // counts "-12", giving 3, and Left(1.5, 2) under German settings gives "1,". InStr's start
    // must be at least 1, and its compare argument only 0 or 1.
    run({
        {"Len", {S("abc")}, L(3)},
        {"Len", {Null}, Null},
        {"Len", {Empty}, L(0)},
        {"Len", {I(-12)}, L(3)},
        {"Left", {S("abcdef"), I(3)}, "abc"},
        {"Left", {S("abc"), L(10)}, "abc"},
        {"Left", {Null, I(1)}, Null},
        {"Left", {S("abc"), Null}, Err(94)},
        {"Left", {S("abc"), I(-1)}, Err(5)},
        {"Left", {Missing, I(1)}, Err(449)},
        {"Left", {D(1.5), I(2)}, "1,", de},
        {"Right", {S("abcdef"), I(2)}, "ef"},
        {"Right", {Null, I(2)}, Null},
        {"Mid", {S("abcdef"), I(2), I(3)}, "bcd"},
        {"Mid", {S("abcdef"), I(3)}, "cdef"},
        {"Mid", {S("abc"), I(5)}, ""},
        {"Mid", {Null, I(1)}, Null},
        {"Mid", {S("abc"), Null}, Err(94)},
        {"Mid", {S("abc"), I(0)}, Err(5)},
        {"Mid", {S("abc"), I(1), I(-1)}, Err(5)},
        {"InStr", {S("abcabc"), S("c")}, L(3)},
        {"InStr", {I(4), S("abcabc"), S("c")}, L(6)},
        {"InStr", {I(1), S("ABC"), S("b"), I(1)}, L(2)},
        {"InStr", {I(1), S("ABC"), S("b"), I(0)}, L(0)},
        {"InStr", {I(2), S("abc"), S("")}, L(2)},
        {"InStr", {I(5), S("abc"), S("")}, L(0)},
        {"InStr", {S("abc"), Null}, Null},
        {"InStr", {Null, S("abc"), S("a")}, Err(94)},
        {"InStr", {I(0), S("abc"), S("a")}, Err(5)},
        {"InStr", {I(1), S("abc"), S("a"), I(2)}, Err(5)},
        {"InStrRev", {S("abcabc"), S("c")}, L(6)},
        {"InStrRev", {S("abcabc"), S("c"), I(5)}, L(3)},
        {"InStrRev", {S("abc"), S("bc"), I(2)}, L(0)},
        {"InStrRev", {S("ABC"), S("b"), I(-1), I(1)}, L(2)},
        {"InStrRev", {S("abc"), S("a"), I(4)}, L(0)},
        {"InStrRev", {S("abc"), S("a"), I(0)}, Err(5)},
        {"InStrRev", {Null, S("a")}, Null},
        {"LCase", {S("ÄbC")}, "äbc"},
        // One character to one: the length of a text never changes.
        {"UCase", {S("Straße")}, "STRAßE"},
        {"UCase", {S("ŉ")}, "ŉ"},
        {"UCase", {S("ﬁx")}, "ﬁX"},
        {"UCase", {S("ᾳǄ")}, "ᾼǄ"},
        {"LCase", {S("İstanbul")}, "istanbul"},
        {"UCase", {S("a\xF0\x90\x90\xA8" "b")}, "A\xF0\x90\x90\x80" "B"},
        {"LCase", {S("\xF0\x90\x90\x80")}, "\xF0\x90\x90\xA8"},
        {"UCase", {Null}, Null},
        {"Trim", {S("  a b  ")}, "a b"},
        {"Trim", {S("\ta ")}, "\ta"},
        {"Trim", {Null}, Null},
        {"LTrim", {S("  a  ")}, "a  "},
        {"RTrim", {S("  a  ")}, "  a"},
        {"Replace", {S("aXbxc"), S("x"), S("-")}, "aXb-c"},
        {"Replace", {S("aXbxc"), S("x"), S("-"), I(1), I(-1), I(1)}, "a-b-c"},
        {"Replace", {S("aaaa"), S("a"), S("b"), I(2), I(2)}, "bba"},
        {"Replace", {S("abc"), S(""), S("x")}, "abc"},
        {"Replace", {S("abab"), S("ab"), S("abab")}, "abababab"},
        {"Replace", {S("abc"), S("b"), S("x"), I(5)}, ""},
        {"Replace", {Null, S("a"), S("b")}, Err(94)},
        {"Replace", {S("abc"), S("a"), S("b"), I(0)}, Err(5)},
        {"Space", {I(3)}, "   "},
        {"Space", {I(-1)}, Err(5)},
        {"String", {I(3), S("xy")}, "xxx"},
        {"String", {I(2), I(65)}, "AA"},
        {"String", {I(1), L(128 + 256)}, "€"},
        {"String", {I(2), Null}, Null},
        {"String", {I(2), S("")}, Err(5)},
        {"StrReverse", {S("abc")}, "cba"},
        {"StrReverse", {S("a😀b")}, "b😀a"},
        {"StrReverse", {Null}, Err(94)},
        {"StrComp", {S("a"), S("B")}, I(1)},
        {"StrComp", {S("a"), S("B"), I(1)}, I(-1)},
        {"StrComp", {S("abc"), S("ABC"), I(1)}, I(0)},
        {"StrComp", {Null, S("a")}, Null},
        {"Asc", {S("A")}, I(65)},
        {"Asc", {S("€uro")}, I(128)},
        {"Asc", {S("ä")}, I(228)},
        {"Asc", {S("")}, Err(5)},
        {"Asc", {Null}, Err(94)},
        {"AscW", {S("€")}, I(8364)},
        {"AscW", {S("\xEF\xBF\xBF")}, I(-1)},
        {"Chr", {I(65)}, "A"},
        {"Chr", {I(128)}, "€"},
        {"Chr", {I(256)}, Err(5)},
        {"Chr", {Null}, Err(94)},
        {"ChrW", {I(8364)}, "€"},
        {"ChrW", {L(65536)}, Err(5)},
    });
}

// CInt rounds half to even: 2.5 gives 2 and 3.5 gives 4. So 32767.5 rounds to 32768 and overflows
// with 6.
TEST(VbsBuiltins, ConversionsFollowTheRegionalSettings)
{
    // Hex and Oct show negatives in their own width: Integer -1 gives FFFF, Long -1 gives
    // FFFFFFFF. Doubles round first, so Hex(15.5) becomes 16, which is "10". CLng(True) is -1.
    run({
        {"CStr", {D(1.5)}, "1.5"},
        {"CStr", {D(1.5)}, "1,5", de},
        {"CStr", {Dt(2002, 12, 31)}, "31.12.2002", de},
        {"CStr", {Null}, Err(94)},
        {"CStr", {Empty}, ""},
        {"CDbl", {S("1.234,5")}, D(1234.5), de},
        {"CDbl", {S("1,234.5")}, D(1234.5)},
        {"CDbl", {S("abc")}, Err(13)},
        {"CInt", {D(2.5)}, I(2)},
        {"CInt", {D(3.5)}, I(4)},
        {"CInt", {S("2,5")}, I(2), de},
        {"CInt", {D(32767.5)}, Err(6)},
        {"CLng", {Null}, Err(94)},
        {"CLng", {B(true)}, L(-1)},
        {"CByte", {I(-1)}, Err(6)},
        {"CByte", {S("255")}, Variant(quint8(255))},
        {"CSng", {S("0,5")}, F(0.5f), de},
        {"CBool", {S("True")}, B(true)},
        {"CBool", {I(0)}, B(false)},
        {"CCur", {S("1,25")}, Cur(1.25), de},
        {"CDate", {S("31.12.2002")}, Dt(2002, 12, 31), de},
        {"CDate", {S("12/31/2002")}, Dt(2002, 12, 31)},
        {"CDate", {S("no date")}, Err(13)},
        {"Hex", {L(255)}, "FF"},
        {"Hex", {I(-1)}, "FFFF"},
        {"Hex", {L(-1)}, "FFFFFFFF"},
        {"Hex", {D(15.5)}, "10"},
        {"Hex", {Null}, Null},
        {"Hex", {Empty}, "0"},
        {"Oct", {L(8)}, "10"},
        {"Oct", {I(-1)}, "177777"},
    });
}

// Round ties go to the even digit: 0.125 to two places is 0.12, while 0.375 is 0.38. Currency
// rounds on its scaled integer: 1.2345 is 12345 and goes to 1.234, while 1.2355 goes to 1.236.
TEST(VbsBuiltins, MathsRoundsHalfToEvenAndKeepsTheSubtype)
{
    // Int floors and Fix truncates: -2.5 gives -3 and -2, respectively. Abs(-32768) widens to Long
    // because 32768 does not fit an Integer. Sqr of Null raises 94 instead of returning Null.
    run({
        {"Round", {D(2.5)}, D(2)},
        {"Round", {D(3.5)}, D(4)},
        {"Round", {D(-2.5)}, D(-2)},
        {"Round", {D(0.125), I(2)}, D(0.12)},
        {"Round", {D(0.375), I(2)}, D(0.38)},
        {"Round", {S("2,5")}, D(2), de},
        {"Round", {I(5)}, I(5)},
        {"Round", {Cur(1.2345), I(3)}, Cur(1.234)},
        {"Round", {Cur(1.2355), I(3)}, Cur(1.236)},
        {"Round", {F(1.5f)}, F(2.0f)},
        {"Round", {Null}, Null},
        {"Round", {D(1.5), I(-1)}, Err(5)},
        // A Decimal rounds on its own digits and stays one.
        {"Round", {Dec("2.675"), I(2)}, Dec("2.68")},
        {"Round", {Dec("1472769090629.40935"), I(4)}, Dec("1472769090629.4094")},
        {"Fix", {Dec("-9007199254740993.5")}, Dec("-9007199254740993")},
        {"Int", {Dec("-9007199254740993.5")}, Dec("-9007199254740994")},
        {"Abs", {Dec("-99843381316300143376")}, Dec("99843381316300143376")},
        {"Sgn", {Dec("-0.0001")}, I(-1)},
        {"Fix", {D(-2.5)}, D(-2)},
        {"Int", {D(-2.5)}, D(-3)},
        {"Int", {Cur(-1.5)}, Cur(-2)},
        {"Int", {I(7)}, I(7)},
        {"Int", {Dt(2004, 1, 1, 12, 0)}, Dt(2004, 1, 1)},
        {"Int", {Null}, Null},
        {"Fix", {S("-3,7")}, D(-3), de},
        {"Abs", {I(-5)}, I(5)},
        {"Abs", {I(-32768)}, L(32768)},
        {"Abs", {Null}, Null},
        {"Sgn", {D(-3)}, I(-1)},
        {"Sgn", {Empty}, I(0)},
        {"Sqr", {D(16)}, D(4)},
        {"Sqr", {D(-1)}, Err(5)},
        {"Sqr", {Null}, Err(94)},
        {"Log", {D(0)}, Err(5)},
        {"Exp", {D(0)}, D(1)},
        {"Exp", {D(1000)}, Err(6)},
        {"Atn", {D(0)}, D(0)},
    });
}

// IsObject and VarType treat Nothing as an object, with VarType 9. Null is neither numeric nor
// empty.
TEST(VbsBuiltins, SubtypeTests)
{
    // VarType of an array is 8204, which is 8192 (vbarray in the constants test) plus the element
    // type code. IsNumeric and IsDate parse with the case's regional settings.
    run({
        {"IsNull", {Null}, B(true)},
        {"IsNull", {Empty}, B(false)},
        {"IsEmpty", {Empty}, B(true)},
        {"IsEmpty", {S("")}, B(false)},
        {"IsNumeric", {S("1.234,5")}, B(true), de},
        {"IsNumeric", {S("1.5")}, B(true)},
        {"IsNumeric", {S("abc")}, B(false)},
        {"IsNumeric", {Null}, B(false)},
        {"IsDate", {S("31.12.2002")}, B(true), de},
        {"IsDate", {S("abc")}, B(false)},
        {"IsArray", {Arr({I(1)})}, B(true)},
        {"IsArray", {S("a")}, B(false)},
        {"IsObject", {Variant::nothing()}, B(true)},
        {"IsObject", {I(1)}, B(false)},
        {"TypeName", {I(1)}, "Integer"},
        {"TypeName", {Dec("1.5")}, "Decimal"},
        {"VarType", {Dec("1.5")}, I(14)},
        {"IsNumeric", {Dec("99843381316300143376")}, B(true)},
        {"TypeName", {Null}, "Null"},
        {"TypeName", {Arr({})}, "Variant()"},
        {"VarType", {S("a")}, I(8)},
        {"VarType", {Arr({})}, I(8204)},
        {"VarType", {Variant::nothing()}, I(9)},
    });
}

// DateAdd clamps to the last day of the month: 31 Jan plus one month gives 29 Feb 2004 but 28 Feb
// 2005. Adding 59 seconds to the time-only 23:59:01 rolls over from day zero to 31 Dec 1899.
TEST(VbsBuiltins, DateArithmeticAcrossMonthEndsAndLeapYears)
{
    // DateDiff counts boundaries crossed, not time elapsed: 23:00 to 01:00 the next day is 1 day,
    // and 10:59:59 to 11:00:00 is 1 minute. With "ww", Sundays are counted unless the first day is
    // changed, while "w" counts whole 7-day spans, so 13 days give 1.
    run({
        {"DateAdd", {S("m"), I(1), Dt(2004, 1, 31)}, Dt(2004, 2, 29)},
        {"DateAdd", {S("m"), I(1), Dt(2005, 1, 31)}, Dt(2005, 2, 28)},
        {"DateAdd", {S("M"), I(-1), Dt(2004, 3, 31, 8, 30)}, Dt(2004, 2, 29, 8, 30)},
        {"DateAdd", {S("q"), I(1), Dt(2004, 11, 30)}, Dt(2005, 2, 28)},
        {"DateAdd", {S("yyyy"), I(1), Dt(2004, 2, 29)}, Dt(2005, 2, 28)},
        {"DateAdd", {S("d"), I(1), Dt(2004, 2, 28)}, Dt(2004, 2, 29)},
        {"DateAdd", {S("ww"), I(2), Dt(2004, 12, 25)}, Dt(2005, 1, 8)},
        {"DateAdd", {S("h"), I(2), Dt(2004, 12, 31, 23, 0)}, Dt(2005, 1, 1, 1, 0)},
        {"DateAdd", {S("n"), I(-90), Dt(2005, 1, 1, 0, 30)}, Dt(2004, 12, 31, 23, 0)},
        {"DateAdd", {S("s"), I(59), Tm(23, 59, 1)}, Dt(1899, 12, 31)},
        {"DateAdd", {S("d"), I(1), S("31.12.2002")}, Dt(2003, 1, 1), de},
        {"DateAdd", {S("d"), I(1), Null}, Null},
        {"DateAdd", {S("x"), I(1), Dt(2004, 1, 1)}, Err(5)},
        {"DateAdd", {S("yyyy"), L(10000), Dt(2004, 1, 1)}, Err(5)},
        {"DateDiff", {S("d"), Dt(2004, 1, 31, 23, 0), Dt(2004, 2, 1, 1, 0)}, L(1)},
        {"DateDiff", {S("d"), Dt(2004, 2, 28), Dt(2004, 3, 1)}, L(2)},
        {"DateDiff", {S("d"), Dt(2005, 2, 28), Dt(2005, 3, 1)}, L(1)},
        {"DateDiff", {S("d"), Dt(2004, 3, 1), Dt(2004, 2, 28)}, L(-2)},
        {"DateDiff", {S("m"), Dt(2004, 1, 31), Dt(2004, 2, 1)}, L(1)},
        {"DateDiff", {S("q"), Dt(2004, 3, 31), Dt(2004, 4, 1)}, L(1)},
        {"DateDiff", {S("yyyy"), Dt(2003, 12, 31), Dt(2004, 1, 1)}, L(1)},
        {"DateDiff", {S("h"), Dt(2004, 1, 1, 10, 59), Dt(2004, 1, 1, 11, 0)}, L(1)},
        {"DateDiff", {S("n"), Dt(2004, 1, 1, 10, 59, 59), Dt(2004, 1, 1, 11, 0, 0)}, L(1)},
        {"DateDiff", {S("s"), Dt(2004, 2, 28, 23, 59, 0), Dt(2004, 2, 29, 0, 1, 0)}, L(120)},
        // Saturday 3 Jan to Sunday 4 Jan 2004: a new week on Sundays, not on Mondays.
        {"DateDiff", {S("ww"), Dt(2004, 1, 3), Dt(2004, 1, 4)}, L(1)},
        {"DateDiff", {S("ww"), Dt(2004, 1, 3), Dt(2004, 1, 4), I(2)}, L(0)},
        {"DateDiff", {S("w"), Dt(2004, 1, 1), Dt(2004, 1, 14)}, L(1)},
        {"DateDiff", {S("d"), Null, Dt(2004, 1, 1)}, Null},
        {"DateDiff", {S("d"), Dt(2004, 1, 1), Dt(2004, 1, 2), I(8)}, Err(5)},
        {"DateDiff", {S("s"), Dt(100, 1, 1), Dt(9999, 12, 31)}, Err(6)},
    });
}

// Weekday numbers start from the chosen first day, so Thursday is 5 from Sunday but 4 from Monday,
// and 0 takes the regional week start. With first week 2, 29 Dec 2003 is week 1 and 1 Jan 2005 is
// week 53. DateSerial carries over months and days, so day 0 is the last day of the previous
// month, and years 4 and 99 become 2004 and 1999.
TEST(VbsBuiltins, DatePartsAndFirstDayOfWeek)
{
    // 1 Jan 2004 is a Thursday; 1 Jan 2005 a Saturday.
    run({
        {"DatePart", {S("w"), Dt(2004, 1, 1)}, I(5)},
        {"DatePart", {S("w"), Dt(2004, 1, 1), I(2)}, I(4)},
        {"DatePart", {S("ww"), Dt(2005, 1, 1), I(2), I(2)}, I(53)},
        {"DatePart", {S("ww"), Dt(2003, 12, 29), I(2), I(2)}, I(1)},
        {"DatePart", {S("ww"), Dt(2004, 12, 31), I(2), I(2)}, I(53)},
        {"DatePart", {S("ww"), Dt(2000, 12, 31)}, I(54)},
        {"DatePart", {S("ww"), Dt(2005, 1, 1), I(2), I(3)}, I(52)},
        {"DatePart", {S("ww"), Dt(2005, 1, 3), I(2), I(3)}, I(1)},
        {"DatePart", {S("ww"), Dt(2005, 1, 3), I(0), I(0)}, I(1), de},
        {"DatePart", {S("y"), Dt(2004, 12, 31)}, I(366)},
        {"DatePart", {S("q"), Dt(2004, 8, 15)}, I(3)},
        {"DatePart", {S("n"), Dt(2004, 8, 15, 13, 45, 10)}, I(45)},
        {"DatePart", {S("d"), Null}, Null},
        {"DatePart", {S("ww"), Dt(2004, 1, 1), I(1), I(4)}, Err(5)},
        {"Weekday", {Dt(2004, 1, 1)}, I(5)},
        {"Weekday", {Dt(2004, 1, 1), I(2)}, I(4)},
        {"Weekday", {Dt(2004, 1, 1), I(0)}, I(4), de},
        {"Weekday", {Dt(2004, 1, 1), I(8)}, Err(5)},
        {"Weekday", {Null}, Null},
        {"Year", {S("31.12.2002")}, I(2002), de},
        {"Month", {Dt(2002, 12, 31)}, I(12)},
        {"Day", {Null}, Null},
        {"Hour", {Tm(14, 5, 9)}, I(14)},
        {"Minute", {Tm(14, 5, 9)}, I(5)},
        {"Second", {Tm(14, 5, 9)}, I(9)},
        {"Day", {S("no date")}, Err(13)},
        {"DateSerial", {I(2004), I(13), I(1)}, Dt(2005, 1, 1)},
        {"DateSerial", {I(2004), I(3), I(0)}, Dt(2004, 2, 29)},
        {"DateSerial", {I(2004), I(0), I(1)}, Dt(2003, 12, 1)},
        {"DateSerial", {I(4), I(1), I(1)}, Dt(2004, 1, 1)},
        {"DateSerial", {I(99), I(1), I(1)}, Dt(1999, 1, 1)},
        {"DateSerial", {Null, I(1), I(1)}, Err(94)},
        {"DateSerial", {I(10000), I(1), I(1)}, Err(5)},
        {"TimeSerial", {I(14), I(90), I(0)}, Tm(15, 30)},
        {"TimeSerial", {I(25), I(0), I(0)}, Dt(1899, 12, 31, 1, 0)},
        {"TimeSerial", {I(-1), I(0), I(0)}, Dt(1899, 12, 29, 23, 0)},
        {"DateValue", {S("31.12.2002 14:05")}, Dt(2002, 12, 31), de},
        {"TimeValue", {S("31.12.2002 14:05")}, Tm(14, 5), de},
        {"DateValue", {Null}, Null},
    });
}

// Uses no fixed values because the clock is live; it checks only the shape and consistency of the
// three results.
TEST(VbsBuiltins, ClockGivesDateTimeAndBoth)
{
    BuiltinContext context;
    // Called in this order, so Time is read last and its time of day is never earlier than that of
    // Now.
    const Variant date = call(context, "Date", {});
    const Variant now = call(context, "Now", {});
    const Variant time = call(context, "Time", {});
    ASSERT_EQ(date.type(), vb::vbDate);
    ASSERT_EQ(now.type(), vb::vbDate);
    ASSERT_EQ(time.type(), vb::vbDate);
    // Date carries no time of day, so its day number is already whole.
    EXPECT_EQ(date.dateValue(), std::floor(date.dateValue()));
    // Time has no date part, so it lies within [0, 1).
    EXPECT_GE(time.dateValue(), 0.0);
    EXPECT_LT(time.dateValue(), 1.0);
    // The comparison only holds when Now and Date fall on the same day.
    if (std::floor(now.dateValue()) == date.dateValue()) {   // unless midnight passed meanwhile
        // Now minus Date is Now's time of day, which cannot exceed the later Time reading. The
        // 1e-9 allows for floating-point rounding.
        EXPECT_LE(now.dateValue() - date.dateValue(), time.dateValue() + 1e-9);
    }
}

TEST(VbsBuiltins, NamesAndDateTextsInTheRegionalLanguage)
{
    // Fixed at 14:05:09, so the 12-hour and 24-hour outputs differ visibly.
    const Variant d = Dt(2002, 12, 31, 14, 5, 9);
    // WeekdayName(1) follows the regional week start, giving Montag in German but Sunday in
    // English, unless a first day is passed. A Missing middle argument counts as left out. Format
    // 4 is 24-hour even in English, and format 2 prints day zero as 30.12.1899.
    run({
        {"MonthName", {I(3)}, "März", de},
        {"MonthName", {I(3)}, "March"},
        {"MonthName", {I(12), B(true)}, "Dec"},
        {"MonthName", {I(13)}, Err(5)},
        {"WeekdayName", {I(1)}, "Montag", de},
        {"WeekdayName", {I(1), B(false), I(1)}, "Sonntag", de},
        {"WeekdayName", {I(1)}, "Sunday"},
        {"WeekdayName", {I(2), Missing, I(2)}, "Tuesday"},
        {"WeekdayName", {I(0)}, Err(5)},
        {"FormatDateTime", {d}, "31.12.2002 14:05:09", de},
        {"FormatDateTime", {d}, "12/31/2002 2:05:09 PM"},
        {"FormatDateTime", {d, I(1)}, "Dienstag, 31. Dezember 2002", de},
        {"FormatDateTime", {d, I(2)}, "31.12.2002", de},
        {"FormatDateTime", {Dt(1899, 12, 30), I(2)}, "30.12.1899", de},
        {"FormatDateTime", {d, I(3)}, "14:05:09", de},
        {"FormatDateTime", {d, I(4)}, "14:05"},
        {"FormatDateTime", {d, I(5)}, Err(5)},
        {"FormatDateTime", {Null}, Err(94)},
    });
}

// FormatNumber(0.5, 0) gives "1" while Round(2.5) gives 2, so formatting does not round half to
// even. A value that rounds to zero loses its sign: -0.001 gives "0.00".
TEST(VbsBuiltins, NumberTextsFollowTheRegionalSettings)
{
    // The optional arguments are digits, leading zero, parentheses for negatives and grouping. For
    // example, a leading zero of 0 gives "-,5", parentheses of -1 give "(1,235)", and grouping 0
    // drops the separators. The maximal Currency value shows four decimal places.
    run({
        {"FormatNumber", {D(1234.5)}, "1.234,50", de},
        {"FormatNumber", {D(1234.5)}, "1,234.50"},
        {"FormatNumber", {D(1234567.891), I(1)}, "1,234,567.9"},
        {"FormatNumber", {D(2.675), I(2)}, "2.68"},
        {"FormatNumber", {Dec("-1472769090629.4093"), I(4)}, "-1.472.769.090.629,4093", de},
        {"FormatPercent", {Dec("0.123456789012345678"), I(15)}, "12.345678901234568%"},
        {"FormatNumber", {D(0.5), I(0)}, "1"},
        {"FormatNumber", {D(-0.5), I(1), I(0)}, "-,5", de},
        {"FormatNumber", {D(-1234.5), I(0), Missing, I(-1)}, "(1,235)"},
        {"FormatNumber", {D(1234.5), I(2), I(-2), I(-2), I(0)}, "1234.50"},
        {"FormatNumber", {D(-0.001), I(2)}, "0.00"},
        {"FormatNumber", {D(1e20), I(0)}, "100,000,000,000,000,000,000"},
        {"FormatNumber", {Variant::fromCurrencyScaled(std::numeric_limits<qint64>::max()), I(4)},
         "922,337,203,685,477.5807"},
        {"FormatNumber", {S("1,5")}, "1,50", de},
        {"FormatNumber", {Empty}, "0.00"},
        {"FormatNumber", {Null}, Err(94)},
        {"FormatNumber", {S("abc")}, Err(13)},
        {"FormatNumber", {D(1), I(-2)}, Err(5)},
        {"FormatCurrency", {D(1234.5)}, "1.234,50 €", de},
        {"FormatCurrency", {D(-1234.5)}, "-1.234,50 €", de},
        {"FormatCurrency", {D(1234.5)}, "$1,234.50"},
        {"FormatCurrency", {D(-1), Missing, Missing, I(-1)}, "($1.00)"},
        {"FormatPercent", {D(0.125)}, "12,50%", de},
        {"FormatPercent", {D(-0.5), I(0)}, "-50%"},
    });
}

// Split with a count of 0, and Split of an empty text, both give an empty array. A limit of 2
// leaves the rest of the text in the last element.
TEST(VbsBuiltins, ArraysSplitJoinAndFilter)
{
    // Join converts each element with CStr, so Empty joins as "" and Null raises 94. Filter
    // compares case-sensitively unless compare 1 is passed, and B(false) keeps the elements that
    // do not match.
    run({
        {"Array", {}, Arr({})},
        {"Array", {I(1), S("a")}, Arr({I(1), S("a")})},
        {"UBound", {Arr({I(1), I(2), I(3)})}, L(2)},
        {"UBound", {Arr({})}, L(-1)},
        {"LBound", {Arr({I(1)})}, L(0)},
        {"UBound", {Arr({I(1)}), I(2)}, Err(9)},
        {"UBound", {Variant(vb::Array())}, Err(9)},
        {"UBound", {S("x")}, Err(13)},
        {"UBound", {Null}, Err(94)},
        {"Split", {S("a,b,,c"), S(",")}, Arr({S("a"), S("b"), S(""), S("c")})},
        {"Split", {S("a b")}, Arr({S("a"), S("b")})},
        {"Split", {S("aXbxc"), S("x")}, Arr({S("aXb"), S("c")})},
        {"Split", {S("aXbxc"), S("x"), I(-1), I(1)}, Arr({S("a"), S("b"), S("c")})},
        {"Split", {S("a b c"), S(" "), I(2)}, Arr({S("a"), S("b c")})},
        {"Split", {S("a b"), S(" "), I(0)}, Arr({})},
        {"Split", {S("abc"), S("")}, Arr({S("abc")})},
        {"Split", {S("")}, Arr({})},
        {"Split", {Null}, Err(94)},
        {"Split", {S("a"), S(","), I(-2)}, Err(5)},
        {"Join", {Arr({S("a"), S("b")}), S("-")}, "a-b"},
        {"Join", {Arr({S("a"), I(1), Empty})}, "a 1 "},
        {"Join", {Arr({D(1.5), S("x")}), S(";")}, "1,5;x", de},
        {"Join", {Arr({})}, ""},
        {"Join", {Arr({Null})}, Err(94)},
        {"Join", {S("x")}, Err(13)},
        {"Filter", {Arr({S("Apfel"), S("Birne"), S("apfelsaft")}), S("apfel")}, Arr({S("apfelsaft")})},
        {"Filter", {Arr({S("Apfel"), S("Birne"), S("apfelsaft")}), S("apfel"), B(true), I(1)},
         Arr({S("Apfel"), S("apfelsaft")})},
        {"Filter", {Arr({S("Apfel"), S("Birne"), S("apfelsaft")}), S("apfel"), B(false)},
         Arr({S("Apfel"), S("Birne")})},
        {"Filter", {Arr({S("a")}), S("x")}, Arr({})},
        {"Filter", {S("a"), S("a")}, Err(13)},
    });
}

// The generated conversion scripts pass record fields: Left(Source.Fields("Name"), 50).
TEST(VbsBuiltins, ObjectsStandForTheirDefaultValue)
{
    // These live on the stack for the whole test, because the Variants made from their addresses
    // are used throughout run().
    Field name(S("Müller GmbH"));
    Field empty(Null);
    Field amount(D(1234.5));
    // Has no Value member, so reading its default value raises 438.
    QObject plainObject;
    // Default members are read by the component runtime, which must be loaded.
    ASSERT_TRUE(com::hasMember(&name, u"Value"));
    // Built-ins use the default value while the object type stays visible: a Field holding Null is
    // both IsNull and IsObject. VarType reads the value (Double, 5), but TypeName reports the
    // class name. Nothing raises 91 where a value is needed.
    run({
        {"Left", {Variant(&name), I(6)}, "Müller"},
        {"Left", {Variant(&empty), I(50)}, Null},
        {"Len", {Variant(&empty)}, Null},
        {"IsNull", {Variant(&empty)}, B(true)},
        {"IsObject", {Variant(&empty)}, B(true)},
        {"VarType", {Variant(&amount)}, I(5)},
        {"TypeName", {Variant(&amount)}, "Field"},
        {"FormatNumber", {Variant(&amount), I(1)}, "1.234,5", de},
        {"Len", {Variant::nothing()}, Err(91)},
        {"Len", {Variant(&plainObject)}, Err(438)},
        {"IsNull", {Variant::nothing()}, B(false)},
        {"IsNumeric", {Variant(&plainObject)}, B(false)},
        {"VarType", {Variant(&plainObject)}, I(9)},
    });
}

// Finding a built-in yields its display-cased name and argument limits.
TEST(VbsBuiltins, LookupIsCaseInsensitiveOnLowerCaseNames)
{
    const script::vbs::Builtin *left = findBuiltin(QStringLiteral("left"));
    ASSERT_NE(left, nullptr);
    // The table keeps the display casing even though lookup uses lower case.
    EXPECT_STREQ(left->name, "Left");
    EXPECT_EQ(findBuiltin(QStringLiteral("instrrev"))->minArgs, 2);
    // Neither prefixes nor extensions of a name match, and names outside the table, such as
    // createobject and eval, return null.
    for (const char *unknown : {"", "lef", "leftx", "createobject", "eval", "länge"})
        EXPECT_EQ(findBuiltin(QString::fromUtf8(unknown)), nullptr) << unknown;
}

TEST(VbsBuiltins, Constants)
{
    // Lower-case names, as the engine looks them up. The subtype matters too: colours and
    // vbobjecterror are Long, the rest Integer or String.
    const struct { const char *name; Variant value; } cases[] = {
        {"vbcrlf", S("\r\n")},
        {"vbnewline", S("\r\n")},
        {"vbtab", S("\t")},
        {"vbnullstring", S("")},
        {"vbnullchar", Variant(QString(QChar(0)))},
        {"vbstring", I(8)},
        {"vbarray", I(8192)},
        {"vbyesno", I(4)},
        {"vbno", I(7)},
        {"vbtextcompare", I(1)},
        {"vbsaturday", I(7)},
        {"vbfirstfourdays", I(2)},
        {"vblongdate", I(1)},
        {"vbusedefault", I(-2)},
        {"vbobjecterror", L(-2147221504)},
        {"vbred", L(255)},
        {"vbwhite", L(0xFFFFFF)},
    };
    for (const auto &c : cases) {
        const Variant *value = findConstant(QString::fromLatin1(c.name));
        ASSERT_NE(value, nullptr) << c.name;
        // isIdenticalTo also compares subtypes, so vbred as an Integer would fail.
        EXPECT_TRUE(value->isIdenticalTo(c.value)) << c.name << ": " << describe(*value).toStdString();
    }
    // Built-in function names do not resolve as constants.
    EXPECT_EQ(findConstant(QStringLiteral("vbfoo")), nullptr);
    EXPECT_EQ(findConstant(QStringLiteral("left")), nullptr);
}

// VB's generator: a fresh engine, or the same seed, gives the same numbers.
TEST(VbsBuiltins, RndRepeatsVbScriptsSequence)
{
    // A fresh context starts the generator from its fixed initial state, so the first three values
    // are known.
    BuiltinContext context;
    const float expected[] = {0.7055475f, 0.533424f, 0.5795186f};
    for (float e : expected)
        EXPECT_FLOAT_EQ(call(context, "Rnd", {}).singleValue(), e);
    // Rnd(0) repeats the last value instead of advancing.
    EXPECT_FLOAT_EQ(call(context, "Rnd", {I(0)}).singleValue(), expected[2]);

    // A negative argument restarts a sequence of its own, whatever came before.
    EXPECT_FLOAT_EQ(call(context, "Rnd", {I(-1)}).singleValue(), 0.224007f);
    call(context, "Rnd", {});
    EXPECT_FLOAT_EQ(call(context, "Rnd", {I(-1)}).singleValue(), 0.224007f);

    BuiltinContext a;
    BuiltinContext b;
    // The same Randomize seed in two separate contexts must give equal sequences.
    call(a, "Randomize", {D(42)});
    call(b, "Randomize", {D(42)});
    for (int i = 0; i < 5; ++i) {
        const Variant x = call(a, "Rnd", {});
        // Each draw is a Single in [0, 1).
        EXPECT_EQ(x.type(), vb::vbSingle);
        EXPECT_GE(x.singleValue(), 0.0f);
        EXPECT_LT(x.singleValue(), 1.0f);
        EXPECT_EQ(x.singleValue(), call(b, "Rnd", {}).singleValue());
    }
}

TEST(VbsBuiltins, MsgBoxAsksThePromptService)
{
    // The scripted service stands in for real dialogs. It returns the queued answers in order and
    // records each prompt it shows.
    ui::ScriptedPromptService prompts;
    // Routes mismatches between expected and shown prompts into test failures.
    prompts.setFailureHandler([](const QString &failure) { ADD_FAILURE() << failure.toStdString(); });
    // The first expectation answers No; its text appears in the first message below.
    prompts.expectMessage(ui::vbNo, QStringLiteral("weiter"));
    prompts.expectMessage(ui::vbOK, QStringLiteral("Hinweis"));
    BuiltinContext context;

    // Buttons and icon add up into a single style value, which the service records unchanged.
    const Variant answer = call(context, "MsgBox", {S("Soll es weitergehen?"), I(ui::vbYesNo + ui::vbQuestion), S("Import")});
    EXPECT_TRUE(answer.isIdenticalTo(I(ui::vbNo)));
    // Missing style and title fall back to vbOKOnly and an empty title.
    EXPECT_TRUE(call(context, "MsgBox", {S("Hinweis"), Missing, Missing}).isIdenticalTo(I(ui::vbOK)));

    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.shown()[0].style, ui::vbYesNo + ui::vbQuestion);
    EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("Import"));
    EXPECT_EQ(prompts.shown()[1].style, ui::vbOKOnly);
    EXPECT_TRUE(prompts.shown()[1].title.isEmpty());

    // A Null message raises 94. pendingCount() at the end confirms that no expectation was left
    // unused.
    try {
        call(context, "MsgBox", {Null});
        ADD_FAILURE() << "MsgBox(Null) showed a message";
    } catch (const vb::Error &error) {
        EXPECT_EQ(error.number(), 94);
    }
    EXPECT_EQ(prompts.pendingCount(), 0);
}

} // namespace

#include "BuiltinsTest.moc"
