// The Panasonic, Toshiba, OKI, Epson and ComColor readers, against one agent
// serving synthetic devices and the recorded Epson, OKI and Toshiba walks.
#include "DeviceInfo.h"
#include "Paths.h"
#include "ReaderPatterns.h"
#include "helpers/ReaderFleet.h"

#include <gtest/gtest.h>

using namespace testsupport;
using readertest::deviceRecording;

namespace {

// Both columns are keyed by the same row suffix (i + 1). The reader pairs each name row with the
// value row at the same suffix.
const std::string kPanasonicNames = "1.3.6.1.4.1.258.402.1.4.2.1.5.";
const std::string kPanasonicValues = "1.3.6.1.4.1.258.402.1.4.2.1.7.";
const std::string T = "1.3.6.1.4.1.1129.2.3.50.1.3.21.6.1";
const std::string kOki = "1.3.6.1.4.1.2001.1.1.1.1.11.1.10";
const std::string kComColor = "1.3.6.1.4.1.24807.1.2.2";

// Builds a serial object plus one name row per entry, but a value row only for the first valueRows
// entries. A name row without its value is what makes GetPanasonicInfo throw TableRowMissing in
// the panasonicShort case.
Snmprec panasonic(const std::vector<std::pair<std::string, long long>>& rows, size_t valueRows)
{
    Snmprec rec = deviceRecording("Panasonic test device");
    rec.setText("1.3.6.1.4.1.258.405.1.1.1.5.0", "PAN-1");
    for (size_t i = 0; i < rows.size(); ++i) {
        rec.setText(kPanasonicNames + std::to_string(i + 1), rows[i].first);
        if (i < valueRows)
            rec.setInteger(kPanasonicValues + std::to_string(i + 1), rows[i].second);
    }
    return rec;
}

// The last two rows exercise matching. The lower-case b/w row (value 1) must not overwrite 5000,
// and the duplicate 2-Side row means the later value 88 replaces 77. Expected sums: prints
// 5000+200+800 = 6000, copies 2500+100+150+250 = 3000.
const std::vector<std::pair<std::string, long long>> kPanasonicRows = {
    {"PC Print Count B/W", 5000},  {"PC Print Count 2C", 200},    {"PC Print Count 4C", 800},
    {"Copy Print Count B/W", 2500}, {"Copy Print Count 1C", 100}, {"Copy Print Count 2C", 150},
    {"Copy Print Count 4C", 250},  {"Fax Print Count", 10},      {"Scanner Count", 100},
    {"ADF Count", 50},             {"2-Side Count", 77},         {"pc print count b/w", 1},
    {"2-Side Count", 88},
};

Snmprec toshiba()
{
    Snmprec rec = deviceRecording("TOSHIBA test device");
    // Each suffix is appended to the prefix T. The expected totals in ToshibaReadsFixedObjects map
    // one object each, except LargeColourCopyCount, which is .211.1.1 plus .211.1.2 (14 + 15 =
    // 29).
    const std::vector<std::pair<std::string, long long>> objects = {
        {".3.1.4", 6000}, {".4.1.4", 3000},  {".3.1.3", 5000},  {".3.1.1", 1000},  {".4.1.3", 2000},  {".4.1.1", 900},
        {".4.1.2", 100},  {".8.1.3", 40},    {".8.1.1", 2},     {".209.1.3", 11},  {".209.1.1", 12},  {".211.1.3", 13},
        {".211.1.1", 14}, {".211.1.2", 15},  {".207.1.3", 16},  {".207.1.1", 17}};
    for (const auto& [oid, value] : objects)
        rec.setInteger(T + oid, value);
    return rec;
}

// With integerTyped the first counter is served as an INTEGER 500 instead of the text "12345".
// Since the reader decodes these counters as text, the typed variant must read as 0.
Snmprec oki(bool integerTyped)
{
    Snmprec rec = deviceRecording("OKI test device");
    rec.setText(kOki + ".45.0", "OKI-9");
    if (integerTyped)
        rec.setInteger(kOki + ".130.1", 500);
    else
        rec.setText(kOki + ".130.1", "12345");
    rec.setText(kOki + ".140.1", "678");
    return rec;
}

Snmprec epson()
{
    Snmprec rec = deviceRecording("EPSON test device");
    rec.setText("1.3.6.1.4.1.1248.1.2.2.1.1.1.5.1", "EPS-1");
    // Served at .4 (300) and .3 (700). The test expects the first as the colour count and the
    // second as the black count, with TotalPrint their sum, 1000.
    rec.setInteger("1.3.6.1.4.1.1248.1.2.2.27.1.1.4.1.1", 300);
    rec.setInteger("1.3.6.1.4.1.1248.1.2.2.27.1.1.3.1.1", 700);
    return rec;
}

// colourTotal feeds the .3.4.1.4.1 object. Passing 0 gives the comcolorMono case, in which the
// reader leaves TotalsFinal false.
Snmprec comColor(long long colourTotal)
{
    Snmprec rec = deviceRecording("ComColor test device");
    rec.setText(kComColor + ".1.1.2.1.2.1", "CC-1");
    rec.setText(kComColor + ".2.2.1.3.1", "4.2");
    rec.setInteger(kComColor + ".3.4.1.3.2", 10);
    rec.setInteger(kComColor + ".3.4.1.3.1", 20);
    rec.setInteger(kComColor + ".3.4.1.4.2", 5000);
    rec.setInteger(kComColor + ".3.4.1.4.1", colourTotal);
    return rec;
}

class SmallVendorReaders : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Each pair names a recording that fleet->device(name) later hands out as a fresh device
        // record pointed at it.
        std::vector<std::pair<std::string, Snmprec>> recordings = {
            {"panasonic", panasonic(kPanasonicRows, kPanasonicRows.size())},
            {"panasonicScanFirst", panasonic({{"Scanner Count", 100}, {"Fax Print Count", 10}, {"ADF Count", 50}}, 3)},
            {"panasonicShort", panasonic({{"PC Print Count B/W", 5}, {"Fax Print Count", 1}}, 1)},
            {"toshiba", toshiba()},
            {"oki", oki(false)},
            {"okiInteger", oki(true)},
            {"epson", epson()},
            {"comcolor", comColor(3000)},
            {"comcolorMono", comColor(0)},
        };
        // The recorded walks are served only when a walks directory is configured. The tests that
        // use them start with REQUIRE_WALKS so they do not ask the fleet for names it never
        // received.
        if (!walksDir().empty()) {
            recordings.emplace_back("recEpson", Snmprec::fromFile(walkPath("librenms__epson.snmprec")));
            recordings.emplace_back("recOki9450", Snmprec::fromFile(walkPath("librenms__okilan_9450g.snmprec")));
            recordings.emplace_back("recOki8500", Snmprec::fromFile(walkPath("librenms__okilan.snmprec")));
            recordings.emplace_back("recToshiba2505",
                                    Snmprec::fromFile(walkPath("librenms__toshiba-tec_estudio2505.snmprec")));
            recordings.emplace_back("recToshiba305",
                                    Snmprec::fromFile(walkPath("librenms__toshiba-tec_estudio305.snmprec")));
        }
        // Built once for the whole suite and released in TearDownTestSuite. Tests must not rely on
        // state left by another test's device.
        fleet = new readertest::ReaderFleet(recordings);
    }
    static void TearDownTestSuite()
    {
        delete fleet;
        fleet = nullptr;
    }
    static readertest::ReaderFleet* fleet;
};
readertest::ReaderFleet* SmallVendorReaders::fleet = nullptr;

} // namespace

