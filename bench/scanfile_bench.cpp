// Saving and loading a scan file of 10,000 device rows of 85 columns; each
// should take well under one second.
#include "ColumnIndex.h"
#include "Grid.h"
#include "ScanFiles.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int kColumns = 85;
constexpr int kDevices = 10000;

QStringList captions()
{
    QStringList list{"IP Address", "Serial Number", "Description"};
    for (int col = 3; col < kColumns; ++col)
        list << QStringLiteral("Column %1").arg(col);
    return list;
}

// Cells as a scan fills them: counters, texts with commas and quotes, empty cells.
Grid fleet()
{
    Grid grid(kColumns, 3);
    grid.setCaptions(captions());
    for (int i = 0; i < kDevices; ++i) {
        const int row = grid.addRow();
        grid.setCell(0, row, QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256));
        grid.setCell(1, row, QStringLiteral("SN%1").arg(i, 8, 10, QLatin1Char('0')));
        grid.setCell(2, row, QStringLiteral("Colour laser, model %1 \"office\"").arg(i % 40));
        for (int col = 3; col < kColumns; ++col)
            if ((col + i) % 4 != 0)
                grid.setCell(col, row, QString::number((i + 1) * col * 37));
    }
    return grid;
}

struct Fixture {
    Fixture()
    {
        BuildColumnIndexTable();
        state.quick.setQuickScanRange("10.0.0.1", "255.0.0.0");
        state.domain = "bench.local";
        path = dir.filePath("fleet.csv");
    }
    QTemporaryDir dir;
    QString path;
    ScanRangeState state;
    Grid grid = fleet();
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_SaveScanFile(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        if (!SaveCurrentScan(f.grid, f.path, f.state))
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kDevices);
}
BENCHMARK(BM_SaveScanFile)->Unit(benchmark::kMillisecond);

void BM_LoadScanFile(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!SaveCurrentScan(f.grid, f.path, f.state)) {
        state.SkipWithError("save failed");
        return;
    }
    Grid loaded(kColumns, 3);
    loaded.setCaptions(captions());
    ScanRangeState restored;
    for (auto _ : state) {
        if (!LoadCurrentScan(loaded, f.path, restored) || loaded.rowCount() != kDevices + 1)
            state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * kDevices);
}
BENCHMARK(BM_LoadScanFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
