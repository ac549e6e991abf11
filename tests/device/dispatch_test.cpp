// The counter reader dispatch end to end. The record is given a manufacturer,
// a description and a life count as the identity step would leave them, then
// GetReadings runs against real agents behind a recorder that lists every SNMP
// request. The recordings carry objects of every reader, so each reader leaves
// its own trace: a case passes only when the dispatch leaves the very record
// that its reader (or readers) alone leave, and that record differs from what
// any other reader would have left.
#include "DeviceInfo.h"
#include "EveryVendor.h"
#include "Loopback.h"
#include "ReaderFleet.h"
#include "SnmpAgent.h"
#include "SnmpRequestRecorder.h"
#include "Snmprec.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>

using namespace testsupport;
using readertest::readingsSnapshot;

namespace {

using Reader = void (TDeviceInfo::*)();

const std::string kRicohProbe = ".1.3.6.1.4.1.367.3.2.1.1.1.1.0";
const std::string kOkiProbe = ".1.3.6.1.4.1.2001.1.1.1.1.11.1.10.45.0";
constexpr int kGet = 0xA0;
constexpr int32_t kLifeCount = 4321;

enum Device {
    Plain,           // every reader's objects, no probe answers
    AnswersRicoh,    // and the Ricoh probe
    AnswersOki,      // and both probes
    MinoltaTotal0,   // the Minolta subtree's total is 0
    Bare,            // a description and a life count only
    DeviceCount
};

const struct {
    const char* name;
    Reader reader;
} kReaders[] = {
    {"Lexmark", &TDeviceInfo::GetLexmarkInfo},
    {"HP", &TDeviceInfo::GetHPInfo},
    {"Ricoh", &TDeviceInfo::GetRicohInfo},
    {"Sharp", &TDeviceInfo::GetSharpInfo},
    {"Oki", &TDeviceInfo::GetOkiInfo},
    {"Toshiba", &TDeviceInfo::GetToshibaInfo},
    {"KonicaMinolta", &TDeviceInfo::GetKonicaMinoltaInfo},
    {"MinoltaQms", &TDeviceInfo::GetMinoltaQmsInfo},
    {"Minolta", &TDeviceInfo::GetMinoltaInfo},
    {"Samsung", &TDeviceInfo::GetSamsungInfo},
    {"Brother", &TDeviceInfo::GetBrotherInfo},
    {"Xerox", &TDeviceInfo::GetXeroxInfo},
    {"Kyocera", &TDeviceInfo::GetKyoceraInfo},
    {"Panasonic", &TDeviceInfo::GetPanasonicInfo},
    {"Epson", &TDeviceInfo::GetEpsonInfo},
    {"Olivetti", &TDeviceInfo::GetOlivettiInfo},
    {"ComColor", &TDeviceInfo::GetComColorInfo},
    {"CopyTotalToPrint", &TDeviceInfo::CopyTotalToPrint},
};

struct Case {
    const char* name;
    std::string manufacturer;
    std::string description;
    Device device;
    int32_t deviceTotal;
    std::vector<std::string> probes;  // GET requests the dispatch sends before any reader
    std::vector<Reader> expected;     // what the row runs, in order; empty: nothing
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<std::string> kNone;
const std::vector<std::string> kRicoh = {kRicohProbe};
const std::vector<std::string> kOki = {kOkiProbe};

const Case kCases[] = {
    {"Lexmark", "Lexmark", "Lexmark X544", AnswersRicoh, kLifeCount, kNone, {&TDeviceInfo::GetLexmarkInfo}},
    {"HP", "HP", "HP LaserJet 4250", AnswersRicoh, kLifeCount, kNone, {&TDeviceInfo::GetHPInfo}},
    {"HpLowerCaseMatchesNothing", "hp", "hp LaserJet 4250", Plain, kLifeCount, kRicoh, {}},
    {"SharpAnsweringRicohProbe", "Sharp", "SHARP MX-3570N", AnswersRicoh, kLifeCount, kRicoh,
     {&TDeviceInfo::GetRicohInfo}},
    {"Sharp", "Sharp", "SHARP MX-3570N", Plain, kLifeCount, kRicoh, {&TDeviceInfo::GetSharpInfo}},
    {"ToshibaAnsweringOkiProbe", "Toshiba", "TOSHIBA e-STUDIO", AnswersOki, kLifeCount, kOki,
     {&TDeviceInfo::GetOkiInfo}},
    {"Toshiba", "Toshiba", "TOSHIBA e-STUDIO", Plain, kLifeCount, kOki, {&TDeviceInfo::GetToshibaInfo}},
    // Rows 5 to 7 look at the description whatever the maker, before the Ricoh probe.
    {"BizhubLowerCase", "Konica Minolta", "KONICA MINOLTA bizhub C220", AnswersRicoh, kLifeCount, kNone,
     {&TDeviceInfo::GetKonicaMinoltaInfo}},
    {"BizhubMixedCaseAnyMaker", "", "Develop ineo BiZhUb 220", AnswersRicoh, kLifeCount, kNone,
     {&TDeviceInfo::GetKonicaMinoltaInfo}},
    {"MinoltaQms", "", "Minolta-QMS magicolor 2300 DL", AnswersRicoh, kLifeCount, kNone,
     {&TDeviceInfo::GetMinoltaQmsInfo}},
    {"Minolta", "Konica Minolta", "Minolta Di2510", AnswersRicoh, kLifeCount, kNone, {&TDeviceInfo::GetMinoltaInfo}},
    {"MinoltaAnyMaker", "Xerox", "MINOLTA Di2510", Plain, kLifeCount, kNone, {&TDeviceInfo::GetMinoltaInfo}},
    {"MinoltaWithoutTotalTriesKonicaMinolta", "", "MINOLTA Di2510", MinoltaTotal0, kLifeCount, kNone,
     {&TDeviceInfo::GetMinoltaInfo, &TDeviceInfo::GetKonicaMinoltaInfo}},
    // Row 8 comes before every later maker.
    {"TallyAnsweringRicohProbe", "Tally", "Tally T2365", AnswersRicoh, kLifeCount, kRicoh,
     {&TDeviceInfo::GetRicohInfo}},
    {"SamsungAnsweringRicohProbe", "Samsung", "", AnswersRicoh, kLifeCount, kRicoh, {&TDeviceInfo::GetRicohInfo}},
    {"EmptyManufacturerRicohProbeAnswers", "", "Aficio MP C3002", AnswersRicoh, kLifeCount, kRicoh,
     {&TDeviceInfo::GetRicohInfo}},
    {"EmptyManufacturerNothingAnswers", "", "Network Printer", Plain, kLifeCount, kRicoh, {}},
    {"Samsung", "Samsung", "Samsung M4080FX", Plain, kLifeCount, kRicoh, {&TDeviceInfo::GetSamsungInfo}},
    // The Canon rows are taken through the dispatch by the Canon reader's own
    // tests, which give the reader a CPCA peer to talk to.
    {"Tally", "Tally", "Tally T2365", Plain, kLifeCount, kRicoh, {&TDeviceInfo::CopyTotalToPrint}},
    // The reader's own print total stands; without one the life count is taken.
    {"Brother", "Brother", "Brother NC-6800h", Plain, kLifeCount, kRicoh, {&TDeviceInfo::GetBrotherInfo}},
    {"BrotherWithoutPrintTotal", "Brother", "Brother NC-6800h", Bare, kLifeCount, kRicoh,
     {&TDeviceInfo::GetBrotherInfo, &TDeviceInfo::CopyTotalToPrint}},
    {"Xerox", "Xerox", "", Plain, kLifeCount, kRicoh, {&TDeviceInfo::GetXeroxInfo}},
    {"Oki", "OKI", "", Plain, kLifeCount, kRicoh, {&TDeviceInfo::GetOkiInfo}},
    {"KyoceraMita", "Kyocera Mita", "", Plain, kLifeCount, kRicoh, {&TDeviceInfo::GetKyoceraInfo}},
    {"Dell", "Dell", "Dell Laser MFP 1815", Plain, kLifeCount, kRicoh, {&TDeviceInfo::CopyTotalToPrint}},
    {"RISO", "RISO", "RISO network card", Plain, kLifeCount, kRicoh, {&TDeviceInfo::CopyTotalToPrint}},
    {"Panasonic", "Panasonic", "", Plain, kLifeCount, kRicoh, {&TDeviceInfo::GetPanasonicInfo}},
    {"Epson", "Epson", "", Plain, kLifeCount, kRicoh, {&TDeviceInfo::GetEpsonInfo}},
    {"Olivetti", "Olivetti", "", Plain, kLifeCount, kRicoh, {&TDeviceInfo::GetOlivettiInfo}},
    {"Utax", "Utax", "", Plain, kLifeCount, kRicoh, {&TDeviceInfo::GetKyoceraInfo}},
    {"Develop", "Develop", "", Plain, kLifeCount, kRicoh, {&TDeviceInfo::GetKonicaMinoltaInfo}},
    {"ComColor", "ComColor", "", Plain, kLifeCount, kRicoh, {&TDeviceInfo::GetComColorInfo}},
    {"KonicaMinoltaByItsObject", "Konica Minolta", "Generic 28C-1", Plain, kLifeCount, kRicoh,
     {&TDeviceInfo::GetKonicaMinoltaInfo}},
    {"KyoceraLowerCaseMatchesNothing", "kyocera mita", "", Plain, kLifeCount, kRicoh, {}},
};

} // namespace

class Dispatch : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite()
    {
        Snmprec plain = readertest::everyVendorRecording();
        Snmprec ricoh = readertest::everyVendorRecording();
        ricoh.setText(kRicohProbe, "RICOH Aficio MP C3002");
        Snmprec oki = readertest::everyVendorRecording();
        oki.setText(kOkiProbe, "OKI").setText(kRicohProbe, "RICOH");
        Snmprec minoltaTotal0 = readertest::everyVendorRecording();
        minoltaTotal0.setInteger("1.3.6.1.4.1.2590.1.1.1.5.7.2.2.1.1.0", 0);
        Snmprec bare = readertest::deviceRecording("answers no probe");
        bare.setInteger(".1.3.6.1.2.1.43.10.2.1.4.1.1", kLifeCount);

