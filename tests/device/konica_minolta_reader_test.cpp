// The Konica Minolta family readers, and the dispatch rows that choose them by
// description (with the fall-back to the Konica Minolta subtree when the
// Minolta total stays 0).
#include "DeviceInfo.h"
#include "Paths.h"
#include "helpers/ReaderFleet.h"

#include <gtest/gtest.h>

using namespace testsupport;
using readertest::deviceRecording;

namespace {

const std::string K = "1.3.6.1.4.1.18334.1.1.1.5.7.2";
const std::string M = "1.3.6.1.4.1.2590.1.1.1.5.7.2";

void addKonicaCounters(Snmprec& rec)
{
    rec.setInteger(K + ".2.1.5.1.2", 1000);  // black-and-white prints
    rec.setInteger(K + ".2.1.5.2.2", 200);   // colour prints
    rec.setInteger(K + ".2.1.5.1.1", 300);   // black-and-white copies
    rec.setInteger(K + ".2.1.5.4.1", -1);    // two-colour copies the model lacks
    rec.setInteger(K + ".2.1.5.3.1", 0);
    rec.setInteger(K + ".3.1.5.1", 40);
    rec.setInteger(K + ".3.1.7.1", 10);
    rec.setInteger(K + ".2.1.7.1.1", 4);
    rec.setInteger(K + ".2.1.7.1.2", 6);
    rec.setInteger(K + ".2.1.7.2.1", 5);
    rec.setInteger(K + ".2.1.7.3.1", 6);
    rec.setInteger(K + ".2.1.7.4.1", 7);
    rec.setInteger(K + ".2.1.7.2.2", 1);
    rec.setInteger(K + ".2.1.7.3.2", -1);
    rec.setInteger(K + ".2.1.7.4.2", 2);
    rec.setInteger(K + ".1.3.0", 99);
}

Snmprec konica()
{
    Snmprec rec = deviceRecording("KONICA MINOLTA bizhub test");
    addKonicaCounters(rec);
    return rec;
}

void addMinoltaCounters(Snmprec& rec)
{
    rec.setInteger(M + ".2.1.5.1.2", 500);
    rec.setInteger(M + ".2.1.5.2.2", 250);
    rec.setInteger(M + ".2.1.5.1.1", 100);
    rec.setInteger(M + ".2.1.5.2.1", 50);
    rec.setInteger(M + ".2.1.5.3.1", -3);
}

// Both subtrees: the Konica Minolta one must be read only when the Minolta total is 0.
Snmprec minolta(bool withTotal)
{
    Snmprec rec = deviceRecording("MINOLTA test");
    addMinoltaCounters(rec);
    if (withTotal)
        rec.setInteger(M + ".2.1.1.0", 7777);
    addKonicaCounters(rec);
    return rec;
}

Snmprec minoltaQms()
{
    Snmprec rec = deviceRecording("MINOLTA-QMS test");
    rec.setInteger(M + ".2.1.5.1.1", 700);
    rec.setInteger(M + ".2.1.5.1.2", 300);
    rec.setInteger(M + ".2.1.1.0", 1000);
    return rec;
}

class KonicaMinoltaReaders : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::vector<std::pair<std::string, Snmprec>> recordings = {
            {"konica", konica()},
            {"minolta", minolta(true)},
            {"minoltaNoTotal", minolta(false)},
            {"qms", minoltaQms()},
        };
        if (!walksDir().empty()) {
            recordings.emplace_back("accurio", Snmprec::fromFile(walkPath("applegraphics__km_accuriopress_c4070.snmprec")));
            recordings.emplace_back("bizhubC3110", Snmprec::fromFile(walkPath("librenms__konica.snmprec")));
            recordings.emplace_back("bizhub25e", Snmprec::fromFile(walkPath("librenms__konica_2.snmprec")));
            recordings.emplace_back("develop", Snmprec::fromFile(walkPath("librenms__developprinter.snmprec")));
        }
        fleet = new readertest::ReaderFleet(recordings);
    }
    static void TearDownTestSuite()
    {
        delete fleet;
        fleet = nullptr;
    }
    static readertest::ReaderFleet* fleet;
};
readertest::ReaderFleet* KonicaMinoltaReaders::fleet = nullptr;

} // namespace

TEST_F(KonicaMinoltaReaders, KonicaSubtreeSumsAndDerivesTheTotalOnlyWhenZero)
{
    auto d = fleet->device("konica");
    d->GetKonicaMinoltaInfo();

    EXPECT_EQ(d->BWPrintCount, 1000);
    EXPECT_EQ(d->FullColourPrintCount, 200);
    EXPECT_EQ(d->TotalPrint, 1200);
    EXPECT_EQ(d->BWCopyCount, 300);
    EXPECT_EQ(d->TwoColourCopyCount, 0);  // -1 counts as 0
    EXPECT_EQ(d->TotalCopy, 300);
    EXPECT_EQ(d->TotalScan, 40);
    EXPECT_EQ(d->TotalFax, 10);
    EXPECT_EQ(d->LargeBWCopyCount, 4);
    EXPECT_EQ(d->LargeBWPrintCount, 6);
    EXPECT_EQ(d->LargeColourCopyCount, 18);  // 5 + 6 + 7
    EXPECT_EQ(d->LargeColourPrintCount, 3);  // 1 + (-1 as 0) + 2
    EXPECT_EQ(d->LargeBW, 10);
    EXPECT_EQ(d->LargeColour, 21);
    EXPECT_EQ(d->DuplexTotalCount, 99);
    EXPECT_EQ(d->DeviceTotal, 1510);  // copies 300 + prints 1200 + fax 10

    auto identified = fleet->device("konica");
    identified->DeviceTotal = 5000;
    identified->GetKonicaMinoltaInfo();
    EXPECT_EQ(identified->DeviceTotal, 5000);
}

