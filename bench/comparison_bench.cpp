#include "ColumnIndex.h"
#include "Comparison.h"
#include "ProcessMemory.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 5000;

// The MAC that some devices report instead of their own.
const QString kZeroMac = QStringLiteral("00 00 00 00 00 00 ");

// A scan of `rows` devices with every counter filled. Devices are numbered
// from `firstDevice`; one in ten has no MAC (pairs by address and serial);
// with `zeroMacEvery`, every so many devices report kZeroMac.
Grid fleetScan(int rows, int firstDevice, int counterBase, int zeroMacEvery = 0)
{
    Grid grid(85, 3);
    const int ip = ColumnIndex("idxIP"), serial = ColumnIndex("idxSerialNumber"),
              description = ColumnIndex("idxDeviceDescription"), mac = ColumnIndex("idxMACAddress"),
              first = ColumnIndex("idxDeviceTotal"), last = ColumnIndex("idxKyoceraColourLevel3Total");
    grid.setRowCount(rows + 1);
    for (int i = 0; i < rows; ++i) {
        const int row = i + 1;
        const int device = firstDevice + i;
        grid.setCell(ip, row, QStringLiteral("10.%1.%2.%3").arg(device >> 16).arg((device >> 8) & 255).arg(device & 255));
        grid.setCell(serial, row, QStringLiteral("SN%1").arg(device, 8, 10, QLatin1Char('0')));
        grid.setCell(description, row, QStringLiteral("Printer model %1").arg(device % 37));
        if (device % 10 != 0)
            grid.setCell(mac, row, QStringLiteral("00 1B %1 %2 ").arg((device >> 8) & 255, 2, 16, QLatin1Char('0'))
                                       .arg(device & 255, 2, 16, QLatin1Char('0')).toUpper());
        if (zeroMacEvery > 0 && device % zeroMacEvery == 0)
            grid.setCell(mac, row, kZeroMac);
        for (int col = first; col <= last; ++col)
            grid.setCell(col, row, QString::number(counterBase + device * 7 + col));
        grid.setCell(ColumnIndex("idxColour"), row, QStringLiteral("Mono"));
        grid.setCell(ColumnIndex("idxColourCost"), row, QStringLiteral("0.05"));
        grid.setCell(ColumnIndex("idxBWCost"), row, QStringLiteral("0.01"));
    }
    return grid;
}

// 5,000 current against 5,000 previous rows: 4,500 devices in both scans,
// 500 only in each.
void BM_DoComparison(benchmark::State& state)
{
    static const bool tableBuilt = (BuildColumnIndexTable(), true);
    benchmark::DoNotOptimize(tableBuilt);
    const Grid current = fleetScan(kRows, 500, 200000);
    const Grid previous = fleetScan(kRows, 0, 100000);
    const ComparisonTexts texts{"In both scans", "Current scan only", "Previous scan only"};
    Grid comparison(73, 3);
    for (auto _ : state) {
        DoComparison(current, previous, comparison, texts);
        benchmark::DoNotOptimize(comparison.rowCount());
    }
    state.counters["rows"] = comparison.rowCount() - 1;
}
BENCHMARK(BM_DoComparison)->Unit(benchmark::kMillisecond);

const ComparisonTexts kTexts{"In both scans", "Current scan only", "Previous scan only"};

void reportComparison(benchmark::State& state, const ComparisonOutcome& outcome, long long base)
{
    state.counters["rows"] = static_cast<double>(outcome.rows);
    state.counters["refused"] = outcome.status == ComparisonOutcome::Status::OverBound ? 1 : 0;
    state.counters["peak_MB"] = static_cast<double>(bench::peakBytes() - base) / (1024.0 * 1024.0);
}

// A comparison as large as the bound lets it be: a thousand devices in each
// scan that all report the zero MAC give a million pair rows.
void BM_ComparisonAtTheBound(benchmark::State& state)
{
    BuildColumnIndexTable();
    const Grid current = fleetScan(1000, 0, 200000, 1);
    const Grid previous = fleetScan(1000, 0, 100000, 1);
    ComparisonOutcome outcome;
    long long base = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Grid comparison(73, 3);
        ReleaseFreedMemory();
        base = bench::residentBytes();
        bench::resetPeak();
        state.ResumeTiming();
        outcome = DoComparison(current, previous, comparison, kTexts);
        benchmark::DoNotOptimize(comparison.rowCount());
    }
    reportComparison(state, outcome, base);
}
BENCHMARK(BM_ComparisonAtTheBound)->Unit(benchmark::kMillisecond)->Iterations(1);

// Two scans of 80,000 devices where one in four reports the zero MAC: 400
// million pair rows, refused before any is built.
void BM_ComparisonPastTheBound(benchmark::State& state)
{
    BuildColumnIndexTable();
    const Grid current = fleetScan(80000, 0, 200000, 4);
    const Grid previous = fleetScan(80000, 0, 100000, 4);
    Grid comparison(73, 3);
    ComparisonOutcome outcome;
    ReleaseFreedMemory();
    const long long base = bench::residentBytes();
    bench::resetPeak();
    for (auto _ : state) {
        outcome = DoComparison(current, previous, comparison, kTexts);
        benchmark::DoNotOptimize(comparison.rowCount());
    }
    reportComparison(state, outcome, base);
}
BENCHMARK(BM_ComparisonPastTheBound)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
