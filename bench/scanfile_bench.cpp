// Saving and loading scan files of 1,000, 10,000 and 100,000 device rows of
// 85 columns: time, and the memory a load takes against the file's size (the
// goal: a loaded scan holds at most 4 times its file size). Also the awkward
// files: a megabyte of blank lines, many trailer lines, and Clear giving the
// memory back. Memory is read from /proc: run without sanitizers.
#include "ProcessMemory.h"

#include "ColumnIndex.h"
#include "CsvParser.h"
#include "Grid.h"
#include "GridCaptions.h"
#include "ScanFiles.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <string>

namespace {

constexpr int kColumns = kScanGridColumns;

using bench::peakBytes;
using bench::residentBytes;
using bench::resetPeak;

Grid emptyScanGrid()
{
    Grid grid(kColumns, kScanGridFixedColumns);
    grid.setCaptions(ScanGridDesignCaptions(false));
    return grid;
}

// Cells as a scan fills them: counters, texts with commas and quotes, empty cells.
Grid fleet(int devices)
{
    Grid grid = emptyScanGrid();
    for (int i = 0; i < devices; ++i) {
        const int row = grid.addRow();
        grid.setCell(0, row, QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256));
        grid.setCell(1, row, QStringLiteral("SN%1").arg(i, 8, 10, QLatin1Char('0')));
        grid.setCell(2, row, QStringLiteral("Colour laser, model %1 \"office\"").arg(i % 40));
        // One counter cell in four is left empty, and the empty columns shift by one from row to
        // row: row i = 0 leaves columns 4, 8 and so on empty. A filled cell holds (i + 1) * col *
        // 37, so i = 1 and col = 3 gives 222.
        for (int col = 3; col < kColumns; ++col)
            if ((col + i) % 4 != 0)
                grid.setCell(col, row, QString::number((i + 1) * col * 37));
    }
    return grid;
}

// One temporary directory and one ScanRangeState are shared by every benchmark in the process. The
// column index table is built before any save or load, and the quick range and domain set here go
// with every save.
struct Files {
    Files()
    {
        BuildColumnIndexTable();
        state.quick.setQuickScanRange("10.0.0.1", "255.0.0.0");
        state.domain = "bench.local";
    }
    // The scan file of `devices` rows, written once.
    QString scan(int devices)
    {
        // Scan files are cached by row count, so each size is written once and then reused by the
        // load, read and clear benchmarks.
        auto it = paths.find(devices);
        if (it != paths.end())
            return it->second;
        const QString path = dir.filePath(QStringLiteral("fleet%1.csv").arg(devices));
        SaveCurrentScan(fleet(devices), path, state);
        // The map assignment stores the path and also returns it to the caller.
        return paths[devices] = path;
    }
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // Truncate lets a later call with the same name replace the earlier content.
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }
    QTemporaryDir dir;
    ScanRangeState state;
    std::map<int, QString> paths;
};

Files& files()
{
    // This function-local static is built on the first call, and its directory lasts until the
    // process exits.
    static Files f;
    return f;
}

// Every figure is measured above base. held_per_file is the ratio held to the goal of 4: base 100
// MB, held 140 MB and a 10 MB file give 4.0. An empty file yields 0 instead of a division by zero.
void reportMemory(benchmark::State& state, long long base, long long peak, long long held, qint64 fileSize)
{
    const double mb = 1024.0 * 1024.0;
    state.counters["file_MB"] = static_cast<double>(fileSize) / mb;
    state.counters["peak_MB"] = static_cast<double>(peak - base) / mb;
    state.counters["held_MB"] = static_cast<double>(held - base) / mb;
    state.counters["held_per_file"] = fileSize > 0 ? static_cast<double>(held - base) / fileSize : 0;
}

