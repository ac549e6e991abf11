// The scan driver: ended from outside (a window that closes during a scan must
// not sit through the remaining ranges or the probes of the running batch),
// and the rules by which it walks a range in batches.
#include "DeviceInfo.h"
#include "Loopback.h"
#include "ProbeThread.h"
#include "ScanDriver.h"
#include "ScriptedSnmpAgent.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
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

// Debug-log lines as the driver and its probes write them.
class LogLines {
public:
    void add(const QString& line)
    {
        std::lock_guard<std::mutex> guard(lock_);
        lines_ << line;
    }
    int count(const QString& pattern) const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return lines_.filter(QRegularExpression(pattern)).size();
    }

private:
    mutable std::mutex lock_;
    QStringList lines_;
};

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
}

TEST(ScanDriverEnding, CancelEndsTheProbesWaitAndTheDriverGoesOnlyAfterThem)
{
    // A device that never answers would keep its probe for the whole time-out.
    constexpr int kTimeOut = 1500;
    ScriptedSnmpAgent silent(processBlock().address(160));
    // Shared with the log, so that a probe outliving the driver would still find it.
    auto lines = std::make_shared<LogLines>();
    CountingSink sink;
    auto driver = std::make_unique<TScanDriver>(sink, direct(), [lines](const QString& line) { lines->add(line); });
    ASSERT_TRUE(driver->Start(advancedRanges({address(160) + " - " + address(160)}, kTimeOut)));
    ASSERT_TRUE(waitFor([&] { return silent.requests() >= 1; }));
    const auto cancelledAt = std::chrono::steady_clock::now();
    driver->Cancel();
    driver->Wait();
    EXPECT_TRUE(sink.finished);
    // The probe's request gives up with the cancel rather than at its time-out.
    EXPECT_TRUE(waitFor([&] { return lines->count("^Finished " + address(160)) == 1; }));
    EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, std::chrono::milliseconds(kTimeOut * 2 / 3));
    EXPECT_EQ(silent.requests(), 1);

    // Cancel ends one scan only: the next one runs its ranges.
    ASSERT_TRUE(driver->Start(advancedRanges({address(161) + " - " + address(161)}, 100)));
    driver->Wait();
    EXPECT_EQ(sink.rangesStarted, 2);

    // Nothing the probes write through is gone before they end.
    driver.reset();
    EXPECT_EQ(lines->count("^Finished "), 2);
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

    LogLines lines;
    auto scan = std::make_shared<TScanState>([&lines](const QString& line) { lines.add(line); });
    scan->ProbeStarted();
    TifPrinter(address(170), QStringLiteral("public"), 500, scan).Execute();
    EXPECT_LT(endless.requests(), 2000);
    EXPECT_EQ(lines.count("^Finished " + address(170) + " Count = 0$"), 1);
    // Its own address was never listed.
    EXPECT_EQ(lines.count("^Broadcast reply detected$"), 1);
    EXPECT_EQ(scan->Found().count(processBlock().address(170)), 0u);
}

// ---- The driver's rules, with probes and interrogations of the test's own ----

namespace {

// What one scan did, in order: "P host" a probe started, "Q host" a device
// queried, "S host" a silent host searched for printers.
class Fleet {
public:
    // Probes that end at once and find the hosts in `found`; devices that
    // answer with their address as description.
    void fit(TScanSettings& settings, std::set<QString> found = {})
    {
        settings.pollMs = 1;
        settings.startProbe = [this, found](const QString& host, const std::shared_ptr<TScanState>& scan) {
            note("P " + host);
            if (onProbe && onProbe(host, scan))
                return;  // the test ends this probe itself
            scan->ProbeFinished(host, found.count(host) > 0);
        };
        settings.gather = [this](TDeviceInfo& device) {
            note("Q " + QString::fromStdString(device.IP));
            device.DeviceDescription = device.IP;
        };
        settings.searchHost = [this](const QString& host, const std::atomic<bool>&) { note("S " + host); };
    }
    void note(const QString& event)
    {
        std::lock_guard<std::mutex> guard(lock_);
        events_ << event;
    }
    QStringList events() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return events_;
    }
    // The probes of each batch, in the order they started.
    std::vector<QStringList> batches() const
    {
        std::vector<QStringList> result;
        bool inBatch = false;
        for (const QString& event : events()) {
            const bool probe = event.startsWith("P ");
            if (probe && !inBatch)
                result.emplace_back();
            if (probe)
                result.back() << event.mid(2);
            inBatch = probe;
        }
        return result;
    }
    QStringList queried() const { return events().filter(QRegularExpression("^Q ")).replaceInStrings("Q ", ""); }

