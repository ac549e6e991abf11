// The SNMP operations of the device record against real agents: decoding by
// type, bounded searches, unbounded walks, and what a silent or misbehaving
// agent costs.
#include "DeviceInfo.h"
#include "Loopback.h"
#include "Paths.h"
#include "ScriptedSnmpAgent.h"
#include "SnmpAgent.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace testsupport;

namespace {

// 150 rows whose value is their row number (1-based), for the 100-request bound.
Snmprec longColumn()
{
    Snmprec rec = Snmprec::fromFile(fixturePath("snmp_columns.snmprec"));
    for (int row = 1; row <= 150; ++row)
        rec.setInteger("1.3.6.1.4.1.99999.5.1." + std::to_string(row), row);
    return rec;
}

class SnmpAccess : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        agent_ = new SnmpAgent({{processBlock().address(2), Snmprec::fromFile(fixturePath("snmp_decoders.snmprec"))},
                                {processBlock().address(3), longColumn()}});
    }
    static void TearDownTestSuite()
    {
        delete agent_;
        agent_ = nullptr;
    }
    static TDeviceInfo decoders() { return TDeviceInfo(agent_->address(0), "public", 300, false); }
    static SnmpAgent* agent_;
};
SnmpAgent* SnmpAccess::agent_ = nullptr;

TEST_F(SnmpAccess, DecodesEachValueByItsType)
{
    TDeviceInfo d(agent_->address(0), "public", 300, false);
    const struct {
        const char* oid;
        const char* text;
        const char* hex;
        int32_t integer;
    } cases[] = {
        {".1.3.6.1.4.1.99999.1.1.0", "AB C", "41 42 0A 43 0D ", 0},  // line feed a blank, CR dropped
        {".1.3.6.1.4.1.99999.1.2.0", "A BC", "41 A0 42 1F 43 ", 0},  // byte 160 a blank, 31 dropped
        {".1.3.6.1.4.1.99999.1.3.0", "10.1.2.3", "10.1.2.3", 0},     // IpAddress
        {".1.3.6.1.4.1.99999.1.4.0", "", "", -5},                    // INTEGER
        {".1.3.6.1.4.1.99999.1.5.0", "", "", static_cast<int32_t>(4000000000u)},  // Counter32 wraps to 32 bits
        {".1.3.6.1.4.1.99999.1.6.0", "", "", 77},                    // Gauge32
        {".1.3.6.1.4.1.99999.1.7.0", "", "", 12345},                 // TimeTicks
        {".1.3.6.1.4.1.99999.1.8.0", "", "", 0},                     // OBJECT IDENTIFIER: no decoder
        {".1.3.6.1.4.1.99999.1.9.0", "\x0a\x1b,=N_", "0A 1B 2C 3D 4E 5F ", 0},
        {".1.3.6.1.4.1.99999.1.99.0", "", "", 0},                    // missing object
        {"1.3.6.1.4.1.99999.1.6.0", "", "", 77},                     // leading dot optional
        {".1.3.6.bad.0", "", "", 0},                                 // OID that does not convert
    };
    for (const auto& c : cases) {
        std::string text = "stale", hex = "stale";
        d.SnmpGetText(c.oid, false, text);
        d.SnmpGetHexText(c.oid, false, hex);
        std::string expectedText = c.text;
        if (std::string(c.oid) == ".1.3.6.1.4.1.99999.1.9.0")
            expectedText = " ,=N_";  // 0x0a becomes a blank, 0x1b is dropped
        EXPECT_EQ(text, expectedText) << c.oid;
        EXPECT_EQ(hex, c.hex) << c.oid;
        EXPECT_EQ(d.SnmpGetInteger(c.oid, false), c.integer) << c.oid;
    }
    // GETNEXT returns the object after the one named.
    EXPECT_EQ(d.SnmpGetInteger(".1.3.6.1.4.1.99999.1.6", true), 77);
    std::string text;
    d.SnmpGetText(".1.3.6.1.2.1.1.1", true, text);
    EXPECT_EQ(text, "Decoder Test Device");
}

