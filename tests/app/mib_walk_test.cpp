// The MIB walk tool's walk against snmpsim serving a recorded printer, and
// the value texts by type.
#include "Loopback.h"
#include "MibWalk.h"
#include "MibWalkJob.h"
#include "Paths.h"
#include "ScriptedSnmpAgent.h"
#include "SnmpAgent.h"
#include "Snmprec.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <sstream>

namespace {

// Lets a case mix character and number literals as bytes; static_cast keeps a value modulo 256.
std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> out;
    for (int b : list)
        out.push_back(static_cast<uint8_t>(b));
    return out;
}

TEST(MibValueText, TextByTypeNumber)
{
    // Type 4 gives text up to the first 0 byte, or lowercase hex of all bytes once a byte outside
    // the text range appears. Type 64 needs exactly four bytes. Types 65 and 71 read the integer
    // as unsigned 32-bit (-1 gives 4294967295), and type 70 keeps all 64 bits.
    const struct {
        int type;
        int64_t integer;
        std::vector<uint8_t> bytes;
        std::string text;
        bool hex;
    } cases[] = {
        {2, -5, {}, "-5", false},
        {2, 2147483647, {}, "2147483647", false},
        {4, 0, Bytes({'H', 'P', ' ', '4', '0', '0'}), "HP 400", false},
        {4, 0, Bytes({'A', 'B', 0, 'C'}), "AB", false},      // up to the first 0 byte
        {4, 0, Bytes({0x20, 0x00}), " ", false},
        {4, 0, Bytes({'~', 127}), "~\x7f", false},           // 127 still counts as text
        {4, 0, Bytes({0x00, 0x1B, 0x9E, 0xAB, 0xCD, 0xEF}), "001b9eabcdef", true},
        {4, 0, Bytes({'a', 10, 'b'}), "610a62", true},       // a line feed is no text
        {4, 0, Bytes({'x', 128}), "7880", true},
        {4, 0, {}, "", false},
        {64, 0, Bytes({192, 168, 1, 20}), "192.168.1.20", false},
        {64, 0, Bytes({192, 168, 1}), "", false},            // malformed address
        {65, -1, {}, "4294967295", false},
        {66, 7, {}, "7", false},
        {67, 123456, {}, "123456", false},
        {71, -2, {}, "4294967294", false},
        {70, int64_t(5000000000), {}, "5000000000", false},
        {6, 0, Bytes({1, 3, 6}), "", false},                 // other types: empty
        {5, 0, {}, "", false},
    };
    for (const auto& c : cases) {
        // The flag starts as the opposite of the expected answer, so the check after the call
        // proves MibValueText set it in every case instead of leaving it alone.
        bool hex = !c.hex;
        EXPECT_EQ(MibValueText(c.type, c.integer, c.bytes, hex), c.text) << "type " << c.type;
        EXPECT_EQ(hex, c.hex) << "type " << c.type << " " << c.text;
    }
}

TEST(MibWalkLine, ValueAndErrorLines)
{
    TMibWalkSession::Step value;
    value.kind = TMibWalkSession::Step::Kind::Value;
    value.oid = "1.3.6.1.2.1.2.2.1.6.1";
    value.type = 4;
    value.hex = true;
    value.text = "001b9eabcdef";
    // A value line is OID, type, hex flag (1 here) and text, joined by " : ".
    EXPECT_EQ(MibWalkLine(value), "1.3.6.1.2.1.2.2.1.6.1 : 4 : 1 : 001b9eabcdef");
    TMibWalkSession::Step error;
    error.kind = TMibWalkSession::Step::Kind::ErrorStatus;
    error.oid = "1.3.6.1.4.1.9";
    error.errorStatus = 2;
    EXPECT_EQ(MibWalkLine(error), "**Error 2 retrieving - 1.3.6.1.4.1.9");
    TMibWalkSession::Step failed;
    // A step with only its OID set gives the line for a failed request.
    failed.oid = "1.3.1";
    EXPECT_EQ(MibWalkLine(failed), "**SNMPAPI Error retrieving - 1.3.1");
}

