// The Sharp reader against real SNMP agents (synthetic recordings and the
// recorded Sharp walk) and a real HTTP server serving the counter page.
#include "DeviceInfo.h"
#include "Loopback.h"
#include "Paths.h"
#include "SnmpAgent.h"
#include "helpers/HttpServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace testsupport;
using ::testing::ElementsAre;

namespace {

const std::string kDescriptions = "1.3.6.1.2.1.25.3.2.1.3.";
const std::string kValues = "1.3.6.1.4.1.2385.1.1.19.2.1.3.";
const std::string kNames = "1.3.6.1.4.1.2385.1.1.19.2.1.4.";
const char* const kPagePath = "/sys_count.html";

// A Sharp counter-table recording: device-table rows and named counters.
struct SharpRecording {
    Snmprec r;
    SharpRecording() { r.setText("1.3.6.1.2.1.1.1.0", "SHARP test device"); }
    SharpRecording& device(int index, const std::string& description)
    {
        r.setText(kDescriptions + std::to_string(index), description);
        return *this;
    }
    // Counter k of row n with the name the device gives it.
    SharpRecording& counter(const std::string& rowAndGroup, int k, long long value, const std::string& name = "Count")
    {
        r.set(kValues + rowAndGroup + "." + std::to_string(k), "65", std::to_string(value));
        r.setText(kNames + rowAndGroup + "." + std::to_string(k), name);
        return *this;
    }
};

// The worked example: 10 000 pages, 6 000 of them black and white on the page.
Snmprec OtherCountsDevice()
{
    SharpRecording s;
    // Device indices with gaps, as real devices have them: the counter rows follow
    // the indices (4 and 7), not the positions in the device table (2 and 3).
    s.device(1, "SHARP MX-2600N").device(3, "Ethernet port").device(4, "Copier").device(7, "Facsimile");
    s.counter("1.4", 60, 0).counter("1.4", 61, 4000).counter("1.4", 63, 3000).counter("1.4", 75, 0);
    s.counter("4.4", 60, 0).counter("4.4", 61, 1500).counter("4.4", 63, 500).counter("4.4", 64, 0).counter("4.4", 80, 0);
    s.counter("7.4", 60, 100, "Fax Send");
    s.r.setText("1.3.6.1.2.1.43.15.1.1.6.1.1", "1.2.3");
    return s.r;
}

// Derivations, the copier in the third row, fax and "other" counts by name.
Snmprec NamedCountsDevice()
{
    SharpRecording s;
    s.device(1, "Sharp printer").device(2, "Ethernet port").device(3, "Copier").device(4, "Network Scanner");
    s.device(5, "Hard Disk Drive").device(6, "Internet Fax");
    s.counter("1.4", 60, 1000).counter("1.4", 61, 0).counter("1.4", 63, 300);
    s.counter("3.4", 60, 900).counter("3.4", 61, 0).counter("3.4", 63, 100).counter("3.4", 64, 50).counter("3.4", 80, 50);
    s.counter("4.4", 50, 0).counter("4.4", 51, 20).counter("4.4", 53, 30);
    s.counter("5.4", 60, 12).counter("5.4", 61, 0).counter("5.4", 63, 0).counter("5.4", 64, 0).counter("5.4", 80, 0);
    s.counter("6.4", 60, 99);
    s.counter("9.4", 1, 5, "I-Fax Receive Count").counter("9.4", 2, 7, "Fax Receive");
    s.counter("9.5", 61, 48, "Black & White Other Count");
    return s.r;
}

std::string CounterPage(const std::string& label, const std::string& value)
{
    return "<html><body><table><tr><td>" + label + "</td><td></td><td>" + value + "</td></tr></table></body></html>";
}

enum Host { kOtherCounts = 1, kNamedCounts, kNamesLonger, kNoPage };

std::string Address(int host)
{
    return processBlock().address(80 + host);
}

class SharpReader : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Snmprec longer = NamedCountsDevice();
        longer.setText(kNames + "9.6.1", "A name without its value");
        agent_ = std::make_unique<SnmpAgent>(std::vector<SnmpAgent::Endpoint>{
            {Address(kOtherCounts), OtherCountsDevice()},
            {Address(kNamedCounts), NamedCountsDevice()},
            {Address(kNamesLonger), longer},
            {Address(kNoPage), OtherCountsDevice()}});
        pageServer_ = std::make_unique<HttpServer>(Address(kOtherCounts));
        namedServer_ = std::make_unique<HttpServer>(Address(kNamedCounts));
        namedServer_->serve(kPagePath, HttpServer::Page::html(CounterPage("Black &amp; White", "1")));
    }
    static void TearDownTestSuite()
    {
        namedServer_.reset();
        pageServer_.reset();
        agent_.reset();
    }
    void SetUp() override
    {
        pageServer_->serve(kPagePath, HttpServer::Page::html(CounterPage("Black &amp; White", "6000"),
                                                             HttpServer::Encoding::Gzip));
    }

    static std::unique_ptr<TDeviceInfo> Record(Host host)
    {
        auto d = std::make_unique<TDeviceInfo>(Address(host), "public", 200, true);
        d->Manufacturer = "Sharp";
        d->DeviceTotal = 10000;
        return d;
    }

    static std::unique_ptr<SnmpAgent> agent_;
    static std::unique_ptr<HttpServer> pageServer_, namedServer_;
};
std::unique_ptr<SnmpAgent> SharpReader::agent_;
std::unique_ptr<HttpServer> SharpReader::pageServer_, SharpReader::namedServer_;

} // namespace

