// Canon readers against a real SNMP agent (firmware object, dispatch probes)
// and a scripted CPCA responder on the same loopback address.
#include "DeviceInfo.h"
#include "Loopback.h"
#include "Paths.h"
#include "SnmpAgent.h"
#include "Snmprec.h"
#include "helpers/CpcaResponder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using testsupport::CpcaBytes;
using testsupport::CpcaResponder;
using testsupport::processBlock;

namespace {

// The synthetic endpoint serves only this object, so GetCanonInfo can fill FirmwareVersion from it
// over SNMP ("SYN-FW 1.0") while every other value comes from the scripted CPCA replies.
const char* const kFirmwareOid = "1.3.6.1.4.1.1602.1.1.1.4.0";

// Addresses of this file's agent: one synthetic device, then the recorded walks.
std::string syntheticAddress() { return processBlock().address(10); }
// These four addresses get an endpoint only when walksDir() is non-empty in SetUpTestSuite, so the
// tests that use them call REQUIRE_WALKS first.
std::string lbpAddress() { return processBlock().address(11); }
std::string tmAddress() { return processBlock().address(12); }
std::string irAdvAddress() { return processBlock().address(13); }
std::string d1180Address() { return processBlock().address(14); }

// Reads a big-endian 16-bit value, for example bytes 0x04 0x2F give 1071. bytes.at() throws on a
// request shorter than offset + 2, so a short request fails the test instead of reading past the
// end.
uint16_t word(const CpcaBytes& bytes, size_t offset)
{
    return static_cast<uint16_t>((bytes.at(offset) << 8) | bytes.at(offset + 1));
}

// Reads a big-endian 32-bit value as two words, high word first. For example bytes 00 00 01 F5
// give 501.
uint32_t dword(const CpcaBytes& bytes, size_t offset)
{
    return (static_cast<uint32_t>(word(bytes, offset)) << 16) | word(bytes, offset + 2);
}

// The command code of each captured request is the word at offset 4. The result keeps the order
// that requests() returns, so comparing it against a vector checks both which commands were sent
// and how many.
std::vector<uint16_t> commandsOf(const std::vector<CpcaBytes>& requests)
{
    std::vector<uint16_t> commands;
    for (const CpcaBytes& r : requests)
        commands.push_back(word(r, 4));
    return commands;
}

// Whole-line equality: the address prefix and the message must match exactly, not as a substring.
bool hasLine(const StringList& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One SNMP agent serves every endpoint for the whole suite. Each test, or each case in a loop,
// calls open() for a new responder and a new record on the address it needs.
class CanonReader : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The synthetic endpoint is always present. It holds nothing but the firmware text.
        std::vector<testsupport::SnmpAgent::Endpoint> endpoints = {
            {syntheticAddress(), testsupport::Snmprec().setText(kFirmwareOid, "SYN-FW 1.0")}};
        if (!testsupport::walksDir().empty()) {
            using testsupport::Snmprec;
            using testsupport::walkPath;
            endpoints.push_back({lbpAddress(), Snmprec::fromFile(walkPath("librenms__canonprinter_lbp.snmprec"))});
            endpoints.push_back({tmAddress(), Snmprec::fromFile(walkPath("librenms__canonprinter_tm.snmprec"))});
            endpoints.push_back(
                {irAdvAddress(), Snmprec::fromFile(walkPath("librenms__canonprinter_ir-adv.snmprec"))});
            endpoints.push_back(
                {d1180Address(), Snmprec::fromFile(walkPath("librenms__canonprinter_d1180.snmprec"))});
        }
        // The agent is built once with all endpoints. The raw pointer is freed in
        // TearDownTestSuite.
        agent = new testsupport::SnmpAgent(endpoints);
    }
    static void TearDownTestSuite()
    {
        delete agent;
        agent = nullptr;
    }

    // A responder and a record on one of the agent's addresses.
    void open(const std::string& address)
    {
        // Calling this again inside a case loop replaces both objects. Each case therefore starts
        // with no scripted replies, no captured requests and default counters. The final true
        // turns on the debug lines that the tests search.
        responder = std::make_unique<CpcaResponder>(address);
        device = std::make_unique<TDeviceInfo>(address, "public", 200, true);
    }

