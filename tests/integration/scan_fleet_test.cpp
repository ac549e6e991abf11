// A scan of a simulated fleet on loopback, through the scan driver and the
// grid side that the Scan button runs, then its scan file saved and loaded.
#include "ColumnIndex.h"
#include "Loopback.h"
#include "Paths.h"
#include "ScanFiles.h"
#include "ScanHarness.h"
#include "ScanSaves.h"
#include "SnmpAgent.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

QString address(int host)
{
    return QString::fromStdString(processBlock().address(host));
}

QString cell(const Grid& grid, const char* key, int row)
{
    return grid.cell(ColumnIndex(QLatin1String(key)), row);
}

TEST(ScanFleet, AdvancedRangeFillsTheGridAndItsScanFileLoadsBack)
{
    REQUIRE_WALKS();
    const Snmprec ricoh = Snmprec::fromFile(walkPath("librenms__ricoh_mpc3002.snmprec"));
    const Snmprec brother = Snmprec::fromFile(walkPath("librenms__brother_hl5370dw.snmprec"));
    const Snmprec samsung = Snmprec::fromFile(walkPath("librenms__samsungprinter_m4080fx.snmprec"));
    const Snmprec plainHost = Snmprec::fromText("1.3.6.1.2.1.1.1.0|4|A router\n1.3.6.1.2.1.2.2.1.6.1|4x|0a0b0c0d0e0f\n");

    // .10 a printer; .11 answers, but its own table lists another address;
    // .12 and .13 are one device with two addresses (the same MAC); .14 is no
    // printer; .15 to .30 are silent.
    SnmpAgent agent({
        {processBlock().address(10), Snmprec(ricoh).withOwnAddress(processBlock().address(10))},
        {processBlock().address(11), Snmprec(samsung).withOwnAddress(processBlock().address(99))},
        {processBlock().address(13), Snmprec(brother).withOwnAddress(processBlock().address(13))},
        {processBlock().address(12), Snmprec(brother).withOwnAddress(processBlock().address(12))},
        {processBlock().address(14), Snmprec(plainHost).withOwnAddress(processBlock().address(14))},
    });

    ScanHarness scan;
    ASSERT_TRUE(scan.scanAdvanced({address(10) + " - " + address(30)}));

    // Rows in the text order of the addresses; the second address of the
    // Brother gives no second row.
    const Grid& grid = scan.currentScan;
    ASSERT_EQ(grid.rowCount(), 3) << scan.log.join('\n').toStdString();
    EXPECT_EQ(cell(grid, "idxIP", 1), address(10));
    EXPECT_EQ(cell(grid, "idxDeviceDescription", 1), "RICOH Aficio MP C3002");
    EXPECT_EQ(grid.comment(ColumnIndex("idxDeviceDescription"), 1), "RICOH Aficio MP C3002");
    EXPECT_EQ(cell(grid, "idxSerialNumber", 1), "W492KB03439");
    EXPECT_EQ(cell(grid, "idxMacAddress", 1), "00 26 73 54 E2 6A ");
    EXPECT_EQ(cell(grid, "idxIP", 2), address(12));
    EXPECT_EQ(cell(grid, "idxDeviceDescription", 2), "Brother HL-5370DW series");
    EXPECT_EQ(cell(grid, "idxMacAddress", 2), "00 1B A9 0B A7 52 ");
    EXPECT_TRUE(scan.log.contains("Broadcast reply detected"));
    EXPECT_TRUE(scan.log.contains("No reply from device " + address(20)));

    // Saved with its trailer line, and loaded back cell for cell.
    QTemporaryDir folder;
    ScanRangeState ranges;
    ranges.advancedScan = true;
    ranges.ranges.append(address(10) + " - " + address(30));
    const ScanSaveResult saved = SaveScanOutputs(grid, scan.usage, scan.localPrinters, folder.path(), "Client", ranges);
    ASSERT_TRUE(saved.result.ok) << saved.result.error.toStdString();
    ASSERT_EQ(saved.saved.size(), 1);

    Grid loaded(85, 3);
    loaded.setCaptions(ScanGridCaptions());
    ScanRangeState restored;
    ASSERT_TRUE(LoadCurrentScan(loaded, saved.saved.first(), restored).ok);
    ASSERT_EQ(loaded.rowCount(), grid.rowCount());
    for (int row = 1; row < grid.rowCount(); ++row)
        EXPECT_EQ(loaded.rowCells(row), grid.rowCells(row)) << "row " << row;
    EXPECT_EQ(restored.ranges.lines(), QStringList{address(10) + " - " + address(30)});
}

} // namespace