    // Returns true for a probe that the test ends itself.
    std::function<bool(const QString& host, const std::shared_ptr<TScanState>& scan)> onProbe;

private:
    mutable std::mutex lock_;
    QStringList events_;
};

class RecordingSink : public TScanSink {
public:
    void ScanStarted(const QDateTime&) override {}
    void Status(const QString&, int, int) override {}
    void DeviceQueried(std::shared_ptr<TDeviceInfo> device) override
    {
        std::lock_guard<std::mutex> guard(lock);
        devices << QString::fromStdString(device->IP);
    }
    void RangeFinished() override {}
    void ScanFinished(bool) override { finished = true; }
    void Notice(const QString& text) override
    {
        std::lock_guard<std::mutex> guard(lock);
        notices << text;
    }

    std::mutex lock;
    QStringList devices;
    QStringList notices;
    std::atomic<bool> finished{false};
};

class ScanRules : public ::testing::Test {
protected:
    // Runs the scan to its end on the driver, logging into `log`.
    void scan(TScanSettings settings)
    {
        TScanDriver driver(sink, direct(), [this](const QString& line) { log << line; });
        ASSERT_TRUE(driver.Start(std::move(settings)));
        driver.Wait();
        ASSERT_TRUE(sink.finished);
    }

    static TScanSettings advanced(const QString& from, const QString& to)
    {
        TScanSettings settings;
        settings.ranges.push_back({from, to, true, [from, to] { return MakeAdvancedRangeStepper(from, to); }});
        return settings;
    }

    Fleet fleet;
    RecordingSink sink;
    QStringList log;  // written under the driver's log lock
};

QStringList hosts(int first, int last)
{
    QStringList list;
    for (int host = first; host <= last; ++host)
        list << address(host);
    return list;
}

