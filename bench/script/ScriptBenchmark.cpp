// The conversion work of one job record: a generated ten-column drConvertMain run against
// recordset-shaped objects in memory, in VBScript on our engine and in its JScript form on
// QJSEngine. Prints calls per second of each and their ratio.
//
// Usage: script_benchmark [CALLS]   (default 100000)

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

#include "platform/script/ScriptControl.h"
#include "platform/vb/Conversions.h"
#include "platform/script/GeneratedScripts.h"
#include "support/MemoryRecordset.h"

namespace {

// Ten source/destination column pairs; TextSize is the defined size that each mapping carries.
constexpr int Columns = 10;
constexpr int TextSize = 50;

struct Result
{
    double callsPerSecond = 0;
    bool correct = false;
};

// Builds source columns S1 to S10 and destination columns T1 to T10, maps each Ti from Si, loads
// the generated script into one module and times drConvertMain. Only T1 is checked afterwards.
Result measure(generated::Language language, int calls)
{
    MemoryRecordset source;
    MemoryRecordset destination;
    QList<generated::Mapping> mappings;
    for (int i = 1; i <= Columns; ++i) {
        const QString s = QStringLiteral("S%1").arg(i);
        const QString t = QStringLiteral("T%1").arg(i);
        // "Wert i " repeated 8 times: 56 characters for i = 1 and 64 for i = 10, all longer than
        // TextSize, so the VBScript form always truncates.
        source.fields()->append(s, vb::Variant(QStringLiteral("Wert %1 ").arg(i).repeated(8)));
        destination.fields()->append(t);
        mappings.append({t, s, TextSize});
    }

    script::ScriptControl control;
    control.setLanguage(generated::languageName(language));
    control.Reset();
    control.setTimeout(script::ScriptControl::NoTimeout);
    // Both objects are registered under the names Source and Destination before the module's code
    // is added.
    control.AddObject(QStringLiteral("Source"), &source, true);
    control.AddObject(QStringLiteral("Destination"), &destination, true);
    script::Module *module = control.modules()->Add(QStringLiteral("vkModuleConvertMain"));
    module->AddCode(generated::conversionScript(language, mappings));

    const QString procedure = QStringLiteral("drConvertMain");
    QList<vb::Variant> noArguments;
    // Kept out of the timed loop, so the script's first-run costs are not part of the rate.
    module->Run(procedure, noArguments);   // warm-up
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i)
        module->Run(procedure, noArguments);
    const qint64 ns = std::max<qint64>(timer.nsecsElapsed(), 1);

    Result result;
    result.callsPerSecond = double(calls) * 1e9 / double(ns);
    // The VBScript form cuts to the defined size; the JScript form copies as it is.
    const QString expected = vb::CStr(source.field(QStringLiteral("S1"))->value());
    const QString written = vb::CStr(destination.field(QStringLiteral("T1"))->value());
    // For VBScript the expected text is the first 50 of S1's 56 characters; for JScript it is all
    // 56.
    result.correct = written == (language == generated::Language::VBScript ? expected.left(TextSize) : expected);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;

    std::printf("drConvertMain, %d columns, %d calls\n", Columns, calls);
    double rates[2] = {0, 0};
    bool ok = true;
    // The order matches rates: index 0 is VBScript and index 1 is JScript, as the ratio below
    // assumes.
    const struct { generated::Language language; const char *label; } runs[] = {
        {generated::Language::VBScript, "VBScript (own engine)"},
        {generated::Language::JScript, "JScript (QJSEngine)  "},
    };
    for (int i = 0; i < 2; ++i) {
        try {
            // measure builds its own recordsets and control, so each language starts fresh.
            const Result result = measure(runs[i].language, calls);
            rates[i] = result.callsPerSecond;
            std::printf("  %s: %12.0f calls/s%s\n", runs[i].label, result.callsPerSecond,
                        result.correct ? "" : "  (wrong result)");
            ok = ok && result.correct;
        } catch (const vb::Error &e) {
            std::printf("  %s: script error %d: %s\n", runs[i].label, e.number(), qPrintable(e.description()));
            ok = false;
        }
    }
    if (rates[0] > 0 && rates[1] > 0)
        std::printf("  VBScript / JScript:    %12.2f\n", rates[0] / rates[1]);
    return ok ? 0 : 1;
}
