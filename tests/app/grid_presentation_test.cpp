/*
 * Checks the helpers that shape how grids are shown: column widths looked up by key, widening a
 * column while it is sorted, the frozen part built from visible fixed columns, watermark sizing
 * and centring, device web addresses, help file paths and grid captions taken from the language
 * table. The fixture builds the column index table once, since every ColumnIndex lookup depends on
 * it.
 */
#include "ColumnIndex.h"
#include "Grid.h"
#include "GridCaptions.h"
#include "GridPresentation.h"
#include "Language.h"
#include "RunSettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class Presentation : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildColumnIndexTable(); }
};

TEST_F(Presentation, ColumnWidthsByKey)
{
    // The Current and Previous kinds differ: the manufacturer column is 120 in one and 100 in the
    // other, and idxCanon106 appears only in Current.
    const QHash<int, int> current = ScanGridColumnWidths(ScanGridKind::Current);
    const QHash<int, int> previous = ScanGridColumnWidths(ScanGridKind::Previous);
    EXPECT_EQ(current.value(ColumnIndex("idxIP")), 100);
    EXPECT_EQ(current.value(ColumnIndex("idxMACAddress")), 100);
    EXPECT_EQ(current.value(ColumnIndex("idxDeviceDescription")), 240);
    EXPECT_EQ(current.value(ColumnIndex("idxDeviceTotal")), 90);
    EXPECT_EQ(current.value(ColumnIndex("idxCyan")), 58);
    EXPECT_EQ(current.value(ColumnIndex("idxLCD")), 122);
    EXPECT_EQ(current.value(ColumnIndex("idxScanTime")), 64);
    EXPECT_EQ(current.value(ColumnIndex("idxKyoceraColourLevel2Total")), 100);
    EXPECT_EQ(current.value(ColumnIndex("idxTotalCopy")), 80);
    EXPECT_EQ(current.value(ColumnIndex("idxManufacturer")), 120);
    EXPECT_EQ(previous.value(ColumnIndex("idxManufacturer")), 100);
    EXPECT_FALSE(current.contains(ColumnIndex("idxColourCost")));
    EXPECT_FALSE(previous.contains(ColumnIndex("idxBWCost")));
    EXPECT_TRUE(current.contains(ColumnIndex("idxCanon106")));
    EXPECT_FALSE(previous.contains(ColumnIndex("idxCanon106")));

    const QHash<int, int> usage = UsageGridColumnWidths();
    EXPECT_EQ(usage.value(ColumnIndex("idxLUJobName")), 210);
    EXPECT_EQ(usage.value(ColumnIndex("idxLUPort")), 80);
    EXPECT_FALSE(usage.contains(ColumnIndex("idxLUCopies")));
}

TEST_F(Presentation, SortWideningGivesBackTheOldWidth)
{
    QHash<int, int> widths{{5, 80}, {7, 100}};
    SortWidening sort;
    // Restore is applied before widen, so when the same column is sorted again the widened width
    // is what remains.
    auto apply = [&](int col) {
        const auto change = sort.columnSorted(col, [&](int c) { return widths.value(c); });
        if (change.restoreColumn >= 0)
            widths[change.restoreColumn] = change.restoreWidth;
        widths[change.widenColumn] = change.widenWidth;
    };
    // 80 plus 20 gives 100 for column 5.
    apply(5);
    EXPECT_EQ(widths[5], 100);
    // Sorting column 7 gives column 5 back its 80 and widens column 7 from 100 to 120.
    apply(7);
    EXPECT_EQ(widths[5], 80);
    EXPECT_EQ(widths[7], 120);
    apply(7);  // again: still 20 wider, not 40
    EXPECT_EQ(widths[7], 120);
}

TEST_F(Presentation, FrozenPartShowsTheVisibleFixedColumns)
{
    Grid grid(6, 3);
    grid.setColumnHidden(1, true);
    grid.setColumnHidden(4, true);
    // Columns 0, 1 and 2 are 10, 20 and 30 wide; the fixed columns are 0 to 2 with 1 hidden, so
    // the frozen part is 10 plus 30.
    const auto width = [](int col) { return 10 * (col + 1); };
    EXPECT_TRUE(ShownInFrozenPart(grid, 0));
    EXPECT_FALSE(ShownInFrozenPart(grid, 1));  // fixed but hidden
    EXPECT_TRUE(ShownInFrozenPart(grid, 2));
    EXPECT_FALSE(ShownInFrozenPart(grid, 3));  // not fixed
    EXPECT_FALSE(ShownInFrozenPart(grid, -1));
    EXPECT_EQ(FrozenPartWidth(grid, width), 10 + 30);
    // With no fixed columns, nothing is frozen.
    grid.setFixedColumns(0);
    EXPECT_EQ(FrozenPartWidth(grid, width), 0);
}

