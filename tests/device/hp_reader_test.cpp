// The HP reader against real SNMP agents (synthetic recordings and recorded
// walks) and a real HTTP server serving the configuration page.
#include "DeviceInfo.h"
#include "Loopback.h"
#include "Paths.h"
#include "SnmpAgent.h"
#include "helpers/HttpServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>

using namespace testsupport;
using ::testing::ElementsAre;

namespace {

const std::string P = "1.3.6.1.4.1.11.2.3.9.4.2.1";
const char* const kLifeCount = "1.3.6.1.2.1.43.10.2.1.4.1.1";
const char* const kPrintServerId = "1.3.6.1.4.1.11.2.3.9.1.1.7.0";

// IEEE singles as the device sends its media weights.
const char* const kOne = "3F800000";
const char* const kTwo = "40000000";
const char* const kHalf = "3F000000";
const char* const kOneAndHalf = "3FC00000";

Snmprec Device(bool printerMib = true)
{
    Snmprec r;
    r.setText("1.3.6.1.2.1.1.1.0", "HP test device");
    if (printerMib)
        r.set(kLifeCount, "65", "1000");
    return r;
}

// Counters and media tables whose sums are worked out in the tests below.
Snmprec CountingDevice()
{
    Snmprec r = Device();
    r.setText(P + ".1.3.12.0", "XY1234");
    r.setInteger(P + ".4.1.2.7.0", 300);
    r.setInteger(P + ".2.2.1.63.0", 400);
    r.setInteger(P + ".2.2.1.62.0", 50);
    r.setHex(P + ".1.16.1.1.2.1.1", kOne).setHex(P + ".1.16.1.1.2.1.2", kTwo);          // W1
    r.setHex(P + ".1.16.1.1.4.1.1", kHalf).setHex(P + ".1.16.1.1.4.1.2", kOneAndHalf);  // W2
    // Media walks: the size code is the arc before the last one.
    r.setInteger(P + ".1.16.1.1.1.4.1", 10).setInteger(P + ".1.16.1.1.1.27.1", 20);
    r.setInteger(P + ".1.16.1.1.3.6.1", 3).setInteger(P + ".1.16.1.1.3.9.1", 5);
    r.setInteger(P + ".1.16.3.1.1.2.1", 1).setInteger(P + ".1.16.3.1.1.11.1", 7);
    r.setInteger(P + ".1.16.3.1.3.1.1", 4).setInteger(P + ".1.16.3.1.3.2.1", 2);
    // Usage walks.
    r.setInteger(P + ".1.16.1.14.4.1.1", 100).setInteger(P + ".1.16.1.14.4.1.2", 10);
    r.setInteger(P + ".1.16.1.14.5.1.1", 10);
    r.setInteger(P + ".1.16.1.14.4.3.1", 3);
    return r;
}

const char* const kConfigPage =
    "<html><body><table>"
    "<tr><td>Product Serial Number:</td><td> CNB9K12345 </td></tr>"
    "<tr><td><b>Total Pages Printed:</b></td><td></td><td>\n  12345 </td></tr>"
    "<tr><td>Color Pages Printed:</td><td>300</td></tr>"
    "</table></body></html>";

enum Host {
    kCounting = 1,
    kNoTotal,
    kNoTotalSilentPage,
    kNoTotalBrokenPage,
    kShortWeights,
    kLongColourWalk,
    kServerModel,
    kServerModelOpen,
    kServerKyocera,
    kServerIdOnly,
    kServerPlain,
    kHostCount
};

struct PrintServerCase {
    Host host;
    const char* id;
    const char* manufacturer;
    const char* model;
    const char* description;
};

const PrintServerCase kPrintServers[] = {
    {kServerModel, "MODEL:LaserJet 4;MFG:HP;", "HP", "", "JetDirect: LaserJet 4"},
    {kServerModelOpen, "MODEL:LaserJet 5", "HP", "", "LaserJet 5"},
    {kServerKyocera, "MFG:KYOCERA;MDL:FS-1020D;", "Kyocera Mita", "FS-1020D", "Kyocera Mita FS-1020D (on JetDirect)"},
    // No MDL: the first "ID:" (here inside CID:) names the model.
    {kServerIdOnly, "MFG:Acme;CID:XJ-1;", "Acme", "XJ-1", "Acme XJ-1 (on JetDirect)"},
    {kServerPlain, "Print Server 3", "HP", "", "Print Server 3 (on JetDirect)"},
};

std::string Address(int host)
{
    return processBlock().address(40 + host);
}

class HpReader : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::vector<SnmpAgent::Endpoint> endpoints;
        auto add = [&](Host host, const Snmprec& r) { endpoints.push_back({Address(host), r}); };
        add(kCounting, CountingDevice());
        add(kNoTotal, Device().remove(kLifeCount).setText("1.3.6.1.2.1.43.5.1.1.1.1", "x"));
        add(kNoTotalSilentPage, Device().remove(kLifeCount).setText("1.3.6.1.2.1.43.5.1.1.1.1", "x"));
        add(kNoTotalBrokenPage, Device().remove(kLifeCount).setText("1.3.6.1.2.1.43.5.1.1.1.1", "x"));
        // Two counts in the first media walk, one weight.
        add(kShortWeights, CountingDevice().remove(P + ".1.16.1.1.2.1.2"));
        // The last colour walk has a row more than the column it takes its size codes from.
        add(kLongColourWalk, CountingDevice().setInteger(P + ".1.16.3.1.3.3.1", 1));
        for (const PrintServerCase& c : kPrintServers)
            add(c.host, Device(false).setText(kPrintServerId, c.id));
        agent_ = std::make_unique<SnmpAgent>(endpoints);

