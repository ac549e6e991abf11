// A scan of an advanced range of 254 loopback addresses with 40 recorded
// printers among them, through the scan driver and its grid side, headless.
// Reports the wall time next to the floor the scan's rules impose: every batch
// holds silent addresses and so waits the probe time-out, and every device is
// then queried one after the other with a 100 ms pause after each. The query
// time of each device is measured alone, before the scan.
#include "ColumnIndex.h"
#include "DeviceInfo.h"
#include "Grid.h"
#include "Loopback.h"
#include "Paths.h"
#include "ScanDriver.h"
#include "ScanResults.h"
#include "SnmpAgent.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace testsupport;

namespace {

constexpr int kTimeOut = 300;  // ms
constexpr int kFirstHost = 1;
constexpr int kLastHost = 254;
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

int PrinterHost(int i)
{
    return 3 + i * 6;  // spread over the range: every batch also holds silent addresses
}

struct Fleet {
    std::unique_ptr<SnmpAgent> agent;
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

void BM_ScanOf254AddressesWith40Printers(benchmark::State& state)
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

    const int addresses = kLastHost - kFirstHost + 1;
    const int batches = (addresses + TScanDriver::kBatchSize - 1) / TScanDriver::kBatchSize;
    // A silent probe ends after its time-out; the wait notices it at the next 100 ms poll.
    const int pollsPerBatch = (kTimeOut + TScanDriver::kPollMs - 1) / TScanDriver::kPollMs;
    const double floorMs = batches * pollsPerBatch * TScanDriver::kPollMs + fleet.queryMsTotal +
                           kPrinters * TScanDriver::kPollMs;

    int rows = 0;
    double wallMs = 0;
    for (auto _ : state) {
        Grid scan(85, 3);
        Grid printers(7);
        Grid usage(11);
        TScanResults results(scan, printers, usage, DeviceRowTexts{QStringLiteral("Colour"), QStringLiteral("Mono")});
        bool finished = false;
        results.onFinished = [&finished](bool) { finished = true; };
        results.onFailed = [&finished](const QString&) { finished = true; };
        QObject context;
        TScanDriver driver(
            results,
            [&context](std::function<void()> call) {
                QMetaObject::invokeMethod(&context, std::move(call), Qt::QueuedConnection);
            },
            {});
        TScanSettings settings;
        settings.timeOut = kTimeOut;
        const QString from = QString::fromStdString(processBlock().address(kFirstHost));
        const QString to = QString::fromStdString(processBlock().address(kLastHost));
        settings.ranges.push_back({from, to, true, [from, to] { return MakeAdvancedRangeStepper(from, to); }});

        QElapsedTimer clock;
        clock.start();
        driver.Start(std::move(settings));
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        wallMs = clock.nsecsElapsed() / 1e6;
        driver.Wait();
        rows = scan.rowCount() - 1;
    }
    state.counters["rows"] = rows;
    state.counters["wall_ms"] = wallMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = wallMs / floorMs;
    std::printf("scan: %d addresses in %d batches, %d rows; wall %.0f ms, floor %.0f ms "
                "(batches %d x %d ms, queries %.0f ms, pauses %d x %d ms), ratio %.3f\n",
                addresses, batches, rows, wallMs, floorMs, batches, pollsPerBatch * TScanDriver::kPollMs,
                fleet.queryMsTotal, kPrinters, TScanDriver::kPollMs, wallMs / floorMs);
}
BENCHMARK(BM_ScanOf254AddressesWith40Printers)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
