// Reverse lookups of the host-name tool through the system's resolver, in a
// private view of the hosts file with no reachable name server.
#include "HostNameLookup.h"
#include "Loopback.h"
#include "ResolverSandbox.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <mutex>
#include <tuple>
#include <vector>

namespace {

// Gives as text the address that the process block holds for the given host number, so the hosts
// entries and the lookups below use the same addresses.
QString Block(int host) { return QString::fromStdString(testsupport::processBlock().address(host)); }

// Set once, before any test runs: the private hosts view maps localhost and host 7 of the block to
// names, and host 8 gets no entry. It is false when the resolver could not be isolated.
const bool kIsolated = testsupport::IsolateResolver("127.0.0.1 localhost\n" +
                                                     testsupport::processBlock().address(7) + " printer-seven.test\n");

// Skips rather than fails where isolation failed, since lookups would then leave loopback and
// their answers would depend on the machine.
#define REQUIRE_ISOLATED()                                                               \
    do {                                                                                 \
        if (!kIsolated)                                                                  \
            GTEST_SKIP() << "needs root and mount namespaces to keep lookups on loopback"; \
    } while (0)

TEST(ReverseLookup, NamesFromTheResolverOtherwiseTheTextUnchanged)
{
    REQUIRE_ISOLATED();
    // Each case is a cell's text and the expected result; where no name comes back, the text is
    // returned as it was given.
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

// Records what a job reports: one tuple per looked-up row, and whether the finish callback ran and
// whether it said the job was stopped.
struct Collected {
    std::vector<std::tuple<int, QString, QString>> results;
    bool finished = false;
    bool stopped = false;

    THostNameLookupJob::Callbacks callbacks()
    {
        return {[this](int row, const QString& address, const QString& name) {
                    results.emplace_back(row, address, name);
                },
                [this](bool wasStopped) {
                    finished = true;
                    stopped = wasStopped;
                }};
    }
};

// The calls a job posts to the window's thread, kept until the test runs them.
struct PostedCalls {
    std::mutex mutex;
    std::deque<std::function<void()>> calls;

    // The job may post from a thread other than the test's, so each push is made under the mutex.
    THostNameLookupJob::Post post()
    {
        return [this](std::function<void()> call) {
            std::lock_guard<std::mutex> guard(mutex);
            calls.push_back(std::move(call));
        };
    }

    // Waits for the job to end, then runs what it posted, in order.
    void runAfter(THostNameLookupJob& job)
    {
        // Waiting first means nothing more can be posted while the queue drains; the calls then
        // run on the test thread, as they would on the window's.
        job.Wait();
        std::lock_guard<std::mutex> guard(mutex);
        while (!calls.empty()) {
            calls.front()();
            calls.pop_front();
        }
    }
};

TEST(HostNameLookupJob, EveryRowLookedUpInOrder)
{
    REQUIRE_ISOLATED();
    PostedCalls posted;
    THostNameLookupJob job(posted.post());
    Collected got;
    // Rows go in as row number and address; the results must come back in this same order.
    ASSERT_TRUE(job.Start({{1, "127.0.0.1"}, {2, Block(8)}, {3, Block(7)}}, got.callbacks()));
    posted.runAfter(job);
    ASSERT_TRUE(got.finished);
    EXPECT_FALSE(got.stopped);
    const std::vector<std::tuple<int, QString, QString>> expected = {
        {1, "127.0.0.1", "localhost"}, {2, Block(8), Block(8)}, {3, Block(7), "printer-seven.test"}};
    EXPECT_EQ(got.results, expected);
}

// Needs no isolation: the job is given a lookup function in place of the system's resolver.
TEST(HostNameLookupJob, StopLeavesTheRemainingRows)
{
    PostedCalls posted;
    // The lookup has to call Stop on the job, but the job is built from the lookup, so the pointer
    // is filled in only after construction.
    THostNameLookupJob* self = nullptr;
    int lookups = 0;
    THostNameLookupJob job(posted.post(), [&](const QString& address) {
        // Stop comes inside lookup 2, so row 2's result is still reported, rows 3 and 4 never are,
        // and the finish callback reports a stop.
        if (++lookups == 2)
            self->Stop();  // the user presses Stop during the second lookup
        return address + ".name";
    });
    self = &job;
    Collected got;
    ASSERT_TRUE(job.Start({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}, got.callbacks()));
    posted.runAfter(job);
    EXPECT_TRUE(got.finished);
    EXPECT_TRUE(got.stopped);
    const std::vector<std::tuple<int, QString, QString>> expected = {{1, "a", "a.name"}, {2, "b", "b.name"}};
    EXPECT_EQ(got.results, expected);
}

} // namespace