        pageServer_ = std::make_unique<HttpServer>(Address(kNoTotal));
        pageServer_->serve("/SSI/configuration_info.htm", HttpServer::Page::html(kConfigPage, HttpServer::Encoding::Gzip));
        silentServer_ = std::make_unique<HttpServer>(Address(kNoTotalSilentPage));
        silentServer_->serve("/SSI/configuration_info.htm", HttpServer::Page::neverAnswers());
        brokenServer_ = std::make_unique<HttpServer>(Address(kNoTotalBrokenPage));
        brokenServer_->serve("/SSI/configuration_info.htm", HttpServer::Page::error(500));
        // Serves a page that must not be read: the device has its own total.
        countingServer_ = std::make_unique<HttpServer>(Address(kCounting));
        countingServer_->serve("/SSI/configuration_info.htm", HttpServer::Page::html(kConfigPage));
    }
    static void TearDownTestSuite()
    {
        countingServer_.reset();
        brokenServer_.reset();
        silentServer_.reset();
        pageServer_.reset();
        agent_.reset();
    }

    static std::unique_ptr<TDeviceInfo> Record(Host host, int32_t deviceTotal)
    {
        auto d = std::make_unique<TDeviceInfo>(Address(host), "public", 200, true);
        d->Manufacturer = "HP";
        d->DeviceTotal = deviceTotal;  // what the identity step read from the Printer MIB
        return d;
    }

    static std::unique_ptr<SnmpAgent> agent_;
    static std::unique_ptr<HttpServer> pageServer_, silentServer_, brokenServer_, countingServer_;
};
std::unique_ptr<SnmpAgent> HpReader::agent_;
std::unique_ptr<HttpServer> HpReader::pageServer_, HpReader::silentServer_, HpReader::brokenServer_,
    HpReader::countingServer_;

} // namespace

TEST_F(HpReader, ReadsCountersAndWeightedMediaTables)
{
    auto d = Record(kCounting, 1000);
    d->GetHPInfo();
    EXPECT_EQ(d->AssetNo, "1234");  // first two characters dropped
    EXPECT_EQ(d->FullColourPrintCount, 300);
    EXPECT_EQ(d->BWPrintCount, 700);  // 1000 - 300
    EXPECT_EQ(d->TotalCopy, 400);
    EXPECT_EQ(d->TotalScan, 50);
    EXPECT_EQ(d->TotalPrint, 600);  // 1000 - 400
    // Black: 10*1.0 + 20*2.0 (walk 1) + 3*0.5 + 5*1.5 (walk 2) = 59.
    EXPECT_DOUBLE_EQ(d->HPBlackUsage, 59.0);
    // Large black: size 27 in walk 1 (20*1) and size 6 in walk 2 (3*2).
    EXPECT_EQ(d->LargeBW, 26);
    // Colour: 1*1.0 + 7*2.0 (walk 3) + 4*0.5 + 2*1.5 (walk 4) = 20.
    EXPECT_DOUBLE_EQ(d->HPColourUsage, 20.0);
    // Large colour: size 11 in walk 3 (7*1); walk 4 row 0 takes size 6 from walk 2's column (4*2).
    EXPECT_EQ(d->LargeColour, 15);
    EXPECT_DOUBLE_EQ(d->HPProUsage, 125.0);  // 100*1.0 + 10*2.0 + 10*0.5
    EXPECT_DOUBLE_EQ(d->HPProCAUsage, 0.0);
    EXPECT_DOUBLE_EQ(d->HPGeneralUsage, 3.0);  // 3*1.0
    EXPECT_DOUBLE_EQ(d->HPGeneralCAUsage, 0.0);
    EXPECT_EQ(d->DeviceDescription, "");  // the device has the Printer MIB
    EXPECT_TRUE(countingServer_->requests().empty());  // a total of its own: no page read
    const std::string ip = Address(kCounting) + " - ";
    EXPECT_THAT(d->DebugLines, ElementsAre(ip + "Getting HPInfo", ip + "Getting Print Full Colour Count",
                                           ip + "Getting Copy Count", ip + "Getting Scan Count"));
}

