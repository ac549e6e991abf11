// Identity step of the interrogation: the standard objects, the MAC fallback to
// the second interface, the local agent test, and the manufacturer chain with
// its model rule, against snmpsim agents on loopback.
#include "DeviceInfo.h"
#include "Loopback.h"
#include "SnmpAgent.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;

namespace {

// Standard objects read by the identity step: sysDescr, sysLocation, the physical address of
// interfaces 1 and 2, the host device description, and the printer serial number, life count and
// console text.
const char* const kSysDescr = "1.3.6.1.2.1.1.1.0";
const char* const kLocation = "1.3.6.1.2.1.1.6.0";
const char* const kMac1 = "1.3.6.1.2.1.2.2.1.6.1";
const char* const kMac2 = "1.3.6.1.2.1.2.2.1.6.2";
const char* const kDescr = "1.3.6.1.2.1.25.3.2.1.3.1";
const char* const kSerial = "1.3.6.1.2.1.43.5.1.1.17.1";
const char* const kLifeCount = "1.3.6.1.2.1.43.10.2.1.4.1.1";
const char* const kConsole = "1.3.6.1.2.1.43.16.5.1.2.1.1";
// Differs from kXeroxModel only in the column before the row index (.3 against .2); the tests
// expect its text in IEEE1284DeviceId.
const char* const kIeee1284 = "1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1";
const char* const kRicohProbe = "1.3.6.1.4.1.367.3.2.1.1.1.1.0";
const char* const kSamsungModel = "1.3.6.1.4.1.236.11.5.1.1.1.1.0";
const char* const kCanonModel = "1.3.6.1.4.1.1602.1.1.1.1.0";
const char* const kXeroxModel = "1.3.6.1.4.1.2699.1.2.1.2.1.1.2.1";
const char* const kKonicaProbe = "1.3.6.1.4.1.18334.1.1.1.1.6.2.1.0";

} // namespace

// ---- The manufacturer chain -------------------------------------------------------

