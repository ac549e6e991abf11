// The MIB walk tool against the largest recorded walk served by snmpsimd on
// loopback, side by side with net-snmp's own `snmpwalk -v1` of the whole tree
// against the same agent: requests per second of each.
//
// The recording: $QUILLON_BENCH_WALK (a file name in the recorded walks), by
// default the largest one.
#include "Loopback.h"
#include "MibWalkJob.h"
#include "Paths.h"
#include "SnmpAgent.h"
#include "Snmprec.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;

namespace {

struct Bench {
    std::unique_ptr<SnmpAgent> agent;
    size_t objects = 0;
};

std::string LargestWalk()
{
    if (const char* name = std::getenv("QUILLON_BENCH_WALK"); name && *name)
        return walkPath(name);
    std::string largest;
    std::uintmax_t size = 0;
    for (const auto& entry : std::filesystem::directory_iterator(walksDir()))
        if (entry.path().extension() == ".snmprec" && entry.file_size() > size) {
            size = entry.file_size();
            largest = entry.path().string();
        }
    return largest;
}

Bench* Shared(benchmark::State& state)
{
    static Bench* bench = nullptr;
    if (bench)
        return bench;
    if (walksDir().empty()) {
        state.SkipWithError("recorded walks not found (PRINTER_WALKS)");
        return nullptr;
    }
    const std::string path = LargestWalk();
    const Snmprec recording = Snmprec::fromFile(path);
    bench = new Bench;
    bench->objects = recording.size();
    bench->agent = std::make_unique<SnmpAgent>(processBlock().address(40), recording);
    std::printf("walk %s: %zu objects on %s\n", std::filesystem::path(path).filename().c_str(), bench->objects,
                bench->agent->address().c_str());
    return bench;
}

void BM_MibWalk(benchmark::State& state)
{
    Bench* bench = Shared(state);
    if (!bench)
        return;
    const QString host = QString::fromStdString(bench->agent->address());
    int64_t requests = 0;
    for (auto _ : state) {
        std::atomic<bool> walking{true};
        int lines = 0;
        RunMibWalk(host, walking, [&](const QString&) { ++lines; });
        requests += lines;  // one line per request
        if (static_cast<size_t>(lines) != bench->objects + TMibWalkJob::kMaxFailures)
            state.SkipWithError("the walk did not list every object");
    }
    state.counters["requests/s"] = benchmark::Counter(double(requests), benchmark::Counter::kIsRate);
    state.counters["requests"] = double(requests) / double(state.iterations());
}

// The walk as the window runs it: on the job's worker, the lines handed to an
// event loop that also runs a 10 ms timer. The longest gap between two ticks
// tells how long the window would go without answering.
void BM_MibWalkEventLoop(benchmark::State& state)
{
    Bench* bench = Shared(state);
    if (!bench)
        return;
    static int argc = 1;
    static char name[] = "mib_walk_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    const QString host = QString::fromStdString(bench->agent->address());
    qint64 longestGap = 0;
    for (auto _ : state) {
        QEventLoop loop;
        TMibWalkJob job([](std::function<void()> call) {
            QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
        });
        int lines = 0;
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
        tick.start();
        job.Start(host, {[&](const QStringList& more) { lines += more.size(); }, [&] { loop.quit(); }});
        loop.exec();
        if (static_cast<size_t>(lines) != bench->objects + TMibWalkJob::kMaxFailures)
            state.SkipWithError("the walk did not list every object");
    }
    state.counters["longest_gap_ms"] = double(longestGap);
}

// snmpwalk -v1 of the whole tree: one request per object and one that ends it.
bool RunSnmpwalk(const std::string& host)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setenv("MIBS", "", 1);
        execl("/usr/bin/snmpwalk", "snmpwalk", "-v1", "-c", "public", "-On", "-m", "", host.c_str(), ".1",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_SnmpwalkV1(benchmark::State& state)
{
    Bench* bench = Shared(state);
    if (!bench)
        return;
    for (auto _ : state)
        if (!RunSnmpwalk(bench->agent->address()))
            state.SkipWithError("snmpwalk failed");
    const double requests = double(bench->objects + 1) * double(state.iterations());
    state.counters["requests/s"] = benchmark::Counter(requests, benchmark::Counter::kIsRate);
    state.counters["requests"] = double(bench->objects + 1);
}

// Both walks in turn within each iteration, so that both meet the same load
// on the machine: requests per second of each and snmpwalk's rate over ours.
void BM_SideBySide(benchmark::State& state)
{
    Bench* bench = Shared(state);
    if (!bench)
        return;
    const QString host = QString::fromStdString(bench->agent->address());
    double oursSeconds = 0, theirsSeconds = 0;
    int64_t oursRequests = 0, theirsRequests = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::atomic<bool> walking{true};
        RunMibWalk(host, walking, [&](const QString&) { ++oursRequests; });
        oursSeconds += clock.nsecsElapsed() / 1e9;
        clock.restart();
        if (!RunSnmpwalk(bench->agent->address()))
            state.SkipWithError("snmpwalk failed");
        theirsSeconds += clock.nsecsElapsed() / 1e9;
        theirsRequests += int64_t(bench->objects + 1);
    }
    const double ours = oursRequests / oursSeconds, theirs = theirsRequests / theirsSeconds;
    state.counters["ours_req/s"] = ours;
    state.counters["snmpwalk_req/s"] = theirs;
    state.counters["snmpwalk/ours"] = theirs / ours;
}

BENCHMARK(BM_MibWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_MibWalkEventLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SnmpwalkV1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SideBySide)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

} // namespace

BENCHMARK_MAIN();
