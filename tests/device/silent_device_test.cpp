// A device that is switched off: every SNMP operation gives its empty value
// after its time-out and retries, and costs no more requests than that. The
// endpoint below receives and counts the datagrams but never answers. And a
// device that falls silent while its scan is stopped: the stop ends the wait.
#include "DeviceInfo.h"
#include "HttpServer.h"
#include "Loopback.h"
#include "ScriptedSnmpAgent.h"
#include "SnmpRequestRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

using namespace testsupport;

namespace {

// 20 ms becomes 60 ms per request in the record; 4 tries make 240 ms per operation.
constexpr int32_t kTimeOut = 20;

struct Operation {
    const char* name;
    std::function<bool(TDeviceInfo&)> givesNothing;
    int datagrams;  // 1 + the retries of the operation's one request
};

const Operation kOperations[] = {
    {"GetInteger", [](TDeviceInfo& d) { return d.SnmpGetInteger(".1.3.6.1.2.1.1.3.0", false) == 0; }, 4},
    {"GetIntegerNext", [](TDeviceInfo& d) { return d.SnmpGetInteger(".1.3.6.1.2.1.43.10.2.1.4", true) == 0; }, 4},
    {"GetText",
     [](TDeviceInfo& d) {
         std::string t = "stale";
         d.SnmpGetText(".1.3.6.1.2.1.1.1.0", false, t);
         return t.empty();
     },
     4},
    {"GetHexText",
     [](TDeviceInfo& d) {
         std::string t = "stale";
         d.SnmpGetHexText(".1.3.6.1.2.1.2.2.1.6.1", false, t);
         return t.empty();
     },
     4},
    {"FindIndexByInteger",
     [](TDeviceInfo& d) {
         int32_t position = -1;
         return !d.SnmpFindIndexByInteger(".1.3.6.1.2.1.43.11.1.1.5.1", 3, position);
     },
     4},
    {"GetIntegerAt",
     [](TDeviceInfo& d) {
         int32_t value = -1;
         return !d.SnmpGetIntegerAt(".1.3.6.1.2.1.43.11.1.1.9.1", 0, value);
     },
     4},
    {"FindIndexByText",
     [](TDeviceInfo& d) {
         int32_t position = -1;
         return !d.SnmpFindIndexByText(".1.3.6.1.2.1.43.11.1.1.6.1", "Black", position);
     },
     4},
    {"WalkTexts",
     [](TDeviceInfo& d) {
         StringList l;
         d.SnmpWalkTexts(".1.3.6.1.2.1.43.11.1.1.6", l);
         return l.empty();
     },
     4},
    {"WalkIntegers",
     [](TDeviceInfo& d) {
         StringList l;
         d.SnmpWalkIntegers(".1.3.6.1.2.1.43.11.1.1.9", l);
         return l.empty();
     },
     4},
    {"GetIntegerIfPresent",
     [](TDeviceInfo& d) {
         int32_t value = 0;
         return !d.SnmpGetIntegerIfPresent(".1.3.6.1.4.1.1347.42.3.1.4.1.1.1", value);
     },
     4},
    {"SubtreeExistsHasNoRetries", [](TDeviceInfo& d) { return !d.SnmpSubtreeExists(".1.3.6.1.4.1.367"); }, 1},
};

class SilentDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite() { silent_ = std::make_unique<SnmpRequestRecorder>(processBlock().address(61)); }
    static void TearDownTestSuite() { silent_.reset(); }
    void SetUp() override { silent_->clear(); }

    static std::unique_ptr<SnmpRequestRecorder> silent_;
};

std::unique_ptr<SnmpRequestRecorder> SilentDevice::silent_;

} // namespace

TEST_F(SilentDevice, EveryOperationGivesItsEmptyValueAfterItsRetries)
{
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        silent_->clear();
        TDeviceInfo d(silent_->address(), "public", kTimeOut, true);
        // A scan's stop flag that stays clear lets every retry go out.
        const std::atomic<bool> neverStopped{false};
        d.StopRequested = &neverStopped;
        EXPECT_TRUE(op.givesNothing(d));
        const auto requests = silent_->requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].datagrams, op.datagrams);
        EXPECT_EQ(silent_->datagrams(), static_cast<size_t>(op.datagrams));
    }
}

TEST_F(SilentDevice, DispatchCostsOneProbeAndLeavesTheRecord)
{
    // An empty manufacturer reaches the Ricoh probe of row 8 and nothing after it.
    TDeviceInfo d(silent_->address(), "public", kTimeOut, true);
    d.DeviceTotal = 0;
    d.GetReadings();

    const auto requests = silent_->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(SnmpRequestRecorder::describe(requests[0]), "GET .1.3.6.1.4.1.367.3.2.1.1.1.1.0 (4 datagrams)");
    EXPECT_EQ(d.TotalPrint, 0);
    EXPECT_EQ(d.Manufacturer, "");
    EXPECT_EQ(d.MonoTotal, 0);
    EXPECT_EQ(d.DebugLines, (StringList{d.IP + " - Starting GetReadings", d.IP + " - Ending GetReadings"}));
}

TEST_F(SilentDevice, AgentRowsCostOneWalkRequest)
{
    TDeviceInfo d(silent_->address(), "public", kTimeOut, true);
    d.GetLocalUsage();
    EXPECT_TRUE(d.UsageJobNames.empty());
    const auto requests = silent_->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(SnmpRequestRecorder::describe(requests[0]), "GETNEXT .1.3.6.1.4.1.27368.3.1 (4 datagrams)");
}

