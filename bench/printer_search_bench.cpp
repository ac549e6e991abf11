// The printer search of one host with 20 printers: a Samba host on 127.0.0.1
// (port 445, so no other Samba test may run meanwhile) searched as the scan
// does. Each `net` run is one logon on the host; a wrapper first on PATH
// lists them, so that they are counted by kind.
//
// BM_SearchHost reads the host as it is. BM_SearchHostWhoseListingsAreNotPlain
// first gives every printer a value holding a line break, which no listing
// can be trusted with, so every key is read value by value.
#include "SambaHost.h"

#include "net/HostCredentials.h"
#include "net/LocalPrinterSearch.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPrinters = 20;

QString PrinterName(int i) { return QStringLiteral("Printer%1").arg(i + 1, 2, 10, QLatin1Char('0')); }

struct Bench {
    std::unique_ptr<SambaHost> host;
    QTemporaryDir wrapperDir;
    QString countFile;
    bool notPlain = false;

    // `net` runs so far whose arguments hold `word`: one line each.
    qint64 netRuns(const QByteArray& word = " ") const
    {
        QFile f(countFile);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        qint64 runs = 0;
        for (const QByteArray& line : f.readAll().split('\n'))
            runs += line.contains(word) ? 1 : 0;
        return runs;
    }
};

Bench* Shared(benchmark::State& state)
{
    // Destroyed when the program ends, which stops the Samba host.
    static std::unique_ptr<Bench> bench;
    if (bench)
        return bench.get();
    const QString net = QStandardPaths::findExecutable(QStringLiteral("net"));
    if (net.isEmpty()) {
        state.SkipWithError("Samba's net is not installed");
        return nullptr;
    }
    QStringList printers;
    for (int i = 0; i < kPrinters; ++i)
        printers << PrinterName(i);
    auto made = std::make_unique<Bench>();
    made->host = std::make_unique<SambaHost>(printers);
    if (!made->host->running()) {
        state.SkipWithError(("Samba host: " + made->host->error()).toStdString().c_str());
        return nullptr;
    }
    // The wrapper is put first on PATH only once the host is set up, so that
    // only the search's own runs are counted.
    made->countFile = made->wrapperDir.filePath(QStringLiteral("runs"));
    if (QFile runs(made->countFile); !runs.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot make the list of net runs");
        return nullptr;
    }
    const QString wrapper = made->wrapperDir.filePath(QStringLiteral("net"));
    QFile script(wrapper);
    if (!script.open(QIODevice::WriteOnly) ||
        script.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\nexec '%2' \"$@\"\n").arg(made->countFile, net).toUtf8()) < 0) {
        state.SkipWithError("cannot write the net wrapper");
        return nullptr;
    }
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PATH", QFile::encodeName(made->wrapperDir.path()) + ':' + qgetenv("PATH"));
    bench = std::move(made);
    return bench.get();
}

void Search(benchmark::State& state, Bench& bench)
{
    const HostCredentials admin{QString::fromLatin1(SambaHost::kUser), QString::fromLatin1(SambaHost::kPassword)};
    const qint64 runsBefore = bench.netRuns();
    const qint64 listingsBefore = bench.netRuns(" enumerate ");
    const qint64 valuesBefore = bench.netRuns(" getvalue ");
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
    state.counters["net_runs"] = double(bench.netRuns() - runsBefore) / iterations;
    state.counters["enumerate"] = double(bench.netRuns(" enumerate ") - listingsBefore) / iterations;
    state.counters["getvalue"] = double(bench.netRuns(" getvalue ") - valuesBefore) / iterations;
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