QStringList sortedAsText(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

TEST_F(ScanRules, AddressesAreProbedInBatchesOfTwentySortedAsText)
{
    struct Case {
        const char* name;
        int first;
        int last;
        std::vector<QStringList> batches;
    };
    const Case cases[] = {
        {"three batches, the last one short", 1, 45,
         {sortedAsText(hosts(1, 20)), sortedAsText(hosts(21, 40)), sortedAsText(hosts(41, 45))}},
        // The upper address completes a batch; the end is noticed one step
        // later, and the upper address is probed again in a batch of its own.
        {"upper address completing a batch", 1, 20, {sortedAsText(hosts(1, 20)), {address(20)}}},
        {"one address", 7, 7, {{address(7)}}},
    };
    for (const Case& c : cases) {
        Fleet fleet;
        RecordingSink sink;
        TScanSettings settings = advanced(address(c.first), address(c.last));
        fleet.fit(settings);
        TScanDriver driver(sink, direct(), nullptr);
        ASSERT_TRUE(driver.Start(std::move(settings)));
        driver.Wait();
        EXPECT_EQ(fleet.batches(), c.batches) << c.name;
        // Every silent host of a batch is searched after its probes, in the batch's order.
        QStringList searched = fleet.events().filter(QRegularExpression("^S ")).replaceInStrings("S ", "");
        QStringList probed;
        for (const QStringList& batch : fleet.batches())
            probed << batch;
        EXPECT_EQ(searched, probed) << c.name;
    }
}

TEST_F(ScanRules, TheQuickRangeOffersItsStartTwiceSoItsFirstBatchHoldsNineteen)
{
    auto quick = std::make_shared<QuickRange>();
    quick->setQuickScanRange(address(77), QStringLiteral("255.255.255.0"));
    TScanSettings settings;
    settings.ranges.push_back({QString(), QString(), false, [quick] { return MakeQuickRangeStepper(*quick); }});
    fleet.fit(settings);
    scan(std::move(settings));

    const std::vector<QStringList> batches = fleet.batches();
    ASSERT_GE(batches.size(), 2u);
    EXPECT_EQ(batches[0], sortedAsText(hosts(1, 19)));
    EXPECT_EQ(batches[1], sortedAsText(hosts(20, 39)));
    // Each of the 255 addresses (.255, the broadcast address, included) once;
    // the step that hands out the end reports it, so no address comes twice.
    QStringList probed;
    for (const QStringList& batch : batches)
        probed << batch;
    QStringList all = hosts(1, 254);
    all << QString::fromStdString(processBlock().prefix()) + "255";
    EXPECT_EQ(sortedAsText(probed), sortedAsText(all));
}

TEST_F(ScanRules, DevicesOfABatchAreQueriedInTheTextOrderOfTheirAddresses)
{
    TScanSettings settings = advanced(address(5), address(12));
    fleet.fit(settings, {address(9), address(10), address(12)});
    scan(std::move(settings));
    const QStringList expected{address(10), address(12), address(9)};
    EXPECT_EQ(fleet.queried(), expected);
    EXPECT_EQ(sink.devices, expected);
    // The hosts that answered are not searched for printers.
    EXPECT_FALSE(fleet.events().contains("S " + address(9)));
    EXPECT_TRUE(fleet.events().contains("S " + address(11)));
}

TEST_F(ScanRules, TheWaitEndsAtItsCapAndALateProbeReportsIntoTheNextBatch)
{
    // In the first batch the probe of .5 runs on until the second batch's
    // probe starts; it finds its device then.
    constexpr int kPollMs = 20;  // long enough that a poll's oversleep cannot hide a cap that comes early
    std::mutex gate;
    std::condition_variable opened;
    bool open = false;
    bool lateEnded = false;
    std::thread late;
    std::chrono::steady_clock::time_point batchStarted;
    std::chrono::steady_clock::duration waited{};
    fleet.onProbe = [&](const QString& host, const std::shared_ptr<TScanState>& scan) {
        if (host == address(1))
            batchStarted = std::chrono::steady_clock::now();
        if (host == address(5)) {
            late = std::thread([&, host, scan] {
                std::unique_lock<std::mutex> hold(gate);
                opened.wait(hold, [&] { return open; });
                scan->ProbeFinished(host, true);
                lateEnded = true;
                opened.notify_all();
            });
            return true;
        }
        if (host == address(21)) {
            std::unique_lock<std::mutex> hold(gate);
            open = true;
            opened.notify_all();
            opened.wait(hold, [&] { return lateEnded; });
        }
        return false;
    };
    TScanSettings settings = advanced(address(1), address(21));
    fleet.fit(settings);
    settings.pollMs = kPollMs;
    TScanDriver driver(sink, direct(), [&](const QString& line) {
        log << line;
        if (line.contains("Force timeout"))
            waited = std::chrono::steady_clock::now() - batchStarted;
    });
    ASSERT_TRUE(driver.Start(std::move(settings)));
    driver.Wait();
    late.join();

    EXPECT_EQ(log.filter("FindPrinterAndDisplay : Force timeout to 0").size(), 1) << log.join('\n').toStdString();
    // The cap is the 201st poll: the wait never gives up sooner.
    EXPECT_GE(waited, std::chrono::milliseconds(201 * kPollMs));
    // The late probe's device is queried with the next batch, after its probe.
    const QStringList events = fleet.events();
    EXPECT_GT(events.indexOf("Q " + address(5)), events.indexOf("P " + address(21)));
    EXPECT_EQ(sink.devices, QStringList{address(5)});
    // It lowered the forced zero below zero, which ended the next wait at once.
    EXPECT_TRUE(log.contains("Finished " + address(21) + " Count = -1")) << log.join('\n').toStdString();
}

TEST_F(ScanRules, TheWaitEndsWithTheLastProbeNotAtTheNextPoll)
{
    // Polls far longer than the test may take: only the probe's end can end the wait.
    std::thread probe;
    fleet.onProbe = [&](const QString& host, const std::shared_ptr<TScanState>& scan) {
        probe = std::thread([host, scan] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            scan->ProbeFinished(host, false);
        });
        return true;
    };
    TScanSettings settings = advanced(address(3), address(3));
    fleet.fit(settings);
    settings.pollMs = 600000;
    TScanDriver driver(sink, direct(), nullptr);
    ASSERT_TRUE(driver.Start(std::move(settings)));
    EXPECT_TRUE(waitFor([&] { return sink.finished.load(); }, 60000));
    driver.Cancel();
    driver.Wait();
    probe.join();
}