// At 91 points the text is 910 px and 90 px remain, so the size grows to 92, where 920 px leaves
// exactly 80 and growth stops; the constant-width case shows that the size has an upper bound.
TEST_F(Presentation, WatermarkSizeAndCentre)
{
    // Text 10 px wide per point: grows while more than 80 px are left.
    EXPECT_EQ(WatermarkFontSize(1000, [](int size) { return size * 10; }), 92);
    // Wider than the grid already at 8: stays 8.
    EXPECT_EQ(WatermarkFontSize(50, [](int size) { return size * 10; }), 8);
    // A text that does not grow does not loop for ever.
    EXPECT_LE(WatermarkFontSize(1000, [](int) { return 0; }), 400);
    // 101 / 2 and 103 / 2 both end in a half and round in opposite directions, so both cases are
    // pinned.
    EXPECT_EQ(CentredOffset(101, 0), 50);   // 50.5 -> 50
    EXPECT_EQ(CentredOffset(103, 0), 52);   // 51.5 -> 52
}

TEST_F(Presentation, DoubleClickAddressAndHelpFiles)
{
    // Row 2 has no IP cell set and gives no address.
    Grid grid(85, 3);
    grid.addRow();
    grid.addRow();
    grid.setCell(ColumnIndex("idxIP"), 1, "10.0.0.7");
    EXPECT_EQ(DeviceWebAddress(grid, 1), "http://10.0.0.7");
    EXPECT_EQ(DeviceWebAddress(grid, 2), "");
    // The suffix follows the language number (3 gives _de, 1 gives _en, 6 none), the .exe ending
    // is dropped, and the help folder sits beside the program.
    EXPECT_EQ(HelpFileBase("/opt/q/TarnwellQuillon", 3), "/opt/q/help/TarnwellQuillon_de");
    EXPECT_EQ(HelpFileBase("/opt/q/TarnwellQuillon.exe", 1), "/opt/q/help/TarnwellQuillon_en");
    EXPECT_EQ(HelpFileBase("/opt/q/TarnwellQuillon", 6), "/opt/q/help/TarnwellQuillon");
}

TEST_F(Presentation, GridCaptionsFromTheLanguageTable)
{
    // The flag passed to ScanGridDesignCaptions changes only the spacing of caption 29 here.
    EXPECT_EQ(ScanGridDesignCaptions(false).size(), 85);
    EXPECT_EQ(ScanGridDesignCaptions(false)[29], "B & W Development Count");
    EXPECT_EQ(ScanGridDesignCaptions(true)[29], "B&W Development Count");
    EXPECT_EQ(ComparisonGridDesignCaptions().size(), 73);
    EXPECT_EQ(ComparisonGridDesignCaptions()[69], "In Both Scans");

    // The table is reset before loading and again at the end, so the loaded table does not carry
    // over to other tests.
    ResetLanguageTableForTests();
    ASSERT_TRUE(LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv")));
    Grid current(85, 3), previous(85, 3), comparison(73, 3), printers(7, 0), usage(11, 0);
    usage.setCaptions(UsageGridDesignCaptions());
    // Language 2 is applied to all five grids in one call; previous must end up with the same
    // captions as current.
    LocalizeGridCaptions(2, current, previous, comparison, printers, usage);
    EXPECT_EQ(current.caption(0), "Adresse IP");
    EXPECT_EQ(current.caption(11), LanguageText(2, 782));
    EXPECT_EQ(comparison.caption(11), LanguageText(2, 782));
    EXPECT_EQ(previous.captions(), current.captions());
    EXPECT_EQ(comparison.caption(69), LanguageText(2, 869));
    EXPECT_EQ(printers.caption(1), LanguageText(2, 807));
    EXPECT_EQ(usage.caption(7), LanguageText(2, 821));
    EXPECT_EQ(usage.caption(8), "Port");  // the port column is shown: it has a caption
    EXPECT_EQ(usage.caption(9), "");
    EXPECT_EQ(usage.caption(10), "");
    ResetLanguageTableForTests();
}

} // namespace
