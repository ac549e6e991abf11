// Scans of advanced ranges of loopback addresses with 40 recorded printers
// among them, through the scan session the Scan button runs, headless.
// Reports the wall time next to the floor the scan's rules impose: every batch
// holds silent addresses and so waits out the probe time-out, and every device
// is then queried one after the other with a 100 ms pause after each. The
// query time of each device is measured alone, before the scans. The Canon
// devices have a CPCA responder beside their agent, as a real one has, so that
// their interrogation is not a time-out.
#include "ColumnIndex.h"
#include "CpcaResponder.h"
#include "DeviceInfo.h"
#include "Grid.h"
#include "Loopback.h"
#include "Paths.h"
#include "ScanSession.h"
#include "SnmpAgent.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace testsupport;

namespace {

constexpr int kTimeOut = 300;  // ms
constexpr int kPrinters = 40;

// Recordings that carry the Printer MIB and a device description, so that the
// probe finds each of them and the query gives a row.
const char* const kWalks[] = {
    "librenms__ricoh_mpc3002.snmprec",     "librenms__brother_hl5370dw.snmprec",
    "librenms__samsungprinter_m4080fx.snmprec", "librenms__konica.snmprec",
    "librenms__jetdirect_m252dw.snmprec",  "librenms__jetdirect_m880.snmprec",
    "librenms__canonprinter_lbp.snmprec",  "librenms__canonprinter_tm.snmprec",
    "librenms__sharp.snmprec",             "librenms__epson.snmprec",
    "librenms__dell-laser_s5830dn.snmprec", "lac__xerox_phaser6130n.snmprec",
    "librenms__konica_2.snmprec",          "librenms__brother.snmprec",
    "librenms__jetdirect.snmprec",
};

// The printers sit in the first /24 of the range, spread so that every batch
// there also holds silent addresses.
int PrinterHost(int i)
{
    return 3 + i * 6;
}

// An advanced range from "127.a.firstB.1" of `count` addresses: .1 to .255 of
// each /24, a carry restarting at .1 as the stepping does.
std::pair<std::string, std::string> RangeOf(int a, int firstB, int count)
{
    int b = firstB;
    int host = count;
    while (host > 255) {
        host -= 255;
        ++b;
    }
    const std::string net = "127." + std::to_string(a) + ".";
    return {net + std::to_string(firstB) + ".1", net + std::to_string(b) + "." + std::to_string(host)};
}

// The ranges of a scan of `addresses` addresses: the fleet's /24 of this
// process (.1 to .254), then silent addresses from 127.251/16, which no test
// process takes for its own block.
std::vector<std::pair<std::string, std::string>> RangesOf(int addresses)
{
    std::vector<std::pair<std::string, std::string>> ranges{
        {processBlock().address(1), processBlock().address(std::min(addresses, 254))}};
    if (addresses > 254)
        ranges.push_back(RangeOf(251, 0, addresses - 254));
    return ranges;
}

int CountOf(const std::pair<std::string, std::string>& range)
{
    QString current = QString::fromStdString(range.first);
    const QString to = QString::fromStdString(range.second);
    int count = 1;
    while (!IsRangeFinished(NextRangeAddress(current, to)))
        ++count;
    return count;
}

// A CPCA service that answers at once: the second dialect with a serial
// number and a short counter list, and a status text for wide-format devices.
std::unique_ptr<CpcaResponder> CanonService(const std::string& address, int i)
{
    auto responder = std::make_unique<CpcaResponder>(address);
    responder->replyAlways(1, cpcaVersionReply("yes"))
        .replyAlways(6, cpcaSerialReply("CANON-" + std::to_string(i)))
        .replyAlways(103, cpcaCounterList({{101, 5000 + i}, {301, 3000 + i}, {201, 2000}}))
        .replyAlways(56, cpcaStatusTextReply(1, 0, {"Total Print Area 12.5 m2"}));
    return responder;
}

struct Fleet {
    std::unique_ptr<SnmpAgent> agent;
    std::vector<std::unique_ptr<CpcaResponder>> canon;
    double queryMsTotal = 0;  // the devices' interrogations, each measured alone
};

Fleet& SharedFleet()
{
    static Fleet fleet;
    if (!fleet.agent) {
        std::vector<SnmpAgent::Endpoint> endpoints;
        for (int i = 0; i < kPrinters; ++i) {
            const std::string address = processBlock().address(PrinterHost(i));
            const std::string walk = kWalks[i % (sizeof kWalks / sizeof *kWalks)];
            // A MAC of its own on both interfaces, so that no device is taken for another's duplicate.
            char mac[13];
            std::snprintf(mac, sizeof mac, "0200000000%02x", i);
            Snmprec recording = Snmprec::fromFile(walkPath(walk));
            recording.setHex("1.3.6.1.2.1.2.2.1.6.1", mac).setHex("1.3.6.1.2.1.2.2.1.6.2", mac);
            endpoints.push_back({address, recording.withOwnAddress(address)});
            if (walk.find("canon") != std::string::npos)
                fleet.canon.push_back(CanonService(address, i));
        }
        fleet.agent = std::make_unique<SnmpAgent>(endpoints);
        for (int i = 0; i < kPrinters; ++i) {
            const auto start = std::chrono::steady_clock::now();
            TDeviceInfo device(processBlock().address(PrinterHost(i)), "public", kTimeOut, false);
            device.GetInfo();
            fleet.queryMsTotal +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
    }
    return fleet;
}

// Scans `addresses` addresses from the block's .1 and reports wall time, floor and ratio.
void ScanRange(benchmark::State& state, int addresses)
{
    if (walksDir().empty()) {
        state.SkipWithError("recorded walks not found");
        return;
    }
    static int argc = 1;
    static char name[] = "scan_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    BuildColumnIndexTable();
    Fleet& fleet = SharedFleet();

    const auto ranges = RangesOf(addresses);
    int batches = 0;
    int counted = 0;
    for (const auto& range : ranges) {
        const int count = CountOf(range);
        counted += count;
        batches += (count + TScanDriver::kBatchSize - 1) / TScanDriver::kBatchSize;
    }
    if (counted != addresses) {
        state.SkipWithError("the ranges do not hold the addresses asked for");
        return;
    }
    // A silent probe ends after its time-out, which ends the batch's wait.
    const double floorMs = batches * kTimeOut + fleet.queryMsTotal + kPrinters * TScanDriver::kPollMs;

    int rows = 0;
    double wallMs = 0;
    for (auto _ : state) {
        Grid scan(85, 3);
        Grid printers(7);
        Grid usage(11);
        ScanSession session(scan, printers, usage, {});
        TScanSettings settings;
        settings.timeOut = kTimeOut;
        for (const auto& [first, last] : ranges) {
            const QString from = QString::fromStdString(first);
            const QString to = QString::fromStdString(last);
            settings.ranges.push_back({from, to, true, [from, to] { return MakeAdvancedRangeStepper(from, to); }});
        }

        QElapsedTimer clock;
        clock.start();
        session.start(std::move(settings), DeviceRowTexts{QStringLiteral("Colour"), QStringLiteral("Mono")}, {});
        while (session.busy())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        wallMs = clock.nsecsElapsed() / 1e6;
        rows = scan.rowCount() - 1;
    }
    state.counters["rows"] = rows;
    state.counters["wall_ms"] = wallMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = wallMs / floorMs;
    std::printf("scan: %d addresses in %d batches, %d rows; wall %.0f ms, floor %.0f ms "
                "(batches %d x %d ms, queries %.0f ms, pauses %d x %d ms), ratio %.3f\n",
                addresses, batches, rows, wallMs, floorMs, batches, kTimeOut, fleet.queryMsTotal, kPrinters,
                TScanDriver::kPollMs, wallMs / floorMs);
}

void BM_ScanOf254AddressesWith40Printers(benchmark::State& state)
{
    ScanRange(state, 254);
}
BENCHMARK(BM_ScanOf254AddressesWith40Printers)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScanOf1024AddressesWith40Printers(benchmark::State& state)
{
    ScanRange(state, 1024);
}
BENCHMARK(BM_ScanOf1024AddressesWith40Printers)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