TEST_F(HpReader, WithoutColourOrCopyCountsTheTotalStands)
{
    // A device that answers neither the colour nor the copy object.
    auto d = Record(kNoTotalBrokenPage, 1000);
    d->GetHPInfo();
    EXPECT_EQ(d->BWPrintCount, 1000);
    EXPECT_EQ(d->TotalPrint, 1000);
    EXPECT_EQ(d->AssetNo, "");
}

TEST_F(HpReader, ListsOfUnequalLengthEndTheReader)
{
    for (Host host : {kShortWeights, kLongColourWalk}) {
        auto d = Record(host, 1000);
        EXPECT_THROW(d->GetHPInfo(), std::out_of_range) << host;
        EXPECT_EQ(d->AssetNo, "1234");  // what was read before the failing row stays
    }
}

TEST_F(HpReader, DeviceWithoutTotalReadsTheConfigurationPage)
{
    auto d = Record(kNoTotal, 0);
    d->GetHPInfo();
    EXPECT_EQ(d->DeviceTotal, 12345);
    EXPECT_EQ(d->TotalPrint, 12345);
    EXPECT_EQ(d->FullColourPrintCount, 300);
    EXPECT_EQ(d->BWPrintCount, 12045);
    EXPECT_EQ(d->SerialNumber, "CNB9K12345");
    const auto requests = pageServer_->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_THAT(requests[0], ::testing::StartsWith("GET /SSI/configuration_info.htm HTTP/1.1"));
}

TEST_F(HpReader, ValueIsTheFirstTextAfterTheLastLabelNode)
{
    // The total label twice, then its value; the colour label with nothing after it.
    pageServer_->serve("/SSI/configuration_info.htm",
                       HttpServer::Page::html("<p>Total Pages Printed:</p><p>Total Pages Printed: </p><p>77</p>"
                                              "<p>Color Pages Printed:</p>"));
    auto d = Record(kNoTotal, 0);
    d->FullColourPrintCount = 5;
    d->ReadSsiConfigPage();
    pageServer_->serve("/SSI/configuration_info.htm", HttpServer::Page::html(kConfigPage, HttpServer::Encoding::Gzip));
    EXPECT_EQ(d->DeviceTotal, 77);
    EXPECT_EQ(d->TotalPrint, 77);
    EXPECT_EQ(d->FullColourPrintCount, 0);
    EXPECT_EQ(d->BWPrintCount, 77);
    EXPECT_TRUE(d->SsiParseState.ColourFound);
    EXPECT_FALSE(d->SsiParseState.ColourDone);
}

TEST_F(HpReader, PageThatDoesNotComeChangesNothing)
{
    for (Host host : {kNoTotalSilentPage, kNoTotalBrokenPage}) {
        auto d = Record(host, 0);
        d->SerialNumber = "FROM-SNMP";
        d->WebPageTimeOut = 300;
        const auto start = std::chrono::steady_clock::now();
        d->GetHPInfo();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << host;
        EXPECT_EQ(d->DeviceTotal, 0);
        EXPECT_EQ(d->TotalPrint, 0);
        EXPECT_EQ(d->SerialNumber, "FROM-SNMP");
    }
    EXPECT_EQ(silentServer_->requests().size(), 1u);  // asked once, never answered
}