TEST_F(SilentDevice, WholeInterrogationCostsThreeRequestsAndMakesNoRow)
{
    // sysDescr, the Ricoh probe of the dispatch, and sysDescr once more from
    // the toner step; without a MAC address no supplies are asked for.
    TDeviceInfo d(silent_->address(), "public", kTimeOut, true);
    d.GetInfo();

    std::vector<std::string> sent;
    for (const auto& request : silent_->requests())
        sent.push_back(SnmpRequestRecorder::describe(request));
    EXPECT_EQ(sent, (std::vector<std::string>{"GET .1.3.6.1.2.1.1.1.0 (4 datagrams)",
                                              "GET .1.3.6.1.4.1.367.3.2.1.1.1.1.0 (4 datagrams)",
                                              "GET .1.3.6.1.2.1.1.1.0 (4 datagrams)"}));
    EXPECT_EQ(d.SysDescr, "");
    EXPECT_EQ(d.DeviceDescription, "");  // the scan makes no row for an empty description
    EXPECT_EQ(d.MacAddress, "");
    EXPECT_FALSE(d.GeneralDone);
    EXPECT_EQ(d.DeviceTotal, 0);
}

TEST(NothingListening, DispatchReturnsWithTheRecordUntouched)
{
    // No socket at all on this address: the dispatch still ends after its time-outs.
    TDeviceInfo d(processBlock().address(62), "public", kTimeOut, true);
    d.Manufacturer = "Dell";
    d.DeviceTotal = 55;
    d.GetReadings();
    EXPECT_EQ(d.TotalPrint, 55);
    ASSERT_FALSE(d.DebugLines.empty());
    EXPECT_EQ(d.DebugLines.back(), d.IP + " - Ending GetReadings");
}

TEST(DeviceFallingSilent, StopEndsTheWaitingRequestAtOnceWithoutItsRetries)
{
    // 1000 ms becomes 3 s per try in the record, 12 s with the retries: a wait
    // that ran its course cannot pass for one that the stop cut short.
    constexpr int32_t kLongTimeOut = 1000;
    const std::string column = ".1.3.6.1.2.1.43.11.1.1.6";
    struct Case {
        const char* name;
        int answered;  // requests the device answers before it falls silent
        std::function<void(TDeviceInfo&)> run;
    };
    const Case cases[] = {
        {"a single request", 0,
         [](TDeviceInfo& d) {
             std::string text;
             d.SnmpGetText(".1.3.6.1.2.1.1.1.0", false, text);
         }},
        {"a request without retries", 0, [](TDeviceInfo& d) { d.SnmpSubtreeExists(".1.3.6.1.4.1.367"); }},
        {"a walk after two rows", 2,
         [&](TDeviceInfo& d) {
             StringList rows;
             d.SnmpWalkTexts(column, rows);
         }},
        {"a bounded search after one row", 1,
         [&](TDeviceInfo& d) {
             int32_t position = -1;
             d.SnmpFindIndexByText(column, "Cyan", position);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each name asked for is answered with a row below it, until the device falls silent.
        std::atomic<int> asked{0};
        ScriptedSnmpAgent device(processBlock().address(63), [&](const std::string& requested) {
            using Binding = ScriptedSnmpAgent::Binding;
            if (asked++ >= c.answered)
                return std::optional<Binding>();
            return std::optional<Binding>(Binding{requested + ".1", 0, std::string("Black")});
        });
        std::atomic<bool> stop{false};
        TDeviceInfo d(processBlock().address(63), "public", kLongTimeOut, false);
        d.StopRequested = &stop;

        // The scan is stopped as soon as the device has left a request unanswered.
        std::chrono::steady_clock::time_point stoppedAt;
        std::thread stopper([&] {
            for (int waited = 0; device.requests() <= c.answered && waited < 60000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stoppedAt = std::chrono::steady_clock::now();
            stop = true;
        });
        EXPECT_THROW(c.run(d), TInterrogationStopped);
        const auto endedAt = std::chrono::steady_clock::now();
        stopper.join();

        EXPECT_EQ(device.requests(), c.answered + 1);  // the unanswered request was not sent again
        EXPECT_LT(endedAt - stoppedAt, std::chrono::milliseconds(kLongTimeOut));  // a third of one try
    }
}

TEST(DeviceFallingSilent, StopEndsTheWaitForAWebPageThatDoesNotCome)
{
    // The page's own time-out stays at its 60 s.
    struct Case {
        const char* path;
        std::function<void(TDeviceInfo&)> read;
    };
    const Case cases[] = {
        {"/SSI/configuration_info.htm", [](TDeviceInfo& d) { d.ReadSsiConfigPage(); }},
        {"/sys_count.html", [](TDeviceInfo& d) { d.ReadSysCountPage(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpServer quiet(processBlock().address(64));
        quiet.serve(c.path, HttpServer::Page::neverAnswers());
        std::atomic<bool> stop{false};
        TDeviceInfo d(quiet.address(), "public", 200, false);
        d.StopRequested = &stop;

        // The scan is stopped once the server holds the request.
        std::chrono::steady_clock::time_point stoppedAt;
        std::thread stopper([&] {
            for (int waited = 0; quiet.requests().empty() && waited < 60000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stoppedAt = std::chrono::steady_clock::now();
            stop = true;
        });
        c.read(d);
        const auto endedAt = std::chrono::steady_clock::now();
        stopper.join();

        EXPECT_EQ(quiet.requests().size(), 1u);
        EXPECT_LT(endedAt - stoppedAt, std::chrono::seconds(20));
    }
}
