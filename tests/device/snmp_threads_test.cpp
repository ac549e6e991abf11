// The probes of a scan open their sessions from many threads at once; the
// library must come up once and every session must get its own answer. The
// first SNMP request of this process is made by all threads together: the
// stand-in agents below answer from raw sockets, without the library.
#include "DeviceInfo.h"
#include "Loopback.h"
#include "ScriptedSnmpAgent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace testsupport;

TEST(SnmpThreads, ManyThreadsAtFirstUseEachGetTheirOwnDevicesAnswer)
{
    constexpr int kDevices = 4;
    constexpr int kThreads = 16;
    const char* const uptime = "1.3.6.1.2.1.1.3.0";
    std::vector<std::unique_ptr<ScriptedSnmpAgent>> devices;
    for (int i = 0; i < kDevices; ++i)
        devices.push_back(std::make_unique<ScriptedSnmpAgent>(processBlock().address(20 + i),
                                                              ScriptedSnmpAgent::Binding{uptime, 100 + i}));

    std::atomic<bool> go{false};
    std::vector<int32_t> answers(kThreads, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go)
                std::this_thread::yield();
            TDeviceInfo d(processBlock().address(20 + t % kDevices), "public", 1000, false);
            answers[t] = d.SnmpGetInteger(std::string(".") + uptime, false);
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(answers[t], 100 + t % kDevices) << "thread " << t;
}