// Posts of the walk's worker, run on the test's thread as a window's event loop would.
class PostQueue {
public:
    TMibWalkJob::Post post()
    {
        // The worker thread calls this to queue a call; it takes the lock, appends, and wakes
        // runUntil. The lambda holds this, so the queue must outlive the job that posts into it.
        return [this](std::function<void()> call) {
            std::lock_guard<std::mutex> guard(mutex_);
            calls_.push_back(std::move(call));
            ready_.notify_one();
        };
    }
    // Runs posted calls until `done` holds.
    void runUntil(const std::function<bool()>& done)
    {
        // done is checked before each wait, so a condition that already holds returns at once
        // without waiting for another post.
        while (!done()) {
            std::function<void()> call;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return !calls_.empty(); });
                call = std::move(calls_.front());
                calls_.pop_front();
            }
            // The call runs after the lock is released, so a worker posting at the same time is
            // not held up by it.
            call();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> calls_;
};

QStringList Walk(TMibWalkJob& job, PostQueue& queue, const std::string& host, int stopAfter = -1)
{
    QStringList lines;
    bool finished = false;
    // Both callbacks run on the test thread through runUntil, so lines and finished need no lock.
    // With stopAfter at -1 Stop is never called; otherwise Stop is called once the line count
    // reaches stopAfter.
    EXPECT_TRUE(job.Start(QString::fromStdString(host), {[&](const QStringList& more) {
                                                             lines += more;
                                                             if (stopAfter >= 0 && lines.size() >= stopAfter)
                                                                 job.Stop();
                                                         },
                                                         [&] { finished = true; }}));
    // Returns only after the job's finish callback has run, even when Stop ended the walk.
    queue.runUntil([&] { return finished; });
    return lines;
}

std::string TypeNumber(const std::string& tag)
{
    // Keeps the leading digits of an snmprec tag, for example "4x" gives "4" and "2" stays "2".
    return tag.substr(0, tag.find_first_not_of("0123456789"));
}

class MibWalkAgentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Without recorded walks both pointers stay null; each test starts with REQUIRE_WALKS
        // before it uses them.
        if (testsupport::walksDir().empty())
            return;
        recording_ = new testsupport::Snmprec(testsupport::Snmprec::fromFile(testsupport::walkPath("librenms__sharp.snmprec")));
        // Each test serves on its own address index from processBlock (21 here, 22 to 25 below),
        // so agents never share an address.
        agent_ = new testsupport::SnmpAgent(testsupport::processBlock().address(21), *recording_);
    }
    static void TearDownTestSuite()
    {
        // The agent was built from the recording, so it is deleted first.
        delete agent_;
        delete recording_;
        agent_ = nullptr;
        recording_ = nullptr;
    }
    static testsupport::Snmprec* recording_;
    static testsupport::SnmpAgent* agent_;
};
testsupport::Snmprec* MibWalkAgentTest::recording_ = nullptr;
testsupport::SnmpAgent* MibWalkAgentTest::agent_ = nullptr;

