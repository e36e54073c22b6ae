// The built-ins on the per-record path of a conversion: the generated scripts truncate
// every text column with Left, and user scripts format and compare values.

#include <benchmark/benchmark.h>

#include <QDateTime>

#include "platform/script/vbscript/BuiltinContext.h"
#include "platform/script/vbscript/Builtins.h"
#include "platform/vb/RegionalSettings.h"

namespace {

using script::vbs::BuiltinContext;
using vb::Variant;

// The name must be in the built-in table, because findBuiltin's result is dereferenced without a
// check; each benchmark calls this once, before timing.
const script::vbs::Builtin &builtin(const char *lowerCaseName)
{
    return *script::vbs::findBuiltin(QString::fromLatin1(lowerCaseName));
}

void BM_FindBuiltin(benchmark::State &state)
{
    // The name is built once, outside the loop, so only the table lookup is timed.
    const QString name = QStringLiteral("instrrev");
    for (auto _ : state)
        benchmark::DoNotOptimize(script::vbs::findBuiltin(name));
}
BENCHMARK(BM_FindBuiltin);

// Left(Source.Fields("Name"), 50): one call per text column and record.
void BM_LeftTruncates(benchmark::State &state)
{
    const script::vbs::Builtin &left = builtin("left");
    BuiltinContext context;
    // Far longer than 50 characters, so Left has to cut and copy.
    const Variant text(QStringLiteral("Dralen-Solutions Musterfirma Aktiengesellschaft & Co. KG, Niederlassung Süd"));
    for (auto _ : state) {
        // The argument list is rebuilt on every pass, so its construction counts in the time.
        QList<Variant> args{text, Variant(qint16(50))};
        benchmark::DoNotOptimize(left.function(context, args));
    }
}
BENCHMARK(BM_LeftTruncates);

// The common case: the value already fits, so nothing is copied.
void BM_LeftShortText(benchmark::State &state)
{
    const script::vbs::Builtin &left = builtin("left");
    BuiltinContext context;
    // Six characters, well under 50.
    const Variant text(QStringLiteral("Müller"));
    for (auto _ : state) {
        QList<Variant> args{text, Variant(qint16(50))};
        benchmark::DoNotOptimize(left.function(context, args));
    }
}
BENCHMARK(BM_LeftShortText);

void BM_InStrTextCompare(benchmark::State &state)
{
    const script::vbs::Builtin &instr = builtin("instr");
    BuiltinContext context;
    const Variant text(QStringLiteral("Kundennummer 4711 / Lieferant MUSTERMANN GmbH"));
    const Variant part(QStringLiteral("mustermann"));
    for (auto _ : state) {
        // InStr(start, text, part, compare) with compare 1, the VBScript text compare: the case
        // differs, so only a case-blind match finds "mustermann".
        QList<Variant> args{Variant(qint16(1)), text, part, Variant(qint16(1))};
        benchmark::DoNotOptimize(instr.function(context, args));
    }
}
BENCHMARK(BM_InStrTextCompare);

void BM_FormatNumberGerman(benchmark::State &state)
{
    // The German regional settings stay in effect for every iteration of this function.
    vb::ScopedRegionalSettings german(vb::RegionalSettings::german());
    const script::vbs::Builtin &format = builtin("formatnumber");
    BuiltinContext context;
    for (auto _ : state) {
        // 1234567.891 with two decimals, formatted with German separators.
        QList<Variant> args{Variant(1234567.891), Variant(qint16(2))};
        benchmark::DoNotOptimize(format.function(context, args));
    }
}
BENCHMARK(BM_FormatNumberGerman);

void BM_DateAddMonth(benchmark::State &state)
{
    const script::vbs::Builtin &dateAdd = builtin("dateadd");
    BuiltinContext context;
    // 31 January plus one month: February 2004 has no 31st, so the call takes the month-end path.
    const Variant date(QDateTime(QDate(2004, 1, 31), QTime(12, 0)));
    const Variant interval(QStringLiteral("m"));
    for (auto _ : state) {
        // Arguments in VBScript order: interval, count, date.
        QList<Variant> args{interval, Variant(qint16(1)), date};
        benchmark::DoNotOptimize(dateAdd.function(context, args));
    }
}
BENCHMARK(BM_DateAddMonth);

} // namespace
