// CPCA requests and reply parsing against a scripted responder on loopback.
#include "DeviceInfo.h"
#include "Loopback.h"
#include "helpers/CpcaResponder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testsupport::CpcaBytes;
using testsupport::CpcaResponder;

namespace {

// Narrows each int to uint8_t, so the byte tables below can be written as plain int literals
// without narrowing errors in brace lists.
CpcaBytes bytesOf(std::initializer_list<int> values)
{
    CpcaBytes bytes;
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

// Builds the 20-byte request header that every expected datagram starts with. The low command byte
// goes at index 5 and the payload length at index 9, so a payload longer than 255 bytes would not
// fit. For example, header(0x06, 13) followed by a 13-byte payload gives a 33-byte datagram.
CpcaBytes header(int commandLow, int payloadLength)
{
    CpcaBytes bytes = bytesOf({0xCD, 0xCA, 0x10, 0x04, 0x00, commandLow, 0x00, 0x01, 0x00, payloadLength});
    bytes.resize(20, 0);
    return bytes;
}

// Takes the first argument by value, so callers can pass a temporary header and receive header
// plus payload with no extra copy.
CpcaBytes concat(CpcaBytes a, const CpcaBytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Reads a big-endian 16-bit word. Bytes 0x12, 0x34 at the offset give 0x1234. at() throws if the
// datagram is shorter than offset plus two.
uint16_t word(const CpcaBytes& bytes, size_t offset)
{
    return static_cast<uint16_t>((bytes.at(offset) << 8) | bytes.at(offset + 1));
}

// Each test gets a fresh responder and a device with debug lines on. Every request the device
// sends goes to the responder, which records it and answers only with replies the test has queued.
class CpcaProtocol : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Uses address 1 of the process's loopback block, so this responder does not share a port
        // with the agents of other suites.
        responder = std::make_unique<CpcaResponder>(testsupport::processBlock().address(1));
        device = std::make_unique<TDeviceInfo>(responder->address(), "public", 200, true);
    }

    std::unique_ptr<CpcaResponder> responder;
    std::unique_ptr<TDeviceInfo> device;
};

// ---- Request datagrams --------------------------------------------------------------------

struct RequestCase {
    const char* name;
    uint16_t command;
    uint32_t group;
    uint16_t object;
    // A continuation value of 0 means a first request. The expected tables show the flag byte at
    // offset 24 as 0x01 for 0 and 0x03 for any other value.
    uint16_t continuation;
    CpcaBytes expected;
};

// Each expected datagram shows where the fields go. The continuation word is at offset 20, the
// flag at 24, the group as four bytes from 25, and for command 103 the object word at 31. For
// example, group 101 is 0x00000065 and object 1088 is 0x0440.
TEST_F(CpcaProtocol, RequestDatagramsAreLaidOutByteForByte)
{
    const std::string question = "Support CPCA v2 Operations?";
    const RequestCase cases[] = {
        {"version question", 1, 0, 0, 0, concat(header(0x01, 27), CpcaBytes(question.begin(), question.end()))},
        {"serial object", 6, 101, 1071, 0,
         concat(header(0x06, 13), bytesOf({0, 0, 0, 0, 0x01, 0x00, 0x00, 0x00, 0x65, 0x00, 0x01, 0x04, 0x2F}))},
        // Command 6 carries no continuation word, but its flag still tells a continuation.
        {"object with continuation flag", 6, 0x01020304, 132, 5,
         concat(header(0x06, 13), bytesOf({0, 0, 0, 0, 0x03, 0x01, 0x02, 0x03, 0x04, 0x00, 0x01, 0x00, 0x84}))},
        {"first counter list request", 103, 101, 1088, 0,
         concat(header(0x67, 15),
                bytesOf({0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x65, 0x04, 0x40, 0x00, 0x00}))},
        {"counter list continuation", 103, 101, 1088, 0x1234,
         concat(header(0x67, 15),
                bytesOf({0x12, 0x34, 0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x65, 0x04, 0x40, 0x00, 0x00}))},
        // Group and object are not sent with the status text request.
        {"status text", 56, 777, 888, 0,
         concat(header(0x38, 15),
                bytesOf({0x00, 0x00, 0x01, 0xE0, 0x01, 0x00, 0x00, 0x00, 0x65, 0x00, 0x04, 0x00, 0x09, 0x00, 0x00}))},
        {"status text continuation", 56, 0, 0, 0xBEEF,
         concat(header(0x38, 15),
                bytesOf({0xBE, 0xEF, 0x01, 0xE0, 0x03, 0x00, 0x00, 0x00, 0x65, 0x00, 0x04, 0x00, 0x09, 0x00, 0x00}))},
    };
    // Counts the requests sent so far, so each case waits for exactly one more datagram and then
    // compares the newest one.
    size_t sent = 0;
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Nobody answers: the request is sent, the wait ends, the result is false.
        EXPECT_FALSE(device->CpcaRequest(responder->address(), c.command, c.group, c.object, c.continuation, 50));
        // Runs after the 50 ms CpcaRequest wait above has given false with nobody answering; the
        // assertion stops the loop if the datagram never reached the responder.
        ASSERT_TRUE(responder->waitForRequests(++sent, 2000));
        EXPECT_EQ(responder->requests().back(), c.expected);
    }
    // The sizes are the 20-byte header plus the payload: 20+27 for the question text, 20+13 for
    // command 6 and 20+15 for command 103.
    EXPECT_EQ(responder->requests().at(0).size(), 47u);
    EXPECT_EQ(responder->requests().at(1).size(), 33u);
    EXPECT_EQ(responder->requests().at(3).size(), 35u);
}

