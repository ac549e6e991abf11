// The counter reader dispatch end to end: the record is given a manufacturer,
// a description and the wide-format flag as the identity step would leave
// them, then GetReadings runs against real agents behind a recorder that lists
// every SNMP request the dispatch sends. Rows whose reader is not built yet run
// nothing; for them the tests check what can be seen (the probes sent, the
// record left alone), and they check more strictly once a row is built.
#include "DeviceInfo.h"
#include "Loopback.h"
#include "ReadingsDispatch.h"
#include "SnmpAgent.h"
#include "SnmpRequestRecorder.h"
#include "Snmprec.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

using namespace testsupport;

namespace {

const std::string kRicohProbe = ".1.3.6.1.4.1.367.3.2.1.1.1.1.0";
const std::string kOkiProbe = ".1.3.6.1.4.1.2001.1.1.1.1.11.1.10.45.0";
constexpr int kGet = 0xA0;

enum Device { Plain, AnswersRicoh, AnswersOki, DeviceCount };

// Every counter, level and flag a reader may write; the dispatch itself writes
// TotalPrint only.
std::vector<long long> Readings(const TDeviceInfo& d)
{
    std::vector<long long> v = {
        d.DeviceTotal, d.TotalCopy, d.TotalPrint, d.TotalFax, d.TotalScan, d.BWPrintCount, d.FullColourPrintCount,
        d.SingleColourPrintCount, d.TwoColourPrintCount, d.BWCopyCount, d.FullColourCopyCount, d.TwoColourCopyCount,
        d.SingleColourCopyCount, d.BWScanCount, d.ColourScanCount, d.IsColour, d.Black, d.Cyan, d.Magenta, d.Yellow,
        d.DuplexTotalCount, d.DuplexCopyCount, d.DuplexPrintCount, d.BWDocFilingCount, d.ColourDocFilingCount,
        d.TwoColourDocFilingCount, d.SingleColourDocFilingCount, d.DevelopmentColour, d.DevelopmentBW, d.OtherBW,
        d.OtherColour, d.LargeBW, d.LargeColour, d.LargeBWPrintCount, d.LargeColourPrintCount, d.LargeBWCopyCount,
        d.LargeColourCopyCount, d.MonoTotal, d.ColourTotal, d.TotalsFinal, d.KyoceraTotalPages, d.CpcaReplied};
    return v;
}

bool RowBuilt(int number)
{
    for (const TDispatchRow& row : DispatchTable())
        if (row.Number == number)
            return row.Built;
    ADD_FAILURE() << "no dispatch row " << number;
    return false;
}

// Whether the vendor reader a case leads to exists: a reader with a row of its
// own tells by that row (the Ricoh reader of row 3 by row 8), the others by the
// row that calls them.
bool ReaderBuilt(const std::string& reader, int row)
{
    if (reader.empty())
        return false;
    for (const TDispatchRow& r : DispatchTable())
        if (r.Readers == std::vector<std::string>{reader})
            return r.Built;
    return RowBuilt(row);
}

struct Case {
    const char* name;
    std::string manufacturer;
    std::string description;
    bool wideFormat;
    Device device;
    int row;                       // 0: no row applies
    std::string reader;            // vendor reader the row runs here; empty for none
    std::vector<std::string> probes;  // GET requests the dispatch sends before any reader
    bool copiesTotal;              // TotalPrint must end equal to DeviceTotal
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const Case kCases[] = {
    // Tally, Dell and RISO come after the Ricoh probe of row 8, so they pay for it.
    {"Tally", "Tally", "Tally T2365", false, Plain, 11, "", {kRicohProbe}, true},
    {"Dell", "Dell", "Dell Laser MFP 1815", false, Plain, 16, "", {kRicohProbe}, true},
    {"RISO", "RISO", "RISO network card", false, Plain, 17, "", {kRicohProbe}, true},
    // Row 8 comes first: a Tally device that answers the Ricoh object is a Ricoh.
    {"TallyAnsweringRicohProbe", "Tally", "Tally T2365", false, AnswersRicoh, 8, "GetRicohInfo", {kRicohProbe}, false},
    {"Brother", "Brother", "Brother NC-6800h", false, Plain, 12, "GetBrotherInfo", {kRicohProbe}, true},
    {"HP", "HP", "HP LaserJet 4250", false, AnswersRicoh, 2, "GetHPInfo", {}, false},
    {"HpLowerCaseMatchesNothing", "hp", "hp LaserJet 4250", false, Plain, 0, "", {kRicohProbe}, false},
    {"EmptyManufacturerRicohProbeAnswers", "", "Aficio MP C3002", false, AnswersRicoh, 8, "GetRicohInfo", {kRicohProbe}, false},
    {"EmptyManufacturerNothingAnswers", "", "Network Printer", false, Plain, 0, "", {kRicohProbe}, false},
    {"SharpAnsweringRicohProbe", "Sharp", "SHARP MX-3570N", false, AnswersRicoh, 3, "GetRicohInfo", {kRicohProbe}, false},
    {"Sharp", "Sharp", "SHARP MX-3570N", false, Plain, 3, "GetSharpInfo", {kRicohProbe}, false},
    {"ToshibaAnsweringOkiProbe", "Toshiba", "TOSHIBA e-STUDIO", false, AnswersOki, 4, "GetOkiInfo", {kOkiProbe}, false},
    {"Toshiba", "Toshiba", "TOSHIBA e-STUDIO", false, Plain, 4, "GetToshibaInfo", {kOkiProbe}, false},
    {"BizhubLowerCase", "Konica Minolta", "KONICA MINOLTA bizhub C220", false, AnswersRicoh, 5, "GetKonicaMinoltaInfo", {}, false},
    {"BizhubMixedCaseAnyMaker", "", "Develop ineo BiZhUb 220", false, AnswersRicoh, 5, "GetKonicaMinoltaInfo", {}, false},
    {"MinoltaQms", "", "MINOLTA-QMS magicolor 2300 DL", false, AnswersRicoh, 6, "GetMinoltaQmsInfo", {}, false},
    {"Minolta", "Konica Minolta", "Minolta Di2510", false, AnswersRicoh, 7, "GetMinoltaInfo", {}, false},
    {"Samsung", "Samsung", "Samsung M4080FX", false, Plain, 9, "GetSamsungInfo", {kRicohProbe}, false},
    // The Canon rows (wide format or not) are taken through the dispatch by the
    // Canon reader's own tests, which give the reader a CPCA peer to talk to.
};

} // namespace

class Dispatch : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite()
    {
        auto device = [](const char* descr) {
            Snmprec r;
            r.setText(".1.3.6.1.2.1.1.1.0", descr).setInteger(".1.3.6.1.2.1.43.10.2.1.4.1.1", 4321);
            return r;
        };
        Snmprec ricoh = device("answers the Ricoh probe");
        ricoh.setText(kRicohProbe, "RICOH Aficio MP C3002");
        Snmprec oki = device("answers both probes");
        oki.setText(kOkiProbe, "OKI").setText(kRicohProbe, "RICOH");
        const LoopbackBlock& block = processBlock();
        agent_ = std::make_unique<SnmpAgent>(std::vector<SnmpAgent::Endpoint>{
            {block.address(41), device("answers no probe")}, {block.address(42), ricoh}, {block.address(43), oki}});
        for (int i = 0; i < DeviceCount; ++i)
            recorders_[i] = std::make_unique<SnmpRequestRecorder>(block.address(51 + i), agent_->address(i));
    }
    static void TearDownTestSuite()
    {
        for (auto& r : recorders_)
            r.reset();
        agent_.reset();
    }