        const LoopbackBlock& block = processBlock();
        agent_ = std::make_unique<SnmpAgent>(std::vector<SnmpAgent::Endpoint>{{block.address(41), plain},
                                                                              {block.address(42), ricoh},
                                                                              {block.address(43), oki},
                                                                              {block.address(44), minoltaTotal0},
                                                                              {block.address(45), bare}});
        for (int i = 0; i < DeviceCount; ++i)
            recorders_[i] = std::make_unique<SnmpRequestRecorder>(block.address(51 + i), agent_->address(i));
    }
    static void TearDownTestSuite()
    {
        for (auto& r : recorders_)
            r.reset();
        agent_.reset();
    }

    // A record as the identity step leaves it; straight to the agent, or
    // through the device's recorder.
    static std::unique_ptr<TDeviceInfo> prepared(const Case& c, bool recorded)
    {
        const std::string address = recorded ? recorders_[c.device]->address() : agent_->address(c.device);
        auto d = std::make_unique<TDeviceInfo>(address, "public", 200, true);
        d->Manufacturer = c.manufacturer;
        d->DeviceDescription = c.description;
        d->DeviceTotal = c.deviceTotal;
        d->SerialNumber = "identity serial";
        return d;
    }
    static std::string snapshotAfter(const Case& c, const std::vector<Reader>& readers)
    {
        auto d = prepared(c, false);
        for (const Reader reader : readers)
            ((*d).*reader)();
        return readingsSnapshot(*d);
    }

