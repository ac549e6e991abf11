// The row a device becomes in the scan grid.
#include "ColumnIndex.h"
#include "DeviceInfo.h"
#include "DeviceRow.h"
#include "ScanResults.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <memory>

namespace {

class DeviceRow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (ColumnIndexLines().isEmpty())
            BuildColumnIndexTable();
        QLocale::setDefault(QLocale::c());
    }
    static std::shared_ptr<TDeviceInfo> make(const std::string& ip, const std::string& mac,
                                            const std::string& description = "Printer")
    {
        auto d = std::make_shared<TDeviceInfo>(ip, "public", 100, false);
        d->MacAddress = mac;
        d->DeviceDescription = description;
        d->DeviceTotal = 1000;
        d->MonoTotal = 700;
        d->ColourTotal = 300;
        return d;
    }
    QString cell(const char* key, int row) const { return scan.cell(ColumnIndex(QLatin1String(key)), row); }

    Grid scan{85, 3};
    Grid usage{11};
    ScanRowCounters counters;
    const DeviceRowTexts texts{QStringLiteral("Colour"), QStringLiteral("Mono")};
    const QDateTime now{QDate(2026, 12, 12), QTime(10, 30, 5)};
};

TEST_F(DeviceRow, FormatsTonerLevels)
{
    const struct {
        int level;
        const char* text;
    } cases[] = {{0, "0.0 %"}, {75, "75.0 %"}, {100, "100.0 %"}, {101, ""}, {-1, "Other"},
                 {-2, "Unknown"}, {-3, "Some"}, {-4, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatToner(c.level), QString::fromLatin1(c.text)) << c.level;
}

TEST_F(DeviceRow, MonoAndColourDevicesFillTheirCells)
{
    auto monoDevice = make("10.0.0.2", "AA BB CC DD EE 01 ");
    TDeviceInfo& mono = *monoDevice;
    mono.Black = 40;
    mono.Cyan = 90;  // a mono device shows no colour levels
    auto colourDevice = make("10.0.0.3", "AA BB CC DD EE 02 ");
    TDeviceInfo& colour = *colourDevice;
    colour.IsColour = true;
    colour.Cyan = 55;
    colour.HPBlackUsage = 12.5;

    ASSERT_TRUE(AddDeviceRow(mono, scan, usage, counters, texts, now));
    ASSERT_TRUE(AddDeviceRow(colour, scan, usage, counters, texts, now));
    EXPECT_EQ(counters.gridRow, 2);

    EXPECT_EQ(cell("idxColour", 1), "Mono");
    EXPECT_EQ(cell("idxBlack", 1), "40.0 %");
    EXPECT_EQ(cell("idxCyan", 1), "");
    EXPECT_EQ(cell("idxMonoTotal", 1), "1000");  // the device total
    EXPECT_EQ(cell("idxColourTotal", 1), "0");
    EXPECT_EQ(cell("idxColour", 2), "Colour");
    EXPECT_EQ(cell("idxCyan", 2), "55.0 %");
    EXPECT_EQ(cell("idxMonoTotal", 2), "700");
    EXPECT_EQ(cell("idxColourTotal", 2), "300");
    EXPECT_EQ(cell("idxHPBlackUsage", 2), "12.5");
    EXPECT_EQ(cell("idxHPColourUsage", 2), "0");
    EXPECT_EQ(cell("idxColourCost", 2), "");  // the price columns stay empty
    EXPECT_EQ(cell("idxDeviceDescription", 2), "Printer");
    EXPECT_EQ(scan.comment(ColumnIndex("idxDeviceDescription"), 2), "Printer");
    EXPECT_FALSE(cell("idxScanTime", 2).isEmpty());
}

TEST_F(DeviceRow, OneRowPerMacAddressAndNoneWithoutDescription)
{
    EXPECT_TRUE(AddDeviceRow(*make("10.0.0.2", "AA BB CC DD EE 01 "), scan, usage, counters, texts, now));
    // The same MAC in other letter case is the same device.
    EXPECT_FALSE(AddDeviceRow(*make("10.0.0.9", "aa bb cc dd ee 01 "), scan, usage, counters, texts, now));
    // Devices without a MAC address are never duplicates.
    EXPECT_TRUE(AddDeviceRow(*make("10.0.0.3", ""), scan, usage, counters, texts, now));
    EXPECT_TRUE(AddDeviceRow(*make("10.0.0.4", ""), scan, usage, counters, texts, now));
    // A device that did not answer has no description and no row.
    EXPECT_FALSE(AddDeviceRow(*make("10.0.0.5", "AA BB CC DD EE 05 ", ""), scan, usage, counters, texts, now));
    EXPECT_EQ(scan.rowCount(), 4);

    // With the MAC column hidden, the duplicate test finds nothing.
    scan.setColumnHidden(ColumnIndex("idxMACAddress"), true);
    EXPECT_TRUE(AddDeviceRow(*make("10.0.0.9", "AA BB CC DD EE 01 "), scan, usage, counters, texts, now));
}

TEST_F(DeviceRow, LocalAgentGetsABlueRowAndItsJobRows)
{
    auto agentDevice = make("10.0.0.7", "", "Local agent");
    TDeviceInfo& agent = *agentDevice;
    agent.IsLocalAgent = true;
    agent.UsageJobNames = {"report.pdf", "memo.doc"};
    agent.UsageUsers = {"ann", "bob"};
    agent.UsagePages = {"3", "1"};
    ASSERT_TRUE(AddDeviceRow(agent, scan, usage, counters, texts, now));
    EXPECT_EQ(scan.rowColour(1), kRowBlue);
    EXPECT_EQ(counters.usageRow, 2);
    EXPECT_EQ(usage.cell(ColumnIndex("idxLUJobName"), 2), "memo.doc");
    EXPECT_EQ(usage.cell(ColumnIndex("idxLUUser"), 1), "ann");
    EXPECT_EQ(usage.cell(ColumnIndex("idxLUPages"), 1), "3");
    EXPECT_EQ(usage.cell(ColumnIndex("idxLUJOBID"), 1), "");

    auto idleDevice = make("10.0.0.8", "", "Local agent");
    TDeviceInfo& idle = *idleDevice;
    idle.IsLocalAgent = true;
    ASSERT_TRUE(AddDeviceRow(idle, scan, usage, counters, texts, now));
    EXPECT_EQ(usage.rowCount(), 3);  // no job rows, nothing added
}

TEST_F(DeviceRow, RescanKeepsOneEmptyRowUntilTheRangeIsTidied)
{
    // A grid that held an earlier scan is cut back to its caption row and one
    // empty row; rows then go into row 1 onwards and the range end removes
    // the empty row left at the bottom.
    Grid printers(7);
    TScanResults results(scan, printers, usage, texts);
    scan.addRow();
    scan.addRow();
    results.ScanStarted(QDateTime::currentDateTime());
    EXPECT_EQ(scan.rowCount(), 2);
    results.DeviceQueried(make("10.0.0.2", "AA BB CC DD EE 01 "));
    EXPECT_EQ(cell("idxIP", 1), "10.0.0.2");
    EXPECT_EQ(scan.rowCount(), 3);
    results.RangeFinished();
    EXPECT_EQ(scan.rowCount(), 2);

    // A rescan that finds nothing still leaves caption and one empty row.
    results.ScanStarted(QDateTime::currentDateTime());
    results.RangeFinished();
    EXPECT_EQ(scan.rowCount(), 2);
    EXPECT_EQ(cell("idxIP", 1), "");
}

} // namespace
