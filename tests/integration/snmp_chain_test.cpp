// Proves the test chain itself: snmpsimd serving a recorded walk answers
// net-snmp GET and GETNEXT with the values of the recording.
#include "Loopback.h"
#include "Paths.h"
#include "SnmpAgent.h"
#include "SnmpClient.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// One recorded walk and the values a GET or GETNEXT against it must return; only macOid is ever
// sent to the agent, the other fields are compared with replies.
struct RecordedDevice {
    const char* file;
    const char* sysDescrStart;   // first characters of sysDescr.0
    const char* markerOid;       // the object that follows prtMarkerLifeCount
    long long markerCount;
    // Held without a leading dot; the request prepends one.
    const char* macOid;
    std::string mac;             // ifPhysAddress bytes as recorded
};

// Each entry becomes one instance of RecordedWalkChain through ValuesIn. The MAC strings are built
// with an explicit length of six, so an embedded zero byte, as in the entry starting with \x00,
// stays in the value instead of ending it.
const RecordedDevice kDevices[] = {
    {"librenms__sharp.snmprec", "SHARP MX-3570N", "1.3.6.1.2.1.43.10.2.1.4.1.1", 121104,
     "1.3.6.1.2.1.2.2.1.6.1", std::string("\x24\x31\x84\xc8\x46\x6a", 6)},
    {"librenms__samsungprinter_m4080fx.snmprec", "Samsung M4080FX; V11.01.03.04", "1.3.6.1.2.1.43.10.2.1.4.1.1", 22934,
     "1.3.6.1.2.1.2.2.1.6.1", std::string("\x84\x25\x19\x1d\xeb\x52", 6)},
    {"librenms__ricoh_mpc3002.snmprec", "RICOH Aficio MP C3002 2.20", "1.3.6.1.2.1.43.10.2.1.4.1.1", 271871,
     "1.3.6.1.2.1.2.2.1.6.1", std::string("\x00\x26\x73\x54\xe2\x6a", 6)},
    {"librenms__brother_hl5370dw.snmprec", "Brother NC-6800h", "1.3.6.1.2.1.43.10.2.1.4.1.1", 7792,
     "1.3.6.1.2.1.2.2.1.6.2", std::string("\x00\x23\x4e\xcd\xd8\xf9", 6)},
    {"librenms__canonprinter_tm.snmprec", "Canon TM-5300 /P", "1.3.6.1.2.1.43.10.2.1.4.1.1", 21588,
     "1.3.6.1.2.1.2.2.1.6.2", std::string("\x74\x38\xb7\x19\x79\x4d", 6)},
};

} // namespace

class RecordedWalkChain : public ::testing::TestWithParam<RecordedDevice> {};

TEST_P(RecordedWalkChain, AgentAnswersWithRecordedValues)
{
    REQUIRE_WALKS();
    const RecordedDevice& device = GetParam();
    // The offsets this file takes from the process block (10, 21, 22, 30) are all distinct, so no
    // two tests here ask for the same address.
    const std::string address = processBlock().address(10);
    SnmpAgent agent(address, Snmprec::fromFile(walkPath(device.file)));

    // The fourth argument asks for GETNEXT when true and GET when false; here a plain GET of
    // sysDescr.0.
    const SnmpReply descr = snmpRequest(address, "public", ".1.3.6.1.2.1.1.1.0", false);
    ASSERT_TRUE(descr.answered);
    // 4 is the ASN.1 OCTET STRING tag.
    EXPECT_EQ(descr.type, 4);
    // rfind starting at position 0 can only match at the beginning, so this is a starts-with
    // check; on failure the whole reply is printed.
    EXPECT_EQ(descr.bytes.rfind(device.sysDescrStart, 0), 0u) << descr.bytes;

    // GETNEXT on the bare column prefix answers with the column's first instance, so the reply's
    // name shows which object the recording holds first.
    const SnmpReply marker = snmpRequest(address, "public", ".1.3.6.1.2.1.43.10.2.1.4", true);
    ASSERT_TRUE(marker.answered);
    EXPECT_EQ(marker.name, device.markerOid);
    EXPECT_EQ(marker.type, 0x41);  // Counter32
    EXPECT_EQ(marker.integer, device.markerCount);

    const SnmpReply mac = snmpRequest(address, "public", std::string(".") + device.macOid, false);
    ASSERT_TRUE(mac.answered);
    EXPECT_EQ(mac.bytes, device.mac);

    // A missing object answers noSuchName under version 1: no valid reply.
    EXPECT_FALSE(snmpRequest(address, "public", ".1.3.6.1.2.1.1.99.0", false).answered);
    // A wrong community gets no answer at all.
    EXPECT_FALSE(snmpRequest(address, "private", ".1.3.6.1.2.1.1.1.0", false, 300).answered);
}

