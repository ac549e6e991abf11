// The main window's long commands at the sizes of a large site, on the real
// window: the largest gap in its event loop while each runs. The progress
// window with Cancel keeps the window painting; without it the gap is the
// whole command.
#include "GuiTestApp.h"
#include "RecordingServices.h"

#include "ColumnIndex.h"
#include "FileDialogs.h"
#include "Language.h"
#include "MainWindow.h"
#include "RunSettings.h"
#include "ScanDate.h"
#include "reports/ReportPreview.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

void fillFleet(Grid& grid, int devices, int counterBase)
{
    grid.clearToCaptionRow();
    grid.setRowCount(devices + 1);
    auto set = [&grid](const char* key, int row, const QString& text) {
        grid.setCell(ColumnIndex(QLatin1String(key)), row, text);
    };
    const int first = ColumnIndex("idxDeviceTotal"), last = ColumnIndex("idxKyoceraColourLevel3Total");
    for (int i = 0; i < devices; ++i) {
        const int row = i + 1;
        set("idxIP", row, QStringLiteral("10.%1.%2.%3").arg(i >> 16).arg((i >> 8) & 255).arg(i & 255));
        set("idxSerialNumber", row, QStringLiteral("SN%1").arg(i, 8, 10, QLatin1Char('0')));
        set("idxDeviceDescription", row, QStringLiteral("Colour laser, model %1 \"office\"").arg(i % 37));
        set("idxMACAddress", row, QStringLiteral("00 1B %1 %2 ").arg((i >> 8) & 255).arg(i & 255));
        for (int col = first; col <= last; ++col)
            grid.setCell(col, row, QString::number(counterBase + i * 7 + col));
        set("idxColour", row, i % 3 ? QStringLiteral("Mono") : QStringLiteral("Colour"));
        set("idxColourCost", row, QStringLiteral("0.045"));
        set("idxBWCost", row, QStringLiteral("0.0085"));
    }
}

// Runs `command` from the event loop and returns the largest gap, in
// milliseconds, between two turns of the loop while it ran.
double largestGapMs(const std::function<void()>& command)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 largest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        largest = std::max(largest, now - last);
        last = now;
    });
    QEventLoop loop;
    QTimer::singleShot(10, [&] {
        command();
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
    });
    clock.start();
    tick.start();
    loop.exec();
    return static_cast<double>(largest);
}

struct Window {
    Window()
    {
        guitest::app();
        BuildColumnIndexTable();
        LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv"));
        RunSettings& s = AppSettings();
        s.clientName = QStringLiteral("Bench");
        s.clientFolder = dir.path();
        s.scanSaveFolder = dir.path();
        auto recording = std::make_unique<RecordingServices>();
        services = recording.get();
        window = std::make_unique<TfrmMain>(false, std::move(recording));
        window->Localize();
        window->show();
    }

    void answer(const QString& name, int fileType = 1)
    {
        FileDialogChoice choice;
        choice.path = dir.filePath(name);
        choice.fileType = fileType;
        services->fileAnswers.push_back(choice);
    }

    QTemporaryDir dir;
    std::unique_ptr<TfrmMain> window;
    RecordingServices* services = nullptr;
};

// The window lives from the first benchmark that needs it until main ends it:
// a window still standing when the exit handlers run outlives Qt's own
// globals (its OpenGL context's thread storage among them), and its
// destructor then reads freed state.
std::unique_ptr<Window>& windowSlot()
{
    static std::unique_ptr<Window> w;
    return w;
}

Window& window()
{
    if (!windowSlot())
        windowSlot() = std::make_unique<Window>();
    return *windowSlot();
}

void report(benchmark::State& state, double largest)
{
    state.counters["largest_gap_ms"] = largest;
    if (!window().services->errors.isEmpty())
        state.SkipWithError(window().services->errors.join(QStringLiteral("; ")).toLocal8Bit().constData());
}