TEST_F(SnmpAccess, BoundedSearchesStopAtTheColumnEndAndAfterOneHundredRequests)
{
    TDeviceInfo d(agent_->address(1), "public", 300, false);
    int32_t position = -1, value = -1;
    EXPECT_TRUE(d.SnmpFindIndexByInteger(".1.3.6.1.4.1.99999.2.1", 3, position));
    EXPECT_EQ(position, 1);
    EXPECT_FALSE(d.SnmpFindIndexByInteger(".1.3.6.1.4.1.99999.2.1", 10, position));  // 10 is the next column's

    EXPECT_TRUE(d.SnmpGetIntegerAt(".1.3.6.1.4.1.99999.3.1", 1, value));
    EXPECT_EQ(value, 20);
    EXPECT_FALSE(d.SnmpGetIntegerAt(".1.3.6.1.4.1.99999.3.1", 2, value));

    EXPECT_TRUE(d.SnmpFindIndexByText(".1.3.6.1.4.1.99999.4.1", "cyan", position));
    EXPECT_EQ(position, 1);
    EXPECT_TRUE(d.SnmpFindIndexByText(".1.3.6.1.4.1.99999.4.1", "DRUM", position));
    EXPECT_EQ(position, 2);
    EXPECT_FALSE(d.SnmpFindIndexByText(".1.3.6.1.4.1.99999.4.1", "magenta", position));

    std::string arc;
    EXPECT_TRUE(d.SnmpFindSuffixByText(".1.3.6.1.4.1.253.8.53.13.2.1.8", "total impressions", arc));
    EXPECT_EQ(arc, "1");
    EXPECT_TRUE(d.SnmpFindSuffixByText(".1.3.6.1.4.1.253.8.53.13.2.1.8", "COLOUR", arc));
    EXPECT_EQ(arc, "2");

    // Row 100 is the last one a search reaches; row 101 lies beyond its requests.
    EXPECT_TRUE(d.SnmpFindIndexByInteger(".1.3.6.1.4.1.99999.5.1", 100, position));
    EXPECT_EQ(position, 99);
    EXPECT_FALSE(d.SnmpFindIndexByInteger(".1.3.6.1.4.1.99999.5.1", 101, position));
    EXPECT_TRUE(d.SnmpGetIntegerAt(".1.3.6.1.4.1.99999.5.1", 99, value));
    EXPECT_EQ(value, 100);
    EXPECT_FALSE(d.SnmpGetIntegerAt(".1.3.6.1.4.1.99999.5.1", 100, value));
}

TEST_F(SnmpAccess, UnboundedWalksReadWholeColumns)
{
    TDeviceInfo d(agent_->address(1), "public", 300, false);
    StringList integers, texts, floats, arcs;
    d.SnmpWalkIntegers(".1.3.6.1.4.1.99999.5.1", integers);
    ASSERT_EQ(integers.size(), 150u);
    EXPECT_EQ(integers.back(), "150");

    d.SnmpWalkTexts(".1.3.6.1.4.1.99999.4.1", texts);
    EXPECT_EQ(texts, (StringList{"Black toner", "Cyan Toner", "cyan drum", ""}));

    // 41 48 00 00 is 12.5; the sign bit is ignored; all zero bits read 0.0; 0.1f rounds to 0.1.
    d.SnmpWalkFloats(".1.3.6.1.4.1.99999.6.1", floats);
    EXPECT_EQ(floats, (StringList{"12.5", "12.5", "0.0", "0.1"}));

    d.SnmpWalkIndexArcs(".1.3.6.1.4.1.99999.7.1", arcs);
    EXPECT_EQ(arcs, (StringList{"5", "6"}));

    StringList appended{"kept"};
    d.SnmpWalkIntegers(".1.3.6.1.4.1.99999.8", appended);  // an empty column adds nothing
    EXPECT_EQ(appended, StringList{"kept"});

    EXPECT_TRUE(d.SnmpSubtreeExists(".1.3.6.1.4.1.99999.2"));
    EXPECT_FALSE(d.SnmpSubtreeExists(".1.3.6.1.4.1.99999.9"));
}

