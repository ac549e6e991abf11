// The printer search of one host with 20 printers: a Samba host on 127.0.0.1
// (port 445, so no other Samba test may run meanwhile) searched as the scan
// does, with the time and the `net` runs (one logon on the host each) of
// one search.
//
// BM_SearchHost reads the host as it is. BM_SearchHostWhoseListingsAreNotPlain
// first gives every printer a value holding a line break, which no listing
// can be trusted with, so every key is read value by value.
#include "NetRunLog.h"
#include "SambaHost.h"

#include "net/HostCredentials.h"
#include "net/LocalPrinterSearch.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPrinters = 20;

QString PrinterName(int i) { return QStringLiteral("Printer%1").arg(i + 1, 2, 10, QLatin1Char('0')); }

struct Bench {
    std::unique_ptr<SambaHost> host;
    // Made once the host is set up, so that only the search's own runs are listed.
    std::unique_ptr<NetRunLog> runs;
    bool notPlain = false;
};

Bench* Shared(benchmark::State& state)
{
    // Destroyed when the program ends, which stops the Samba host.
    static std::unique_ptr<Bench> bench;
    if (bench)
        return bench.get();
    QStringList printers;
    for (int i = 0; i < kPrinters; ++i)
        printers << PrinterName(i);
    auto made = std::make_unique<Bench>();
    made->host = std::make_unique<SambaHost>(printers);
    if (!made->host->running()) {
        state.SkipWithError(("Samba host: " + made->host->error()).toStdString().c_str());
        return nullptr;
    }
    made->runs = std::make_unique<NetRunLog>();
    if (!made->runs->ready()) {
        state.SkipWithError("cannot list the runs of net");
        return nullptr;
    }
    bench = std::move(made);
    return bench.get();
}

void Search(benchmark::State& state, Bench& bench)
{
    const HostCredentials admin{QString::fromLatin1(SambaHost::kUser), QString::fromLatin1(SambaHost::kPassword)};
    const NetRunLog& log = *bench.runs;
    const int runsBefore = log.runs(), listingsBefore = log.runs(QStringLiteral("enumerate")),
              valuesBefore = log.runs(QStringLiteral("getvalue"));
    for (auto _ : state) {
        const LocalPrinterSearchResult result = GetLocalPrinters(QString::fromLatin1(SambaHost::kAddress), admin);
        if (result.rows.size() != kPrinters) {
            state.SkipWithError("the search did not list every printer");
            return;
        }
        for (const LocalPrinterRow& row : result.rows)
            if (row.shareName != row.printerName) {
                state.SkipWithError("a printer's share name was not read");
                return;
            }
    }
    const double iterations = double(state.iterations());
    state.counters["net_runs"] = (log.runs() - runsBefore) / iterations;
    state.counters["enumerate"] = (log.runs(QStringLiteral("enumerate")) - listingsBefore) / iterations;
    state.counters["getvalue"] = (log.runs(QStringLiteral("getvalue")) - valuesBefore) / iterations;
    state.counters["printers"] = kPrinters;
}

void BM_SearchHost(benchmark::State& state)
{
    if (Bench* bench = Shared(state))
        Search(state, *bench);
}

void BM_SearchHostWhoseListingsAreNotPlain(benchmark::State& state)
{
    Bench* bench = Shared(state);
    if (!bench)
        return;
    if (!bench->notPlain) {
        for (int i = 0; i < kPrinters; ++i)
            if (!bench->host->setValue(kPrintersKey + QLatin1Char('\\') + PrinterName(i), QStringLiteral("Location"),
                                       QStringLiteral("Floor 2\nRoom 12"))) {
                state.SkipWithError("cannot set a printer's location");
                return;
            }
        bench->notPlain = true;
    }
    Search(state, *bench);
}

BENCHMARK(BM_SearchHost)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SearchHostWhoseListingsAreNotPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
