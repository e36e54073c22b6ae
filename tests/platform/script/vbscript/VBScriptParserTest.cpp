/*
 * Tests the VBScript parser through parseProgram. They check the tree it builds (procedures,
 * parameter passing and top-level statements), the line and column it reports for an error, and
 * that very deep nesting gives error number 28 instead of overflowing the stack. Random token soup
 * must either parse or throw a ScriptException with a positive error number. compileErrorOf turns
 * a parse into a plain error number so each case fits on one line.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "platform/script/Engine.h"
#include "platform/script/vbscript/Parser.h"

using script::ScriptException;
using script::vbs::parseProgram;

namespace {

// Returns the ScriptException's error number, or 0 when the code parses, so 0 means "no error".
int compileErrorOf(const QString &code)
{
    try {
        parseProgram(code);
    } catch (const ScriptException &e) {
        return e.error().number;
    }
    return 0;
}

TEST(VBScriptParser, BuildsProceduresAndTopLevelStatements)
{
    const auto program = parseProgram(QStringLiteral(
        "Option Explicit\r\nDim a : a = 1\r\nPrivate Sub S(ByVal x, ByRef y, z)\r\nEnd Sub\r\nPublic Function F\r\nEnd Function\r\n"));
    EXPECT_TRUE(program->optionExplicit);
    ASSERT_EQ(program->procedures.size(), 2u);
    EXPECT_FALSE(program->procedures[0]->isPublic);
    ASSERT_EQ(program->procedures[0]->params.size(), 3u);
    EXPECT_FALSE(program->procedures[0]->params[0].byRef);
    EXPECT_TRUE(program->procedures[0]->params[1].byRef);
    // A parameter with neither ByVal nor ByRef, like z, is expected to be passed by reference.
    EXPECT_TRUE(program->procedures[0]->params[2].byRef);
    EXPECT_TRUE(program->procedures[1]->isFunction);
    // "Dim a : a = 1" gives two statements because the colon splits them, while Option Explicit
    // only sets a flag and adds no statement.
    EXPECT_EQ(program->statements.size(), 2u);
}

TEST(VBScriptParser, LineEndsOfEveryKindCountLines)
{
    try {
        parseProgram(QStringLiteral("a = 1\rb = 2\nc = 3\r\nd = )"));
        FAIL();
    } catch (const ScriptException &e) {
        EXPECT_EQ(e.error().line, 4);
        EXPECT_EQ(e.error().column, 5);
    }
}

TEST(VBScriptParser, NestingBeyondTheLimitIsAnErrorNotACrash)
{
    // The depth is far past any sane script, so a recursive parser without a depth limit would
    // exhaust the stack.
    const int depth = 100000;
    // Each case nests differently (parentheses, unary minus, binary chains, member access, block
    // If and single-line If), and all must give the same error number.
    EXPECT_EQ(compileErrorOf(QStringLiteral("x = ") + QString(depth, QLatin1Char('(')) + QStringLiteral("1")
                             + QString(depth, QLatin1Char(')'))), 28);
    EXPECT_EQ(compileErrorOf(QStringLiteral("x = ") + QStringLiteral("-").repeated(depth) + QStringLiteral("1")), 28);
    EXPECT_EQ(compileErrorOf(QStringLiteral("x = 1") + QStringLiteral(" + 1").repeated(depth)), 28);
    EXPECT_EQ(compileErrorOf(QStringLiteral("x = a") + QStringLiteral(".b").repeated(depth)), 28);
    EXPECT_EQ(compileErrorOf(QStringLiteral("If 1 Then\r\n").repeated(depth)), 28);
    EXPECT_EQ(compileErrorOf(QStringLiteral("If 1 Then ").repeated(depth) + QStringLiteral("x = 1")), 28);
}

TEST(VBScriptParser, RandomInputNeverCrashes)
{
    // Fragments of real scripts, shuffled: whatever comes out either parses or is a
    // compile error.
    const QStringList pieces = {
        QStringLiteral("If "), QStringLiteral("Then"), QStringLiteral("Else"), QStringLiteral("End "), QStringLiteral("Sub "),
        QStringLiteral("Function "), QStringLiteral("("), QStringLiteral(")"), QStringLiteral(","), QStringLiteral("."),
        QStringLiteral("\r\n"), QStringLiteral(":"), QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("\"s\""),
        QStringLiteral("#1/1/2000#"), QStringLiteral("&H"), QStringLiteral("="), QStringLiteral("For "), QStringLiteral("Next"),
        QStringLiteral("Do "), QStringLiteral("Loop"), QStringLiteral("Select Case "), QStringLiteral("Case "), QStringLiteral("With "),
        QStringLiteral("_"), QStringLiteral(" _\r\n"), QStringLiteral("'c"), QStringLiteral("Rem"), QStringLiteral("Set "),
        QStringLiteral("Call "), QStringLiteral("Dim "), QStringLiteral("ReDim Preserve "), QStringLiteral("Exit "), QStringLiteral("Is "),
        QStringLiteral("Not "), QStringLiteral("-"), QStringLiteral("^"), QStringLiteral("["), QStringLiteral("]"), QStringLiteral("#"),
        QStringLiteral("On Error Resume Next"), QStringLiteral("Const "), QStringLiteral("New "), QStringLiteral("\""),
    };
    // A fixed seed makes every run produce the same 20000 inputs, so any failure can be
    // reproduced.
    QRandomGenerator random(12345);
    for (int round = 0; round < 20000; ++round) {
        QString code;
        // bounded(1, 40) excludes 40, so each input joins 1 to 39 fragments.
        const int length = random.bounded(1, 40);
        for (int i = 0; i < length; ++i)
            code += pieces.at(random.bounded(pieces.size()));
        try {
            parseProgram(code);
        } catch (const ScriptException &e) {
            EXPECT_GT(e.error().number, 0);
        }
    }
}

} // namespace