// A single object is there when a GET of it is answered, whatever its type; a
// subtree probe on the same leaf finds nothing below it.
TEST_F(SnmpAccess, SingleObjectIsPresentWhenItsGetIsAnswered)
{
    TDeviceInfo d = decoders();
    const struct {
        const char* oid;
        bool present;
        int32_t value;
    } cases[] = {
        {".1.3.6.1.4.1.99999.1.6.0", true, 77},   // Gauge32
        {".1.3.6.1.4.1.99999.1.4.0", true, -5},   // INTEGER
        {".1.3.6.1.4.1.99999.1.1.0", true, 0},    // a text: present, no integer
        {".1.3.6.1.4.1.99999.1.99.0", false, -1}, // missing: the value is left alone
        {".1.3.6.1.4.1.99999.1", false, -1},      // a subtree is no object
    };
    for (const auto& c : cases) {
        int32_t value = -1;
        EXPECT_EQ(d.SnmpGetIntegerIfPresent(c.oid, value), c.present) << c.oid;
        EXPECT_EQ(value, c.value) << c.oid;
    }
    EXPECT_FALSE(d.SnmpSubtreeExists(".1.3.6.1.4.1.99999.1.6.0"));
}

TEST_F(SnmpAccess, WrongCommunityYieldsEmptyValues)
{
    TDeviceInfo d(agent_->address(0), "private", 50, false);
    EXPECT_EQ(d.SnmpGetInteger(".1.3.6.1.4.1.99999.1.6.0", false), 0);
}

TEST(SnmpSilentDevice, EachRequestCostsItsRetriesAndSubtreeProbeNone)
{
    const std::string address = processBlock().address(40);
    ScriptedSnmpAgent silent(address);
    TDeviceInfo d(address, "public", 20, false);

    EXPECT_EQ(d.SnmpGetInteger(".1.3.6.1.2.1.1.1.0", false), 0);
    EXPECT_EQ(silent.requests(), 4);  // the request and three retries

    silent.resetCount();
    EXPECT_FALSE(d.SnmpSubtreeExists(".1.3.6.1.4.1.1347"));
    EXPECT_EQ(silent.requests(), 1);

    silent.resetCount();
    StringList list;
    d.SnmpWalkTexts(".1.3.6.1.2.1.43.11.1.1.6", list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(silent.requests(), 4);
}

TEST(SnmpMisbehavingAgent, WalkEndsWhenTheReplyDoesNotAdvance)
{
    const std::string address = processBlock().address(41);
    // Every GETNEXT is answered with the same row of the column.
    ScriptedSnmpAgent stuck(address, ScriptedSnmpAgent::Binding{"1.3.6.1.2.1.43.11.1.1.9.1.1", 42});
    // A long time-out: a retry sent because a loaded machine answered late would spoil the count.
    TDeviceInfo d(address, "public", 3000, false);

    StringList levels;
    d.SnmpWalkIntegers(".1.3.6.1.2.1.43.11.1.1.9", levels);
    EXPECT_EQ(levels, StringList{"42"});
    EXPECT_EQ(stuck.requests(), 2);

    int32_t position = -1;
    EXPECT_FALSE(d.SnmpFindIndexByInteger(".1.3.6.1.2.1.43.11.1.1.9", 7, position));
    EXPECT_EQ(d.SnmpGetInteger(".1.3.6.1.2.1.43.11.1.1.9.1.1", false), 42);
}

// A device that answers no request but, once asked, sends datagrams that are
// no SNMP message to the latest asker without pause, for at most `floodFor`.
class FloodingDevice {
public:
    FloodingDevice(const std::string& address, std::chrono::seconds floodFor)
        : fd_(::socket(AF_INET, SOCK_DGRAM, 0))
    {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(161);
        if (fd_ < 0 || ::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 ||
            ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            return;
        thread_ = std::thread([this, floodFor] { flood(floodFor); });
    }
    ~FloodingDevice()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool listening() const { return thread_.joinable(); }
    long sent() const { return sent_; }

private:
    void flood(std::chrono::seconds floodFor)
    {
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        char request[2048];
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0 &&
                ::recvfrom(fd_, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&peer), &peerLength) > 0)
                break;
        }
        const char junk[] = {0x30, 0x03, 0x02, 0x01, 0x00};  // a sequence holding one INTEGER
        const auto until = std::chrono::steady_clock::now() + floodFor;
        while (!stop_ && std::chrono::steady_clock::now() < until) {
            for (int burst = 0; burst < 64; ++burst)
                ::sendto(fd_, junk, sizeof junk, 0, reinterpret_cast<sockaddr*>(&peer), peerLength);
            sent_ += 64;
            // A later request may come from another session, on another port.
            sockaddr_in asker{};
            socklen_t askerLength = sizeof asker;
            if (::recvfrom(fd_, request, sizeof request, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&asker),
                           &askerLength) > 0) {
                peer = asker;
                peerLength = askerLength;
            }
        }
    }

    int fd_;
    std::atomic<bool> stop_{false};
    std::atomic<long> sent_{0};
    std::thread thread_;
};