TEST_F(ScanRules, AStoppedScanLeavesNothingToTheNextOne)
{
    // The first scan finds .31 to .35; the probe of .35 is still running when
    // the batch's wait gives up, and Stop comes while .31 is queried, so .32
    // to .34 are found but never queried. The probe of .35 then ends, finding
    // its device, before the second scan of .41 and .42, where nothing answers.
    TScanDriver* running = nullptr;
    std::function<void()> endLateProbe;
    fleet.onProbe = [&](const QString& host, const std::shared_ptr<TScanState>& scan) {
        if (host != address(35))
            return false;
        endLateProbe = [host, scan] { scan->ProbeFinished(host, true); };
        return true;
    };
    TScanSettings first = advanced(address(31), address(35));
    fleet.fit(first, {address(31), address(32), address(33), address(34), address(35)});
    first.gather = [&](TDeviceInfo& device) {
        fleet.note("Q " + QString::fromStdString(device.IP));
        device.DeviceDescription = device.IP;
        running->Stop();
    };
    TScanDriver driver(sink, direct(), nullptr);
    running = &driver;
    ASSERT_TRUE(driver.Start(std::move(first)));
    driver.Wait();
    ASSERT_EQ(fleet.queried(), QStringList{address(31)});  // its unfinished record is dropped
    ASSERT_TRUE(endLateProbe);
    endLateProbe();

    TScanSettings second = advanced(address(41), address(42));
    fleet.fit(second);
    ASSERT_TRUE(driver.Start(std::move(second)));
    driver.Wait();
    EXPECT_EQ(fleet.queried().join(' ').toStdString(), address(31).toStdString());
    EXPECT_TRUE(sink.devices.isEmpty()) << sink.devices.join(' ').toStdString();
}

TEST_F(ScanRules, StopEndsThePrinterSearchOfTheBatch)
{
    TScanSettings settings = advanced(address(30), address(49));
    fleet.fit(settings);
    std::atomic<bool> endedByStop{false};
    settings.searchHost = [&](const QString& host, const std::atomic<bool>& stop) {
        fleet.note("S " + host);
        // A host whose search goes on until it is stopped.
        endedByStop = waitFor([&] { return stop.load(); }, 60000);
    };
    const auto searched = [this] { return fleet.events().filter(QRegularExpression("^S ")).size(); };
    TScanDriver driver(sink, direct(), nullptr);
    ASSERT_TRUE(driver.Start(std::move(settings)));
    ASSERT_TRUE(waitFor([&] { return searched() == 1; }));
    driver.Stop();
    driver.Wait();

    EXPECT_TRUE(endedByStop);
    EXPECT_EQ(searched(), 1);  // the batch's other silent hosts are not searched
}

