// The Kyocera (also Utax) and Olivetti readers: the probes that pick a counter
// layout, the fallbacks, the colour levels and the large-paper sums.
#include "DeviceInfo.h"
#include "Paths.h"
#include "helpers/ReaderFleet.h"

#include <gtest/gtest.h>

using namespace testsupport;
using readertest::deviceRecording;

namespace {

const std::string Y = "1.3.6.1.4.1.1347";

void addSizeRows(Snmprec& rec, const std::vector<std::string>& names, const std::vector<long long>& bw,
                 const std::vector<long long>& colour, const std::vector<long long>& total)
{
    auto row = [](size_t i) {
        std::string arc = ".";
        arc += std::to_string(i + 1);
        return arc;
    };
    for (size_t i = 0; i < names.size(); ++i)
        rec.setText(Y + ".42.2.1.1.1.2.1" + row(i), names[i]);
    for (size_t i = 0; i < bw.size(); ++i)
        rec.setInteger(Y + ".42.2.1.1.1.7.1" + row(i), bw[i]);
    for (size_t i = 0; i < colour.size(); ++i)
        rec.setInteger(Y + ".42.2.1.1.1.8.1" + row(i), colour[i]);
    for (size_t i = 0; i < total.size(); ++i)
        rec.setInteger(Y + ".42.2.1.1.1.6.1" + row(i), total[i]);
}

// The colour counter table with the three single objects that a device may
// lack (full-colour prints, full-colour copies, scans), each a leaf with
// nothing below it, as real devices carry them.
Snmprec colourTableDevice()
{
    Snmprec rec = deviceRecording("Kyocera colour");
    rec.setText(Y + ".43.5.1.1.28.1", "SN-NEW");
    rec.setText(Y + ".43.5.4.1.5.1.1", "FW1");
    rec.setInteger(Y + ".42.3.1.2.1.1.1.3", 400);
    rec.setInteger(Y + ".42.3.1.2.1.1.1.2", 999);  // not read: the object above is there
    rec.setInteger(Y + ".42.3.1.2.1.1.1.1", 5000);
    rec.setInteger(Y + ".42.3.1.2.1.1.2.1", 2000);
    rec.setInteger(Y + ".42.3.1.2.1.1.2.3", 300);
    rec.setInteger(Y + ".42.3.1.2.1.1.2.2", 50);
    rec.setInteger(Y + ".42.3.1.1.1.1.1", 1);  // totals of the other layout: not read
    rec.setInteger(Y + ".42.3.1.1.1.1.4", 12);
    rec.setInteger(Y + ".42.3.1.4.1.1.1", 77);
    rec.setInteger(Y + ".46.10.1.1.5.3", 5555);
    rec.setInteger(Y + ".42.2.4.1.1.1.1.1", 1);
    rec.setInteger(Y + ".42.2.4.1.1.1.1.2", 2);
    rec.setInteger(Y + ".42.2.4.1.1.2.1.1", 30);
    rec.setInteger(Y + ".42.2.4.1.1.2.1.2", 12);
    rec.setInteger(Y + ".43.10.1.1.12.1.1", 8000);
    addSizeRows(rec, {"A3", "Ledger", "a4", "A3 Wide"}, {100, 50, 900, 7}, {20, 0, 300, 3}, {120, 50, 1200, 10});
    return rec;
}

// The colour counter table without the full-colour print and copy objects and
// without the scan object of the same subtree.
Snmprec colourTableWithoutFullColourObjects()
{
    Snmprec rec = deviceRecording("Kyocera colour, two-column layout");
    rec.setInteger(Y + ".42.3.1.2.1.1.1.1", 100);
    rec.setInteger(Y + ".42.3.1.2.1.1.1.2", 60);
    rec.setInteger(Y + ".42.3.1.2.1.1.2.1", 40);
    rec.setInteger(Y + ".42.3.1.2.1.1.2.2", 7);
    rec.setInteger(Y + ".42.3.1.4.1.1.2", 66);  // beside the scan object, not it
    rec.setInteger(Y + ".46.10.1.1.5.3", 88);
    return rec;
}

Snmprec totalsOnlyDevice()
{
    Snmprec rec = deviceRecording("Kyocera mono");
    rec.setText(Y + ".43.5.1.1.28.1", "SN-T");
    rec.setInteger(Y + ".42.3.1.1.1.1.1", 5000);
    rec.setInteger(Y + ".42.3.1.1.1.1.2", 2000);
    rec.setInteger(Y + ".46.10.1.1.5.3", 33);
    // No black-and-white size column: each row's total counts as black and white.
    addSizeRows(rec, {"A3", "LEDGER", "A4"}, {}, {}, {70, 30, 500});
    return rec;
}

Snmprec fallbackPrintsDevice(long long colour, long long bw)
{
    Snmprec rec = deviceRecording("Kyocera older layout");
    rec.setInteger(Y + ".42.2.2.1.1.3.1.2", colour);
    rec.setInteger(Y + ".42.2.2.1.1.3.1.1", bw);
    rec.setInteger(Y + ".43.10.1.1.12.1.1", 0);
    // Row 2 lacks its black-and-white pages, row 3 its total.
    addSizeRows(rec, {"A3", "A3", "Ledger"}, {5}, {1}, {10, 20});
    return rec;
}

Snmprec olivettiDevice()
{
    Snmprec rec = deviceRecording("Olivetti");
    rec.setText(Y + ".43.5.1.1.28.1", "OLV1");
    rec.setInteger(Y + ".42.3.1.1.1.1.1", 3000);
    rec.setInteger(Y + ".42.3.1.1.1.1.2", 1000);
    return rec;
}

class KyoceraReaders : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::vector<std::pair<std::string, Snmprec>> recordings = {
            {"colourTable", colourTableDevice()},
            {"colourTableTwoColumns", colourTableWithoutFullColourObjects()},
            {"totalsOnly", totalsOnlyDevice()},
            {"fallbackOneZero", fallbackPrintsDevice(0, 800)},
            {"fallbackBoth", fallbackPrintsDevice(200, 800)},
            {"olivetti", olivettiDevice()},
        };
        if (!walksDir().empty())
            recordings.emplace_back("kyocera", Snmprec::fromFile(walkPath("librenms__kyocera.snmprec")));
        fleet = new readertest::ReaderFleet(recordings);
    }
    static void TearDownTestSuite()
    {
        delete fleet;
        fleet = nullptr;
    }
    static readertest::ReaderFleet* fleet;
};
readertest::ReaderFleet* KyoceraReaders::fleet = nullptr;

} // namespace