TEST_F(CpcaProtocol, RequestsThatCannotBeSentGiveFalseAtOnce)
{
    // Only commands 1, 6, 56 and 103 are laid out. Command 7 gives false without sending anything,
    // as do an unresolvable host and an empty address.
    EXPECT_FALSE(device->CpcaRequest(responder->address(), 7, 0, 0, 0, 2000));  // no such command
    EXPECT_FALSE(device->CpcaRequest("no.such.host", 1, 0, 0, 0, 2000));
    EXPECT_FALSE(device->CpcaRequest("", 1, 0, 0, 0, 2000));
    // A 100 ms wait with no datagram confirms that none of the three calls reached the wire.
    EXPECT_FALSE(responder->waitForRequests(1, 100));
}

TEST_F(CpcaProtocol, AnsweredRequestIsParsedAndGivesTrue)
{
    // The queued reply answers the first command-1 request. CpcaRequest then parses it before
    // returning, which is why the fields can be checked right after the call.
    responder->reply(1, testsupport::cpcaVersionReply("yes"));
    EXPECT_TRUE(device->CpcaRequest(responder->address(), 1, 0, 0, 0, 2000));
    EXPECT_EQ(device->CpcaVersion, 2);
    EXPECT_TRUE(device->CpcaReplied);
}

// ---- Version and object replies ----------------------------------------------------------

TEST_F(CpcaProtocol, VersionAnswerSelectsTheDialect)
{
    const struct {
        const char* answer;
        int32_t version;
    } cases[] = {
        {"yes", 2},
        {"YES", 0},
        {"Support CPCA v2 Operations?", 1},
        {"Support CPCA v2 Operations? ", 0},
        {"", 0},
    };
    // CpcaVersion starts at 7 so each case proves the parser overwrites it. The match is exact and
    // case sensitive: only "yes" gives 2 and only the unchanged question text gives 1. A trailing
    // blank, upper case or empty text gives 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        TDeviceInfo d(responder->address(), "public", 200, false);
        d.CpcaVersion = 7;
        d.CpcaParseReply(testsupport::cpcaVersionReply(c.answer), "");
        EXPECT_EQ(d.CpcaVersion, c.version);
        EXPECT_TRUE(d.CpcaReplied);
    }
}

