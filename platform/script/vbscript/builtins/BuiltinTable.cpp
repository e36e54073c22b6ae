/*
 * Maps VBScript built-in names to their functions and argument counts. table gives each built-in
 * its name, its function, and the fewest and most arguments it takes. Array's maximum is Many, so
 * it accepts any number. NameIndex builds a lookup over the names at compile time, because index
 * is constexpr. findBuiltin returns the matching table entry, or null.
 */
#include "platform/script/vbscript/Builtins.h"

#include "platform/script/vbscript/builtins/ArrayFunctions.h"
#include "platform/script/vbscript/builtins/ByteFunctions.h"
#include "platform/script/vbscript/builtins/ConversionFunctions.h"
#include "platform/script/vbscript/builtins/DateArithmetic.h"
#include "platform/script/vbscript/builtins/DateFunctions.h"
#include "platform/script/vbscript/builtins/MathFunctions.h"
#include "platform/script/vbscript/builtins/MessageBox.h"
#include "platform/script/vbscript/builtins/NameIndex.h"
#include "platform/script/vbscript/builtins/NumberFormat.h"
#include "platform/script/vbscript/builtins/StringFunctions.h"
#include "platform/script/vbscript/builtins/TypeFunctions.h"

#include <limits>

namespace script::vbs {

namespace {

using namespace builtins;

// Array takes any number of elements.
constexpr int Many = std::numeric_limits<int>::max();

// In each row the two numbers are the fewest and most arguments. Mid takes 2 or 3, and InStr and
// InStrB take 2 to 4 because their start and compare are optional. Now takes none, and Split needs
// only its text.
constexpr Builtin table[] = {
    // text
    {"Len", &Len, 1, 1},
    {"Left", &Left, 2, 2},
    {"Right", &Right, 2, 2},
    {"Mid", &Mid, 2, 3},
    {"InStr", &InStr, 2, 4},
    {"InStrRev", &InStrRev, 2, 4},
    {"LCase", &LCase, 1, 1},
    {"UCase", &UCase, 1, 1},
    {"Trim", &Trim, 1, 1},
    {"LTrim", &LTrim, 1, 1},
    {"RTrim", &RTrim, 1, 1},
    {"Replace", &Replace, 3, 6},
    {"Space", &Space, 1, 1},
    {"String", &String, 2, 2},
    {"StrReverse", &StrReverse, 1, 1},
    {"StrComp", &StrComp, 2, 3},
    {"Asc", &Asc, 1, 1},
    {"AscW", &AscW, 1, 1},
    {"Chr", &Chr, 1, 1},
    {"ChrW", &ChrW, 1, 1},
    // bytes of a text
    {"LenB", &LenB, 1, 1},
    {"AscB", &AscB, 1, 1},
    {"ChrB", &ChrB, 1, 1},
    {"LeftB", &LeftB, 2, 2},
    {"RightB", &RightB, 2, 2},
    {"MidB", &MidB, 2, 3},
    {"InStrB", &InStrB, 2, 4},
    // conversion
    {"CStr", &CStr, 1, 1},
    {"CInt", &CInt, 1, 1},
    {"CLng", &CLng, 1, 1},
    {"CDbl", &CDbl, 1, 1},
    {"CSng", &CSng, 1, 1},
    {"CBool", &CBool, 1, 1},
    {"CDate", &CDate, 1, 1},
    {"CByte", &CByte, 1, 1},
    {"CCur", &CCur, 1, 1},
    {"Hex", &Hex, 1, 1},
    {"Oct", &Oct, 1, 1},
    // mathematics
    {"Fix", &Fix, 1, 1},
    {"Int", &Int, 1, 1},
    {"Round", &Round, 1, 2},
    {"Abs", &Abs, 1, 1},
    {"Sgn", &Sgn, 1, 1},
    {"Sqr", &Sqr, 1, 1},
    {"Exp", &Exp, 1, 1},
    {"Log", &Log, 1, 1},
    {"Sin", &Sin, 1, 1},
    {"Cos", &Cos, 1, 1},
    {"Tan", &Tan, 1, 1},
    {"Atn", &Atn, 1, 1},
    {"Rnd", &Rnd, 0, 1},
    {"Randomize", &Randomize, 0, 1},
    {"RGB", &RGB, 3, 3},
    // subtype tests
    {"IsNull", &IsNull, 1, 1},
    {"IsEmpty", &IsEmpty, 1, 1},
    {"IsNumeric", &IsNumeric, 1, 1},
    {"IsDate", &IsDate, 1, 1},
    {"IsArray", &IsArray, 1, 1},
    {"IsObject", &IsObject, 1, 1},
    {"TypeName", &TypeName, 1, 1},
    {"VarType", &VarType, 1, 1},
    // dates
    {"Now", &Now, 0, 0},
    {"Date", &Date, 0, 0},
    {"Time", &Time, 0, 0},
    {"Timer", &Timer, 0, 0},
    {"Year", &Year, 1, 1},
    {"Month", &Month, 1, 1},
    {"Day", &Day, 1, 1},
    {"Hour", &Hour, 1, 1},
    {"Minute", &Minute, 1, 1},
    {"Second", &Second, 1, 1},
    {"Weekday", &Weekday, 1, 2},
    {"DateAdd", &DateAdd, 3, 3},
    {"DateDiff", &DateDiff, 3, 5},
    {"DatePart", &DatePart, 2, 4},
    {"DateSerial", &DateSerial, 3, 3},
    {"DateValue", &DateValue, 1, 1},
    {"TimeSerial", &TimeSerial, 3, 3},
    {"TimeValue", &TimeValue, 1, 1},
    {"MonthName", &MonthName, 1, 2},
    {"WeekdayName", &WeekdayName, 1, 3},
    {"FormatDateTime", &FormatDateTime, 1, 2},
    // number texts
    {"FormatNumber", &FormatNumber, 1, 5},
    {"FormatCurrency", &FormatCurrency, 1, 5},
    {"FormatPercent", &FormatPercent, 1, 5},
    // arrays
    {"Array", &Array, 0, Many},
    {"UBound", &UBound, 1, 2},
    {"LBound", &LBound, 1, 2},
    {"Filter", &Filter, 2, 4},
    {"Split", &Split, 1, 4},
    {"Join", &Join, 1, 2},
    // user interface
    {"MsgBox", &MsgBox, 1, 5},
};

// The index is sized from std::size(table), so adding a row needs no other change here. find
// returns a position in table.
constexpr auto index = NameIndex<std::size(table)>(table, [](const Builtin &b) { return b.name; });

} // namespace

// A negative position means no built-in has that name, and the caller gets null.
const Builtin *findBuiltin(const QString &lowerCaseName)
{
    const int at = index.find(lowerCaseName);
    return at < 0 ? nullptr : &table[at];
}

} // namespace script::vbs