TEST_F(SmallVendorReaders, PanasonicAppliesNamedCountersInRowOrder)
{
    auto d = fleet->device("panasonic");
    // DeviceTotal is the starting point for OtherBW: 10000 minus copies 3000, prints 6000 and fax
    // 10 gives 990.
    d->DeviceTotal = 10000;
    d->SerialNumber = "FROM-IDENTITY";
    d->GetPanasonicInfo();

    EXPECT_EQ(d->SerialNumber, "PAN-1");
    EXPECT_EQ(d->BWPrintCount, 5000);  // the lower-case name row does not match
    EXPECT_EQ(d->TwoColourPrintCount, 200);
    EXPECT_EQ(d->FullColourPrintCount, 800);
    EXPECT_EQ(d->TotalPrint, 6000);
    EXPECT_EQ(d->BWCopyCount, 2500);
    EXPECT_EQ(d->SingleColourCopyCount, 100);
    EXPECT_EQ(d->TwoColourCopyCount, 150);
    EXPECT_EQ(d->FullColourCopyCount, 250);
    EXPECT_EQ(d->TotalCopy, 3000);
    EXPECT_EQ(d->TotalFax, 10);
    EXPECT_EQ(d->TotalScan, 160);         // scanner 100 + fax 10 so far, + ADF 50
    EXPECT_EQ(d->DuplexTotalCount, 88);   // the last of two rows
    EXPECT_EQ(d->OtherBW, 990);           // 10000 - 3000 - 6000 - 10

    auto scanFirst = fleet->device("panasonicScanFirst");
    scanFirst->GetPanasonicInfo();
    // Scanner 100 is added before the fax row is known, so fax is not included, and ADF 50 brings
    // it to 150.
    EXPECT_EQ(scanFirst->TotalScan, 150);  // the fax row came after the scanner row
    // With no print or copy rows, -10 is the fax count subtracted from a DeviceTotal of 0.
    EXPECT_EQ(scanFirst->OtherBW, -10);
}