namespace {

// Agents of the chain: vendor model objects without probes, a Ricoh-family
// device, a Konica Minolta probe, and a Canon whose model reads IPF in capitals.
enum Agent { kPlain, kRicohFamily, kKonica, kCanonUpper };

// One row drives one run of NamesManufacturerAndModel. agent selects which recording answers the
// vendor probes and model objects. mac and sysDescr are preset because the chain consults them:
// rows t19, t31 and t32 reach their manufacturer through the MAC, and t32 takes its model from
// sysDescr.
struct ManufacturerCase {
    const char* name;
    Agent agent;
    const char* text;         // given to GetManufacturer and held as the description
    const char* mac;          // MacAddress of the record
    const char* sysDescr;     // SysDescr of the record
    const char* manufacturer;
    const char* model;
    bool wideFormat;
};

const char* const kZeroMac = "";

// One row per test of the chain, in its order, plus the rows that pin the order.
const ManufacturerCase kManufacturerCases[] = {
    {"t01_lexmark", kPlain, "Lexmark T640", kZeroMac, "", "Lexmark", "T640", false},
    {"t02_photosmart_whole_description", kPlain, "Photosmart C7200", kZeroMac, "", "HP", "Photosmart C7200", false},
    {"t03_officejet", kPlain, "Officejet Pro 8600", kZeroMac, "", "HP", "Officejet Pro 8600", false},
    {"t04_designjet", kPlain, "DesignJet T520", kZeroMac, "", "HP", "DesignJet T520", false},
    {"t05_deskjet", kPlain, "Deskjet 3050", kZeroMac, "", "HP", "Deskjet 3050", false},
    {"t06_hp", kPlain, "HP LaserJet 4250", kZeroMac, "", "HP", "LaserJet 4250", false},
    {"t06_hp_before_sharp", kPlain, "SHARP MX-2600N HP", kZeroMac, "", "HP", "SHARP MX-2600N", false},
    {"t07_sharp", kPlain, "SHARP MX-3570N", kZeroMac, "", "Sharp", "MX-3570N", false},
    {"t08_toshiba", kPlain, "TOSHIBA e-STUDIO2505AC", kZeroMac, "", "Toshiba", "e-STUDIO2505AC", false},
    {"t09_bizhub", kPlain, "KONICA MINOLTA bizhub C3110", kZeroMac, "", "Konica Minolta", "bizhub C3110", false},
    {"t10_minolta_qms", kPlain, "Minolta-QMS magicolor 2300", kZeroMac, "", "Konica Minolta",
     "Minolta-QMS magicolor 2300", false},
    {"t11_minolta", kPlain, "MINOLTA Di2510", kZeroMac, "", "Konica Minolta", "MINOLTA Di2510", false},
    {"t11_minolta_before_ricoh_probe", kRicohFamily, "Minolta Di1611", kZeroMac, "", "Konica Minolta",
     "Minolta Di1611", false},
    {"t12_ricoh", kRicohFamily, "RICOH Aficio MP C3002", kZeroMac, "", "Ricoh", "Aficio MP C3002", false},
    {"t12_nrg", kRicohFamily, "NRG SP 4210N", kZeroMac, "", "NRG", "SP 4210N", false},
    {"t12_gestetner", kRicohFamily, "Gestetner MPC2500", kZeroMac, "", "Gestetner", "MPC2500", false},
    {"t12_infotec", kRicohFamily, "infotec IS 2416", kZeroMac, "", "Infotec", "IS 2416", false},
    {"t12_lanier_replaces_ricoh", kRicohFamily, "LANIER MP C3501 RICOH engine", kZeroMac, "", "Lanier",
     "MP C3501 RICOH engine", false},
    {"t12_unknown_brand_ends_chain", kRicohFamily, "Samsung SAVIN MP C4503", kZeroMac, "", "", "", false},
    {"t13_samsung_model_object", kPlain, "Samsung M408x Series", kZeroMac, "", "Samsung", "SCX-4x21 Series", false},
    {"t14_canon_wide_format", kPlain, "Canon iPF750", kZeroMac, "", "Canon", "iPF750", true},
    {"t14_canon_upper_case_ipf", kCanonUpper, "Canon IPF750", kZeroMac, "", "Canon", "IPF750", false},
    {"t15_tally_genicom", kPlain, "TallyGenicom 9045", kZeroMac, "", "Tally", "9045", false},
    {"t16_brother", kPlain, "Brother HL-5370DW series", kZeroMac, "", "Brother", "HL-5370DW series", false},
    {"t17_xerox_model_object", kPlain, "Xerox Phaser 4600", kZeroMac, "", "Xerox", "VersaLink C405", false},
    {"t18_oki", kPlain, "OKI C610", kZeroMac, "", "OKI", "C610", false},
    {"t19_oki_mac", kPlain, "C5850 Printer", "00 80 87 12 34 56 ", "", "OKI", "C5850 Printer", false},
    {"t20_fs", kPlain, "FS-1028MFP", kZeroMac, "", "Kyocera Mita", "FS-1028MFP", false},
    {"t21_taskalfa", kPlain, "TASKalfa 300ci", kZeroMac, "", "Kyocera Mita", "TASKalfa 300ci", false},
    {"t22_kyocera", kPlain, "Kyocera Mita KM-2050", kZeroMac, "", "Kyocera Mita", "KM-2050", false},
    {"t23_dell", kPlain, "Dell 2335dn MFP", kZeroMac, "", "Dell", "2335dn MFP", false},
    {"t24_riso_before_comcolor", kPlain, "RISO ComColor 7150", kZeroMac, "", "RISO", "ComColor 7150", false},
    {"t25_panasonic", kPlain, "Panasonic DP-MB545", kZeroMac, "", "Panasonic", "DP-MB545", false},
    {"t26_epson", kPlain, "EPSON WF-C5790BA", kZeroMac, "", "Epson", "WF-C5790BA", false},
    {"t27_olivetti_model_as_read", kPlain, "Olivetti d-Copia 4023MF", kZeroMac, "", "Olivetti",
     "XEROX VersaLink C405 xerox", false},
    {"t28_utax_model_as_read", kPlain, "UTAX CD 1435", kZeroMac, "", "Utax", "XEROX VersaLink C405 xerox", false},
    {"t29_develop", kPlain, "Develop ineo 280", kZeroMac, "", "Develop", "ineo 280", false},
    {"t30_comcolor", kPlain, "ComColor 9050", kZeroMac, "", "ComColor", "9050", false},
    {"t31_konica_probe", kKonica, "Generic 28C-1", "00 20 6B 67 EF 7C ", "", "Konica Minolta", "Generic 28C-1",
     false},
    {"t32_develop_mac_takes_sysdescr", kPlain, "Generic 28C-1", "00 20 6B 67 EF 7C ", "Printer 280e", "Develop",
     "Printer 280e", false},
    {"t33_pg_l_upper_case_model", kPlain, "pg l2545 plus", kZeroMac, "", "Olivetti", "PG L2545 PLUS", false},
    {"none_matches", kPlain, "Generic Printer 45", kZeroMac, "", "", "", false},
    {"none_short_mac", kPlain, "Generic Printer 45", "00 80", "", "", "", false},
};

// Four recordings are served by one agent for the whole suite, at process-block addresses 40 to 43
// in the order of the Agent enumerators. That order is what lets a row's agent value be passed
// straight to agent_->address.
class ManufacturerChain : public ::testing::TestWithParam<ManufacturerCase> {
public:
    static void SetUpTestSuite()
    {
        const LoopbackBlock& block = processBlock();
        Snmprec plain;
        // Besides sysDescr, this answers three vendor model objects. Rows whose expected model
        // differs from their text read it from these, e.g. t13 expects the text set at
        // kSamsungModel, and t17, t27 and t28 expect the text at kXeroxModel.
        plain.setText(kSysDescr, "plain")
            .setText(kSamsungModel, "SCX-4x21 Series")
            .setText(kCanonModel, "iPF750")
            .setText(kXeroxModel, "XEROX VersaLink C405 xerox");
        // A copy of the plain recording plus the probe object that the kRicohFamily rows need.
        Snmprec ricoh = plain;
        ricoh.setText(kRicohProbe, "Aficio MP C3002");
        // Plus a probe object; row t31 reaches its manufacturer only on this agent, while t32,
        // with the same MAC on the plain agent, gets a different one.
        Snmprec konica = plain;
        konica.setText(kKonicaProbe, "Develop ineo+ 280");
        // Only the case of the model object changes: t14_canon_wide_format expects IsWideFormat
        // true, while the upper-case row expects false.
        Snmprec canonUpper = plain;
        canonUpper.setText(kCanonModel, "IPF750");
        // Addresses 40 to 43 stay clear of GetGeneralTest's 50 to 57 and of 59, where no agent
        // listens.
        agent_ = new SnmpAgent({{block.address(40), plain},
                                {block.address(41), ricoh},
                                {block.address(42), konica},
                                {block.address(43), canonUpper}});
    }
    static void TearDownTestSuite()
    {
        // The pointer is reset so that it never dangles between suites.
        delete agent_;
        agent_ = nullptr;
    }

protected:
    static SnmpAgent* agent_;
};

SnmpAgent* ManufacturerChain::agent_ = nullptr;

} // namespace

