// Rates of a contact folder as a conversion run uses it: writing contacts into a target
// with a lookup before each one (as an inserting job searches for its row), and walking a
// source folder sorted by FileAs. "--contacts=N" sets the size of the folder (default
// 2000).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "platform/outlook/ContactFolder.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/ContactItems.h"
#include "platform/outlook/VCardStore.h"

namespace {

// Contacts per folder; main sets it from "--contacts=N" before any benchmark runs.
int g_contacts = 2000;

// Adds count contacts and saves each one; the values carry the index, so no two contacts are
// alike. With lookup, every contact is added through a fresh items collection that is restricted
// on User1 and sorted by FileAs.
void fill(outlook::ContactFolder &folder, int count, bool lookup)
{
    for (int i = 0; i < count; ++i) {
        // Taken anew for every contact, so the restrict and the sort are paid once per added
        // contact, not once per fill.
        auto items = folder.items();
        if (lookup) {
            items = items->restrict(QStringLiteral(" [User1] = 'xxxxxxxx'"));
            items->sort(QStringLiteral("[FileAs]"), false);
        }
        auto contact = items->add();
        contact->setProperty(QStringLiteral("LastName"), QStringLiteral("Müller %1").arg(i));
        contact->setProperty(QStringLiteral("FirstName"), QStringLiteral("Jürgen"));
        contact->setProperty(QStringLiteral("CompanyName"), QStringLiteral("Grüß & Söhne, KG"));
        contact->setProperty(QStringLiteral("BusinessTelephoneNumber"), QStringLiteral("+49 30 %1").arg(i));
        contact->setProperty(QStringLiteral("Email1Address"), QStringLiteral("m%1@example.de").arg(i));
        contact->setProperty(QStringLiteral("BusinessAddressStreet"), QStringLiteral("Hauptstraße %1").arg(i));
        contact->setProperty(QStringLiteral("BusinessAddressCity"), QStringLiteral("Berlin"));
        contact->setProperty(QStringLiteral("CustomerID"), QString::number(i));
        contact->save();
    }
}

void writeWithLookup(benchmark::State &state)
{
    for (auto _ : state) {
        // The temporary directory, store and target folder are built untimed, so each timed pass
        // starts from an empty folder.
        state.PauseTiming();
        QTemporaryDir dir;
        auto store = outlook::VCardStore::open(dir.path());
        auto folder = store->defaultContactsFolder()->addFolder(QStringLiteral("Ziel"));
        state.ResumeTiming();
        fill(*folder, g_contacts, true);
    }
    // Counted per contact, so the reported rate is contacts per second.
    state.SetItemsProcessed(state.iterations() * g_contacts);
}

void walkSorted(benchmark::State &state)
{
    // The source folder is filled once, untimed and without lookups; each pass only sorts and
    // walks it.
    QTemporaryDir dir;
    auto store = outlook::VCardStore::open(dir.path());
    auto folder = store->defaultContactsFolder()->addFolder(QStringLiteral("Quelle"));
    fill(*folder, g_contacts, false);
    for (auto _ : state) {
        auto items = folder->items();
        items->sort(QStringLiteral("[FileAs]"), false);
        int seen = 0;
        // isString counts as 0 or 1, so seen counts the contacts whose LastName is text.
        for (auto item = items->first(); item; item = items->next())
            seen += item->property(QStringLiteral("LastName")).isString();
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * g_contacts);
}

} // namespace

BENCHMARK(writeWithLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(walkSorted)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        // "--contacts=" is 11 characters, so mid(11) leaves the number: "--contacts=500" gives
        // 500, and text that is not a number gives 0.
        if (arg.startsWith("--contacts="))
            g_contacts = arg.mid(11).toInt();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
