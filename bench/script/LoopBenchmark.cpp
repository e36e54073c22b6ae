// A plain loop in VBScript on our engine beside the same loop in Lua 5.4 (the Debian
// lua5.4 interpreter, run as a process): iterations per second of each and their ratio.
//
// Usage: script_loop_benchmark [ITERATIONS]   (default 5000000)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

#include "platform/script/ScriptControl.h"
#include "platform/vb/Conversions.h"

namespace {

// One engine's rate and its final sum as text; main compares the two texts.
struct Result
{
    double perSecond = 0;
    QString value;
};

Result runVBScript(int iterations)
{
    script::ScriptControl control;
    control.setLanguage(QStringLiteral("VBScript"));
    control.Reset();
    control.setTimeout(script::ScriptControl::NoTimeout);
    // Spin adds i Mod 7 for i = 1 to n; Mod binds tighter than +, so n = 7 gives 1+2+3+4+5+6+0 =
    // 21. Compiling happens here, before the timer starts.
    control.AddCode(QStringLiteral("Function Spin(n)\r\n Dim i, s\r\n For i = 1 To n: s = s + i Mod 7: Next\r\n Spin = s\r\nEnd Function\r\n"));
    QList<vb::Variant> args{vb::Variant(qint32(iterations))};
    QElapsedTimer timer;
    timer.start();
    const vb::Variant value = control.Run(QStringLiteral("Spin"), args);
    // Elapsed time is at least 1 ns, so the rate never divides by zero.
    const qint64 ns = std::max<qint64>(timer.nsecsElapsed(), 1);
    return {double(iterations) * 1e9 / double(ns), vb::CStr(value)};
}

// The interpreter's start-up is timed too; it is far below the loop's time.
Result runLua(int iterations)
{
    const QString lua = QStandardPaths::findExecutable(QStringLiteral("lua5.4"));
    // Without the interpreter, the default Result has perSecond 0, which main reports as not found
    // or failed.
    if (lua.isEmpty())
        return {};
    const QString code = QStringLiteral("local s = 0 for i = 1, %1 do s = s + i % 7 end print(s)").arg(iterations);
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(lua, {QStringLiteral("-e"), code});
    // Waits up to 600000 ms; a timeout or a nonzero exit code also yields perSecond 0.
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return {};
    const qint64 ns = std::max<qint64>(timer.nsecsElapsed(), 1);
    return {double(iterations) * 1e9 / double(ns), QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and max raises that, or a negative count, to 1.
    const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000000;

    std::printf("For i = 1 To %d: s = s + i Mod 7: Next\n", iterations);
    const Result vbs = runVBScript(iterations);
    std::printf("  VBScript (own engine): %14.0f iterations/s  (s = %s)\n", vbs.perSecond, qPrintable(vbs.value));
    const Result lua = runLua(iterations);
    if (lua.perSecond <= 0) {
        std::printf("  Lua 5.4: lua5.4 not found or failed\n");
        return 1;
    }
    std::printf("  Lua 5.4 (process)    : %14.0f iterations/s  (s = %s)\n", lua.perSecond, qPrintable(lua.value));
    std::printf("  VBScript / Lua:        %14.3f\n", vbs.perSecond / lua.perSecond);
    // Succeeds only when both engines printed the same sum, so a rate from a loop that computed
    // something else counts as failure.
    return vbs.value == lua.value ? 0 : 1;
}