TEST_P(ManufacturerChain, NamesManufacturerAndModel)
{
    const ManufacturerCase& c = GetParam();
    // The row's agent index picks the address; a debug flag of true is needed for the DebugLines
    // check below.
    TDeviceInfo device(agent_->address(static_cast<size_t>(c.agent)), "public", 200, true);
    // The record is preset because the chain reads DeviceDescription, MacAddress and SysDescr from
    // it, not only the text it is given.
    device.DeviceDescription = c.text;
    device.MacAddress = c.mac;
    device.SysDescr = c.sysDescr;

    device.GetManufacturer(c.text);

    EXPECT_EQ(device.Manufacturer, c.manufacturer);
    EXPECT_EQ(device.Model, c.model);
    EXPECT_EQ(device.IsWideFormat, c.wideFormat);
    // ASSERT stops the test here, because back() on an empty list would be undefined.
    ASSERT_FALSE(device.DebugLines.empty());
    // The last line carries both results even when they are empty, e.g. none_matches expects "<IP>
    // - GetManufacturer - Manufacturer =  Model = ".
    EXPECT_EQ(device.DebugLines.back(), device.IP + " - GetManufacturer - Manufacturer = " + c.manufacturer +
                                            " Model = " + c.model);
}

// Each test is named after the row's name field, so names must stay unique and valid test
// identifiers.
INSTANTIATE_TEST_SUITE_P(AllTests, ManufacturerChain, ::testing::ValuesIn(kManufacturerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManufacturerChain, ModelRuleTakesTheDescriptionWhenTheChainRanOnAnotherText)
{
    // Called on sysDescr after the description named nothing: the model still
    // comes from the description.
    TDeviceInfo device(agent_->address(kPlain), "public", 200, false);
    device.DeviceDescription = "Brother HL-2270DW series";
    // The chain text names the manufacturer, yet the expected model is the description with that
    // manufacturer removed, not a part of this text.
    device.GetManufacturer("Brother NC-6800h, Firmware Ver.1.01");
    EXPECT_EQ(device.Manufacturer, "Brother");
    EXPECT_EQ(device.Model, "HL-2270DW series");
}

// A manufacturer set before the call survives on the agent that answers the probe object.
TEST_F(ManufacturerChain, RicohProbeLeavesAnEarlierManufacturerInPlace)
{
    TDeviceInfo device(agent_->address(kRicohFamily), "public", 200, false);
    device.Manufacturer = "Savin";
    device.GetManufacturer("SAVIN MP C4503");
    EXPECT_EQ(device.Manufacturer, "Savin");
    // DeviceDescription is never set on this record, so the model rule has nothing to work on.
    EXPECT_EQ(device.Model, "");  // the description is empty
}

// The static method needs no agent. The rows show that the first occurrence of the manufacturer is
// removed regardless of case ("hp" removes the leading "HP"), that a second fixed word is also
// removed regardless of case (rows 2 and 6), and that blanks and control characters are trimmed at
// both ends. An empty manufacturer only trims.
TEST(StripManufacturerFromModel, RemovesFirstManufacturerAndGenicomThenTrims)
{
    struct Case {
        const char* manufacturer;
        const char* description;
        const char* model;
    } const cases[] = {
        {"HP", "HP LaserJet 4250", "LaserJet 4250"},
        {"Tally", "TallyGenicom 9045", "9045"},
        {"HP", "Photosmart C7200", "Photosmart C7200"},
        {"hp", "HP hp x", "hp x"},                       // only the first place found
        {"Canon", "\tCanon  iR-ADV C5235\r", "iR-ADV C5235"},  // control characters trimmed
        {"Epson", "genicom 4410 EPSON", "4410"},
        {"Brother", "", ""},
        {"", "  Printer  ", "Printer"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDeviceInfo::StripManufacturerFromModel(c.manufacturer, c.description), c.model)
            << c.manufacturer << " / " << c.description;
}

// ---- GetGeneral ---------------------------------------------------------------------

namespace {

// The order must match the list of endpoints at addresses 50 to 57 below, because General passes
// the enumerator as the agent index.
enum GeneralAgent {
    kFull,
    kZeroMacFallback,
    kZeroMacNoSecond,
    kMissingFirstMac,
    kLocalAgent,
    kLocalAgentLowerCase,
    kLocalAgentTrailingBlank,
    kXeroxBySysDescr,
};

// Answers every identity object. The first MAC is mixed-case hex and is expected back as
// upper-case byte pairs, each followed by a blank. The life count carries snmprec tag 65, a
// Counter32.
Snmprec FullDevice()
{
    Snmprec rec;
    rec.setText(kSysDescr, "HP ETHERNET MULTI-ENVIRONMENT")
        .setText(kLocation, "Floor 2")
        .setHex(kMac1, "0017A4ef0102")
        .setHex(kMac2, "AABBCCDDEEFF")
        .setText(kDescr, "HP LaserJet 4250")
        .setText(kSerial, "CNBXG12345")
        .set(kLifeCount, "65", "123456")
        .setText(kConsole, "Ready")
        .setText(kIeee1284, "MFG:Hewlett-Packard;MDL:HP LaserJet 4250;");
    return rec;
}

} // namespace

class GetGeneralTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        const LoopbackBlock& block = processBlock();
        Snmprec full = FullDevice();
        Snmprec zeroFallback = FullDevice();
        // An all-zero first MAC sends the reader to the second interface.
        zeroFallback.setHex(kMac1, "000000000000");
        Snmprec zeroNoSecond = zeroFallback;
        // Zero first MAC and no second interface: the MAC stays empty.
        zeroNoSecond.remove(kMac2);
        Snmprec missingFirst = FullDevice();
        missingFirst.remove(kMac1);
        Snmprec local = FullDevice();
        // The local-agent recordings differ only in sysDescr: exact text, lower case, and a
        // trailing blank.
        local.setText(kSysDescr, "Tarnwell Local Printer Agent");
        Snmprec localLower = FullDevice();
        localLower.setText(kSysDescr, "tarnwell local printer agent");
        Snmprec localBlank = FullDevice();
        localBlank.setHex(kSysDescr, "5461726E77656C6C204C6F63616C205072696E746572204167656E7420");
        Snmprec xerox = FullDevice();
        // The device description names no manufacturer; sysDescr does, which forces a second run
        // of the chain.
        xerox.setText(kSysDescr, "Xerox WorkCentre 6605DN; Network 90.66")
            .setText(kDescr, "WorkCentre 6605DN")
            .setText(kXeroxModel, "Xerox WorkCentre 6605DN");
        agent_ = new SnmpAgent({{block.address(50), full},
                                {block.address(51), zeroFallback},
                                {block.address(52), zeroNoSecond},
                                {block.address(53), missingFirst},
                                {block.address(54), local},
                                {block.address(55), localLower},
                                {block.address(56), localBlank},
                                {block.address(57), xerox}});
    }
    static void TearDownTestSuite()
    {
        delete agent_;
        agent_ = nullptr;
    }

protected:
    std::unique_ptr<TDeviceInfo> General(GeneralAgent which, bool debug = false)
    {
        // Time-out 200 ms; each call builds a fresh record, so results never leak between checks.
        auto device = std::make_unique<TDeviceInfo>(agent_->address(which), "public", 200, debug);
        device->GetGeneral();
        return device;
    }
    static SnmpAgent* agent_;
};

