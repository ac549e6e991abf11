// Reports of large fleets: records prepared from the grid, laid out, and
// painted into a PDF written to disk, as the preview's export does it.
#include "ColumnIndex.h"
#include "GridCaptions.h"
#include "Language.h"
#include "render/LayOut.h"
#include "render/ReportExport.h"
#include "render/ReportLogo.h"
#include "scan/SummaryReport.h"
#include "scan/UsageCharts.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace {

// Builds a scan grid of `devices` rows starting at row 1. Row 0 is left without captions, and
// every row gets the same two prices.
Grid fleet(int devices)
{
    Grid grid(kScanGridColumns, kScanGridFixedColumns);
    grid.setRowCount(devices + 1);
    // The column is looked up by key on every call.
    auto set = [&grid](const char* key, int row, const QString& text) {
        grid.setCell(ColumnIndex(QLatin1String(key)), row, text);
    };
    for (int i = 0; i < devices; ++i) {
        // The IP address is taken from the bits of i: i = 70000 gives 10.1.17.112. Every third
        // device (i % 3 == 0) is marked Colour.
        const int row = i + 1;
        set("idxIP", row, QStringLiteral("10.%1.%2.%3").arg(i >> 16).arg((i >> 8) & 255).arg(i & 255));
        set("idxSerialNumber", row, QStringLiteral("SN%1").arg(i, 8, 10, QLatin1Char('0')));
        set("idxDeviceDescription", row, QStringLiteral("Colour laser multifunction model %1 with finisher").arg(i % 37));
        set("idxDeviceTotal", row, QString::number(10000 + 17 * i));
        set("idxFullColourCopyCount", row, QString::number(i % 500));
        set("idxFullColourPrintCount", row, QString::number(i % 900));
        set("idxBWCopyCount", row, QString::number(i % 1300));
        set("idxBWPrintCount", row, QString::number(i % 4000));
        set("idxColour", row, i % 3 ? QStringLiteral("Mono") : QStringLiteral("Colour"));
        set("idxColourCost", row, QStringLiteral("0.045"));
        set("idxBWCost", row, QStringLiteral("0.0085"));
    }
    return grid;
}

ScanReportContext contextOf(const Grid& grid)
{
    // A static empty grid serves as both the previous and the comparison scan, so the pointers
    // stay valid after this function returns.
    static const Grid empty;
    ScanReportContext context;
    context.current = &grid;
    context.previous = &empty;
    context.comparison = &empty;
    context.currentScanDate = QDateTime::currentDateTime();
    context.preparedFor = QStringLiteral("Client");
    context.preparedBy = QStringLiteral("Consultant");
    context.programName = QStringLiteral("Tarnwell Quillon");
    // Every caption number is resolved in language 1 of the table loaded in main.
    context.text = [](int number) { return LanguageText(1, number); };
    context.now = QDateTime::currentDateTime();
    return context;
}

// The report is taken by value because the logo is inserted into it, so each call adds Picture1 to
// its own copy.
void writePdf(benchmark::State& state, PreparedReport report)
{
    report.pictures.insert(QStringLiteral("Picture1"), ReportPicture{BuiltInReportLogo(), true});
    const ReportDocument document = LayOutReport(report);
    // The same file name in the temporary folder is used on every iteration, and the file is
    // removed once the pages are counted.
    const QString path = QDir::temp().filePath(QStringLiteral("quillon_reports_bench.pdf"));
    if (!ExportReportPdf(document, path).ok)
        state.SkipWithError("the PDF could not be written");
    state.counters["pages"] = static_cast<double>(document.pages.size());
    QFile::remove(path);
}

// 10,000 devices: records, layout and the PDF (target: under 3 s).
void BM_SummaryReportPdf(benchmark::State& state)
{
    // The grid is built outside the timed loop, so only preparation, layout and PDF writing are
    // measured.
    const Grid grid = fleet(static_cast<int>(state.range(0)));
    for (auto _ : state)
        writePdf(state, *PrepareSummaryReport(contextOf(grid), {true, false}));
}
BENCHMARK(BM_SummaryReportPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 devices: the records alone, every price cell read from the text a
// German or a British session wrote.
void BM_SummaryRecordsForeignPrices(benchmark::State& state)
{
    // This grid is not const because its price cells are overwritten below.
    Grid grid = fleet(static_cast<int>(state.range(0)));
    for (int row = 1; row < grid.rowCount(); ++row) {
        // A decimal comma with a no-break space before the euro sign, on every row.
        grid.setCell(ColumnIndex(QLatin1String("idxColourCost")), row, QString::fromUtf8("0,04500\u00a0€"));
        // A pound sign with the amount in parentheses, on every row.
        grid.setCell(ColumnIndex(QLatin1String("idxBWCost")), row, QString::fromUtf8("(£0.00850)"));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(PrepareSummaryReport(contextOf(grid), {true, false})->records.count());
}
BENCHMARK(BM_SummaryRecordsForeignPrices)->Arg(10000)->Unit(benchmark::kMillisecond);

// 1,000 devices: 50 chart pages (target: under 5 s).
void BM_UsageChartsPdf(benchmark::State& state)
{
    const Grid grid = fleet(static_cast<int>(state.range(0)));
    for (auto _ : state)
        writePdf(state, *PrepareUsageCharts(contextOf(grid), ChartKind::TotalReading).report);
}
BENCHMARK(BM_UsageChartsPdf)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The layout pass alone, for the share of the painting in the totals above.
void BM_SummaryLayoutOnly(benchmark::State& state)
{
    const Grid grid = fleet(static_cast<int>(state.range(0)));
    // The records are prepared once, so the loop times only LayOutReport.
    const PreparedReport report = *PrepareSummaryReport(contextOf(grid), {true, false});
    for (auto _ : state)
        benchmark::DoNotOptimize(LayOutReport(report).pages.size());
}
BENCHMARK(BM_SummaryLayoutOnly)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // This has to be set before the QGuiApplication is created, so the benchmarks can paint
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The column and language tables must be loaded before any benchmark runs, because fleet and
    // the report text both read them.
    BuildColumnIndexTable();
    LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