TEST_F(KyoceraReaders, ColourCounterTableLayout)
{
    auto d = fleet->device("colourTable");
    d->SerialNumber = "SN-IDENTITY";
    d->GetKyoceraInfo();

    EXPECT_EQ(d->SerialNumber, "SN-IDENTITY");  // only taken while empty
    EXPECT_EQ(d->FirmwareVersion, "FW1");
    EXPECT_EQ(d->FullColourPrintCount, 400);
    EXPECT_EQ(d->BWPrintCount, 5000);
    EXPECT_EQ(d->TotalPrint, 5400);
    EXPECT_EQ(d->BWCopyCount, 2000);
    EXPECT_EQ(d->FullColourCopyCount, 300);
    EXPECT_EQ(d->SingleColourCopyCount, 50);
    EXPECT_EQ(d->TotalCopy, 2350);
    EXPECT_EQ(d->TotalScan, 77);
    EXPECT_EQ(d->TotalFax, 12);
    EXPECT_EQ(d->KyoceraColourLevel1Total, 3);
    EXPECT_EQ(d->KyoceraColourLevel2PrintCount, 30);
    EXPECT_EQ(d->KyoceraColourLevel2CopyCount, 12);
    EXPECT_EQ(d->KyoceraColourLevel2Total, 42);
    EXPECT_EQ(d->KyoceraColourLevel3Total, 0);
    EXPECT_EQ(d->KyoceraTotalPages, 8000);
    EXPECT_EQ(d->LargeBW, 150);  // A3 100 + Ledger 50; a4 and "A3 Wide" do not count
    EXPECT_EQ(d->LargeColour, 20);

    // Without the .3 objects, .2 holds the full-colour counts; without the
    // scan object, the scans come from the other subtree.
    auto two = fleet->device("colourTableTwoColumns");
    two->GetKyoceraInfo();
    EXPECT_EQ(two->FullColourPrintCount, 60);
    EXPECT_EQ(two->TotalPrint, 160);
    EXPECT_EQ(two->FullColourCopyCount, 7);
    EXPECT_EQ(two->SingleColourCopyCount, 0);
    EXPECT_EQ(two->TotalCopy, 47);
    EXPECT_EQ(two->TotalScan, 88);
}