    static testsupport::SnmpAgent* agent;
    std::unique_ptr<CpcaResponder> responder;
    std::unique_ptr<TDeviceInfo> device;
};

testsupport::SnmpAgent* CanonReader::agent = nullptr;

// ---- First dialect: counter blocks ------------------------------------------------------------

TEST_F(CanonReader, FirstDialectSumsPrintBlocksAndTakesTheCopyBlock)
{
    using namespace testsupport;
    open(syntheticAddress());
    // Replies are keyed by command code. Replies for the same code are consumed in the order they
    // are chained, so the five command-6 replies answer the serial request and then the four
    // groups. This version text selects the first dialect, which the debug line calls version 1.
    responder->reply(1, cpcaVersionReply("Support CPCA v2 Operations?"))
        .reply(6, cpcaSerialReply("CN-SERIAL-1"))
        .reply(6, cpcaBlockReply(cpcaCounterBlock(777)))   // group 101: nothing taken
        .reply(6, cpcaBlockReply(cpcaCounterBlock(1000)))  // 501: prints
        .reply(6, cpcaBlockReply(cpcaCounterBlock(250)))   // 509: more prints
        .reply(6, cpcaBlockReply(cpcaCounterBlock(400)));  // 505: copies

    device->GetCanonInfo();

    EXPECT_EQ(device->FirmwareVersion, "SYN-FW 1.0");
    EXPECT_EQ(device->SerialNumber, "CN-SERIAL-1");
    // 1000 from group 501 plus 250 from group 509. The 777 of group 101 is read but not counted.
    EXPECT_EQ(device->TotalPrint, 1250);
    EXPECT_EQ(device->TotalCopy, 400);
    // The first dialect sets neither the device total nor TotalsFinal, so both keep their
    // defaults.
    EXPECT_EQ(device->DeviceTotal, 0);
    EXPECT_FALSE(device->TotalsFinal);
    EXPECT_FALSE(device->IsColour);
    EXPECT_TRUE(hasLine(device->DebugLines, syntheticAddress() + " - Canon CPCA version 1"));

    const auto requests = responder->requests();
    // One version request, then six command-6 requests: the serial number followed by the four
    // counter groups.
    ASSERT_EQ(commandsOf(requests), (std::vector<uint16_t>{1, 6, 6, 6, 6, 6}));
    // The serial request carries 1071 in its word at offset 31, and each group request carries 132
    // there. The group number is a dword at offset 25.
    EXPECT_EQ(word(requests[1], 31), 1071u);
    const uint32_t groups[] = {101, 501, 509, 505};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dword(requests[i + 2], 25), groups[i]);
        EXPECT_EQ(word(requests[i + 2], 31), 132u);
    }
}

