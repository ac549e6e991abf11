// The whole interrogation of one answering device: identity, one reader, the
// toner step and the totals, in the order GetInfo runs them. A reader's own
// totals stand, also on a mono device; otherwise the mono adjustments and the
// derived totals apply.
#include "DeviceInfo.h"
#include "Loopback.h"
#include "Paths.h"
#include "SnmpAgent.h"
#include "SnmpRequestRecorder.h"
#include "helpers/ReaderFleet.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testsupport;
using readertest::deviceRecording;

namespace {

const std::string kGroupNames = "1.3.6.1.4.1.253.8.53.13.2.1.8.";
const std::string kGroupCounters = "1.3.6.1.4.1.253.8.53.13.2.1.6.";

// A mono Xerox: life count 5000, copies 800 and prints 5000 in its service
// groups, one black toner at 2000 of 8000, and its own mono and colour totals.
Snmprec monoXerox(long long ownMonoTotal)
{
    Snmprec rec = deviceRecording("Xerox WorkCentre 3225");
    rec.setText("1.3.6.1.2.1.25.3.2.1.3.1", "Xerox WorkCentre 3225")
        .setHex("1.3.6.1.2.1.2.2.1.6.1", "00000AA1B2C3")
        .setInteger("1.3.6.1.2.1.43.10.2.1.4.1.1", 5000)
        .setText(kGroupNames + "1.20.1", "Total Impressions")
        .setInteger(kGroupCounters + "1.20.34", ownMonoTotal)
        .setInteger(kGroupCounters + "1.20.33", 0)
        .setText(kGroupNames + "2.20.1", "Copied")
        .setInteger(kGroupCounters + "2.20.3", 800)
        .setText(kGroupNames + "3.20.1", "Printed")
        .setInteger(kGroupCounters + "3.20.7", 5000)
        // Supplies: one toner (type 3) of colorant 1, black.
        .setInteger("1.3.6.1.2.1.43.11.1.1.2.1.1", 1)
        .setInteger("1.3.6.1.2.1.43.11.1.1.3.1.1", 1)
        .setInteger("1.3.6.1.2.1.43.11.1.1.4.1.1", 3)
        .setInteger("1.3.6.1.2.1.43.11.1.1.5.1.1", 3)
        .setText("1.3.6.1.2.1.43.11.1.1.6.1.1", "Black Toner")
        .setInteger("1.3.6.1.2.1.43.11.1.1.8.1.1", 8000)
        .setInteger("1.3.6.1.2.1.43.11.1.1.9.1.1", 2000)
        .setText("1.3.6.1.2.1.43.12.1.1.4.1.1", "black");
    return rec;
}

class GatherSequence : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fleet = new readertest::ReaderFleet({{"ownTotals", monoXerox(12000)}, {"derived", monoXerox(0)}});
    }
    static void TearDownTestSuite()
    {
        delete fleet;
        fleet = nullptr;
    }
    static readertest::ReaderFleet* fleet;
};
readertest::ReaderFleet* GatherSequence::fleet = nullptr;

} // namespace

TEST_F(GatherSequence, ReaderTotalsStandOnAMonoDeviceWithoutTheMonoAdjustments)
{
    auto d = fleet->device("ownTotals");
    d->GetInfo();

    EXPECT_EQ(d->Manufacturer, "Xerox");
    EXPECT_EQ(d->Black, 25);
    EXPECT_FALSE(d->IsColour);
    EXPECT_TRUE(d->TotalsFinal);
    EXPECT_EQ(d->MonoTotal, 12000);  // not capped at the life count of 5000
    EXPECT_EQ(d->ColourTotal, 0);
    EXPECT_EQ(d->BWPrintCount, 5000);  // the copies are not taken out
    EXPECT_EQ(d->BWCopyCount, 800);
}

TEST_F(GatherSequence, MonoDeviceWithoutOwnTotalsGetsAdjustedAndDerivedTotals)
{
    auto d = fleet->device("derived");
    d->GetInfo();

    EXPECT_EQ(d->Black, 25);
    EXPECT_FALSE(d->IsColour);
    EXPECT_FALSE(d->TotalsFinal);
    EXPECT_EQ(d->DeviceTotal, 5000);
    EXPECT_EQ(d->BWPrintCount, 4200);  // prints equal the life count: copies come out of them
    EXPECT_EQ(d->BWCopyCount, 800);
    EXPECT_EQ(d->MonoTotal, 5000);
    EXPECT_EQ(d->ColourTotal, 0);
}