TEST_F(KonicaMinoltaReaders, MinoltaDescriptionWithTotalIsReadOnceFromTheMinoltaSubtree)
{
    auto d = fleet->device("minolta");
    d->DeviceDescription = "MINOLTA magicolor 5430 DL";
    d->DeviceTotal = 3000;
    d->GetReadings();

    EXPECT_EQ(d->BWPrintCount, 500);  // not 1000 from the Konica subtree
    EXPECT_EQ(d->FullColourPrintCount, 250);
    EXPECT_EQ(d->TotalPrint, 750);
    EXPECT_EQ(d->BWCopyCount, 100);
    EXPECT_EQ(d->FullColourCopyCount, 50);
    EXPECT_EQ(d->SingleColourCopyCount, -3);  // negative values stay here
    EXPECT_EQ(d->TotalCopy, 147);
    EXPECT_EQ(d->DeviceTotal, 7777);
    EXPECT_EQ(d->TotalScan, 0);
}

TEST_F(KonicaMinoltaReaders, MinoltaWithoutTotalFallsBackToTheKonicaSubtree)
{
    auto d = fleet->device("minoltaNoTotal");
    d->DeviceDescription = "minolta Di2510";
    d->DeviceTotal = 3000;  // replaced by the missing Minolta total, 0
    d->GetReadings();

    EXPECT_EQ(d->BWPrintCount, 1000);
    EXPECT_EQ(d->TotalPrint, 1200);
    EXPECT_EQ(d->SingleColourCopyCount, 0);
    EXPECT_EQ(d->TotalCopy, 300);
    EXPECT_EQ(d->TotalScan, 40);
    EXPECT_EQ(d->DeviceTotal, 1510);
}

TEST_F(KonicaMinoltaReaders, MinoltaQmsReadsTheSameObjectsWithOtherMeanings)
{
    auto d = fleet->device("qms");
    d->DeviceDescription = "Minolta-QMS magicolor 2300";
    d->GetReadings();
    EXPECT_EQ(d->BWPrintCount, 700);
    EXPECT_EQ(d->FullColourPrintCount, 300);
    EXPECT_EQ(d->TotalPrint, 1000);
    EXPECT_EQ(d->DeviceTotal, 1000);
    EXPECT_EQ(d->TotalCopy, 0);
}

// AccurioPress C4070: K.2.1.5.1.2 = 67337 and K.2.1.5.2.2 = 371292 (prints);
// no copy objects (.x.1), no scan or fax; K.2.1.7.1.2 = 65465 large
// black-and-white prints; large colour prints K.2.1.7.2.2 284819 + K.2.1.7.3.2
// 0 + K.2.1.7.4.2 absent; K.1.3.0 = 117869 duplex.
TEST_F(KonicaMinoltaReaders, RecordedAccurioPressC4070)
{
    REQUIRE_WALKS();
    auto d = fleet->device("accurio");
    d->GetKonicaMinoltaInfo();

    EXPECT_EQ(d->BWPrintCount, 67337);
    EXPECT_EQ(d->FullColourPrintCount, 371292);
    EXPECT_EQ(d->TotalPrint, 438629);
    EXPECT_EQ(d->BWCopyCount, 0);
    EXPECT_EQ(d->TotalCopy, 0);
    EXPECT_EQ(d->TotalScan, 0);
    EXPECT_EQ(d->TotalFax, 0);
    EXPECT_EQ(d->LargeBWPrintCount, 65465);
    EXPECT_EQ(d->LargeColourPrintCount, 284819);
    EXPECT_EQ(d->LargeBW, 65465);
    EXPECT_EQ(d->LargeColour, 284819);
    EXPECT_EQ(d->DuplexTotalCount, 117869);
    EXPECT_EQ(d->DeviceTotal, 438629);  // derived: the prints alone, which equal the recorded life count
}

// bizhub C3110, bizhub 25e and Develop ineo 280 hold no counter of the
// Konica Minolta subtree: every count stays 0 and a total from the identity step stays.
TEST_F(KonicaMinoltaReaders, RecordedDevicesWithoutTheSubtree)
{
    REQUIRE_WALKS();
    for (const char* name : {"bizhubC3110", "bizhub25e", "develop"}) {
        SCOPED_TRACE(name);
        auto d = fleet->device(name);
        d->DeviceTotal = 250;
        d->GetKonicaMinoltaInfo();
        EXPECT_EQ(d->TotalPrint, 0);
        EXPECT_EQ(d->TotalCopy, 0);
        EXPECT_EQ(d->LargeBW, 0);
        EXPECT_EQ(d->DuplexTotalCount, 0);
        EXPECT_EQ(d->DeviceTotal, 250);
    }
}
