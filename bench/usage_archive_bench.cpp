// Loading a usage archive of 200,000 job lines into the usage grid, with a
// view's observer attached as in the window; should take under 2 s.
#include "ColumnIndex.h"
#include "Grid.h"
#include "GridCaptions.h"
#include "usage/UsageArchive.h"
#include "usage/UsageFile.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int kJobs = 200000;

// Counts what a view would repaint for.
struct CountingObserver : GridObserver {
    int notices = 0;
    void rowsInserted() override { ++notices; }
    void cellChanged(int, int) override { ++notices; }
    void gridReset() override { ++notices; }
};

QString MakeArchive(const QTemporaryDir& dir)
{
    QByteArray log = "Computer,Printer,User,Job,Date,Time,Pages,Bytes\r\n";
    for (int i = 0; i < kJobs; ++i)
        log += QStringLiteral("\\\\PC%1,Printer %2,user%3,Document %4.docx,%5/03/2012,10:%6:00,%7,%8\r\n")
                   .arg(i % 300).arg(i % 25).arg(i % 1000).arg(i).arg(1 + i % 28).arg(i % 60, 2, 10, QLatin1Char('0'))
                   .arg(1 + i % 40).arg(20000 + i)
                   .toUtf8();
    QFile file(dir.filePath(QStringLiteral("log")));
    file.open(QIODevice::WriteOnly);
    file.write(log);
    file.close();
    const QString archive = dir.filePath(QStringLiteral("jobs.ukt"));
    QProcess zip;
    zip.setWorkingDirectory(dir.path());
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-P"), QString::fromLatin1(kUsageArchivePassword),
                                      archive, QStringLiteral("log")});
    zip.waitForFinished(-1);
    return archive;
}

void BM_LoadUsageArchive(benchmark::State& state)
{
    BuildColumnIndexTable();
    QTemporaryDir dir;
    const QString archive = MakeArchive(dir);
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

}  // namespace

BENCHMARK_MAIN();
