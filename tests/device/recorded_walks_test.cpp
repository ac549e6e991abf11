// Identity and toner levels of real printers: the recorded walks served by
// snmpsim, read by the identity step and the toner step as the interrogation
// runs them. Expected values are worked out by hand from each recording (the
// derivation stands beside each row); DeviceTotal is the Printer-MIB life count
// that the identity step reads, before any vendor reader.
#include "DeviceInfo.h"
#include "Loopback.h"
#include "Paths.h"
#include "SnmpAgent.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;

namespace {

struct RecordedPrinter {
    const char* file;
    const char* sysDescr;
    const char* manufacturer;
    const char* model;
    const char* mac;
    int32_t deviceTotal;
    int32_t black, cyan, magenta, yellow;
    bool colour;
};

// Most of these recordings lack the supplies index column (43.11.1.1.2): no
// supplies against a non-empty description column, so the table is refused and
// the levels stay 0.
const RecordedPrinter kPrinters[] = {
    // Description "SHARP MX-3570N": test 7. MAC on interface 1. Supplies refused.
    {"librenms__sharp.snmprec", "SHARP MX-3570N", "Sharp", "MX-3570N", "24 31 84 C8 46 6A ", 121104, 0, 0, 0, 0,
     false},
    // Description "Brother HL-5370DW series": test 16. Interface 1 has a MAC of its own.
    {"librenms__brother_hl5370dw.snmprec", "Brother NC-6800h, Firmware Ver.1.01  (08.12.12),MID 84UB05", "Brother",
     "HL-5370DW series", "00 1B A9 0B A7 52 ", 7792, 0, 0, 0, 0, false},
    // Interface 1 MAC empty: interface 2. No life count. Four toners of type 3
    // with no colorant table (and no more descriptions than indexes): refused.
    {"librenms__jetdirect_m252dw.snmprec",
     "HP ETHERNET MULTI-ENVIRONMENT,SN:VNB3J99999,FN:1F31B6C,SVCID:99999,PID:HP Color LaserJet Pro M252dw", "HP",
     "Color LaserJet Pro M252dw", "3C A8 2A F6 38 AC ", 0, 0, 0, 0, 0, false},
    // Test 17, model object "Xerox Phaser 6130N" without "Xerox". Full table with
    // colorants cyan, magenta, yellow, black: 1200/2000 = 60, 800/2000 = 40,
    // 1200/2000 = 60, 625/2500 = 25; the drum and fuser (index 0, types 9 and 15) no colour.
    // The MAC was damaged in the source: twelve bytes served as recorded.
    {"lac__xerox_phaser6130n.snmprec", "Xerox Phaser 6130N; Net 10.80,ESS 200802181501,IOT 02.00.09", "Xerox",
     "Phaser 6130N", "00 00 EF BF BD EF BF BD 70 EF BF BD ", 1133, 25, 60, 40, 60, true},
    // Ricoh probe answers "Aficio MP C3002", description names RICOH: test 12.
    // Supplies refused, and the Ricoh colour table is absent, so nothing to override.
    {"librenms__ricoh_mpc3002.snmprec",
     "RICOH Aficio MP C3002 2.20 / RICOH Network Printer C model / RICOH Network Scanner C model / RICOH Network "
     "Facsimile C model",
     "Ricoh", "Aficio MP C3002", "00 26 73 54 E2 6A ", 271871, 0, 0, 0, 0, false},
    // Description "Generic 28C-1" names no brand; the Konica Minolta object answers
    // (test 31) before the Develop MAC prefix 00 20 6B (test 32). No life count.
    {"librenms__konica.snmprec", "KONICA MINOLTA bizhub C3110", "Konica Minolta", "Generic 28C-1",
     "00 20 6B 67 EF 7C ", 0, 0, 0, 0, 0, false},
    // Test 13; no Samsung model object, so the description without "Samsung".
    // The recorded sysDescr ends in a blank that snmpsim strips from the line.
    {"librenms__samsungprinter_m4080fx.snmprec",
     "Samsung M4080FX; V11.01.03.04_02-27-2017;Engine V1.00.06 01-19-2017_V1.00;NIC ;S/N", "Samsung",
     "M408x Series", "84 25 19 1D EB 52 ", 22934, 0, 0, 0, 0, false},
    // Test 14; the Canon model object "TM-5300" holds no "iPF": not wide format.
    {"librenms__canonprinter_tm.snmprec", "Canon TM-5300 /P", "Canon", "TM-5300", "74 BF C0 DA 4A 3D ", 21588, 0, 0,
     0, 0, false},
    // Description "EPSON WF-C5790BA": test 26. No life count.
    {"librenms__epson.snmprec", "EPSON Built-in", "Epson", "WF-C5790BA", "9C AE D3 AA D6 C5 ", 0, 0, 0, 0, 0, false},
    // Description "Dell S5830dn 7XQ1R92 LW62.DN4.P636": test 23. Interface 1 MAC empty: interface 2.
    {"librenms__dell-laser_s5830dn.snmprec", "Dell S5830dn version NH62.YS.N636 kernel 3.0.0 All-N-1", "Dell",
     "S5830dn 7XQ1R92 LW62.DN4.P636", "00 21 B7 43 F5 81 ", 0, 0, 0, 0, 0, false},
    // No description: the chain names nothing on it, then OKI from sysDescr (test 18);
    // the model comes from the empty description.
    {"librenms__okilan_9450g.snmprec",
     "OKI OkiLAN 9450g Rev.00.69 10/100/1000BASE Ethernet PrintServer: Attached to MC873 Rev.07.87 : Copyright (c) "
     "2015 Oki Data Corporation. All rights reserved.",
     "OKI", "", "00 25 36 D1 A6 5E ", 0, 0, 0, 0, 0, false},
    // Only sysDescr and the Ricoh object: the empty description meets the Ricoh probe
    // and no brand; sysDescr then names GESTETNER. No MAC, so no supplies.
    {"librenms__gestetner.snmprec",
     "Gestetner MPC2500/DSc525 1.71 / Gestetner Network Printer C model / Gestetner Network Scanner C model",
     "Gestetner", "", "", 0, 0, 0, 0, 0, false},
    // Only sysDescr: KYOCERA (test 22).
    {"librenms__kyocera.snmprec", "KYOCERA Document Solutions Printing System", "Kyocera Mita", "", "", 0, 0, 0, 0,
     0, false},
};

constexpr size_t kPrinterCount = sizeof(kPrinters) / sizeof(kPrinters[0]);

} // namespace