TEST_F(CpcaProtocol, SerialObjectIsTakenOnlyWhileNoSerialIsKnown)
{
    // The fixture's device starts with an empty SerialNumber, so the first serial reply is taken
    // byte for byte, including blanks and control bytes.
    device->CpcaParseReply(testsupport::cpcaSerialReply(" QX1 23\x01"), responder->address());
    EXPECT_EQ(device->SerialNumber, " QX1 23\x01");  // nothing trimmed
    EXPECT_TRUE(device->CpcaReplied);

    // CpcaReplied is cleared by hand so the second parse can show it sets nothing once a serial is
    // known.
    device->CpcaReplied = false;
    device->CpcaParseReply(testsupport::cpcaSerialReply("OTHER"), responder->address());
    EXPECT_EQ(device->SerialNumber, " QX1 23\x01");
    EXPECT_FALSE(device->CpcaReplied);
}

TEST_F(CpcaProtocol, CounterBlockLeavesOutTheLastByteAndReplacesTheOldBlock)
{
    // An eight-byte stale buffer checks that a block reply replaces the buffer rather than
    // appending to it.
    device->CpcaBuffer = {9, 9, 9, 9, 9, 9, 9, 9};
    device->CpcaParseReply(testsupport::cpcaBlockReply({0x10, 0x20, 0x30}), "");
    EXPECT_EQ(device->CpcaBuffer, (CpcaBytes{0x10, 0x20, 0x30}));
    EXPECT_TRUE(device->CpcaReplied);

    // Another object changes nothing.
    CpcaBytes other = testsupport::cpcaBlockReply({1, 2, 3, 4, 5});
    // Overwrites the object number, the big-endian word at offset 29 of the reply, with 133. The
    // block then belongs to another object and is ignored.
    testsupport::putBE16(other, 29, 133);
    device->CpcaReplied = false;
    device->CpcaParseReply(other, "");
    EXPECT_EQ(device->CpcaBuffer, (CpcaBytes{0x10, 0x20, 0x30}));
    EXPECT_FALSE(device->CpcaReplied);
}

// ---- Counter lists ------------------------------------------------------------------------

TEST_F(CpcaProtocol, CounterEntryBytesGiveIdAndValue)
{
    // One eight-byte entry holds a big-endian 32-bit id and a big-endian 32-bit value. 0x0000012D
    // is 301 and 0x0001E240 is 123456, listed as "id=value".
    const CpcaBytes entry = bytesOf({0x00, 0x00, 0x01, 0x2D, 0x00, 0x01, 0xE2, 0x40});
    device->CpcaParseReply(testsupport::cpcaCounterListReply(1, 0, 1, 0, entry), "");
    EXPECT_EQ(device->CpcaCounters, (StringList{"301=123456"}));
    EXPECT_TRUE(device->CpcaReplied);
}