INSTANTIATE_TEST_SUITE_P(Vendors, RecordedWalkChain, ::testing::ValuesIn(kDevices),
                         [](const auto& info) {
                             // Cuts the file name at its first dot and turns every character that
                             // is not a letter or digit into an underscore, since test names may
                             // hold only those; "a-b.snmprec" gives "a_b".
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(SnmpAgentFixture, FleetServesOneRecordingPerAddressAndAddsOwnAddressRow)
{
    const std::string first = processBlock().address(21);
    const std::string second = processBlock().address(22);
    Snmprec a = Snmprec::fromFile(fixturePath("minimal_printer.snmprec"));
    // b starts from the same recording as a; each then gets its own sysDescr and own-address row,
    // and the agent must keep them apart by address.
    Snmprec b = a;
    a.setText("1.3.6.1.2.1.1.1.0", "first device").withOwnAddress(first);
    b.setText("1.3.6.1.2.1.1.1.0", "second device").withOwnAddress(second);
    SnmpAgent agent({{first, a}, {second, b}});

    EXPECT_EQ(snmpRequest(first, "public", ".1.3.6.1.2.1.1.1.0", false).bytes, "first device");
    EXPECT_EQ(snmpRequest(second, "public", ".1.3.6.1.2.1.1.1.0", false).bytes, "second device");

    // GETNEXT on the ipAdEntAddr column; the expected instance is named by the second address
    // itself, type 0x40 (IpAddress) with four octets.
    const SnmpReply own = snmpRequest(second, "public", ".1.3.6.1.2.1.4.20.1.1", true);
    ASSERT_TRUE(own.answered);
    EXPECT_EQ(own.name, "1.3.6.1.2.1.4.20.1.1." + second);
    EXPECT_EQ(own.type, 0x40);
    EXPECT_EQ(own.bytes.size(), 4u);
}

TEST(SnmpAgentFixture, StoppedAgentNoLongerAnswers)
{
    const std::string address = processBlock().address(30);
    SnmpAgent agent(address, Snmprec::fromFile(fixturePath("minimal_printer.snmprec")));
    EXPECT_TRUE(snmpRequest(address, "public", ".1.3.6.1.2.1.1.1.0", false).answered);
    agent.stop();
    // After stop the same request, with a wait of 300 passed last, must go unanswered.
    EXPECT_FALSE(snmpRequest(address, "public", ".1.3.6.1.2.1.1.1.0", false, 300).answered);
}

TEST(SnmprecEditing, KeepsNumericOrderAndReplacesObjects)
{
    // The input is out of numeric order; the text below shows 1.2.0 ahead of 1.10.0, where a plain
    // string sort would put 1.10 first.
    Snmprec rec = Snmprec::fromText("1.3.6.1.2.1.1.10.0|2|5\n1.3.6.1.2.1.1.2.0|6|1.3.6.1.4.1.11\n");
    // The stored name loses its leading dot, setText records type 4, and setInteger on an existing
    // name replaces 5 with 7 instead of adding a line.
    rec.setText(".1.3.6.1.2.1.1.1.0", "x").setInteger("1.3.6.1.2.1.1.10.0", 7);
    EXPECT_EQ(rec.text(), "1.3.6.1.2.1.1.1.0|4|x\n1.3.6.1.2.1.1.2.0|6|1.3.6.1.4.1.11\n1.3.6.1.2.1.1.10.0|2|7\n");
    // Removing the prefix drops its instance .0, leaving two of three objects.
    rec.removeSubtree("1.3.6.1.2.1.1.1");
    EXPECT_FALSE(rec.has("1.3.6.1.2.1.1.1.0"));
    EXPECT_EQ(rec.size(), 2u);
    EXPECT_THROW(Snmprec::fromText("no separators here"), std::invalid_argument);
}