TEST(SnmpMisbehavingAgent, ARequestFloodedWithDatagramsStillEndsAtItsTimeOut)
{
    // The flood outlasts the test's bound: a wait that only timed out in a
    // pause of the datagrams would take most of it.
    constexpr auto kFlood = std::chrono::seconds(40);
    FloodingDevice device(processBlock().address(43), kFlood);
    ASSERT_TRUE(device.listening());
    TDeviceInfo d(processBlock().address(43), "public", 50, false);  // 150 ms a try, four tries

    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(d.SnmpSubtreeExists(".1.3.6.1.2.1.43"));
    EXPECT_EQ(d.SnmpGetInteger(".1.3.6.1.2.1.1.3.0", false), 0);
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_GT(device.sent(), 0);
    EXPECT_LT(took, std::chrono::seconds(5));  // 750 ms by the time-outs
}

TEST(SnmpManyOpenFiles, ASessionWhoseDescriptorIsPastTheSelectLimitIsAnswered)
{
    // A program with many files open gives a new session a descriptor that a
    // plain select() set cannot hold.
    const std::string address = processBlock().address(42);
    ScriptedSnmpAgent agent(address, ScriptedSnmpAgent::Binding{"1.3.6.1.2.1.1.1.0", 0, std::string("Far descriptor")});
    const rlim_t wanted = FD_SETSIZE + 64;
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit before = limit;
    if (limit.rlim_cur < wanted) {
        if (limit.rlim_max < wanted)
            GTEST_SKIP() << "the open-file limit is below " << wanted;
        limit.rlim_cur = wanted;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    std::vector<int> fillers;
    for (int fd = 0; fd >= 0 && fd < FD_SETSIZE;) {
        fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            fillers.push_back(fd);
    }
    const bool filled = !fillers.empty() && fillers.back() >= FD_SETSIZE;

    std::string text;
    if (filled) {
        TDeviceInfo d(address, "public", 1000, false);
        d.SnmpGetText(".1.3.6.1.2.1.1.1.0", false, text);
    }
    for (int fd : fillers)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &before);

    ASSERT_TRUE(filled);
    EXPECT_EQ(text, "Far descriptor");
    EXPECT_EQ(agent.requests(), 1);
}

} // namespace