TEST_F(CpcaProtocol, SegmentedCounterListIsJoinedAndCountedByTheLastSegment)
{
    using testsupport::cpcaCounterEntries;
    using testsupport::cpcaCounterListReply;
    // The first two replies carry 29 and a continuation word, and each one draws a further
    // request. The last carries 1 and a count of 5. Six entries are collected but only five are
    // listed, so the final segment's count is what limits the list.
    responder->reply(103, cpcaCounterListReply(29, 0x0101, 2, 0, cpcaCounterEntries({{101, 5000}, {102, 1}})))
        .reply(103, cpcaCounterListReply(29, 0x0202, 2, 1, cpcaCounterEntries({{103, -1}, {104, 2}})))
        .reply(103, cpcaCounterListReply(1, 0, 5, 2, cpcaCounterEntries({{105, 3}, {106, 4}})));
    // A non-empty buffer before the first segment shows that the first segment clears it instead
    // of adding the new entries to old bytes.
    device->CpcaBuffer = {1, 2, 3};  // left over from an earlier block: the new list starts afresh

    EXPECT_TRUE(device->CpcaRequest(responder->address(), 103, 101, 1088, 0, 2000));

    // Entry 103's value 0xFFFFFFFF is listed as -1, so values are read as signed 32-bit numbers.
    EXPECT_EQ(device->CpcaCounters, (StringList{"101=5000", "102=1", "103=-1", "104=2", "105=3"}));
    EXPECT_TRUE(device->CpcaReplied);
    const auto requests = responder->requests();
    // Exactly three requests: the first and one continuation for each reply that asked for more.
    ASSERT_EQ(requests.size(), 3u);
    // Each continuation carries the continuation word of the reply before it, with flag 3.
    EXPECT_EQ(word(requests[0], 20), 0u);
    EXPECT_EQ(requests[0][24], 0x01);
    EXPECT_EQ(word(requests[1], 20), 0x0101u);
    EXPECT_EQ(word(requests[2], 20), 0x0202u);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(requests[i][24], 0x03);
        EXPECT_EQ(word(requests[i], 4), 103u);
        EXPECT_EQ(word(requests[i], 31), 1088u);
    }
}

TEST_F(CpcaProtocol, SilentCounterContinuationLeavesTheListEmpty)
{
    // Only one reply is queued. The continuation it asks for goes unanswered, so the collected
    // entries are never listed.
    responder->reply(103, testsupport::cpcaCounterListReply(29, 0x0101, 1, 0,
                                                           testsupport::cpcaCounterEntries({{101, 5000}})));
    // The first reply came, so the request itself succeeded; the list did not.
    EXPECT_TRUE(device->CpcaRequest(responder->address(), 103, 101, 1088, 0, 2000));
    EXPECT_TRUE(device->CpcaCounters.empty());
    EXPECT_FALSE(device->CpcaReplied);
    // The first request plus the one continuation that got no answer.
    EXPECT_EQ(responder->requests().size(), 2u);
}

TEST_F(CpcaProtocol, CountBeyondTheCollectedDataListsOnlyWholeEntries)
{
    CpcaBytes data = testsupport::cpcaCounterEntries({{1, 10}, {2, 20}});
    // Six bytes are two short of an eight-byte entry. With a count of 400, only the two whole
    // entries are listed and the partial bytes are skipped.
    data.insert(data.end(), {0, 0, 0, 3, 0, 0});  // a cut-off third entry
    device->CpcaParseReply(testsupport::cpcaCounterListReply(1, 0, 400, 0, data), "");
    EXPECT_EQ(device->CpcaCounters, (StringList{"1=10", "2=20"}));
    EXPECT_TRUE(device->CpcaReplied);
}

TEST_F(CpcaProtocol, CounterListOfAnotherObjectIsIgnored)
{
    // The last argument, 1087, is the object number in the reply. It differs from the counter
    // object 1088, so the parser must leave the buffer, the list and the responder alone.
    device->CpcaBuffer = {1, 2, 3};
    device->CpcaParseReply(
        testsupport::cpcaCounterListReply(29, 0x0101, 1, 0, testsupport::cpcaCounterEntries({{1, 1}}), 1087),
        responder->address());
    EXPECT_EQ(device->CpcaBuffer, (CpcaBytes{1, 2, 3}));
    EXPECT_TRUE(device->CpcaCounters.empty());
    // With a real address given, a matching segment would have caused a continuation request; none
    // arriving within 200 ms shows the reply was dropped entirely.
    EXPECT_FALSE(responder->waitForRequests(1, 200));  // and no continuation
}