class RecordedWalks : public ::testing::TestWithParam<size_t> {
public:
    static void SetUpTestSuite()
    {
        if (walksDir().empty())
            return;
        std::vector<SnmpAgent::Endpoint> endpoints;
        for (size_t i = 0; i < kPrinterCount; ++i)
            endpoints.push_back(
                {processBlock().address(static_cast<int>(80 + i)), Snmprec::fromFile(walkPath(kPrinters[i].file))});
        agent_ = new SnmpAgent(endpoints);
    }
    static void TearDownTestSuite()
    {
        delete agent_;
        agent_ = nullptr;
    }

protected:
    static SnmpAgent* agent_;
};

SnmpAgent* RecordedWalks::agent_ = nullptr;

TEST_P(RecordedWalks, IdentityAndTonerLevels)
{
    REQUIRE_WALKS();
    const RecordedPrinter& p = kPrinters[GetParam()];
    TDeviceInfo d(agent_->address(GetParam()), "public", 200, false);
    d.GetGeneral();
    d.GetTonerLevels();

    EXPECT_EQ(d.SysDescr, p.sysDescr);
    EXPECT_EQ(d.Manufacturer, p.manufacturer);
    EXPECT_EQ(d.Model, p.model);
    EXPECT_EQ(d.MacAddress, p.mac);
    EXPECT_EQ(d.DeviceTotal, p.deviceTotal);
    EXPECT_EQ(d.Black, p.black);
    EXPECT_EQ(d.Cyan, p.cyan);
    EXPECT_EQ(d.Magenta, p.magenta);
    EXPECT_EQ(d.Yellow, p.yellow);
    EXPECT_EQ(d.IsColour, p.colour);
    EXPECT_TRUE(d.GeneralDone);
    EXPECT_FALSE(d.IsLocalAgent);
    EXPECT_FALSE(d.IsWideFormat);
}

INSTANTIATE_TEST_SUITE_P(Printers, RecordedWalks, ::testing::Range<size_t>(0, kPrinterCount),
                         [](const auto& info) {
                             std::string name = kPrinters[info.param].file;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST_F(RecordedWalks, XeroxPhaserFillsEveryIdentityFieldAndSupply)
{
    REQUIRE_WALKS();
    TDeviceInfo d(agent_->address(3), "public", 200, false);
    ASSERT_STREQ(kPrinters[3].file, "lac__xerox_phaser6130n.snmprec");
    d.GetGeneral();
    d.GetTonerLevels();
    EXPECT_EQ(d.DeviceDescription, "Xerox Phaser 6130N; Net 10.80,ESS 200802181122,IOT 02.00.09");
    EXPECT_EQ(d.SerialNumber, "");  // recorded as an INTEGER, which is no text
    EXPECT_EQ(d.Location, "Stefano");
    EXPECT_EQ(d.LCD, "Energy Saver");
    EXPECT_EQ(d.IEEE1284DeviceId.rfind("MFG:Xerox;CMD:Adobe PostScript 3, PCL;MDL:Phaser 6130N;", 0), 0u);
    EXPECT_EQ(d.SupplyColours, (StringList{"cyan", "magenta", "yellow", "black", "", ""}));
    EXPECT_EQ(d.SupplyLevels, (StringList{"60", "40", "60", "25", "100", "100"}));
    EXPECT_EQ(d.SupplyTypes, (StringList{"3", "3", "3", "3", "9", "15"}));
    EXPECT_EQ(d.SupplyMaxCapacities, (StringList{"2000", "2000", "2000", "2500", "20000", "50000"}));
}
