// Reverse lookups of the host-name tool through the system's resolver, in a
// private view of the hosts file with no reachable name server.
#include "HostNameLookup.h"
#include "Loopback.h"
#include "ResolverSandbox.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

QString Block(int host) { return QString::fromStdString(testsupport::processBlock().address(host)); }

const bool kIsolated = testsupport::IsolateResolver("127.0.0.1 localhost\n" +
                                                     testsupport::processBlock().address(7) + " printer-seven.test\n");

#define REQUIRE_ISOLATED()                                                               \
    do {                                                                                 \
        if (!kIsolated)                                                                  \
            GTEST_SKIP() << "needs root and mount namespaces to keep lookups on loopback"; \
    } while (0)

TEST(ReverseLookup, NamesFromTheResolverOtherwiseTheTextUnchanged)
{
    REQUIRE_ISOLATED();
    const struct {
        QString cell;
        QString expected;
    } cases[] = {
        {"127.0.0.1", "localhost"},
        {Block(7), "printer-seven.test"},
        {Block(8), Block(8)},               // no reverse entry
        {"printer-nine", "printer-nine"},   // already a name
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReverseLookup(c.cell), c.expected) << c.cell.toStdString();
}

struct Collected {
    std::vector<std::tuple<int, QString, QString>> results;
    bool finished = false;
    bool stopped = false;
};

void RunPosted(std::deque<std::function<void()>>& posted, std::mutex& mutex, THostNameLookupJob& job)
{
    job.Wait();
    std::lock_guard<std::mutex> guard(mutex);
    while (!posted.empty()) {
        posted.front()();
        posted.pop_front();
    }
}

TEST(HostNameLookupJob, EveryRowLookedUpInOrder)
{
    REQUIRE_ISOLATED();
    std::mutex mutex;
    std::deque<std::function<void()>> posted;
    THostNameLookupJob job([&](std::function<void()> call) {
        std::lock_guard<std::mutex> guard(mutex);
        posted.push_back(std::move(call));
    });
    Collected got;
    ASSERT_TRUE(job.Start({{1, "127.0.0.1"}, {2, Block(8)}, {3, Block(7)}},
                          {[&](int row, const QString& address, const QString& name) {
                               got.results.emplace_back(row, address, name);
                           },
                           [&](bool stopped) {
                               got.finished = true;
                               got.stopped = stopped;
                           }}));
    RunPosted(posted, mutex, job);
    ASSERT_TRUE(got.finished);
    EXPECT_FALSE(got.stopped);
    const std::vector<std::tuple<int, QString, QString>> expected = {
        {1, "127.0.0.1", "localhost"}, {2, Block(8), Block(8)}, {3, Block(7), "printer-seven.test"}};
    EXPECT_EQ(got.results, expected);
}

TEST(HostNameLookupJob, StopLeavesTheRemainingRows)
{
    std::mutex mutex;
    std::deque<std::function<void()>> posted;
    THostNameLookupJob* self = nullptr;
    int lookups = 0;
    THostNameLookupJob job(
        [&](std::function<void()> call) {
            std::lock_guard<std::mutex> guard(mutex);
            posted.push_back(std::move(call));
        },
        [&](const QString& address) {
            if (++lookups == 2)
                self->Stop();  // the user presses Stop during the second lookup
            return address + ".name";
        });
    self = &job;
    Collected got;
    ASSERT_TRUE(job.Start({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}},
                          {[&](int row, const QString& address, const QString& name) {
                               got.results.emplace_back(row, address, name);
                           },
                           [&](bool stopped) {
                               got.finished = true;
                               got.stopped = stopped;
                           }}));
    RunPosted(posted, mutex, job);
    EXPECT_TRUE(got.finished);
    EXPECT_TRUE(got.stopped);
    const std::vector<std::tuple<int, QString, QString>> expected = {{1, "a", "a.name"}, {2, "b", "b.name"}};
    EXPECT_EQ(got.results, expected);
}

} // namespace