TEST_F(SharpReader, PageTotalSplitsTheRemainingPages)
{
    auto d = Record(kOtherCounts);
    d->GetSharpInfo();
    EXPECT_EQ(d->BWPrintCount, 4000);
    EXPECT_EQ(d->FullColourPrintCount, 3000);
    EXPECT_EQ(d->TotalPrint, 7000);  // counter 60 is 0: 4000 + 3000
    EXPECT_EQ(d->BWCopyCount, 1500);
    EXPECT_EQ(d->FullColourCopyCount, 500);
    EXPECT_EQ(d->TotalCopy, 2000);  // 500 + 0 + 1500 + 0
    EXPECT_EQ(d->TotalFax, 100);     // no named fax rows: the Facsimile row
    EXPECT_EQ(d->OtherBW, 400);      // 6000 - 0 - 100 - 1500 - 4000
    EXPECT_EQ(d->OtherColour, 500);  // 10000 - 6000 - 0 - 0 - 0 - 500 - 0 - 0 - 3000
    EXPECT_EQ(d->FirmwareVersion, "1.2.3");
    const std::string ip = Address(kOtherCounts) + " - ";
    EXPECT_THAT(d->DebugLines,
                ElementsAre(ip + "Getting Sharp Info", ip + "Getting Sharp Info - Retreiving Print Counts",
                            ip + "Getting Sharp Info - Got Print Counts - 7000 4000 3000 ",
                            ip + "Getting Sharp Info - Retreiving Copy Counts",
                            ip + "Getting Sharp Info - Got Copy Counts - 2000 1500 500 ",
                            ip + "Getting Sharp Info - Got Other Counts",
                            ip + "Getting Sharp Info - Got Tiered Billing Counts",
                            ip + "Getting Sharp Info - Got Firmware 1.2.3"));
}

TEST_F(SharpReader, WithoutAPageTotalEverythingElseIsBlackAndWhite)
{
    // 4,321 is no number: the page gives 0, and so does a page that is not there.
    pageServer_->serve(kPagePath, HttpServer::Page::html(CounterPage("Black &amp; White", "4,321")));
    for (Host host : {kOtherCounts, kNoPage}) {
        auto d = Record(host);
        d->OtherColour = 77;
        d->GetSharpInfo();
        EXPECT_EQ(d->OtherBW, 900) << host;  // 10000 - 100 - 1500 - 4000 - 500 - 3000
        EXPECT_EQ(d->OtherColour, 77) << host;
    }
}

TEST_F(SharpReader, NamedCountersAndDerivations)
{
    auto d = Record(kNamedCounts);
    d->GetSharpInfo();
    EXPECT_EQ(d->TotalPrint, 1000);
    EXPECT_EQ(d->BWPrintCount, 700);  // 1000 - 300
    // The copier is the third description: its counters are in rows numbered 3.
    EXPECT_EQ(d->TotalCopy, 900);
    EXPECT_EQ(d->BWCopyCount, 700);  // 900 - 100 - 50 - 50
    EXPECT_EQ(d->TwoColourCopyCount, 50);
    EXPECT_EQ(d->SingleColourCopyCount, 50);
    EXPECT_EQ(d->TotalScan, 50);  // 30 + 20
    EXPECT_EQ(d->BWScanCount, 20);
    EXPECT_EQ(d->ColourScanCount, 30);
    EXPECT_EQ(d->TotalFax, 12);  // 5 + 7 by name; the Internet Fax row (99) is not read
    EXPECT_EQ(d->BWDocFilingCount, 12);  // counters 61, 63, 64, 80 all 0: counter 60
    EXPECT_EQ(d->OtherBW, 48);
    EXPECT_EQ(d->OtherColour, 0);
    EXPECT_TRUE(namedServer_->requests().empty());  // named "other" counts: no page read
}