TEST_F(KyoceraReaders, TotalsOnlyLayoutCountsEverythingAsBlackAndWhite)
{
    auto d = fleet->device("totalsOnly");
    d->DeviceTotal = 9000;
    d->GetKyoceraInfo();

    EXPECT_EQ(d->SerialNumber, "SN-T");
    EXPECT_EQ(d->BWPrintCount, 5000);
    EXPECT_EQ(d->TotalPrint, 5000);
    EXPECT_EQ(d->BWCopyCount, 2000);
    EXPECT_EQ(d->TotalCopy, 2000);
    EXPECT_EQ(d->FullColourPrintCount, 0);
    EXPECT_EQ(d->TotalScan, 33);           // the scan object of the other subtree
    EXPECT_EQ(d->KyoceraTotalPages, 9000);  // no total object: the device total
    EXPECT_EQ(d->LargeBW, 100);             // A3 70 + LEDGER 30, from the totals
    EXPECT_EQ(d->LargeColour, 0);
}

TEST_F(KyoceraReaders, FallbackPrintsAndShortSizeColumns)
{
    auto d = fleet->device("fallbackOneZero");
    d->DeviceTotal = 1234;
    d->GetKyoceraInfo();
    EXPECT_EQ(d->BWPrintCount, 800);
    EXPECT_EQ(d->FullColourPrintCount, 0);
    EXPECT_EQ(d->TotalPrint, 1234);  // colour 0: the device total, not 800
    EXPECT_EQ(d->KyoceraTotalPages, 1234);
    // Row 1: 5 and 1; row 2 without its own pages: its total 20 as black and
    // white; row 3 without a total ends the sums.
    EXPECT_EQ(d->LargeBW, 25);
    EXPECT_EQ(d->LargeColour, 1);

    auto both = fleet->device("fallbackBoth");
    both->DeviceTotal = 1234;
    both->GetKyoceraInfo();
    EXPECT_EQ(both->TotalPrint, 1000);
}

TEST_F(KyoceraReaders, OlivettiReadsTotalsOrFallsBack)
{
    auto d = fleet->device("olivetti");
    d->GetOlivettiInfo();
    EXPECT_EQ(d->SerialNumber, "OLV1");
    EXPECT_EQ(d->BWPrintCount, 3000);
    EXPECT_EQ(d->TotalPrint, 3000);
    EXPECT_EQ(d->BWCopyCount, 1000);
    EXPECT_EQ(d->TotalCopy, 1000);
    EXPECT_EQ(d->FirmwareVersion, "");  // the Kyocera reader's only

    auto oneZero = fleet->device("fallbackOneZero");
    oneZero->DeviceTotal = 700;
    oneZero->GetOlivettiInfo();
    EXPECT_EQ(oneZero->BWPrintCount, 800);
    EXPECT_EQ(oneZero->TotalPrint, 700);
    EXPECT_EQ(oneZero->TotalCopy, 0);

    auto both = fleet->device("fallbackBoth");
    both->GetOlivettiInfo();
    EXPECT_EQ(both->FullColourPrintCount, 200);
    EXPECT_EQ(both->TotalPrint, 1000);
}

// The FS-1028MFP recording holds only the serial and firmware objects of the
// Kyocera subtree: no counter layout answers, so prints fall back to the
// device total (0 here: the recording has no life count either).
TEST_F(KyoceraReaders, RecordedFs1028mfp)
{
    REQUIRE_WALKS();
    auto d = fleet->device("kyocera");
    d->GetKyoceraInfo();
    EXPECT_EQ(d->SerialNumber, "QUV9600664");
    EXPECT_EQ(d->FirmwareVersion, "2H9_2F00.002.002");
    EXPECT_EQ(d->TotalPrint, 0);
    EXPECT_EQ(d->TotalCopy, 0);
    EXPECT_EQ(d->TotalScan, 0);
    EXPECT_EQ(d->KyoceraTotalPages, 0);
    EXPECT_EQ(d->LargeBW, 0);

    auto withTotal = fleet->device("kyocera");
    withTotal->DeviceTotal = 4321;  // as a life count from the identity step would be
    withTotal->GetKyoceraInfo();
    EXPECT_EQ(withTotal->TotalPrint, 4321);
    EXPECT_EQ(withTotal->KyoceraTotalPages, 4321);
}