    static std::unique_ptr<SnmpAgent> agent_;
    static std::unique_ptr<SnmpRequestRecorder> recorders_[DeviceCount];
};

std::unique_ptr<SnmpAgent> Dispatch::agent_;
std::unique_ptr<SnmpRequestRecorder> Dispatch::recorders_[DeviceCount];

TEST_P(Dispatch, TakesItsRow)
{
    const Case& c = GetParam();
    SnmpRequestRecorder& recorder = *recorders_[c.device];
    recorder.clear();

    TDeviceInfo d(recorder.address(), "public", 200, true);
    d.Manufacturer = c.manufacturer;
    d.DeviceDescription = c.description;
    d.IsWideFormat = c.wideFormat;
    d.DeviceTotal = 4321;
    const std::vector<long long> before = Readings(d);

    d.GetReadings();

    const std::vector<SnmpRequestRecorder::Request> requests = recorder.requests();
    std::string sent;
    for (const auto& r : requests)
        sent += "\n  " + SnmpRequestRecorder::describe(r);
    SCOPED_TRACE("requests sent:" + sent);

    // The probes come first, each sent once, and answered at once (no retries).
    ASSERT_GE(requests.size(), c.probes.size());
    for (size_t i = 0; i < c.probes.size(); ++i) {
        EXPECT_EQ(requests[i].command, kGet);
        EXPECT_EQ(requests[i].oid, c.probes[i]);
        EXPECT_EQ(requests[i].datagrams, 1);
    }
    // Rows before row 8, the Sharp row aside, never send the Ricoh probe.
    if (c.row != 0 && c.row < 8 && c.row != 3) {
        EXPECT_EQ(recorder.count(kGet, kRicohProbe), 0u);
    }

    if (!ReaderBuilt(c.reader, c.row)) {
        // Nothing but the probes, and no field but TotalPrint touched.
        EXPECT_EQ(requests.size(), c.probes.size());
        std::vector<long long> expected = before;
        if (c.copiesTotal)
            expected[2] = d.DeviceTotal;
        EXPECT_EQ(Readings(d), expected);
    }
    if (c.copiesTotal) {
        EXPECT_EQ(d.TotalPrint, d.DeviceTotal);
    }

    ASSERT_GE(d.DebugLines.size(), 2u);
    EXPECT_EQ(d.DebugLines.front(), recorder.address() + " - Starting GetReadings");
    EXPECT_EQ(d.DebugLines.back(), recorder.address() + " - Ending GetReadings");
}