TEST_F(CpcaProtocol, EndlessSegmentsEndTheExchangeWithoutAList)
{
    responder->replyAlways(103, testsupport::cpcaCounterListReply(29, 0x0101, 1, 0,
                                                                 testsupport::cpcaCounterEntries({{1, 1}})));
    // The same "more follows" segment is queued for every request, so only the parser's own limit
    // ends the exchange. CpcaRequest still gives true because the first reply came.
    EXPECT_TRUE(device->CpcaRequest(responder->address(), 103, 101, 1088, 0, 2000));
    EXPECT_TRUE(device->CpcaCounters.empty());
    EXPECT_FALSE(device->CpcaReplied);
    // The exchange stops after 256 continuations and lists nothing, so a device that always asks
    // for more cannot hold the reader in a loop.
    EXPECT_EQ(responder->requests().size(), 257u);  // the request and 256 continuations
}

// ---- Status text ----------------------------------------------------------------------------

TEST_F(CpcaProtocol, SegmentedStatusTextIsCollectedThenScannedOnce)
{
    // The second and last segment. Its lines follow the first segment's lines in the collected
    // list.
    CpcaBytes last = testsupport::cpcaStatusTextReply(1, 0, {"LIFE-TTL=77 PAGES", "MEDIA SIZE", "", "S/N:XY12 Z"});
    // Three text bytes with no closing zero after the last line; they do not appear in
    // CpcaStatusLines.
    last.insert(last.end(), {'C', 'U', 'T'});  // no closing zero: dropped
    responder->reply(56, testsupport::cpcaStatusTextReply(4, 0x0A0B, {"MEDIA 1", "TTL: 1.5m2: 0.5m2"}))
        .reply(56, last);
    // DeviceTotal starts at 5, so the LIFE-TTL line must overwrite it once the last segment
    // arrives.
    device->DeviceTotal = 5;

    EXPECT_TRUE(device->CpcaRequest(responder->address(), 56, 0, 0, 0, 2000));

    EXPECT_EQ(device->CpcaStatusLines,
              (StringList{"MEDIA 1", "TTL: 1.5m2: 0.5m2", "LIFE-TTL=77 PAGES", "MEDIA SIZE", "", "S/N:XY12 Z"}));
    // Scanning the joined lines gives a total of 77 from "LIFE-TTL=77 PAGES". The area 1.5 + 0.5 =
    // 2.0 comes from the TTL line after "MEDIA 1", and "XY12" is the text between "S/N:" and the
    // next blank.
    EXPECT_EQ(device->DeviceTotal, 77);
    EXPECT_DOUBLE_EQ(device->TotalArea, 2.0);
    EXPECT_EQ(device->SerialNumber, "XY12");
    EXPECT_TRUE(device->CpcaReplied);
    const auto requests = responder->requests();
    ASSERT_EQ(requests.size(), 2u);
    // The second request copies the first reply's continuation word 0x0A0B and sets flag 3.
    EXPECT_EQ(word(requests[1], 20), 0x0A0Bu);
    EXPECT_EQ(requests[1][24], 0x03);
}

TEST_F(CpcaProtocol, SilentStatusContinuationLeavesTheLinesUnscanned)
{
    // The first segment asks for more and nothing answers. The line is kept, but the scan that
    // runs only after the last segment never happens, so DeviceTotal stays at 5.
    responder->reply(56, testsupport::cpcaStatusTextReply(4, 0x0A0B, {"LIFE-TTL=77 PAGES"}));
    device->DeviceTotal = 5;
    EXPECT_TRUE(device->CpcaRequest(responder->address(), 56, 0, 0, 0, 2000));
    EXPECT_EQ(device->CpcaStatusLines, (StringList{"LIFE-TTL=77 PAGES"}));
    EXPECT_EQ(device->DeviceTotal, 5);
    EXPECT_FALSE(device->CpcaReplied);
}

// ---- Short and garbled replies ----------------------------------------------------------------

CpcaBytes truncated(CpcaBytes bytes, size_t length)
{
    // Cuts a well-formed reply to a given length, or pads it with zeros if the length is larger.
    bytes.resize(length);
    return bytes;
}