TEST_F(MibWalkAgentTest, OneLinePerRecordedObjectInOrderThenTheEndLines)
{
    REQUIRE_WALKS();
    PostQueue queue;
    TMibWalkJob job(queue.post());
    const QStringList lines = Walk(job, queue, agent_->address());

    std::istringstream recorded(recording_->text());
    std::string entry, lastOid;
    int i = 0;
    while (std::getline(recorded, entry)) {
        // a is the first '|' and b the second, so "1.3.6|2|7" gives OID "1.3.6", tag "2" and value
        // "7".
        const size_t a = entry.find('|'), b = entry.find('|', a + 1);
        const std::string oid = entry.substr(0, a), tag = entry.substr(a + 1, b - a - 1), value = entry.substr(b + 1);
        ASSERT_LT(i, lines.size());
        const std::string line = lines[i++].toStdString();
        // rfind with position 0 can only match at the start, so the check is a starts-with test on
        // OID and type number.
        ASSERT_EQ(line.rfind(oid + " : " + TypeNumber(tag) + " : ", 0), 0u) << line;
        // For these integer tags the whole line is known: hex flag 0 and the recorded value as
        // written.
        if (tag == "2" || tag == "65" || tag == "66" || tag == "67") {
            EXPECT_EQ(line, oid + " : " + tag + " : 0 : " + value);
        }
        lastOid = oid;
    }
    // A version-1 agent answers past its last object with noSuchName (2),
    // which leaves the binding where it was: four error lines end the walk.
    ASSERT_EQ(lines.size(), i + 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(lines[i + k].toStdString(), "**Error 2 retrieving - " + lastOid);

    // Text, hex, a 0-terminated string and an address as the recording holds them.
    for (const char* expected : {"1.3.6.1.2.1.1.1.0 : 4 : 0 : SHARP MX-3570N",
                                 "1.3.6.1.2.1.2.2.1.6.1 : 4 : 1 : 243184c8466a",
                                 "1.3.6.1.2.1.25.3.5.1.2.1 : 4 : 0 :  ",
                                 "1.3.6.1.2.1.4.20.1.3.127.0.0.1 : 64 : 0 : 255.0.0.0"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(expected))) << expected;
}

TEST_F(MibWalkAgentTest, StopEndsTheWalkWithoutEndLines)
{
    REQUIRE_WALKS();
    PostQueue queue;
    TMibWalkJob job(queue.post());
    // Stopping after 5 lines must end the walk early, with fewer lines than the recording, no
    // error or end line starting with "**", and the job no longer running.
    const QStringList lines = Walk(job, queue, agent_->address(), 5);
    EXPECT_GE(lines.size(), 5);
    EXPECT_LT(lines.size(), int(recording_->size()));
    EXPECT_TRUE(lines.filter("**").isEmpty());
    EXPECT_FALSE(job.Running());
}

TEST(MibWalkSilent, ASilentAddressGivesFourErrorLines)
{
    PostQueue queue;
    TMibWalkJob job(queue.post());
    const QStringList lines = Walk(job, queue, testsupport::processBlock().address(22));
    // With no agent at this address every request fails, and the four lines name 1.3.1, the OID
    // the walk first asks for.
    EXPECT_EQ(lines, QStringList(4, "**SNMPAPI Error retrieving - 1.3.1"));
}

// Agents whose GETNEXT goes back or stands still after two good replies: the
// walk ends with a line that says so instead of going round until Stop (the
// stop after 50 lines only keeps a broken walk from hanging the test).
TEST(MibWalkBadAgent, AReplyNotAfterTheNameAskedEndsTheWalk)
{
    const std::string first = "1.3.6.1.2.1.1.1.0", second = "1.3.6.1.2.1.1.2.0";
    const struct {
        const char* name;
        std::string reply;  // to the request after `second`
        int host;
    } cases[] = {
        {"same name", second, 23},
        {"earlier name", first, 24},
        {"the name's own prefix", "1.3.6.1.2.1.1.2", 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        using Binding = testsupport::ScriptedSnmpAgent::Binding;
        testsupport::ScriptedSnmpAgent agent(testsupport::processBlock().address(c.host),
                                             [&](const std::string& requested) {
                                                 // The scripted agent answers the start OID with
                                                 // first and first with second, both as type 2 with
                                                 // values 1 and 2. Any later request gets the case's
                                                 // reply.
                                                 if (requested == "1.3.1")
                                                     return std::optional<Binding>(Binding{first, 1});
                                                 if (requested == first)
                                                     return std::optional<Binding>(Binding{second, 2});
                                                 return std::optional<Binding>(Binding{c.reply, 3});
                                             });
        PostQueue queue;
        TMibWalkJob job(queue.post());
        const QStringList lines = Walk(job, queue, testsupport::processBlock().address(c.host), 50);
        EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(),
                  first + " : 2 : 0 : 1\n" + second + " : 2 : 0 : 2\n**OID not increasing - " + c.reply +
                      " is not after " + second);
        // Three requests show the walk asks nothing more after the reply that does not come after
        // second.
        EXPECT_EQ(agent.requests(), 3);
    }
}

TEST(MibWalkSilent, AnEmptyAddressGivesNoLine)
{
    PostQueue queue;
    TMibWalkJob job(queue.post());
    // The same job runs twice, which shows it can start again once a walk has finished.
    EXPECT_TRUE(Walk(job, queue, "").isEmpty());
    EXPECT_TRUE(Walk(job, queue, "   ").isEmpty());
}

} // namespace
