// The whole interrogation of one answering device: identity, one reader, the
// toner step and the totals, in the order GetInfo runs them. A reader's own
// totals stand, also on a mono device; otherwise the mono adjustments and the
// derived totals apply.
#include "DeviceInfo.h"
#include "helpers/ReaderFleet.h"

#include <gtest/gtest.h>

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