void BM_SaveScanFile(benchmark::State& state)
{
    const int devices = static_cast<int>(state.range(0));
    const Grid grid = fleet(devices);
    const QString path = files().dir.filePath(QStringLiteral("saved%1.csv").arg(devices));
    // base is read and the peak reset once, before the loop, so peak_MB covers the saves of every
    // iteration.
    const long long base = residentBytes();
    resetPeak();
    for (auto _ : state) {
        if (!SaveCurrentScan(grid, path, files().state))
            state.SkipWithError("save failed");
    }
    state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = static_cast<double>(peakBytes() - base) / (1024.0 * 1024.0);
    // Counting iterations times rows makes the reported rate rows per second.
    state.SetItemsProcessed(state.iterations() * devices);
}
BENCHMARK(BM_SaveScanFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadScanFile(benchmark::State& state)
{
    const int devices = static_cast<int>(state.range(0));
    const QString path = files().scan(devices);
    const qint64 size = QFileInfo(path).size();
    long long base = 0, peak = 0, held = 0;
    for (auto _ : state) {
        // Building the grid, releasing freed memory and taking the memory readings all fall
        // outside the timing, so only LoadCurrentScan is timed. The expected row count devices + 1
        // includes the caption row.
        state.PauseTiming();
        Grid loaded = emptyScanGrid();
        ScanRangeState restored;
        ReleaseFreedMemory();
        base = residentBytes();
        resetPeak();
        state.ResumeTiming();
        if (!LoadCurrentScan(loaded, path, restored) || loaded.rowCount() != devices + 1)
            state.SkipWithError("load failed");
        state.PauseTiming();
        held = residentBytes();
        peak = peakBytes();
        // Clearing with the timing paused keeps its cost out of the load time and returns the grid
        // to its caption row.
        loaded.clearToCaptionRow();
        state.ResumeTiming();
    }
    // base, peak and held are overwritten on each pass, so only the last iteration's readings are
    // reported.
    reportMemory(state, base, peak, held, size);
    state.SetItemsProcessed(state.iterations() * devices);
}
BENCHMARK(BM_LoadScanFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The reader alone over the same files: each record split into its fields.
void BM_ReadScanFileRecords(benchmark::State& state)
{
    const int devices = static_cast<int>(state.range(0));
    const QString path = files().scan(devices);
    for (auto _ : state) {
        // A fresh parser each time keeps the cost of opening the file inside the measured time.
        // After the skip, break leaves the loop.
        TCsvParser parser;
        if (!parser.Open(path)) {
            state.SkipWithError("open failed");
            break;
        }
        qint64 fields = 0;
        while (parser.ReadRecord())
            fields += parser.Fields().size();
        benchmark::DoNotOptimize(fields);
    }
    state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * devices);
}
BENCHMARK(BM_ReadScanFileRecords)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A megabyte of line feeds after a caption line: no device, little memory.
void BM_LoadBlankLines(benchmark::State& state)
{
    // The file is the caption line followed by 1 << 20, that is 1,048,576, line feeds. Here the
    // memory readings run inside the timed loop.
    const QString path = files().write("blank.csv", "IP Address\r\n" + QByteArray(1 << 20, '\n'));
    long long base = 0, peak = 0, held = 0;
    for (auto _ : state) {
        Grid loaded = emptyScanGrid();
        ScanRangeState restored;
        ReleaseFreedMemory();
        base = residentBytes();
        resetPeak();
        if (!LoadCurrentScan(loaded, path, restored))
            state.SkipWithError("load failed");
        held = residentBytes();
        peak = peakBytes();
    }
    reportMemory(state, base, peak, held, QFileInfo(path).size());
}
BENCHMARK(BM_LoadBlankLines)->Unit(benchmark::kMillisecond);

// 160,000 trailer lines (about 7 MB) after a few devices: taken out in one pass.
void BM_LoadManyTrailerLines(benchmark::State& state)
{
    QByteArray content = "IP Address,Serial Number,Device Description,Device Total\r\n10.0.0.1,S1\r\n";
    for (int i = 0; i < 160000; ++i)
        content += "AdvancedScan,10.0." + QByteArray::number(i % 250) + ".1,10.0." + QByteArray::number(i % 250) +
                   ".254, Domain - bench.local\r\n";
    const QString path = files().write("trailers.csv", content);
    for (auto _ : state) {
        Grid loaded = emptyScanGrid();
        ScanRangeState restored;
        if (!LoadCurrentScan(loaded, path, restored) || restored.ranges.lines().size() != 160000)
            state.SkipWithError("load failed");
    }
    state.counters["file_MB"] = static_cast<double>(content.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadManyTrailerLines)->Unit(benchmark::kMillisecond);

// What a loaded scan of 100,000 rows leaves behind once it is cleared.
void BM_ClearGivesMemoryBack(benchmark::State& state)
{
    // This reuses the 100,000-row file. No ReleaseFreedMemory runs between clearToCaptionRow and
    // the last reading, so after_clear_MB shows only what clearing hands back by itself.
    const QString path = files().scan(100000);
    long long base = 0, loadedBytes = 0, cleared = 0;
    for (auto _ : state) {
        Grid loaded = emptyScanGrid();
        ScanRangeState restored;
        ReleaseFreedMemory();
        base = residentBytes();
        LoadCurrentScan(loaded, path, restored);
        loadedBytes = residentBytes();
        loaded.clearToCaptionRow();
        cleared = residentBytes();
    }
    state.counters["loaded_MB"] = static_cast<double>(loadedBytes - base) / (1024.0 * 1024.0);
    state.counters["after_clear_MB"] = static_cast<double>(cleared - base) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ClearGivesMemoryBack)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