SnmpAgent* GetGeneralTest::agent_ = nullptr;

TEST_F(GetGeneralTest, ReadsEveryIdentityObjectAndWritesItsDebugLines)
{
    const auto d = General(kFull, true);
    EXPECT_EQ(d->SysDescr, "HP ETHERNET MULTI-ENVIRONMENT");
    EXPECT_TRUE(d->GeneralDone);
    EXPECT_FALSE(d->IsLocalAgent);
    EXPECT_EQ(d->MacAddress, "00 17 A4 EF 01 02 ");
    EXPECT_EQ(d->DeviceDescription, "HP LaserJet 4250");
    EXPECT_EQ(d->SerialNumber, "CNBXG12345");
    EXPECT_EQ(d->DeviceTotal, 123456);
    EXPECT_EQ(d->Location, "Floor 2");
    EXPECT_EQ(d->LCD, "Ready");
    EXPECT_EQ(d->Manufacturer, "HP");
    EXPECT_EQ(d->Model, "LaserJet 4250");
    EXPECT_EQ(d->IEEE1284DeviceId, "MFG:Hewlett-Packard;MDL:HP LaserJet 4250;");

    const std::string p = d->IP + " - ";
    // The blank "p" lines are part of the expected output. The summary line joins SysDescr,
    // description, serial, total, location, MAC and LCD with " - "; the MAC already ends in a
    // blank, hence two blanks before "- Ready".
    const StringList expected = {
        p, p + "Starting GetGeneral", p, p + "Getting MACAddress", p + "Getting Description",
        p + "Getting SerialNumber", p + "Getting DeviceTotal", p + "Getting Location", p + "Getting LCD",
        p + "GetManufacturer - Manufacturer = HP Model = LaserJet 4250",
        p + "HP ETHERNET MULTI-ENVIRONMENT - HP LaserJet 4250 - CNBXG12345 - 123456 - Floor 2 - "
            "00 17 A4 EF 01 02  - Ready",
        p + "IEEE1284 - MFG:Hewlett-Packard;MDL:HP LaserJet 4250;", p, p + "Ending GetGeneral", p};
    EXPECT_EQ(d->DebugLines, expected);
}

