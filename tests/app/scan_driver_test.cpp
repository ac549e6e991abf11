// The scan driver ended from outside: a window that closes during a scan must
// not sit through the remaining ranges or the probes of the running batch.
#include "Loopback.h"
#include "ProbeThread.h"
#include "ScanDriver.h"
#include "ScriptedSnmpAgent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using namespace testsupport;

namespace {

QString address(int host)
{
    return QString::fromStdString(processBlock().address(host));
}

class CountingSink : public TScanSink {
public:
    void ScanStarted(const QDateTime&) override {}
    void RangeStarted() override { ++rangesStarted; }
    void Status(const QString&, int, int) override {}
    void DeviceQueried(std::shared_ptr<TDeviceInfo>) override {}
    void RangeFinished() override {}
    void ScanFinished(bool) override { finished = true; }

    std::atomic<int> rangesStarted{0};
    std::atomic<bool> finished{false};
};

int runningProbes()
{
    std::lock_guard<std::mutex> guard(ScanState().lock);
    return ScanState().runningProbes;
}

bool waitFor(const std::function<bool()>& condition, int limitMs = 20000)
{
    for (int waited = 0; waited < limitMs; waited += 10) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

TScanSettings advancedRanges(const QStringList& lines, int timeOut)
{
    TScanSettings settings;
    settings.timeOut = timeOut;
    for (const QString& line : lines) {
        const QStringList ends = line.split(QStringLiteral(" - "));
        settings.ranges.push_back({ends[0], ends[1], true, [from = ends[0], to = ends[1]] {
                                       return MakeAdvancedRangeStepper(from, to);
                                   }});
    }
    return settings;
}

TScanDriver::Post direct()
{
    return [](std::function<void()> call) { call(); };
}

} // namespace

TEST(ScanDriverEnding, DestroyingTheDriverSkipsTheRangesNotYetStarted)
{
    CountingSink sink;
    auto driver = std::make_unique<TScanDriver>(sink, direct(), nullptr);
    ASSERT_TRUE(driver->Start(advancedRanges(
        {address(100) + " - " + address(139), address(150) + " - " + address(151)}, 200)));
    ASSERT_TRUE(waitFor([&] { return sink.rangesStarted >= 1; }));
    driver.reset();

    EXPECT_EQ(sink.rangesStarted, 1);
    EXPECT_TRUE(sink.finished);  // the end-of-scan saves still follow
    EXPECT_TRUE(waitFor([] { return runningProbes() == 0; }));
}

TEST(ScanDriverEnding, CancelDoesNotWaitOutTheProbesOfTheRunningBatch)
{
    // A device that never answers keeps its probe for the whole time-out.
    ScriptedSnmpAgent silent(processBlock().address(160));
    CountingSink sink;
    TScanDriver driver(sink, direct(), nullptr);
    ASSERT_TRUE(driver.Start(advancedRanges({address(160) + " - " + address(160)}, 3000)));
    ASSERT_TRUE(waitFor([&] { return silent.requests() >= 1; }));
    driver.Cancel();
    driver.Wait();

    EXPECT_TRUE(sink.finished);
    EXPECT_GT(runningProbes(), 0);  // the probe was left to end on its own
    EXPECT_TRUE(waitFor([] { return runningProbes() == 0; }));

    // Cancel ends one scan only: the next one runs its ranges.
    ASSERT_TRUE(driver.Start(advancedRanges({address(161) + " - " + address(161)}, 100)));
    driver.Wait();
    EXPECT_EQ(sink.rangesStarted, 2);
}

TEST(ProbeOfHostileDevice, AnOwnAddressTableThatNeverEndsStillEndsTheProbe)
{
    // A printer whose own-address table goes on for ever: each name asked for
    // is answered with the next one.
    const std::string printerMib = "1.3.6.1.2.1.43";
    const std::string ownAddresses = "1.3.6.1.2.1.4.20.1.1";
    ScriptedSnmpAgent endless(processBlock().address(170), [&](const std::string& requested) {
        using Binding = ScriptedSnmpAgent::Binding;
        if (requested == printerMib)
            return std::optional<Binding>(Binding{printerMib + ".5.1.1.1.1", 1});
        if (requested == ownAddresses)
            return std::optional<Binding>(Binding{ownAddresses + ".10.0.0.1", 1});
        if (requested.rfind(ownAddresses + ".", 0) == 0) {
            const size_t dot = requested.rfind('.');
            const unsigned long last = std::stoul(requested.substr(dot + 1));
            return std::optional<Binding>(Binding{requested.substr(0, dot + 1) + std::to_string(last + 1), 1});
        }
        return std::optional<Binding>();
    });

    TifPrinter::Start(address(170), QStringLiteral("public"), 500);
    ASSERT_TRUE(waitFor([] { return runningProbes() == 0; }, 60000)) << endless.requests() << " requests";
    EXPECT_LT(endless.requests(), 2000);
    std::lock_guard<std::mutex> guard(ScanState().lock);
    EXPECT_EQ(ScanState().found.count(processBlock().address(170)), 0u);  // its own address was never listed
}