TEST_F(ScanRules, MaxIpAddressIsShownOnceForARangeWhoseEndIsNeverReached)
{
    const QString block = QString::fromStdString(processBlock().prefix());
    const QStringList octets = block.split('.');
    // From .250 of this block to .0 of the next one: the stepping restarts
    // the carried octet at 1 and so passes the end without meeting it.
    const QString beyond = octets[0] + "." + octets[1] + "." + QString::number(octets[2].toInt() + 1) + ".0";
    TScanSettings settings = advanced(address(250), beyond);
    fleet.fit(settings);
    scan(std::move(settings));
    EXPECT_EQ(sink.notices, QStringList{kMaxIpAddressMessage});
    QStringList probed;
    for (const QStringList& batch : fleet.batches())
        probed << batch;
    QStringList expected = hosts(250, 254);
    expected << block + "255";
    EXPECT_EQ(sortedAsText(probed), sortedAsText(expected));
}

// A printer that answers the probe and the first request of its
// interrogation, then falls silent; every name it was asked after that is
// written down.
class FallingSilentPrinter {
public:
    explicit FallingSilentPrinter(int host)
        : host_(processBlock().address(host))
        , agent_(host_, [this](const std::string& requested) { return answer(requested); })
    {
    }
    bool fellSilent() const { return unanswered().size() > 0; }
    std::vector<std::string> unanswered() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return unanswered_;
    }

private:
    std::optional<ScriptedSnmpAgent::Binding> answer(const std::string& requested)
    {
        using Binding = ScriptedSnmpAgent::Binding;
        const std::string ownAddresses = "1.3.6.1.2.1.4.20.1.1";
        if (requested == "1.3.6.1.2.1.43")
            return Binding{"1.3.6.1.2.1.43.5.1.1.1.1", 1};
        if (requested == ownAddresses)
            return Binding{ownAddresses + "." + host_, 1};
        if (requested == ownAddresses + "." + host_)
            return Binding{"1.3.6.1.2.1.4.20.1.2." + host_, 1};  // the table's end
        if (requested == "1.3.6.1.2.1.1.1.0")
            return Binding{requested, 0, std::string("Printer that falls silent")};
        std::lock_guard<std::mutex> guard(lock_);
        unanswered_.push_back(requested);
        return std::nullopt;
    }

    const std::string host_;
    mutable std::mutex lock_;
    std::vector<std::string> unanswered_;
    ScriptedSnmpAgent agent_;  // last: it answers from its own thread until it goes
};

TEST(ScanDriverEnding, StopOrCloseDuringAQueryEndsItsWaitAndMakesNoRow)
{
    // 1000 ms becomes 3 s per try in the device record, 12 s with the retries.
    constexpr int kTimeOut = 1000;
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<TScanDriver>&)> end;
    };
    const Case cases[] = {
        {"Stop", [](std::unique_ptr<TScanDriver>& d) { d->Stop(); d->Wait(); }},
        {"the window closing", [](std::unique_ptr<TScanDriver>& d) { d->Cancel(); d->Wait(); }},
        {"the driver going", [](std::unique_ptr<TScanDriver>& d) { d.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FallingSilentPrinter printer(180);
        RecordingSink sink;
        auto driver = std::make_unique<TScanDriver>(sink, direct(), nullptr);
        ASSERT_TRUE(driver->Start(advancedRanges({address(180) + " - " + address(180)}, kTimeOut)));
        ASSERT_TRUE(waitFor([&] { return printer.fellSilent(); }, 60000));
        const auto stoppedAt = std::chrono::steady_clock::now();
        c.end(driver);
        const auto endedAt = std::chrono::steady_clock::now();

        EXPECT_TRUE(sink.finished);
        EXPECT_TRUE(sink.devices.isEmpty()) << "a device cut short gets no row";
        // The request left unanswered went out once, and nothing after it.
        EXPECT_EQ(printer.unanswered(), std::vector<std::string>{"1.3.6.1.2.1.2.2.1.6.1"});
        EXPECT_LT(endedAt - stoppedAt, std::chrono::milliseconds(3 * kTimeOut));  // within one try
    }
}

} // namespace