INSTANTIATE_TEST_SUITE_P(Rows, Dispatch, ::testing::ValuesIn(kCases), [](const auto& info) { return info.param.name; });

TEST_F(Dispatch, BrotherKeepsAPrintTotalItAlreadyHas)
{
    // The fallback copies the life count only over a print total of 0.
    TDeviceInfo d(recorders_[Plain]->address(), "public", 200, false);
    d.Manufacturer = "Brother";
    d.DeviceTotal = 4321;
    d.TotalPrint = 77;
    d.GetReadings();
    if (!RowBuilt(12)) {
        EXPECT_EQ(d.TotalPrint, 77);
    }
    EXPECT_NE(d.TotalPrint, 0);
}

TEST_F(Dispatch, ProbesAreReadAnewEachTime)
{
    SnmpRequestRecorder& recorder = *recorders_[Plain];
    recorder.clear();
    TDeviceInfo d(recorder.address(), "public", 200, false);
    d.Manufacturer = "Dell";
    d.DeviceTotal = 10;
    d.GetReadings();
    d.GetReadings();
    EXPECT_EQ(recorder.count(kGet, kRicohProbe), 2u);
    EXPECT_EQ(d.TotalPrint, 10);
}

TEST(DispatchTableRows, EveryRowHasItsReader)
{
    const std::vector<TDispatchRow>& table = DispatchTable();
    ASSERT_EQ(table.size(), 24u);
    for (size_t i = 0; i < table.size(); ++i) {
        const TDispatchRow& row = table[i];
        EXPECT_EQ(row.Number, static_cast<int>(i) + 1);
        EXPECT_FALSE(row.Readers.empty()) << row.Number;
        EXPECT_TRUE(row.Built) << "row " << row.Number << " (" << row.Condition << ") has no reader";
    }
}