TEST_F(HpReader, PrintServerWithoutPrinterMibDescribesItself)
{
    for (const PrintServerCase& c : kPrintServers) {
        auto d = Record(c.host, 1);
        d->GetHPInfo();
        EXPECT_EQ(d->Manufacturer, c.manufacturer) << c.id;
        EXPECT_EQ(d->Model, c.model) << c.id;
        EXPECT_EQ(d->DeviceDescription, c.description) << c.id;
    }
}

TEST_F(HpReader, DispatchRunsTheReaderForHpOnly)
{
    auto d = Record(kCounting, 1000);
    d->GetReadings();
    EXPECT_EQ(d->TotalCopy, 400);
    auto lower = Record(kCounting, 1000);
    lower->Manufacturer = "hp";
    lower->GetReadings();  // no row matches; the Ricoh probe finds nothing either
    EXPECT_EQ(lower->TotalCopy, 0);
}

// ---- Recorded walks: none carries HP's counter objects, so every counter stays 0.

class HpRecordedWalk : public ::testing::TestWithParam<const char*> {};

TEST_P(HpRecordedWalk, PrinterWithoutCountersFallsBackToItsConfigurationPage)
{
    REQUIRE_WALKS();
    // jetdirect*: HP's private counter subtree and prtMarkerLifeCount are not in
    // the recordings, so DeviceTotal is 0 and the page is asked for; the device
    // has the Printer MIB, so its description stays.
    const std::string address = processBlock().address(70);
    SnmpAgent agent(address, Snmprec::fromFile(walkPath(GetParam())));
    HttpServer server(address);
    server.serve("/SSI/configuration_info.htm", HttpServer::Page::html(kConfigPage, HttpServer::Encoding::Deflate));
    TDeviceInfo d(address, "public", 200, false);
    d.Manufacturer = "HP";
    d.DeviceDescription = "kept";
    d.GetHPInfo();
    EXPECT_EQ(d.AssetNo, "");
    EXPECT_EQ(d.TotalCopy, 0);
    EXPECT_EQ(d.TotalScan, 0);
    EXPECT_DOUBLE_EQ(d.HPBlackUsage + d.HPColourUsage + d.HPProUsage + d.HPGeneralUsage, 0.0);
    EXPECT_EQ(d.DeviceTotal, 12345);
    EXPECT_EQ(d.BWPrintCount, 12045);
    EXPECT_EQ(d.FullColourPrintCount, 300);
    EXPECT_EQ(d.DeviceDescription, "kept");
}

INSTANTIATE_TEST_SUITE_P(JetDirect, HpRecordedWalk,
                         ::testing::Values("librenms__jetdirect.snmprec", "librenms__jetdirect_m252dw.snmprec",
                                           "librenms__jetdirect_m880.snmprec"),
                         [](const auto& info) { return "walk" + std::to_string(info.index); });

TEST(HpRecordedPrintServer, IdentityFromTheRecordedDeviceId)
{
    REQUIRE_WALKS();
    const std::string address = processBlock().address(71);
    const std::string secondAddress = processBlock().address(72);
    // jetdirect.snmprec without its Printer MIB: 1.1.7.0 is
    // "MFG:Hewlett-Packard;CMD:...;MDL:HP Color LaserJet M452nw;CLS:PRINTER;...", no "MODEL:".
    // jetdirect_1.snmprec has no Printer MIB and no device id at all.
    SnmpAgent agent({{address, Snmprec::fromFile(walkPath("librenms__jetdirect.snmprec"))
                                   .removeSubtree("1.3.6.1.2.1.43")},
                     {secondAddress, Snmprec::fromFile(walkPath("librenms__jetdirect_1.snmprec"))}});
    TDeviceInfo d(address, "public", 200, false);
    d.Manufacturer = "HP";
    d.DeviceTotal = 1;
    d.GetHPInfo();
    EXPECT_EQ(d.Manufacturer, "Hewlett-Packard");
    EXPECT_EQ(d.Model, "HP Color LaserJet M452nw");
    EXPECT_EQ(d.DeviceDescription, "Hewlett-Packard HP Color LaserJet M452nw (on JetDirect)");

    TDeviceInfo bare(secondAddress, "public", 200, false);
    bare.Manufacturer = "HP";
    bare.DeviceTotal = 1;
    bare.GetHPInfo();
    EXPECT_EQ(bare.DeviceDescription, " (on JetDirect)");
    EXPECT_EQ(bare.Manufacturer, "HP");
}