TEST_F(GetGeneralTest, MacAddressFallsBackToTheSecondInterface)
{
    EXPECT_EQ(General(kZeroMacFallback)->MacAddress, "AA BB CC DD EE FF ");
    EXPECT_EQ(General(kMissingFirstMac)->MacAddress, "AA BB CC DD EE FF ");
    EXPECT_EQ(General(kZeroMacNoSecond)->MacAddress, "");
    // A nonzero first MAC is kept as it is.
    EXPECT_EQ(General(kFull)->MacAddress, "00 17 A4 EF 01 02 ");  // the second is not consulted
}

TEST_F(GetGeneralTest, LocalAgentIsTheExactDescriptionOnly)
{
    const auto agent = General(kLocalAgent);
    EXPECT_TRUE(agent->IsLocalAgent);
    EXPECT_TRUE(agent->GeneralDone);
    EXPECT_FALSE(General(kLocalAgentLowerCase)->IsLocalAgent);
    // The comparison is case-sensitive and tolerates no trailing blank; GeneralDone is still set
    // for a local agent.
    const auto blank = General(kLocalAgentTrailingBlank);
    EXPECT_EQ(blank->SysDescr, "Tarnwell Local Printer Agent ");
    EXPECT_FALSE(blank->IsLocalAgent);
}

