// The Samsung reader: one walked count table, every row added to the record.
#include "DeviceInfo.h"
#include "Paths.h"
#include "ReaderPatterns.h"
#include "helpers/ReaderFleet.h"

#include <gtest/gtest.h>

using namespace testsupport;
using readertest::deviceRecording;

namespace {

const std::string T = "1.3.6.1.4.1.236.11.5.11.53.11.2.1";

struct Row {
    long long count, kind, size, sides, mode;
};

Snmprec countTable(const std::vector<Row>& rows, size_t modeRows)
{
    Snmprec rec = deviceRecording("Samsung test device");
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string index = ".";
        index += std::to_string(i + 1);
        rec.setInteger(T + ".7" + index, rows[i].count);
        rec.setInteger(T + ".2" + index, rows[i].kind);
        rec.setInteger(T + ".3" + index, rows[i].size);
        rec.setInteger(T + ".5" + index, rows[i].sides);
        if (i < modeRows)
            rec.setInteger(T + ".6" + index, rows[i].mode);
    }
    rec.setInteger(T + ".4.1", 1);  // walked but unused: its length does not matter
    return rec;
}

const std::vector<Row> kRows = {
    {100, 1, 2, 1, 3},    // large black-and-white print: 100 large, 200 pages
    {50, 2, 5, 2, 1},     // duplex full-colour copy
    {40, 6, 2, 3, 2},     // kind 6: large paper counts once
    {7, 5, 0, 1, 2},      // colour scan
    {3, 5, 0, 1, 3},      // black-and-white scan
    {9, 3, 0, 1, 3},      // fax
    {1000, 4, 2, 2, 3},   // kind 4: nothing
    {1000, 0, 2, 2, 3},   // kind 0: nothing
    {5, 1, 4, 2, 3},      // duplex black-and-white print, adds to the first
    {8, 2, 19, 1, 2},     // large single-colour copy: 8 large, 16 pages
};

Snmprec fullTable()
{
    Snmprec rec = countTable(kRows, kRows.size());
    rec.setText("1.3.6.1.4.1.236.11.5.1.1.1.4.0", "SAM-1");
    rec.setText("1.3.6.1.4.1.236.11.5.11.53.31.1.7.0", "V1.0");
    return rec;
}

class SamsungReader : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::vector<std::pair<std::string, Snmprec>> recordings = {
            {"table", fullTable()},
            {"shortMode", countTable({{1, 1, 1, 1, 3}, {2, 1, 1, 1, 3}}, 1)},
        };
        if (!walksDir().empty()) {
            recordings.emplace_back("m4080fx", Snmprec::fromFile(walkPath("librenms__samsungprinter_m4080fx.snmprec")));
            recordings.emplace_back("ml2850", Snmprec::fromFile(walkPath("librenms__samsungprinter_ml.snmprec")));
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
readertest::ReaderFleet* SamsungReader::fleet = nullptr;

} // namespace

TEST_F(SamsungReader, EveryRowAddsByKindSizeSidesAndMode)
{
    auto d = fleet->device("table");
    d->LargeBW = 999;  // recomputed from the rows
    d->GetSamsungInfo();

    EXPECT_EQ(d->TotalPrint, 245);  // 200 + 40 + 5
    EXPECT_EQ(d->BWPrintCount, 205);
    EXPECT_EQ(d->SingleColourPrintCount, 40);
    EXPECT_EQ(d->FullColourPrintCount, 0);
    EXPECT_EQ(d->DuplexPrintCount, 45);
    EXPECT_EQ(d->TotalCopy, 66);  // 50 + 2 x 8
    EXPECT_EQ(d->FullColourCopyCount, 50);
    EXPECT_EQ(d->SingleColourCopyCount, 16);
    EXPECT_EQ(d->BWCopyCount, 0);
    EXPECT_EQ(d->DuplexCopyCount, 50);
    EXPECT_EQ(d->DuplexTotalCount, 95);
    EXPECT_EQ(d->LargeBWPrintCount, 100);
    EXPECT_EQ(d->LargeColourPrintCount, 0);  // the kind-6 row is not large paper
    EXPECT_EQ(d->LargeBWCopyCount, 0);
    EXPECT_EQ(d->LargeColourCopyCount, 8);
    EXPECT_EQ(d->LargeBW, 100);
    EXPECT_EQ(d->LargeColour, 8);
    EXPECT_EQ(d->TotalFax, 9);
    EXPECT_EQ(d->TotalScan, 10);
    EXPECT_EQ(d->ColourScanCount, 7);
    EXPECT_EQ(d->BWScanCount, 3);
    EXPECT_EQ(d->SerialNumber, "SAM-1");
    EXPECT_EQ(d->FirmwareVersion, "V1.0");

    auto named = fleet->device("table");
    named->SerialNumber = "FROM-IDENTITY";
    named->GetSamsungInfo();
    EXPECT_EQ(named->SerialNumber, "FROM-IDENTITY");
}

TEST_F(SamsungReader, ShortColumnEndsTheInterrogation)
{
    // The reader catches nothing: the error passes to GetInfo's caller.
    auto d = fleet->device("shortMode");
    EXPECT_THROW(d->GetSamsungInfo(), readers::TableRowMissing);
    EXPECT_EQ(d->TotalPrint, 1);  // the first row was added before the second failed
}

// Neither recording holds the count table or the Samsung serial and firmware
// objects: the counts stay 0, the large-paper fields are reset, the texts empty.
TEST_F(SamsungReader, RecordedDevicesWithoutTheCountTable)
{
    REQUIRE_WALKS();
    for (const char* name : {"m4080fx", "ml2850"}) {
        SCOPED_TRACE(name);
        auto d = fleet->device(name);
        d->Manufacturer = "Samsung";
        d->DeviceTotal = 22934;
        d->LargeColour = 5;
        d->GetReadings();  // no Ricoh probe answer: the Samsung row
        EXPECT_EQ(d->TotalPrint, 0);
        EXPECT_EQ(d->TotalCopy, 0);
        EXPECT_EQ(d->DuplexTotalCount, 0);
        EXPECT_EQ(d->LargeColour, 0);
        EXPECT_EQ(d->DeviceTotal, 22934);
        EXPECT_EQ(d->SerialNumber, "");
        EXPECT_EQ(d->FirmwareVersion, "");
    }
}