TEST_F(CanonReader, FirstDialectReadsTheLastBlockWhenAGroupSendsAnotherObject)
{
    using namespace testsupport;
    // A block reply whose word at offset 29 is overwritten with 133. The reader treats it as
    // another object and falls back on the last block it accepted.
    CpcaBytes otherObject = cpcaBlockReply({1, 2, 3, 4, 5, 6});
    putBE16(otherObject, 29, 133);
    CpcaBytes fourByteBlock = cpcaBlockReply({0, 0, 0, 9});
    const struct {
        const char* name;
        CpcaBytes group501;
        CpcaBytes group505;
        int32_t print;
        int32_t copy;
    } cases[] = {
        // 509 answers with another object, so the 501 block is counted twice.
        {"stale block counted again", cpcaBlockReply(cpcaCounterBlock(1000)), cpcaBlockReply(cpcaCounterBlock(300)),
         2000, 300},
        // Blocks too short for their first number leave the counts alone.
        {"short blocks", cpcaBlockReply({0, 0, 7}), fourByteBlock, 11, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(syntheticAddress());
        responder->reply(1, cpcaVersionReply("Support CPCA v2 Operations?"))
            .reply(6, cpcaSerialReply("S"))
            .reply(6, cpcaBlockReply(cpcaCounterBlock(5)))
            .reply(6, c.group501)
            .reply(6, otherObject)
            .reply(6, c.group505);
        // The counts are preset so that a reply which changes nothing leaves a visible 11 and 22.
        device->TotalPrint = 11;
        device->TotalCopy = 22;
        device->GetCanonInfo();
        // In the stale case, 1000 from 501 plus the same 1000 again for 509 gives 2000. In the
        // short case, print stays 11 because 509 repeats the short 501 block.
        EXPECT_EQ(device->TotalPrint, c.print);
        EXPECT_EQ(device->TotalCopy, c.copy);
    }
}

// ---- Second dialect: counter list ---------------------------------------------------------------

TEST_F(CanonReader, SecondDialectFillsCountersFromTheList)
{
    using namespace testsupport;
    open(syntheticAddress());
    // Exactly "yes" selects the second dialect. One command-103 reply carries the whole counter
    // list as pairs of counter number and value.
    responder->reply(1, cpcaVersionReply("yes"))
        .reply(6, cpcaSerialReply("CN2"))
        .reply(103, cpcaCounterList({{101, 5000}, {301, 3000}, {201, 2000}, {324, 500}, {232, 100},
                                     {112, 12},   {122, 22},   {109, 9},    {124, 24},  {113, 13},
                                     {123, 23},   {202, 202},  {302, 302},  {405, 405}, {409, 409},
                                     {120, 20},   {121, 21},   {106, 6},    {110, 10},  {111, 11}}));
    device->DeviceTotal = 4800;  // the Printer-MIB life count, replaced by counter 101
    device->TotalScan = 33;      // counter 501 is missing: reads as 0

    device->GetCanonInfo();

    // Counter 101 gives the device total, 301 the print total and 201 the copy total. 324 and 232
    // are the colour parts, and black-and-white is the total minus the colour part.
    EXPECT_EQ(device->DeviceTotal, 5000);
    EXPECT_EQ(device->TotalPrint, 3000);
    EXPECT_EQ(device->TotalCopy, 2000);
    EXPECT_EQ(device->TotalScan, 0);
    EXPECT_EQ(device->FullColourPrintCount, 500);
    EXPECT_EQ(device->BWPrintCount, 2500);  // 3000 - 500
    EXPECT_EQ(device->FullColourCopyCount, 100);
    EXPECT_EQ(device->BWCopyCount, 1900);  // 2000 - 100
    // Colour counters are present, so IsColour is set and TotalsFinal stays false (see the next
    // test).
    EXPECT_TRUE(device->IsColour);
    EXPECT_FALSE(device->TotalsFinal);
    // Counters 112 and 122 each fill two fields: the large-size count and their own numbered
    // field.
    EXPECT_EQ(device->LargeBW, 12);
    EXPECT_EQ(device->Canon112, 12);
    EXPECT_EQ(device->LargeColour, 22);
    EXPECT_EQ(device->Canon122, 22);
    const int32_t canon[] = {device->Canon109, device->Canon124, device->Canon113, device->Canon123,
                             device->Canon202, device->Canon302, device->Canon405, device->Canon409,
                             device->Canon120, device->Canon121, device->Canon106, device->Canon110,
                             device->Canon111};
    EXPECT_EQ(std::vector<int32_t>(std::begin(canon), std::end(canon)),
              (std::vector<int32_t>{9, 24, 13, 23, 202, 302, 405, 409, 20, 21, 6, 10, 11}));
    EXPECT_EQ(device->SerialNumber, "CN2");
    EXPECT_TRUE(hasLine(device->DebugLines, syntheticAddress() + " - Canon CPCA version 2"));
    EXPECT_TRUE(hasLine(device->DebugLines, syntheticAddress() + " - Canon Reading 101=5000"));
    EXPECT_TRUE(hasLine(device->DebugLines, syntheticAddress() + " - Canon Reading 111=11"));

    const auto requests = responder->requests();
    // The second dialect needs only one list request after the serial number. That request carries
    // 101 as a dword at offset 27 and 1088 in its word at offset 31.
    ASSERT_EQ(commandsOf(requests), (std::vector<uint16_t>{1, 6, 103}));
    EXPECT_EQ(dword(requests[2], 27), 101u);
    EXPECT_EQ(word(requests[2], 31), 1088u);
}

TEST_F(CanonReader, SecondDialectOwnTotalsOnlyWithoutColourCounters)
{
    using namespace testsupport;
    const struct {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> list;
        bool colourBefore;
        bool colourAfter;
        bool totalsFinal;
        int32_t mono;
        int32_t colour;
    } cases[] = {
        {"no colour counters", {{101, 1000}, {113, 800}, {121, 200}}, false, false, true, 800, 200},
        {"colour counters at zero", {{101, 1000}, {232, 0}, {324, 0}, {113, 800}, {121, 200}}, false, false, false,
         -1, -1},
        {"colour flag never cleared", {{101, 1000}, {232, 0}, {324, 0}}, true, true, false, -1, -1},
        {"one colour counter suffices", {{101, 1000}, {324, 0}, {113, 800}}, false, false, false, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(syntheticAddress());
        responder->reply(1, cpcaVersionReply("yes")).reply(6, cpcaSerialReply("S")).reply(103, cpcaCounterList(c.list));
        device->IsColour = c.colourBefore;
        // Preset to -1 so that untouched totals can be told apart from a counter read as 0.
        device->MonoTotal = -1;
        device->ColourTotal = -1;
        device->GetCanonInfo();
        EXPECT_EQ(device->DeviceTotal, 1000);
        EXPECT_EQ(device->IsColour, c.colourAfter);
        EXPECT_EQ(device->TotalsFinal, c.totalsFinal);
        EXPECT_EQ(device->MonoTotal, c.mono);
        EXPECT_EQ(device->ColourTotal, c.colour);
    }
}

TEST_F(CanonReader, SecondDialectWithoutACompleteListKeepsTheLifeCount)
{
    using namespace testsupport;
    const struct {
        const char* name;
        // When true, a first segment of a longer list is scripted and no continuation follows. The
        // reader then keeps none of its entries: no reading line for 101=1 and no change to the
        // life count.
        bool firstSegment;  // else the list request gets no reply at all
    } cases[] = {{"no reply", false}, {"continuation never comes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(syntheticAddress());
        responder->reply(1, cpcaVersionReply("yes")).reply(6, cpcaSerialReply("S"));
        if (c.firstSegment)
            responder->reply(103, cpcaCounterListReply(29, 0x0101, 1, 0, cpcaCounterEntries({{101, 1}})));
        device->DeviceTotal = 4321;
        device->GetCanonInfo();
        EXPECT_EQ(device->DeviceTotal, 4321);
        EXPECT_EQ(device->TotalPrint, 0);
        EXPECT_FALSE(device->TotalsFinal);
        EXPECT_FALSE(hasLine(device->DebugLines, syntheticAddress() + " - Canon Reading 101=1"));
    }
}

TEST_F(CanonReader, UnknownDialectOrNoAnswerStopsEarly)
{
    using namespace testsupport;
    // A device that does not answer the version question gets only its firmware text.
    open(syntheticAddress());
    // With nothing scripted, only the version request goes out. The firmware text still arrives
    // over SNMP and the serial number stays empty.
    device->GetCanonInfo();
    EXPECT_EQ(device->FirmwareVersion, "SYN-FW 1.0");
    EXPECT_EQ(commandsOf(responder->requests()), (std::vector<uint16_t>{1}));
    EXPECT_TRUE(device->SerialNumber.empty());

    // An answer of neither dialect: the serial number is still asked for, nothing more.
    open(syntheticAddress());
    // "YES" in upper case matches neither dialect, so the dialect check is case-sensitive.
    // CpcaVersion stays 0, the serial request still goes out, and no counters are requested.
    responder->reply(1, cpcaVersionReply("YES")).reply(6, cpcaSerialReply("SER-0"));
    device->GetCanonInfo();
    EXPECT_EQ(device->CpcaVersion, 0);
    EXPECT_EQ(device->SerialNumber, "SER-0");
    EXPECT_EQ(commandsOf(responder->requests()), (std::vector<uint16_t>{1, 6}));
}

// ---- Wide format: status text -------------------------------------------------------------------

TEST_F(CanonReader, WideFormatReadsTheStatusText)
{
    using namespace testsupport;
    open(syntheticAddress());
    // The wide-format reader sends command 56 for status text. "LIFE-TTL=640 PAGES" gives the
    // device total 640, and "TTL: 2.5m2: 0.5m2" adds 2.5 + 0.5 = 3.0 to the area.
    responder->reply(1, cpcaVersionReply("yes"))
        .reply(6, cpcaSerialReply("WF-CPCA"))
        .reply(56, cpcaStatusTextReply(1, 0, {"LIFE-TTL=640 PAGES", "MEDIA 1", "TTL: 2.5m2: 0.5m2", "MEDIA SIZE"}));
    device->GetCanonWideFormatInfo();
    EXPECT_EQ(device->FirmwareVersion, "SYN-FW 1.0");
    EXPECT_EQ(device->SerialNumber, "WF-CPCA");
    EXPECT_EQ(device->DeviceTotal, 640);
    EXPECT_DOUBLE_EQ(device->TotalArea, 3.0);
    EXPECT_EQ(commandsOf(responder->requests()), (std::vector<uint16_t>{1, 6, 56}));
}

// ---- Recorded walks through the dispatch ------------------------------------------------------

TEST_F(CanonReader, WalkLbp6670SecondDialectThroughTheDispatch)
{
    // These endpoints exist only when walks are configured, so the test cannot run without them.
    REQUIRE_WALKS();
    using namespace testsupport;
    open(lbpAddress());
    // As the identity step leaves a Canon LBP6670 (mono, no prtMarkerLifeCount in the walk).
    device->Manufacturer = "Canon";
    device->DeviceDescription = "Canon LBP6670";
    responder->reply(1, cpcaVersionReply("yes"))
        .reply(6, cpcaSerialReply("LBP-0001"))
        .reply(103, cpcaCounterList({{101, 15000}, {301, 15000}, {113, 15000}, {121, 0}, {112, 40}}));

    device->GetReadings();

    // Firmware from 1602.1.1.1.4.0 of the walk: "R7.21". No 232/324 in the list, so
    // the device's own totals stand: mono = counter 113, colour = counter 121.
    EXPECT_EQ(device->FirmwareVersion, "R7.21");
    EXPECT_EQ(device->SerialNumber, "LBP-0001");
    EXPECT_EQ(device->DeviceTotal, 15000);
    EXPECT_EQ(device->TotalPrint, 15000);
    // Counter 324 is missing, so the colour part reads as 0 and the whole print total counts as
    // black-and-white.
    EXPECT_EQ(device->BWPrintCount, 15000);  // 15000 - counter 324 (missing, 0)
    EXPECT_EQ(device->LargeBW, 40);
    EXPECT_TRUE(device->TotalsFinal);
    EXPECT_EQ(device->MonoTotal, 15000);
    EXPECT_EQ(device->ColourTotal, 0);
    EXPECT_FALSE(device->IsColour);
    EXPECT_TRUE(hasLine(device->DebugLines, lbpAddress() + " - Ending GetReadings"));
}

TEST_F(CanonReader, WalkIrAdvC5235ColourCountersThroughTheDispatch)
{
    REQUIRE_WALKS();
    using namespace testsupport;
    open(irAdvAddress());
    device->Manufacturer = "Canon";
    device->DeviceDescription = "Canon iR-ADV C5235 /P";
    responder->reply(1, cpcaVersionReply("yes"))
        .reply(6, cpcaSerialReply("IRADV-7"))
        .reply(103, cpcaCounterListReply(29, 0x0011, 0, 0, cpcaCounterEntries({{101, 90000}, {301, 60000}})))
        .reply(103, cpcaCounterListReply(1, 0, 4, 1, cpcaCounterEntries({{201, 30000}, {324, 20000}, {232, 5000}})));

    device->GetReadings();

    // The walk has no firmware object: empty. The list (two segments, count 4)
    // holds 101, 301, 201, 324; 232 lies past the count and reads as 0.
    EXPECT_TRUE(device->FirmwareVersion.empty());
    EXPECT_EQ(device->DeviceTotal, 90000);
    EXPECT_EQ(device->TotalPrint, 60000);
    EXPECT_EQ(device->TotalCopy, 30000);
    EXPECT_EQ(device->FullColourPrintCount, 20000);
    EXPECT_EQ(device->BWPrintCount, 40000);  // 60000 - 20000
    EXPECT_EQ(device->FullColourCopyCount, 0);
    EXPECT_EQ(device->BWCopyCount, 30000);
    EXPECT_TRUE(device->IsColour);
    EXPECT_FALSE(device->TotalsFinal);  // 324 is in the list
    // Each counter kept is recorded as "number=value" in list order.
    EXPECT_EQ(device->CpcaCounters, (StringList{"101=90000", "301=60000", "201=30000", "324=20000"}));
}

TEST_F(CanonReader, WalkD1180FirstDialectThroughTheDispatch)
{
    REQUIRE_WALKS();
    using namespace testsupport;
    open(d1180Address());
    device->Manufacturer = "Canon";
    device->DeviceDescription = "Canon D1180/MF6680 /P";
    // Set to 0 as the identity step would leave it. The first dialect does not change it.
    device->DeviceTotal = 0;
    responder->reply(1, cpcaVersionReply("Support CPCA v2 Operations?"))
        .reply(6, cpcaSerialReply("D1180-5"))
        .reply(6, cpcaBlockReply(cpcaCounterBlock(1)))
        .reply(6, cpcaBlockReply(cpcaCounterBlock(31000)))
        .reply(6, cpcaBlockReply(cpcaCounterBlock(0)))
        .reply(6, cpcaBlockReply(cpcaCounterBlock(8200)));

    device->GetReadings();

    // Group 501 gives 31000 and group 509 gives 0. The 1 from group 101 is not counted.
    EXPECT_EQ(device->TotalPrint, 31000);  // 31000 + 0
    EXPECT_EQ(device->TotalCopy, 8200);
    EXPECT_EQ(device->SerialNumber, "D1180-5");
    EXPECT_EQ(commandsOf(responder->requests()), (std::vector<uint16_t>{1, 6, 6, 6, 6, 6}));
}

TEST_F(CanonReader, WalkTm5300WideFormatThroughTheDispatch)
{
    REQUIRE_WALKS();
    using namespace testsupport;
    open(tmAddress());
    // As the identity step would leave it: prtMarkerLifeCount 21588 from the walk.
    device->Manufacturer = "Canon";
    device->DeviceDescription = "Canon TM-5300";
    // With the wide-format flag set, GetReadings takes the status-text path and not the counter
    // dialects.
    device->IsWideFormat = true;
    device->DeviceTotal = 21588;
    responder->reply(1, cpcaVersionReply("yes"))
        .reply(6, cpcaSerialReply("TM-CPCA"))
        .reply(56, cpcaStatusTextReply(4, 0x0301, {"PRINT INFO", "LIFE-TTL=23001 PAGES", "MEDIA 1",
                                                   "TTL: 120.5m2: 10.25m2"}))
        .reply(56, cpcaStatusTextReply(1, 0, {"INK-USE1", "TTL: 999m2", "MEDIA SIZE", "S/N:AB1234 (X)"}));

    device->GetReadings();

    // Firmware "01.21" from the walk; life count from the status text; area
    // 120.5 + 10.25 (the ink total and anything after MEDIA SIZE add nothing);
    // the status text's serial replaces the one of the serial object.
    EXPECT_EQ(device->FirmwareVersion, "01.21");
    EXPECT_EQ(device->DeviceTotal, 23001);
    EXPECT_DOUBLE_EQ(device->TotalArea, 130.75);
    // The "S/N:" line is cut at the space, so "AB1234 (X)" gives "AB1234". It replaces the serial
    // number from command 6.
    EXPECT_EQ(device->SerialNumber, "AB1234");
    EXPECT_FALSE(device->IsColour);
    EXPECT_FALSE(device->TotalsFinal);
    const auto requests = responder->requests();
    ASSERT_EQ(commandsOf(requests), (std::vector<uint16_t>{1, 6, 56, 56}));
    // The second status request carries the 0x0301 from the first reply in its word at offset 20.
    EXPECT_EQ(word(requests[3], 20), 0x0301u);
}

} // namespace