TEST_F(CpcaProtocol, ShortOrGarbledRepliesChangeNothing)
{
    using namespace testsupport;
    // A valid last status segment, so the only thing wrong with it is the command word changed
    // below.
    CpcaBytes unknownCommand = cpcaStatusTextReply(1, 0, {"LIFE-TTL=9 PAGES"});
    // Command word at offset 4 becomes 57, one above the status text command 56, which the parser
    // does not know.
    putBE16(unknownCommand, 4, 57);
    CpcaBytes noise(300);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<uint8_t>(i * 37 + 11);
    // Puts 0xFF in the high byte of the command word, so the noise can never carry any of the
    // known command numbers.
    noise[4] = 0xFF;

    const struct {
        const char* name;
        CpcaBytes reply;
    } cases[] = {
        {"empty", {}},
        {"no command word", bytesOf({0xCD, 0xCA, 0x10, 0x04, 0x00})},
        {"version without answer text", truncated(cpcaVersionReply("yes"), 19)},
        {"object without its number", truncated(cpcaSerialReply("SER"), 30)},
        {"serial object one byte short", truncated(cpcaSerialReply("SER"), 31)},
        {"counter list without data offset", truncated(cpcaCounterList({{101, 1}}), 34)},
        {"segment without data offset", truncated(cpcaCounterListReply(29, 0x0101, 1, 0, {}), 34)},
        {"counter list without its object", truncated(cpcaCounterList({{101, 1}}), 28)},
        {"status text without text offset", truncated(cpcaStatusTextReply(1, 0, {}), 39)},
        {"status segment without text offset", truncated(cpcaStatusTextReply(4, 0x0101, {}), 39)},
        {"unknown command", unknownCommand},
        {"noise", noise},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record per case, with preset fields that a wrongly accepted reply would
        // overwrite. SerialNumber, the lists and TotalArea start empty or zero.
        TDeviceInfo d(responder->address(), "public", 200, false);
        d.DeviceTotal = 42;
        d.CpcaVersion = 3;
        d.CpcaBuffer = {1, 2, 3};
        d.CpcaParseReply(c.reply, responder->address());
        EXPECT_EQ(d.DeviceTotal, 42);
        EXPECT_EQ(d.CpcaVersion, 3);
        EXPECT_EQ(d.CpcaBuffer, (CpcaBytes{1, 2, 3}));
        EXPECT_TRUE(d.SerialNumber.empty());
        EXPECT_TRUE(d.CpcaCounters.empty());
        EXPECT_TRUE(d.CpcaStatusLines.empty());
        EXPECT_EQ(d.TotalArea, 0.0);
        EXPECT_FALSE(d.CpcaReplied);
    }
    // Passing the responder's address lets a misparsed segment send a continuation. None arriving
    // shows that no case asked for more.
    EXPECT_FALSE(responder->waitForRequests(1, 200));  // none of them asked for more
}

TEST_F(CpcaProtocol, ShortestWellFormedRepliesAreParsed)
{
    // Exactly as long as the offsets their command reads: empty payloads.
    TDeviceInfo d(responder->address(), "public", 200, false);
    // An empty answer text is parsed and counts as a reply. The version becomes 0 because the text
    // is neither "yes" nor the question.
    d.CpcaParseReply(testsupport::cpcaVersionReply(""), "");
    EXPECT_EQ(d.CpcaVersion, 0);
    EXPECT_TRUE(d.CpcaReplied);

    d.CpcaBuffer = {1, 2, 3};
    // The block reply is cut to 32 bytes, the shortest the parser accepts. It still replaces the
    // old buffer, with an empty one.
    d.CpcaParseReply(truncated(testsupport::cpcaBlockReply({}), 32), "");
    EXPECT_TRUE(d.CpcaBuffer.empty());

    // A last segment with a count of 3 but no entry bytes gives an empty list rather than reading
    // past the end.
    d.CpcaParseReply(testsupport::cpcaCounterListReply(1, 0, 3, 0, {}), "");
    EXPECT_TRUE(d.CpcaCounters.empty());
}

} // namespace
