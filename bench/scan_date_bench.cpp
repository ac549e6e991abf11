// A row's scan time, as the CST export reads 5,000 of them against the scan
// date: the session's own reading alone, the choice where that reading lies
// within a day of the scan date (every row of a scan made in this session;
// the goal: at most 1.3 times the reading alone), and, for comparison, the
// choice where it does not, which gathers every reading of the text.
#include "ScanDate.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <vector>

namespace {

const QDateTime kScanDate(QDate(2026, 3, 4), QTime(13, 5, 6));
constexpr int kRows = 5000;

// A 12-hour clock and a date that reads two ways: "3/4/26 1:05:06 PM".
const QLocale& session()
{
    static const QLocale locale(QStringLiteral("en_US"));
    return locale;
}

// The rows' scan times, a few seconds apart as a scan's devices answer.
const std::vector<QString>& rowTexts()
{
    static const std::vector<QString> texts = [] {
        std::vector<QString> made;
        for (int row = 0; row < kRows; ++row)
            made.push_back(ScanTimeText(kScanDate.addSecs(row * 3 % 3600), session()));
        return made;
    }();
    return texts;
}

void readOwn()
{
    for (const QString& text : rowTexts())
        benchmark::DoNotOptimize(ScanTimeFromText(text, session()));
}

void choose(const QDateTime& reference)
{
    for (const QString& text : rowTexts())
        benchmark::DoNotOptimize(ChooseScanTime(text, reference, session()));
}

void BM_OwnReading(benchmark::State& state)
{
    for (auto _ : state)
        readOwn();
}
BENCHMARK(BM_OwnReading)->Unit(benchmark::kMillisecond);

void BM_ChooseSettledByOwnReading(benchmark::State& state)
{
    for (auto _ : state)
        choose(kScanDate);
}
BENCHMARK(BM_ChooseSettledByOwnReading)->Unit(benchmark::kMillisecond);

// The scan date a month after the rows: every text is read every way.
void BM_ChooseGatheringEveryReading(benchmark::State& state)
{
    for (auto _ : state)
        choose(kScanDate.addDays(30));
}
BENCHMARK(BM_ChooseGatheringEveryReading)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reading alone and the settled choice in turn within each iteration, so
// that both meet the same load on the machine: the choice over the reading.
void BM_SettledSideBySide(benchmark::State& state)
{
    double ownSeconds = 0, chosenSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        readOwn();
        ownSeconds += clock.nsecsElapsed() / 1e9;
        clock.restart();
        choose(kScanDate);
        chosenSeconds += clock.nsecsElapsed() / 1e9;
    }
    state.counters["chosen/own"] = chosenSeconds / ownSeconds;
}
BENCHMARK(BM_SettledSideBySide)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