// Save As of the current scan, 100,000 rows.
void BM_SaveAs(benchmark::State& state)
{
    Window& w = window();
    fillFleet(w.window->asgCurrentScan, static_cast<int>(state.range(0)), 100000);
    double largest = 0;
    for (auto _ : state) {
        w.answer(QStringLiteral("saved.csv"));
        largest = std::max(largest, largestGapMs([&] { w.window->popScanSaveAs->trigger(); }));
    }
    report(state, largest);
}
BENCHMARK(BM_SaveAs)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
// Its smallest case, once: the suite runs it to see the program end cleanly.
BENCHMARK(BM_SaveAs)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// Opening the preview of the summary report of 10,000 devices.
void BM_SummaryPreview(benchmark::State& state)
{
    Window& w = window();
    fillFleet(w.window->asgCurrentScan, static_cast<int>(state.range(0)), 100000);
    int previews = 0;
    w.services->onDialog = [&previews](QDialog& dialog) {
        previews += qobject_cast<TfrmReportPreview*>(&dialog) != nullptr;
        return int(QDialog::Accepted);
    };
    double largest = 0;
    for (auto _ : state)
        largest = std::max(largest, largestGapMs([&] { w.window->mnuSummaryReport->trigger(); }));
    w.services->onDialog = nullptr;
    if (previews == 0)
        state.SkipWithError("no preview opened");
    report(state, largest);
}
BENCHMARK(BM_SummaryPreview)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The PDF export of that preview.
void BM_SummaryPdfExport(benchmark::State& state)
{
    Window& w = window();
    fillFleet(w.window->asgCurrentScan, static_cast<int>(state.range(0)), 100000);
    TfrmReportPreview* preview = nullptr;
    w.services->onDialog = [&](QDialog& dialog) {
        preview = qobject_cast<TfrmReportPreview*>(&dialog);
        // Measured from the preview's own loop, as the user's click on Export runs.
        if (preview) {
            for (auto _ : state) {
                w.answer(QStringLiteral("summary.pdf"));
                report(state, largestGapMs([&] { preview->exportReport(ReportExportFormat::Pdf); }));
            }
        }
        return int(QDialog::Accepted);
    };
    w.window->mnuSummaryReport->trigger();
    w.services->onDialog = nullptr;
    if (!preview)
        state.SkipWithError("no preview opened");
}
BENCHMARK(BM_SummaryPdfExport)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The comparison of two scans of 50,000 devices each.
void BM_Comparison(benchmark::State& state)
{
    Window& w = window();
    fillFleet(w.window->asgCurrentScan, static_cast<int>(state.range(0)), 200000);
    fillFleet(w.window->asgPreviousScan, static_cast<int>(state.range(0)), 100000);
    double largest = 0;
    for (auto _ : state)
        largest = std::max(largest, largestGapMs([&] { w.window->DoComparison(); }));
    report(state, largest);
}
BENCHMARK(BM_Comparison)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The export types of the scan's and the comparison's save dialogs (AssetDB,
// CST; DocuAudit, Compass, XOPA), 50,000 devices in each scan.
void BM_SaveDialogExport(benchmark::State& state)
{
    Window& w = window();
    const int devices = 50000;
    fillFleet(w.window->asgCurrentScan, devices, 200000);
    fillFleet(w.window->asgPreviousScan, devices, 100000);
    for (Grid* scan : {&w.window->asgCurrentScan, &w.window->asgPreviousScan})
        for (int row = 1; row <= devices; ++row)
            for (const char* key : {"idxLargeBW", "idxLargeColour", "idxMonoTotal", "idxColourTotal"})
                scan->setCell(ColumnIndex(QLatin1String(key)), row, QStringLiteral("0"));
    for (int row = 1; row <= devices; ++row)
        w.window->asgCurrentScan.setCell(ColumnIndex("idxScanTime"), row, ScanTimeText(QDateTime::currentDateTime()));
    AppSettings().programFolder = QStringLiteral(QUILLON_SOURCE_DIR "/resources/");
    AppSettings().currentScanDate = QDateTime::currentDateTime();
    AppSettings().previousScanDate = QDateTime::currentDateTime().addDays(-30);
    QAction* command = state.range(0) == 0 ? w.window->popScanSaveAs : w.window->popComparisonSaveAs;
    const int fileType = static_cast<int>(state.range(1));
    double largest = 0;
    for (auto _ : state) {
        w.answer(QStringLiteral("export_%1_%2").arg(state.range(0)).arg(fileType), fileType);
        largest = std::max(largest, largestGapMs([&] { command->trigger(); }));
    }
    report(state, largest);
}
BENCHMARK(BM_SaveDialogExport)
    ->ArgNames({"comparison", "type"})
    ->Args({0, 2})
    ->Args({0, 3})
    ->Args({1, 2})
    ->Args({1, 3})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    windowSlot().reset();
    benchmark::Shutdown();
    return 0;
}