TEST_F(SmallVendorReaders, PanasonicNameWithoutValueEndsTheInterrogation)
{
    auto d = fleet->device("panasonicShort");
    // The first row is applied before the second name finds no value, so the throw leaves partial
    // results in the record.
    EXPECT_THROW(d->GetPanasonicInfo(), readers::TableRowMissing);
    EXPECT_EQ(d->BWPrintCount, 5);
}

TEST_F(SmallVendorReaders, ToshibaReadsFixedObjects)
{
    auto d = fleet->device("toshiba");
    d->GetToshibaInfo();
    EXPECT_EQ(d->TotalPrint, 6000);
    EXPECT_EQ(d->TotalCopy, 3000);
    EXPECT_EQ(d->BWPrintCount, 5000);
    EXPECT_EQ(d->FullColourPrintCount, 1000);
    EXPECT_EQ(d->BWCopyCount, 2000);
    EXPECT_EQ(d->FullColourCopyCount, 900);
    EXPECT_EQ(d->TwoColourCopyCount, 100);
    EXPECT_EQ(d->BWScanCount, 40);
    EXPECT_EQ(d->ColourScanCount, 2);
    // 40 black-and-white scans plus 2 colour scans.
    EXPECT_EQ(d->TotalScan, 42);
    EXPECT_EQ(d->LargeBWPrintCount, 11);
    EXPECT_EQ(d->LargeColourPrintCount, 12);
    EXPECT_EQ(d->LargeBWCopyCount, 13);
    EXPECT_EQ(d->LargeColourCopyCount, 29);
    EXPECT_EQ(d->LargeBW, 16);
    EXPECT_EQ(d->LargeColour, 17);
}

TEST_F(SmallVendorReaders, OkiReadsTextCountsBelowTheGivenObjects)
{
    auto d = fleet->device("oki");
    d->GetOkiInfo();
    EXPECT_EQ(d->SerialNumber, "OKI-9");
    EXPECT_EQ(d->BWPrintCount, 12345);
    EXPECT_EQ(d->FullColourPrintCount, 678);
    // 12345 from the first text counter plus 678 from the second.
    EXPECT_EQ(d->TotalPrint, 13023);

    auto typed = fleet->device("okiInteger");
    typed->GetOkiInfo();
    EXPECT_EQ(typed->BWPrintCount, 0);  // an integer-typed value reads as no text
    // 0 plus 678: the unreadable first counter contributes nothing rather than failing the reader.
    EXPECT_EQ(typed->TotalPrint, 678);
}

