// The Xerox reader: counter groups found by name, against one agent serving
// synthetic group tables and the recorded Phaser 6130N.
#include "DeviceInfo.h"
#include "Paths.h"
#include "helpers/ReaderFleet.h"

#include <gtest/gtest.h>

using namespace testsupport;
using readertest::deviceRecording;

namespace {

const std::string kNames = "1.3.6.1.4.1.253.8.53.13.2.1.8.";
const std::string kCounters = "1.3.6.1.4.1.253.8.53.13.2.1.6.";

// Group g: its name row and its counters k = value.
void addGroup(Snmprec& rec, int g, const std::string& name, const std::vector<std::pair<int, long long>>& counters)
{
    rec.setText(kNames + std::to_string(g) + ".20.1", name);
    for (const auto& [k, value] : counters)
        rec.setInteger(kCounters + std::to_string(g) + ".20." + std::to_string(k), value);
}

Snmprec fullDevice()
{
    Snmprec rec = deviceRecording("Xerox test device");
    addGroup(rec, 1, "Total Impressions", {{34, 12000}, {33, 0}});
    addGroup(rec, 2, "copied sheets", {{3, 800}, {25, 200}, {27, 30}, {5, 20}, {71, 0}});
    addGroup(rec, 3, "Black Printed Impressions",
             {{7, 5000}, {29, 1000}, {16, 400}, {31, 11}, {9, 22}, {44, 60}, {43, 70}, {80, 1}, {81, 2}, {82, 3}, {71, 0}});
    addGroup(rec, 5, "Black Faxed", {{14, 25}});
    addGroup(rec, 6, "Network Scanning Images", {{11, 90}});
    rec.setText("1.3.6.1.4.1.253.8.53.3.2.1.15.1", "A-77");
    return rec;
}

Snmprec copiedOnly()
{
    Snmprec rec = deviceRecording("Xerox copier");
    addGroup(rec, 4, "Copied", {{3, 10}, {71, 15}});
    addGroup(rec, 5, "Black Faxed", {{14, 99}});
    return rec;
}

Snmprec embeddedFax()
{
    Snmprec rec = deviceRecording("Xerox fax");
    addGroup(rec, 2, "Printed", {{7, 5}, {71, 0}});
    addGroup(rec, 7, "Embedded Fax", {{14, 9}});
    addGroup(rec, 8, "Black Faxed", {{14, 99}});
    return rec;
}

class XeroxReader : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::vector<std::pair<std::string, Snmprec>> recordings = {
            {"full", fullDevice()}, {"copiedOnly", copiedOnly()}, {"embedded", embeddedFax()}};
        if (!walksDir().empty())
            recordings.emplace_back("phaser6130n", Snmprec::fromFile(walkPath("lac__xerox_phaser6130n.snmprec")));
        fleet = new readertest::ReaderFleet(recordings);
    }
    static void TearDownTestSuite()
    {
        delete fleet;
        fleet = nullptr;
    }
    static readertest::ReaderFleet* fleet;
};
readertest::ReaderFleet* XeroxReader::fleet = nullptr;

} // namespace

TEST_F(XeroxReader, GroupsFoundByNameFillCopiesPrintsFaxAndScans)
{
    auto d = fleet->device("full");
    d->GetXeroxInfo();

    EXPECT_EQ(d->BWCopyCount, 800);
    EXPECT_EQ(d->FullColourCopyCount, 200);
    EXPECT_EQ(d->TotalCopy, 1000);
    EXPECT_EQ(d->DuplexCopyCount, 50);  // 27 + 5
    EXPECT_EQ(d->BWPrintCount, 5000);   // "Printed" found inside "Black Printed Impressions"
    EXPECT_EQ(d->FullColourPrintCount, 1000);
    EXPECT_EQ(d->TotalPrint, 6000);
    EXPECT_EQ(d->DuplexPrintCount, 400);
    EXPECT_EQ(d->DuplexTotalCount, 450);
    EXPECT_EQ(d->LargeBWPrintCount, 60);
    EXPECT_EQ(d->LargeColourPrintCount, 70);
    EXPECT_EQ(d->LargeBW, 60);
    EXPECT_EQ(d->LargeColour, 70);
    EXPECT_EQ(d->XeroxBWColourLevel1, 1);
    EXPECT_EQ(d->XeroxColourLevel2, 2);
    EXPECT_EQ(d->XeroxColourLevel3, 3);
    EXPECT_EQ(d->XeroxExtraCounts[0], 11);  // printed 31
    EXPECT_EQ(d->XeroxExtraCounts[1], 22);  // copied 5, replaced by printed 9
    EXPECT_EQ(d->XeroxExtraCounts[2], 30);  // copied 27
    EXPECT_EQ(d->TotalFax, 25);             // printed 71 = 0, no embedded fax, black faxed 14
    EXPECT_EQ(d->TotalScan, 90);
    EXPECT_EQ(d->MonoTotal, 12000);
    EXPECT_EQ(d->ColourTotal, 0);
    EXPECT_TRUE(d->TotalsFinal);
    EXPECT_EQ(d->AssetNo, "A-77");
}

TEST_F(XeroxReader, FaxComesFromTheLastGroupFoundAndFallbacksOnlyWhenZero)
{
    auto copier = fleet->device("copiedOnly");
    copier->GetXeroxInfo();
    EXPECT_EQ(copier->TotalFax, 15);  // "Copied" counter 71; "Black Faxed" is not asked
    EXPECT_EQ(copier->TotalCopy, 10);
    EXPECT_EQ(copier->TotalPrint, 0);
    EXPECT_FALSE(copier->TotalsFinal);
    EXPECT_EQ(copier->AssetNo, "");

    auto fax = fleet->device("embedded");
    fax->GetXeroxInfo();
    EXPECT_EQ(fax->TotalFax, 9);  // "Embedded Fax" wins over "Black Faxed"
    EXPECT_EQ(fax->TotalPrint, 5);
    EXPECT_EQ(fax->TotalCopy, 0);
}

// The Phaser 6130N names its groups "Total Impressions", "Color Impressions"
// and "Black Impressions ": none of the service groups is found, so only the
// fixed mono (1.20.34 = 695) and colour (1.20.33 = 438) totals come back; the
// asset row 15.1 is recorded empty.
TEST_F(XeroxReader, RecordedPhaser6130n)
{
    REQUIRE_WALKS();
    auto d = fleet->device("phaser6130n");
    d->GetXeroxInfo();

    EXPECT_EQ(d->MonoTotal, 695);
    EXPECT_EQ(d->ColourTotal, 438);
    EXPECT_TRUE(d->TotalsFinal);
    EXPECT_EQ(d->TotalCopy, 0);
    EXPECT_EQ(d->TotalPrint, 0);
    EXPECT_EQ(d->TotalFax, 0);
    EXPECT_EQ(d->TotalScan, 0);
    EXPECT_EQ(d->DuplexTotalCount, 0);
    EXPECT_EQ(d->AssetNo, "");
}