TEST_F(GetGeneralTest, SysDescrNamesTheManufacturerWhenTheDescriptionDoesNot)
{
    const auto d = General(kXeroxBySysDescr, true);
    EXPECT_EQ(d->Manufacturer, "Xerox");
    EXPECT_EQ(d->Model, "WorkCentre 6605DN");
    // Two calls of the chain: the description first, then sysDescr.
    size_t calls = 0;
    // Each chain run leaves one "GetManufacturer - " line, so counting them counts the calls; this
    // needs debug on, as set above.
    for (const std::string& line : d->DebugLines)
        if (line.find("GetManufacturer - ") != std::string::npos)
            ++calls;
    EXPECT_EQ(calls, 2u);
}

TEST(GetGeneralSilent, AddressWithoutAgentLeavesIdentityEmpty)
{
    // Nothing listens here: one request for sysDescr, then the closing lines.
    TDeviceInfo d(processBlock().address(59), "public", 20, true);
    // A 20 ms time-out keeps the unanswered request short. GeneralDone stays false, and every
    // identity field keeps its default.
    d.GetGeneral();
    EXPECT_EQ(d.SysDescr, "");
    EXPECT_FALSE(d.GeneralDone);
    EXPECT_FALSE(d.IsLocalAgent);
    EXPECT_EQ(d.MacAddress, "");
    EXPECT_EQ(d.DeviceDescription, "");
    EXPECT_EQ(d.Manufacturer, "");
    EXPECT_EQ(d.DeviceTotal, 0);
    const std::string p = d.IP + " - ";
    // Without an answer to sysDescr, none of the "Getting ..." lines appear, only the start and
    // end lines.
    const StringList expected = {p, p + "Starting GetGeneral", p, p, p + "Ending GetGeneral", p};
    EXPECT_EQ(d.DebugLines, expected);
}
