// The call path that scripts take for every field of every record: resolved member
// handles, default-member chains, and the VB operators and conversions around them.
#include <benchmark/benchmark.h>

#include <QObject>

#include "platform/com/Dispatch.h"
#include "platform/com/Member.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Operators.h"

namespace {

// Value is the default member, so using a Field where a value is expected reads Value; it starts
// as a 32-bit 1, and Name always returns "A".
class Field : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Value")
    Q_PROPERTY(vb::Variant Value READ value WRITE setValue)
    Q_PROPERTY(QString Name READ name)

public:
    vb::Variant value() const { return m_value; }
    void setValue(const vb::Variant &value) { m_value = value; }
    QString name() const { return QStringLiteral("A"); }

private:
    vb::Variant m_value{qint32(1)};
};

// Item ignores its argument and always returns the one embedded Field, so every key reaches the
// same field and its Value.
class Fields : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Item")

public:
    Q_INVOKABLE Field *Item(const vb::Variant &) { return &m_field; }
    Q_INVOKABLE int Sum(int a, int b) const { return a + b; }

private:
    Field m_field;
};

void MemberPropertyRead(benchmark::State &state)
{
    Field field;
    // The member is resolved once before the loop, so only get is timed; LookupByNameAndCall times
    // the lookup and the call together.
    const com::Member member = com::Member::find(field.metaObject(), u"Value");
    for (auto _ : state)
        benchmark::DoNotOptimize(member.get(&field));
}
BENCHMARK(MemberPropertyRead);

void MemberMethodCall(benchmark::State &state)
{
    Fields fields;
    const com::Member member = com::Member::find(fields.metaObject(), u"Sum");
    // Both arguments are 32-bit, matching Sum's int parameters; each call adds 1 and 2.
    vb::Variant args[] = {vb::Variant(qint32(1)), vb::Variant(qint32(2))};
    for (auto _ : state)
        benchmark::DoNotOptimize(member.get(&fields, args));
}
BENCHMARK(MemberMethodCall);

void LookupByNameAndCall(benchmark::State &state)
{
    Field field;
    for (auto _ : state)
        benchmark::DoNotOptimize(com::get(&field, u"value"));
}
BENCHMARK(LookupByNameAndCall);

// Destination("A") = Source("A"): default members on both sides.
void DefaultMemberAssignment(benchmark::State &state)
{
    Fields source, destination;
    vb::Variant key("A");
    for (auto _ : state) {
        // Both Arguments wrap the one key variant with a count of 1; the value read from the
        // source is written to the destination on each pass.
        const vb::Variant value = com::getDefault(&source, com::Arguments(&key, 1));
        com::putDefault(&destination, com::Arguments(&key, 1), value);
    }
}
BENCHMARK(DefaultMemberAssignment);

void VariantAddIntegers(benchmark::State &state)
{
    // The operands have different widths, 32-bit and 16-bit, so add has to handle mixed integer
    // types: 1000 + 7.
    const vb::Variant a(qint32(1000)), b(qint16(7));
    for (auto _ : state)
        benchmark::DoNotOptimize(vb::add(a, b));
}
BENCHMARK(VariantAddIntegers);

void VariantCompareTexts(benchmark::State &state)
{
    // The texts share the prefix "Muster", so the comparison runs past six equal characters before
    // they differ.
    const vb::Variant a("Mustermann"), b("Musterfrau");
    for (auto _ : state)
        benchmark::DoNotOptimize(vb::compare(a, b));
}
BENCHMARK(VariantCompareTexts);

void CStrOfDouble(benchmark::State &state)
{
    const vb::Variant value(1234.5678);
    for (auto _ : state)
        benchmark::DoNotOptimize(vb::CStr(value));
}
BENCHMARK(CStrOfDouble);

} // namespace

BENCHMARK_MAIN();

#include "DispatchBenchmark.moc"