TEST_F(SmallVendorReaders, ToshibaNameGoesToOkiWhenTheOkiProbeAnswers)
{
    auto asOki = fleet->device("oki");
    asOki->Manufacturer = "Toshiba";
    // GetReadings probes the OKI objects even when Manufacturer is "Toshiba". An answer sends it
    // to GetOkiInfo (13023 here), and no answer sends it to GetToshibaInfo (TotalScan 42 below).
    asOki->GetReadings();
    EXPECT_EQ(asOki->TotalPrint, 13023);

    auto asToshiba = fleet->device("toshiba");
    asToshiba->Manufacturer = "Toshiba";
    asToshiba->GetReadings();
    EXPECT_EQ(asToshiba->TotalScan, 42);
}

TEST_F(SmallVendorReaders, EpsonAddsColourAndBlackPrints)
{
    auto d = fleet->device("epson");
    d->GetEpsonInfo();
    EXPECT_EQ(d->SerialNumber, "EPS-1");
    EXPECT_EQ(d->FullColourPrintCount, 300);
    EXPECT_EQ(d->BWPrintCount, 700);
    EXPECT_EQ(d->TotalPrint, 1000);
}

TEST_F(SmallVendorReaders, ComColorKeepsItsTotalsOnlyWithAColourTotal)
{
    auto d = fleet->device("comcolor");
    d->GetComColorInfo();
    EXPECT_EQ(d->SerialNumber, "CC-1");
    EXPECT_EQ(d->FirmwareVersion, "4.2");
    EXPECT_EQ(d->LargeBW, 10);
    EXPECT_EQ(d->LargeColour, 20);
    EXPECT_EQ(d->MonoTotal, 5000);
    EXPECT_EQ(d->ColourTotal, 3000);
    // TotalsFinal is set only because the colour total is non-zero; compare the mono case below.
    EXPECT_TRUE(d->TotalsFinal);

    auto mono = fleet->device("comcolorMono");
    mono->GetComColorInfo();
    EXPECT_EQ(mono->MonoTotal, 5000);
    EXPECT_EQ(mono->ColourTotal, 0);
    EXPECT_FALSE(mono->TotalsFinal);
}

// None of these recordings holds its vendor's counter objects: the serial
// number is replaced by an empty text (Epson, OKI) and every count is 0.
TEST_F(SmallVendorReaders, RecordedEpsonAndOkiLoseTheSerialAndCountNothing)
{
    REQUIRE_WALKS();
    auto e = fleet->device("recEpson");
    e->SerialNumber = "FROM-IDENTITY";
    e->GetEpsonInfo();
    // GetEpsonInfo and GetOkiInfo overwrite the serial with whatever their serial object reads. An
    // absent object reads as empty text, so the identity value is lost.
    EXPECT_EQ(e->SerialNumber, "");
    EXPECT_EQ(e->TotalPrint, 0);

    for (const char* name : {"recOki9450", "recOki8500"}) {
        SCOPED_TRACE(name);
        auto o = fleet->device(name);
        o->SerialNumber = "FROM-IDENTITY";
        o->GetOkiInfo();
        EXPECT_EQ(o->SerialNumber, "");
        EXPECT_EQ(o->BWPrintCount, 0);
        EXPECT_EQ(o->TotalPrint, 0);
    }
}

TEST_F(SmallVendorReaders, RecordedToshibaWithoutItsObjects)
{
    REQUIRE_WALKS();
    for (const char* name : {"recToshiba2505", "recToshiba305"}) {
        SCOPED_TRACE(name);
        auto d = fleet->device(name);
        d->Manufacturer = "Toshiba";
        d->SerialNumber = "FROM-IDENTITY";
        d->GetReadings();  // no OKI probe answer: the Toshiba reader
        // Unlike the other readers, the Toshiba path does not touch the serial, so the identity
        // value survives.
        EXPECT_EQ(d->SerialNumber, "FROM-IDENTITY");
        EXPECT_EQ(d->TotalPrint, 0);
        EXPECT_EQ(d->TotalScan, 0);
        EXPECT_EQ(d->LargeBW, 0);
    }
}