TEST_F(SharpReader, MoreNamesThanValuesEndTheReader)
{
    auto d = Record(kNamesLonger);
    EXPECT_THROW(d->GetSharpInfo(), std::out_of_range);
    EXPECT_EQ(d->TotalCopy, 900);  // read before the failing row
}

struct PageCase {
    const char* name;
    std::string html;
    int32_t expected;
};

TEST_F(SharpReader, CounterPageValue)
{
    const PageCase cases[] = {
        {"english", CounterPage("Black &amp; White", "4321"), 4321},
        {"german", CounterPage("Schwarzwei\xDF", "12"), 12},
        {"czech", CounterPage("\xC8" "ernob\xEDl\xFD", "13"), 13},
        {"label in a longer text", CounterPage("Total Noir et blanc", "14"), 14},
        {"value after the last label", "<p>Black</p><p>Noir</p><p>55</p>", 55},
        {"first value only", "<p>Black</p><p>10</p><p>Black</p><p>20</p>", 10},
        {"not a number", CounterPage("Black", "4,321"), 0},
        {"label without value", "<p>Zwart</p>", -1},
        {"no label", "<p>Total</p><p>123</p>", 0},
        {"utf-8 german is no label", CounterPage("Schwarzwei\xC3\x9F", "12"), 0},
    };
    for (const PageCase& c : cases) {
        pageServer_->serve(kPagePath, HttpServer::Page::html(c.html, HttpServer::Encoding::Deflate));
        auto d = Record(kOtherCounts);
        EXPECT_EQ(d->ReadSysCountPage(), c.expected) << c.name;
    }
    pageServer_->serve(kPagePath, HttpServer::Page::error(404));
    EXPECT_EQ(Record(kOtherCounts)->ReadSysCountPage(), 0);
    pageServer_->serve(kPagePath, HttpServer::Page::neverAnswers());
    auto silent = Record(kOtherCounts);
    silent->WebPageTimeOut = 300;
    EXPECT_EQ(silent->ReadSysCountPage(), 0);
}

TEST(SharpRecordedWalk, ReadsTheCounterTableRowsNamedByTheDeviceTable)
{
    REQUIRE_WALKS();
    // librenms__sharp.snmprec (SHARP MX-3570N). Device table: 1 SHARP MX-3570N,
    // 3 Ethernet port, 4 Copier, 7 Network Scanner, 8 Hard Disk Drive (no 2).
    // Counter rows follow those indices: 1.4.60/61/63/75 = 82214/53631/28583/41020;
    // 4.4.60/61/63/64/80 = 38804/37485/1319/0/0; 7.4.50/51/53 = 13534/6170/7364;
    // 8.4.61/63/64/80 all 0 and 8.4.60 = 0. Named: "Black & White Other Count" 48,
    // "Full Color Other Count" 38, no fax names and no fax rows; so no page is read.
    const std::string address = processBlock().address(90);
    SnmpAgent agent(address, Snmprec::fromFile(walkPath("librenms__sharp.snmprec")));
    HttpServer server(address);
    server.serve(kPagePath, HttpServer::Page::html(CounterPage("Black", "1")));
    TDeviceInfo d(address, "public", 200, false);
    d.Manufacturer = "Sharp";
    d.DeviceTotal = 121104;
    d.GetReadings();  // no Ricoh answer: the Sharp reader
    EXPECT_EQ(d.TotalPrint, 82214);
    EXPECT_EQ(d.BWPrintCount, 53631);
    EXPECT_EQ(d.FullColourPrintCount, 28583);
    EXPECT_EQ(d.DuplexTotalCount, 41020);
    EXPECT_EQ(d.TotalCopy, 38804);
    EXPECT_EQ(d.BWCopyCount, 37485);
    EXPECT_EQ(d.FullColourCopyCount, 1319);
    EXPECT_EQ(d.TotalScan, 13534);
    EXPECT_EQ(d.BWScanCount, 6170);
    EXPECT_EQ(d.ColourScanCount, 7364);
    EXPECT_EQ(d.TotalFax, 0);
    EXPECT_EQ(d.BWDocFilingCount, 0);
    EXPECT_EQ(d.OtherBW, 48);
    EXPECT_EQ(d.OtherColour, 38);
    EXPECT_EQ(d.FirmwareVersion, "");
    EXPECT_TRUE(server.requests().empty());
}
