// Usage archives into the usage grid: the time to load 200,000 job lines with
// a view's observer attached as in the window (should take under 2 s), and
// the peak memory of loading a log and saving the grid as a usage list,
// against the log's uncompressed size (the goal: at most 4 times). Three
// logs: ordinary job lines, 1 KB lines of two fields (whose last field fills
// seven columns), and a single job line of 10 MB. Memory is read from /proc:
// run without sanitizers.
#include "ProcessMemory.h"

#include "ColumnIndex.h"
#include "Grid.h"
#include "GridCaptions.h"
#include "GridCsv.h"
#include "usage/UsageArchive.h"
#include "usage/UsageFile.h"
#include "usage/UsageRows.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <string>

namespace {

constexpr int kJobs = 200000;

// Counts what a view would repaint for.
struct CountingObserver : GridObserver {
    int notices = 0;
    void rowsInserted() override { ++notices; }
    void cellChanged(int, int) override { ++notices; }
    void gridReset() override { ++notices; }
};

using bench::peakBytes;
using bench::residentBytes;
using bench::resetPeak;

// Writes the log a line at a time (so that making it does not raise the
// process's memory) and zips it with the archive password.
QString MakeArchive(const QTemporaryDir& dir, const QString& name, const std::function<bool(QByteArray&)>& nextLine,
                    qint64* logSize = nullptr)
{
    QFile file(dir.filePath(QStringLiteral("log")));
    file.open(QIODevice::WriteOnly);
    file.write("Computer,Printer,User,Job,Date,Time,Pages,Bytes\r\n");
    QByteArray line;
    while (nextLine(line))
        file.write(line);
    file.close();
    if (logSize)
        *logSize = QFileInfo(file).size();
    const QString archive = dir.filePath(name);
    QProcess zip;
    zip.setWorkingDirectory(dir.path());
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-P"), QString::fromLatin1(kUsageArchivePassword),
                                      archive, QStringLiteral("log")});
    zip.waitForFinished(-1);
    QFile::remove(file.fileName());
    return archive;
}

QByteArray JobLine(int i)
{
    return QStringLiteral("\\\\PC%1,Printer %2,user%3,Document %4.docx,%5/03/2012,10:%6:00,%7,%8\r\n")
        .arg(i % 300).arg(i % 25).arg(i % 1000).arg(i).arg(1 + i % 28).arg(i % 60, 2, 10, QLatin1Char('0'))
        .arg(1 + i % 40).arg(20000 + i)
        .toUtf8();
}

void BM_LoadUsageArchive(benchmark::State& state)
{
    BuildColumnIndexTable();
    QTemporaryDir dir;
    int i = 0;
    const QString archive = MakeArchive(dir, QStringLiteral("jobs.ukt"), [&](QByteArray& line) {
        line = JobLine(i);
        return i++ < kJobs;
    });
    CountingObserver view;
    for (auto _ : state) {
        Grid grid(kUsageGridColumns, 0);
        grid.setObserver(&view);
        const UsageFileOutcome outcome = ProcessUKTFile(grid, archive);
        if (outcome.rows != kJobs)
            state.SkipWithError("not every job was read");
        benchmark::DoNotOptimize(grid.rowCount());
        grid.setObserver(nullptr);
    }
    state.counters["repaint notices per load"] = benchmark::Counter(view.notices / static_cast<double>(state.iterations()));
    state.counters["jobs"] = kJobs;
}
BENCHMARK(BM_LoadUsageArchive)->Unit(benchmark::kMillisecond)->Iterations(3);

enum Log { kOrdinaryJobs, kTwoFieldLines, kOneLongLine };

// The peak over a Load of the archive (empty rows removed, as the window
// does) and a Save As of the grid, above what the process held before.
void BM_UsageLoadAndSaveMemory(benchmark::State& state)
{
    BuildColumnIndexTable();
    QTemporaryDir dir;
    const qint64 megabytes = state.range(1);
    qint64 logSize = 0;
    qint64 written = 0;
    int i = 0;
    const QByteArray kilobyte(1000, 'x');
    const QString archive = MakeArchive(
        dir, QStringLiteral("usage.ukt"),
        [&](QByteArray& line) {
            if (written >= megabytes << 20)
                return false;
            switch (static_cast<Log>(state.range(0))) {
            case kOrdinaryJobs:
                line = JobLine(i++);
                break;
            case kTwoFieldLines:
                line = "\\\\PC" + QByteArray::number(i++ % 300) + ',' + kilobyte + "\r\n";
                break;
            case kOneLongLine:
                line = "\\\\PC01," + QByteArray(megabytes << 20, 'y') + "\r\n";
                break;
            }
            written += line.size();
            return true;
        },
        &logSize);
    const QString saved = dir.filePath(QStringLiteral("usage.csv"));
    long long base = 0, peak = 0;
    int rows = 0;
    for (auto _ : state) {
        ReleaseFreedMemory();
        base = residentBytes();
        resetPeak();
        {
            Grid grid(kUsageGridColumns, 0);
            grid.setCaptions(UsageGridDesignCaptions());
            qint64 loadBytesLeft = kMaxUsageLoadBytes;
            const UsageFileOutcome outcome = ProcessUKTFile(grid, archive, loadBytesLeft);
            if (outcome.status != UsageFileOutcome::Status::Added)
                state.SkipWithError(outcome.message.toStdString().c_str());
            RemoveEmptyUsageRows(grid);
            if (!SaveGridCsv(grid, saved))
                state.SkipWithError("save failed");
            rows = grid.rowCount() - 1;
        }
        peak = peakBytes();
    }
    const double mb = 1024.0 * 1024.0;
    state.counters["log_MB"] = static_cast<double>(logSize) / mb;
    state.counters["saved_MB"] = static_cast<double>(QFileInfo(saved).size()) / mb;
    state.counters["peak_MB"] = static_cast<double>(peak - base) / mb;
    state.counters["peak_per_log"] = logSize > 0 ? static_cast<double>(peak - base) / logSize : 0;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_UsageLoadAndSaveMemory)
    ->ArgNames({"log", "MB"})
    ->Args({kOrdinaryJobs, 64})
    ->Args({kTwoFieldLines, 250})
    ->Args({kOneLongLine, 10})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
