// Interrogation of one recorded printer served by snmpsimd on loopback: wall
// time and SNMP requests per interrogation. A recorder between the record and
// the agent lists every request (retries folded in), so the list printed at the
// start can be checked step by step against what each gathering step asks for.
//
// The recording: $QUILLON_BENCH_WALK (a file name in the recorded walks), by
// default a Ricoh Aficio MP C3002, whose Ricoh object takes it through the
// dispatch's probe row.
#include "DeviceInfo.h"
#include "Loopback.h"
#include "Paths.h"
#include "SnmpAgent.h"
#include "SnmpRequestRecorder.h"
#include "Snmprec.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace testsupport;

namespace {

constexpr int32_t kTimeOut = 200;  // ms, as the scan's default would hand it over

struct Bench {
    std::unique_ptr<SnmpAgent> agent;
    std::unique_ptr<SnmpRequestRecorder> recorder;
    std::string walk;
};

Bench& Shared()
{
    static Bench bench;
    return bench;
}

void PrintRequests(const char* what, const std::vector<SnmpRequestRecorder::Request>& requests)
{
    std::printf("%s: %zu requests\n", what, requests.size());
    for (const auto& r : requests)
        std::printf("  %s\n", SnmpRequestRecorder::describe(r).c_str());
}

// The identity step's result for the default recording, set by hand from the
// recording (hrDeviceDescr.1 "RICOH Aficio MP C3002", the Ricoh object answers,
// so the brand is Ricoh) for the benchmark of the dispatch alone.
void SetIdentity(TDeviceInfo& d)
{
    d.Manufacturer = "Ricoh";
    d.DeviceDescription = "RICOH Aficio MP C3002";
    d.DeviceTotal = 271871;
}

// Times one step on a fresh record per iteration and counts the requests it sends.
template <typename Step>
void TimeInterrogation(benchmark::State& state, Step step)
{
    Bench& b = Shared();
    if (!b.agent) {
        state.SkipWithError("no recording to serve");
        return;
    }
    b.recorder->clear();
    for (auto _ : state) {
        TDeviceInfo d(b.recorder->address(), "public", kTimeOut, false);
        step(d);
        benchmark::DoNotOptimize(d.DeviceTotal);
    }
    state.counters["requests"] = benchmark::Counter(static_cast<double>(b.recorder->requests().size()),
                                                    benchmark::Counter::kAvgIterations);
}

void BM_Dispatch(benchmark::State& state)
{
    TimeInterrogation(state, [](TDeviceInfo& d) {
        SetIdentity(d);
        d.GetReadings();
    });
}
BENCHMARK(BM_Dispatch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetInfo(benchmark::State& state)
{
    TimeInterrogation(state, [](TDeviceInfo& d) { d.GetInfo(); });
}
BENCHMARK(BM_GetInfo)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    Bench& b = Shared();
    const char* chosen = std::getenv("QUILLON_BENCH_WALK");
    b.walk = chosen && *chosen ? chosen : "librenms__ricoh_mpc3002.snmprec";
    if (walksDir().empty()) {
        std::fprintf(stderr, "recorded walks not found: set PRINTER_WALKS or provide ../shared/fixtures/walks\n");
    } else {
        const LoopbackBlock& block = processBlock();
        b.agent = std::make_unique<SnmpAgent>(block.address(1), Snmprec::fromFile(walkPath(b.walk)));
        b.recorder = std::make_unique<SnmpRequestRecorder>(block.address(2), b.agent->address());
        std::printf("recording %s\n", b.walk.c_str());

        // One pass of each, outside the timing, with the request lists to check.
        {
            TDeviceInfo d(b.recorder->address(), "public", kTimeOut, false);
            SetIdentity(d);
            d.GetReadings();
            PrintRequests("GetReadings", b.recorder->requests());
        }
        b.recorder->clear();
        {
            TDeviceInfo d(b.recorder->address(), "public", kTimeOut, false);
            d.GetInfo();
            PrintRequests("GetInfo", b.recorder->requests());
            std::printf("  identity: Manufacturer \"%s\", Model \"%s\", DeviceTotal %d\n", d.Manufacturer.c_str(),
                        d.Model.c_str(), d.DeviceTotal);
        }
        b.recorder->clear();
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    b.recorder.reset();
    b.agent.reset();
    return 0;
}