namespace {

// The whole request sequence of an interrogation of two recorded printers of
// different makers, each request as "GET oid" or "GETNEXT oid" (a walk shows one
// GETNEXT per row and one for the object after the column). Worked out from the
// recordings: identity (with the Ricoh-family probe of the maker chain), the
// dispatch's Ricoh probe, the maker's reader, then the supplies.
const std::string kPrtSupplies = ".1.3.6.1.2.1.43.11.1.1";
const std::string kBrother = ".1.3.6.1.4.1.2435.2.3.9.4.2.1.5.5";
const std::string kKyocera = ".1.3.6.1.4.1.1347";
const std::string kRicohProbe = "GET .1.3.6.1.4.1.367.3.2.1.1.1.1.0";

// Identity objects up to the console text; `secondMac` when interface 1 has none.
std::vector<std::string> identity(bool secondMac)
{
    std::vector<std::string> out = {"GET .1.3.6.1.2.1.1.1.0", "GET .1.3.6.1.2.1.2.2.1.6.1"};
    if (secondMac)
        out.push_back("GET .1.3.6.1.2.1.2.2.1.6.2");
    for (const char* oid : {".1.3.6.1.2.1.25.3.2.1.3.1", ".1.3.6.1.2.1.43.5.1.1.17.1", ".1.3.6.1.2.1.43.10.2.1.4.1.1",
                            ".1.3.6.1.2.1.1.6.0", ".1.3.6.1.2.1.43.16.5.1.2.1.1"})
        out.push_back(std::string("GET ") + oid);
    return out;
}

// A walk of a column whose rows are `rows` (row names after the column).
std::vector<std::string> walk(const std::string& column, const std::vector<std::string>& rows)
{
    std::vector<std::string> out = {"GETNEXT " + column};
    for (const std::string& row : rows)
        out.push_back("GETNEXT " + column + row);
    return out;
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct RecordedSequence {
    const char* file;
    const char* manufacturer;
    std::vector<std::string> requests;
};

std::vector<RecordedSequence> recordedSequences()
{
    const std::vector<std::string> threeSupplies = {".1.1", ".1.2", ".1.3"};
    return {
        // "Brother HL-5370DW series": the maker chain asks the Ricoh probe at
        // test 12 before "BROTHER" at test 16; the Brother reader reads its
        // serial, firmware, counter block and the (empty) value and type
        // columns; three supplies without colorants; the Ricoh probe is silent,
        // so the Brother toner block is read.
        {"librenms__brother_hl5370dw.snmprec", "Brother",
         concat({identity(false),
                 {kRicohProbe, "GET .1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1", kRicohProbe, "GET " + kBrother + ".1.0",
                  "GET " + kBrother + ".17.0", "GET " + kBrother + ".24.0", "GET " + kBrother + ".10.0",
                  "GETNEXT " + kBrother + ".52.21.1.3", "GETNEXT " + kBrother + ".52.21.1.2",
                  "GETNEXT .1.3.6.1.2.1.43.12.1.1.4", "GETNEXT " + kPrtSupplies + ".2", "GETNEXT " + kPrtSupplies + ".4",
                  "GETNEXT " + kPrtSupplies + ".3"},
                 walk(kPrtSupplies + ".6", threeSupplies), walk(kPrtSupplies + ".9", threeSupplies),
                 walk(kPrtSupplies + ".5", threeSupplies), walk(kPrtSupplies + ".8", threeSupplies),
                 {kRicohProbe, "GET " + kBrother + ".8.0"}})},
        // Only sysDescr names the maker: the description (empty) runs the chain
        // to the Ricoh and Konica Minolta probes, then sysDescr to the Ricoh
        // probe and "KYOCERA". The reader: serial and firmware, the colour table
        // probed as a subtree, the totals layout, the fallback prints, the scan
        // object read and missing (so the other scan object), fax, the levels,
        // the device's total and the four size columns. No MAC: no supplies.
        {"librenms__kyocera.snmprec", "Kyocera Mita",
         concat({identity(true),
                 {kRicohProbe, "GET .1.3.6.1.4.1.18334.1.1.1.1.6.2.1.0", kRicohProbe,
                  "GET .1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1", kRicohProbe, "GET " + kKyocera + ".43.5.1.1.28.1",
                  "GET " + kKyocera + ".43.5.4.1.5.1.1", "GETNEXT " + kKyocera + ".42.3.1.2",
                  "GET " + kKyocera + ".42.3.1.1.1.1.1", "GET " + kKyocera + ".42.3.1.2.1.1.2.1",
                  "GET " + kKyocera + ".42.3.1.1.1.1.2", "GET " + kKyocera + ".42.2.2.1.1.3.1.2",
                  "GET " + kKyocera + ".42.2.2.1.1.3.1.1", "GET " + kKyocera + ".42.3.1.4.1.1.1",
                  "GET " + kKyocera + ".46.10.1.1.5.3", "GET " + kKyocera + ".42.3.1.1.1.1.4",
                  "GET " + kKyocera + ".42.2.4.1.1.1.1.1", "GET " + kKyocera + ".42.2.4.1.1.2.1.1",
                  "GET " + kKyocera + ".42.2.4.1.1.3.1.1", "GET " + kKyocera + ".42.2.4.1.1.1.1.2",
                  "GET " + kKyocera + ".42.2.4.1.1.2.1.2", "GET " + kKyocera + ".42.2.4.1.1.3.1.2",
                  "GET " + kKyocera + ".43.10.1.1.12.1.1", "GETNEXT " + kKyocera + ".42.2.1.1.1.2.1",
                  "GETNEXT " + kKyocera + ".42.2.1.1.1.7.1", "GETNEXT " + kKyocera + ".42.2.1.1.1.8.1",
                  "GETNEXT " + kKyocera + ".42.2.1.1.1.6.1"}})},
    };
}

} // namespace

TEST(GatherSequenceRequests, RecordedPrintersOfTwoMakersAskInTheOrderOfTheSteps)
{
    REQUIRE_WALKS();
    int host = 30;
    for (const RecordedSequence& expected : recordedSequences()) {
        SCOPED_TRACE(expected.file);
        const std::string agentAddress = processBlock().address(host);
        const std::string recorderAddress = processBlock().address(host + 1);
        host += 2;
        SnmpAgent agent(agentAddress, Snmprec::fromFile(walkPath(expected.file)));
        SnmpRequestRecorder recorder(recorderAddress, agentAddress);

        TDeviceInfo d(recorderAddress, "public", 300, false);
        d.GetInfo();
        EXPECT_EQ(d.Manufacturer, expected.manufacturer);

        std::vector<std::string> sent;
        for (const SnmpRequestRecorder::Request& request : recorder.requests()) {
            sent.push_back(SnmpRequestRecorder::describe(request));
            EXPECT_EQ(request.datagrams, 1) << sent.back();  // every request answered at once
        }
        EXPECT_EQ(sent, expected.requests);
    }
}