    static std::unique_ptr<SnmpAgent> agent_;
    static std::unique_ptr<SnmpRequestRecorder> recorders_[DeviceCount];
};

std::unique_ptr<SnmpAgent> Dispatch::agent_;
std::unique_ptr<SnmpRequestRecorder> Dispatch::recorders_[DeviceCount];

TEST_P(Dispatch, RunsItsReaderAndNoOther)
{
    const Case& c = GetParam();
    SnmpRequestRecorder& recorder = *recorders_[c.device];
    recorder.clear();

    auto d = prepared(c, true);
    d->GetReadings();

    const std::vector<SnmpRequestRecorder::Request> requests = recorder.requests();
    std::string sent;
    for (const auto& r : requests)
        sent += "\n  " + SnmpRequestRecorder::describe(r);
    SCOPED_TRACE("requests sent:" + sent);

    // The probes come first, each sent once and answered at once (no retries).
    ASSERT_GE(requests.size(), c.probes.size());
    for (size_t i = 0; i < c.probes.size(); ++i) {
        EXPECT_EQ(requests[i].command, kGet);
        EXPECT_EQ(requests[i].oid, c.probes[i]);
        EXPECT_EQ(requests[i].datagrams, 1);
    }
    if (c.expected.empty()) {
        EXPECT_EQ(requests.size(), c.probes.size());
    }

    // The record is the one its reader alone leaves ...
    const std::string expected = snapshotAfter(c, c.expected);
    EXPECT_EQ(readingsSnapshot(*d), expected);
    // ... and no other reader would have left it.
    for (const auto& other : kReaders) {
        if (c.expected != std::vector<Reader>{other.reader}) {
            EXPECT_NE(snapshotAfter(c, {other.reader}), expected) << "indistinguishable from " << other.name;
        }
    }
    if (!c.expected.empty()) {
        EXPECT_NE(snapshotAfter(c, {}), expected) << "indistinguishable from no reader";
    }

    ASSERT_GE(d->DebugLines.size(), 2u);
    EXPECT_EQ(d->DebugLines.front(), recorder.address() + " - Starting GetReadings");
    EXPECT_EQ(d->DebugLines.back(), recorder.address() + " - Ending GetReadings");
}

INSTANTIATE_TEST_SUITE_P(Rows, Dispatch, ::testing::ValuesIn(kCases), [](const auto& info) { return info.param.name; });

TEST_F(Dispatch, ProbesAreReadAnewEachTime)
{
    SnmpRequestRecorder& recorder = *recorders_[Bare];
    recorder.clear();
    TDeviceInfo d(recorder.address(), "public", 200, false);
    d.Manufacturer = "Dell";
    d.DeviceTotal = 10;
    d.GetReadings();
    d.GetReadings();
    EXPECT_EQ(recorder.count(kGet, kRicohProbe), 2u);
    EXPECT_EQ(d.TotalPrint, 10);
}
