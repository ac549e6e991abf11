// The export files at fleet size: AssetDB and Compass of 10,000 devices,
// DocuAudit and XOPA of 10,000 pairs, CST of 5,000 devices into the template;
// and the three paired exports refusing two 80,000-row scans of shared MACs.
#include "ColumnIndex.h"
#include "ScanDate.h"
#include "export/AssetDbExport.h"
#include "export/CompassExport.h"
#include "export/CstExport.h"
#include "export/DocuAuditExport.h"
#include "export/XopaExport.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// The previous scan's time; the Compass and XOPA exports get it with the current scan's time,
// which is 45 days later.
const QDateTime kPrevious(QDate(2026, 10, 1), QTime(9, 0));
const QDateTime kCurrent = kPrevious.addDays(45);

// A scan of `rows` devices with every counter filled; `counterBase` moves the
// counters of a later scan. One device in ten has no MAC.
Grid fleetScan(int rows, int counterBase)
{
    // Builds the column table only when "idxIP" has no index yet, so every benchmark can call this
    // and the table is built once.
    if (ColumnIndex("idxIP") < 0)
        BuildColumnIndexTable();
    Grid grid(85, 3);
    // Counters fill every column from first to last inclusive, each set to counterBase + i * 7 +
    // col, so a scan with base 5000 runs 4000 above one with base 1000 in every counter of the
    // same device.
    const int first = ColumnIndex("idxDeviceTotal"), last = ColumnIndex("idxKyoceraColourLevel3Total");
    // Formatted once: every row carries the same scan time.
    const QString scanTime = ScanTimeText(kCurrent);
    // Devices start at row 1, so the grid needs one row more than the device count.
    grid.setRowCount(rows + 1);
    for (int i = 0; i < rows; ++i) {
        const int row = i + 1;
        // The address comes from the bits of i: device 300 gives 10.0.1.44.
        grid.setCell(ColumnIndex("idxIP"), row, QStringLiteral("10.%1.%2.%3").arg(i >> 16).arg((i >> 8) & 255).arg(i & 255));
        grid.setCell(ColumnIndex("idxSerialNumber"), row, QStringLiteral("SN%1").arg(i, 8, 10, QLatin1Char('0')));
        grid.setCell(ColumnIndex("idxDeviceDescription"), row, QStringLiteral("Printer model %1").arg(i % 37));
        grid.setCell(ColumnIndex("idxManufacturer"), row, QStringLiteral("Maker %1").arg(i % 11));
        grid.setCell(ColumnIndex("idxModel"), row, QStringLiteral("Model %1").arg(i % 37));
        grid.setCell(ColumnIndex("idxLocation"), row, QStringLiteral("Floor %1, room %2").arg(i % 9).arg(i % 97));
        // The MAC comes from i's low 16 bits, so device 300 gives "00 1B 01 2C "; they repeat only
        // after 65,536 devices, so the 10,000-row scans have no shared MACs.
        if (i % 10 != 0)
            grid.setCell(ColumnIndex("idxMACAddress"), row,
                         QStringLiteral("00 1B %1 %2 ").arg((i >> 8) & 255, 2, 16, QLatin1Char('0'))
                             .arg(i & 255, 2, 16, QLatin1Char('0')).toUpper());
        for (int col = first; col <= last; ++col)
            grid.setCell(col, row, QString::number(counterBase + i * 7 + col));
        grid.setCell(ColumnIndex("idxScanTime"), row, scanTime);
    }
    return grid;
}

void BM_AssetDB(benchmark::State& state)
{
    const Grid current = fleetScan(10000, 5000);
    QTemporaryDir dir;
    // Each iteration writes the same path in the temporary folder, replacing the last file.
    for (auto _ : state)
        benchmark::DoNotOptimize(CreateAssetDBFile(current, dir.filePath("assetdb.csv")).ok);
}
BENCHMARK(BM_AssetDB)->Unit(benchmark::kMillisecond);

void BM_Compass(benchmark::State& state)
{
    // Both scans number their devices alike, so every device is in both and pairs; only the
    // counters differ.
    const Grid current = fleetScan(10000, 5000), previous = fleetScan(10000, 1000);
    QTemporaryDir dir;
    for (auto _ : state)
        benchmark::DoNotOptimize(CreateCompassFile(current, previous, kCurrent, kPrevious, dir.filePath("compass.csv")).ok);
}
BENCHMARK(BM_Compass)->Unit(benchmark::kMillisecond);

void BM_DocuAudit(benchmark::State& state)
{
    const Grid current = fleetScan(10000, 5000), previous = fleetScan(10000, 1000);
    QTemporaryDir dir;
    // One output grid serves every iteration.
    Grid out;
    for (auto _ : state)
        benchmark::DoNotOptimize(CreateDocuAuditFile(current, previous, out, dir.filePath("audit.xls")).ok);
}
BENCHMARK(BM_DocuAudit)->Unit(benchmark::kMillisecond);

void BM_XOPA(benchmark::State& state)
{
    const Grid current = fleetScan(10000, 5000), previous = fleetScan(10000, 1000);
    QTemporaryDir dir;
    Grid out;
    for (auto _ : state)
        benchmark::DoNotOptimize(CreateXOPAFile(current, previous, kCurrent, kPrevious, out, dir.filePath("xopa.csv")).ok);
}
BENCHMARK(BM_XOPA)->Unit(benchmark::kMillisecond);

// Two 80,000-row scans whose MACs repeat every 50 devices: 128 million
// pairs, refused from the count before a row is built.
void BM_PairedExportsPastTheBound(benchmark::State& state)
{
    Grid current = fleetScan(80000, 5000), previous = fleetScan(80000, 1000);
    // Every row, including those left without a MAC, gets one of 50 MACs chosen by row % 50.
    for (Grid* grid : {&current, &previous})
        for (int row = 1; row < grid->rowCount(); ++row)
            grid->setCell(ColumnIndex("idxMACAddress"), row, QStringLiteral("00 1B 00 00 00 %1 ").arg(row % 50));
    QTemporaryDir dir;
    Grid out;
    // All three exports run in one iteration, so the time reported is their sum.
    for (auto _ : state) {
        benchmark::DoNotOptimize(CreateDocuAuditFile(current, previous, out, dir.filePath("audit.xls")).ok);
        benchmark::DoNotOptimize(CreateXOPAFile(current, previous, kCurrent, kPrevious, out, dir.filePath("xopa.csv")).ok);
        benchmark::DoNotOptimize(CreateCompassFile(current, previous, kCurrent, kPrevious, dir.filePath("compass.csv")).ok);
    }
}
BENCHMARK(BM_PairedExportsPastTheBound)->Unit(benchmark::kMillisecond);

void BM_CST(benchmark::State& state)
{
    const Grid current = fleetScan(5000, 5000);
    // The template is read from the resources folder of the source tree.
    const QString templatePath = QStringLiteral(QUILLON_BENCH_SOURCE_DIR "/resources/") + CstTemplateFileName();
    QTemporaryDir dir;
    for (auto _ : state) {
        const FileResult result =
            CreateCSTFile(current, kCurrent, QStringLiteral("Client"), templatePath, dir.filePath("cst.xls"));
        // A failed write stops the benchmark with its error text instead of timing failures.
        if (!result.ok)
            state.SkipWithError(result.error.toStdString().c_str());
    }
}
BENCHMARK(BM_CST)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
