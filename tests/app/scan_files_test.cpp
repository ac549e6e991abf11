/*
 * Tests how scan grids and their scan ranges are written to and read back from CSV files by
 * SaveCurrentScan, LoadCurrentScan and LoadPreviousScan. Each test builds an 85-column Grid with
 * the fixture's captions, writes or saves a file in a per-test temporary directory, loads it into
 * a fresh Grid and ScanRangeState, and checks the rows, the trailing QuickScan or AdvancedScan
 * range lines and the fields of ScanRangeState. The column table is built once for the suite
 * before any lookup by key. Grids start with one row, so devices begin at row 1.
 */
#include "ColumnIndex.h"
#include "GridCsv.h"
#include "Paths.h"
#include "ScanFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Width of every test grid: three named captions for columns 0 to 2, then "Column 3" up to "Column
// 84".
constexpr int kScanColumns = 85;

class ScanFiles : public ::testing::Test {
protected:
    // Runs once before any test, so col() and ColumnIndex() can resolve keys in every test.
    static void SetUpTestSuite() { BuildColumnIndexTable(); }

    static QStringList scanCaptions()
    {
        // A loaded file's first header must equal column 0's caption, ignoring case, for the range
        // trailer to be recognised, as the HeadersMatchCaptions test shows.
        QStringList captions{"IP Address", "Serial Number", "Description"};
        for (int col = 3; col < kScanColumns; ++col)
            captions << QStringLiteral("Column %1").arg(col);
        return captions;
    }
    static Grid scanGrid()
    {
        Grid grid(kScanColumns, 3);
        grid.setCaptions(scanCaptions());
        return grid;
    }
    // Resolves a column key such as "idxIP" to its grid column through the suite-wide table.
    static int col(const char* key) { return ColumnIndex(QLatin1String(key)); }

    // Adds a device row: the key/value pairs set by column key.
    static int addDevice(Grid& grid, std::initializer_list<std::pair<const char*, QString>> cells)
    {
        // The first device added to a fresh grid lands on row 1, because row 0 already exists.
        const int row = grid.addRow();
        for (const auto& [key, text] : cells)
            grid.setCell(col(key), row, text);
        return row;
    }
    // Each test gets a fresh fixture and so its own QTemporaryDir, which Qt removes with its files
    // when the fixture is destroyed.
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QString write(const char* name, const QByteArray& content) const
    {
        // EXPECT rather than ASSERT, because the helper returns a value; on failure the test goes
        // on with the path.
        EXPECT_TRUE(testsupport::writeFile(path(name), content));
        return path(name);
    }
    static QByteArray readAll(const QString& file)
    {
        QFile f(file);
        // If the open fails, QFile::readAll returns an empty array, so the endsWith checks that
        // follow fail as well.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir dir;
};

TEST_F(ScanFiles, QuickScanRoundTripRestoresRowsAndTheQuickLine)
{
    Grid scan = scanGrid();
    // The comma in the description and the quotes in the location make the writer quote those
    // fields, and the round trip must restore them exactly.
    addDevice(scan, {{"idxIP", "10.0.0.7"}, {"idxSerialNumber", "X1"}, {"idxDeviceDescription", "Laser, A4"},
                     {"idxMonoTotal", "100"}, {"idxColourTotal", "5"}, {"idxLocation", "Hall \"B\""}});
    addDevice(scan, {{"idxIP", "10.0.0.9"}, {"idxMonoTotal", "7"}, {"idxColourTotal", ""}});
    ScanRangeState state;
    state.quick.setQuickScanRange("10.0.0.5", "255.255.255.0");
    ASSERT_TRUE(SaveCurrentScan(scan, path("scan.csv"), state));
    // The last device has an empty final column, written as an empty quoted field, and the quick
    // line follows with an empty domain.
    EXPECT_TRUE(readAll(path("scan.csv")).endsWith(",\"\"\r\nQuickScan,10.0.0.5,255.255.255.0, Domain - \r\n"));

    Grid loaded = scanGrid();
    ScanRangeState restored;
    // Preloaded so the check below shows that loading a quick-range file clears any advanced range
    // list.
    restored.ranges.setLines({"1.1.1.1 - 1.1.1.9"});
    ASSERT_TRUE(LoadCurrentScan(loaded, path("scan.csv"), restored));
    ASSERT_EQ(loaded.rowCount(), 3);
    for (int row = 1; row < 3; ++row)
        EXPECT_EQ(loaded.rowCells(row), scan.rowCells(row)) << row;
    EXPECT_TRUE(restored.ranges.isEmpty());
    EXPECT_EQ(restored.quick.startText(), "10.0.0.5");
    EXPECT_EQ(restored.quick.maskText(), "255.255.255.0");

    // Saved again in quick mode, the file carries the loaded quick line.
    restored.domain = "corp.example";
    ASSERT_TRUE(SaveCurrentScan(loaded, path("again.csv"), restored));
    EXPECT_TRUE(readAll(path("again.csv")).endsWith("\r\nQuickScan,10.0.0.5,255.255.255.0, Domain - corp.example\r\n"));
}

TEST_F(ScanFiles, AdvancedRangesComeBackInOrderAndOnlyThePreviousScanSetsTheMode)
{
    Grid scan = scanGrid();
    ScanRangeState state;
    state.advancedScan = true;
    state.domain = "site.local";
    state.ranges.setLines({"10.0.0.1 - 10.0.0.9", " 10.0.1.1 -10.0.1.9", "10.0.2.1 - 10.0.2.9"});
    ASSERT_TRUE(SaveCurrentScan(scan, path("empty.csv"), state));
    const QByteArray content = readAll(path("empty.csv"));
    EXPECT_TRUE(content.endsWith("\r\nAdvancedScan,10.0.0.1,10.0.0.9, Domain - site.local\r\n"
                                 "AdvancedScan,10.0.1.1,10.0.1.9, Domain - site.local\r\n"
                                 "AdvancedScan,10.0.2.1,10.0.2.9, Domain - site.local\r\n"));
    // Header plus three range lines: an empty grid writes no device records.
    EXPECT_EQ(content.count("\r\n"), 4);

    const QStringList expected{"10.0.0.1 - 10.0.0.9", "10.0.1.1 - 10.0.1.9", "10.0.2.1 - 10.0.2.9"};
    Grid current = scanGrid();
    ScanRangeState currentState;
    ASSERT_TRUE(LoadCurrentScan(current, path("empty.csv"), currentState));
    EXPECT_EQ(current.rowCount(), 1);
    EXPECT_EQ(currentState.ranges.lines(), expected);
    // Loading as the current scan leaves advancedScan at its default false even though the file
    // holds AdvancedScan lines.
    EXPECT_FALSE(currentState.advancedScan);

    Grid previous = scanGrid();
    ScanRangeState previousState;
    ASSERT_TRUE(LoadPreviousScan(previous, path("empty.csv"), previousState));
    EXPECT_EQ(previous.rowCount(), 1);
    EXPECT_EQ(previousState.ranges.lines(), expected);
    EXPECT_TRUE(previousState.advancedScan);

    // A quick line computes the quick range and clears the mode.
    write("quick.csv", "IP Address,Serial Number,Description,Column 3\r\n10.0.0.1\r\nQuickScan,192.168.4.20,255.255.255.128, Domain - \r\n");
    ASSERT_TRUE(LoadPreviousScan(previous, path("quick.csv"), previousState));
    EXPECT_FALSE(previousState.advancedScan);
    EXPECT_TRUE(previousState.ranges.isEmpty());
    EXPECT_EQ(previousState.quick.firstAddress(), "192.168.4.1");
    EXPECT_EQ(previousState.quick.endAddress(), "192.168.4.126");
    // Row 0 plus the single device; the QuickScan trailer is not counted as a device row.
    EXPECT_EQ(previous.rowCount(), 2);
}

// Loading a quick-range file as the current scan keeps advanced mode with an
// empty list. Saved so, the file still ends with a range line, the quick one
// it was loaded with: loaded again it is whole, and its quick range is kept.
TEST_F(ScanFiles, AdvancedModeWithAnEmptyListSavesTheQuickRangeLine)
{
    Grid scan = scanGrid();
    addDevice(scan, {{"idxIP", "10.0.0.7"}, {"idxMonoTotal", "100"}, {"idxColourTotal", "0"}});
    ScanRangeState quick;
    quick.quick.setTexts("192.168.4.20", "255.255.255.128");
    ASSERT_TRUE(SaveCurrentScan(scan, path("quick.csv"), quick));

    Grid current = scanGrid();
    ScanRangeState state;
    state.advancedScan = true;
    state.ranges.setLines({"10.9.9.1 - 10.9.9.2"});
    state.domain = "site.local";
    // The state enters in advanced mode with one stale range; loading drops that range but keeps
    // the mode.
    const FileResult loaded = LoadCurrentScan(current, path("quick.csv"), state);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    ASSERT_TRUE(state.advancedScan);
    ASSERT_TRUE(state.ranges.isEmpty());

    ASSERT_TRUE(SaveCurrentScan(current, path("again.csv"), state));
    // With no advanced lines to write, the save emits the quick range kept from the load, paired
    // with the state's current domain.
    EXPECT_TRUE(readAll(path("again.csv"))
                    .endsWith("\r\nQuickScan,192.168.4.20,255.255.255.128, Domain - site.local\r\n"));
    for (const bool previous : {false, true}) {
        Grid reloaded = scanGrid();
        ScanRangeState restored;
        const FileResult result = previous ? LoadPreviousScan(reloaded, path("again.csv"), restored)
                                           : LoadCurrentScan(reloaded, path("again.csv"), restored);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        // Reloading such a file raises no notice in either loading mode.
        EXPECT_EQ(result.notice.toStdString(), "") << "previous " << previous;
        ASSERT_EQ(reloaded.rowCount(), 2);
        EXPECT_EQ(reloaded.rowCells(1), scan.rowCells(1));
        EXPECT_EQ(restored.quick.startText(), "192.168.4.20");
        EXPECT_EQ(restored.quick.maskText(), "255.255.255.128");
        EXPECT_TRUE(restored.ranges.isEmpty());
    }
}

TEST_F(ScanFiles, HeadersMatchCaptionsWithoutRegardToCase)
{
    // Captions in another letter case, one unknown header, a trailer after the devices.
    write("mixed.csv", "ip address,SERIAL NUMBER,description,NO SUCH COLUMN,column 5\r\n"
                       "10.0.0.3,SN3,Desc,dropped,500\r\n"
                       "\r\n"
                       "AdvancedScan,10.0.0.1,10.0.0.4, Domain - \r\n");
    Grid scan = scanGrid();
    ScanRangeState state;
    ASSERT_TRUE(LoadCurrentScan(scan, path("mixed.csv"), state));
    ASSERT_EQ(scan.rowCount(), 2);  // the blank line is no device
    EXPECT_EQ(state.ranges.lines(), QStringList{"10.0.0.1 - 10.0.0.4"});
    const int colourTotal = col("idxColourTotal");
    for (int c = 0; c < kScanColumns; ++c) {
        // Column 5 is filled through the case-insensitive match of "column 5". The unknown
        // header's field is dropped. Colour total becomes "0" because the device is not "Colour".
        // Mono total copies the empty device total, so it stays "".
        const QString expected = c == 0 ? "10.0.0.3" : c == 1 ? "SN3" : c == 2 ? "Desc" : c == 5 ? "500"
                                 : c == colourTotal ? "0" : "";
        EXPECT_EQ(scan.cell(c, 1), expected) << "column " << c;
    }
    // The first header is not column 0's caption: the trailer is not recognised.
    write("other.csv", "Serial Number,IP Address,Description,Column 3\r\n"
                       "SN1,10.0.0.1,d,4\r\n"
                       "QuickScan,10.0.0.5,255.255.255.0, Domain - \r\n");
    ASSERT_TRUE(LoadCurrentScan(scan, path("other.csv"), state));
    ASSERT_EQ(scan.rowCount(), 3);
    // With "Serial Number" first, the trailer is read as a device: its first field goes to column
    // 1 and its second to column 0.
    EXPECT_EQ(scan.cell(1, 2), "QuickScan");
    EXPECT_EQ(scan.cell(0, 2), "10.0.0.5");
    // The earlier advanced range is gone, because this load found no trailer to restore.
    EXPECT_TRUE(state.ranges.isEmpty());
}

TEST_F(ScanFiles, RecordWithMoreFieldsThanTheHeaderStopsTheLoad)
{
    write("long.csv", "IP Address,Serial Number\r\n"
                      "10.0.0.1,S1\r\n"
                      "10.0.0.2,S2,extra\r\n"
                      "10.0.0.3,S3\r\n"
                      "QuickScan,10.0.0.5,255.255.255.0, Domain - \r\n");
    Grid scan = scanGrid();
    addDevice(scan, {{"idxIP", "10.0.0.99"}});
    ScanRangeState state;
    state.ranges.setLines({"10.9.9.1 - 10.9.9.2"});
    const FileResult result = LoadCurrentScan(scan, path("long.csv"), state);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains("Line 3")) << result.error.toStdString();
    // Nothing of the file is taken: the scan shown before stays.
    ASSERT_EQ(scan.rowCount(), 2);
    EXPECT_EQ(scan.cell(0, 1), "10.0.0.99");
    EXPECT_EQ(state.ranges.lines().size(), 1);
}

TEST_F(ScanFiles, EmptyAndMissingFiles)
{
    Grid scan = scanGrid();
    addDevice(scan, {{"idxIP", "10.0.0.1"}});
    ScanRangeState state;
    state.ranges.setLines({"10.9.9.1 - 10.9.9.2"});
    // An empty file is no scan: it fails and changes nothing.
    EXPECT_FALSE(LoadCurrentScan(scan, write("short.csv", QByteArray()), state).ok);
    EXPECT_EQ(scan.rowCount(), 2);
    EXPECT_EQ(state.ranges.lines().size(), 1);
    // A header alone is a scan without devices.
    ASSERT_TRUE(LoadCurrentScan(scan, write("short.csv", "IP Address,Serial Number\r\n"), state));
    EXPECT_EQ(scan.rowCount(), 1);
    EXPECT_TRUE(state.ranges.isEmpty());
    addDevice(scan, {{"idxIP", "10.0.0.1"}});
    state.ranges.setLines({"10.9.9.1 - 10.9.9.2"});
    // A load from a missing file fails and, like the empty file, leaves grid and ranges as they
    // were.
    EXPECT_FALSE(LoadPreviousScan(scan, path("absent.csv"), state).ok);
    EXPECT_EQ(scan.rowCount(), 2);
    EXPECT_EQ(state.ranges.lines().size(), 1);
}

TEST_F(ScanFiles, MissingTotalsAreFilledOnLoad)
{
    const QString colourSums[] = {"idxColourDocFilingCount", "idxFullColourCopyCount", "idxFullColourPrintCount",
                                  "idxSingleColourCopyCount", "idxSingleColourDocFilingCount",
                                  "idxSingleColourPrintCount", "idxTwoColourCopyCount",
                                  "idxTwoColourDocFilingCount", "idxTwoColourPrintCount"};
    Grid scan = scanGrid();
    // A colour device: five mono and nine colour counters, one not a number.
    const int colour = addDevice(scan, {{"idxIP", "10.0.0.1"}, {"idxColour", "Colour"},
                                        {"idxDeviceTotal", "99999"}, {"idxBWCopyCount", "1"},
                                        {"idxBWPrintCount", "20"}, {"idxOtherBW", "300"},
                                        {"idxTotalFax", "4000"}, {"idxBWDocFilingCount", "n/a"}});
    // Powers of two from 1 to 256 in the nine colour counters sum to 511, the expected colour
    // total.
    for (int i = 0; i < 9; ++i)
        scan.setCell(ColumnIndex(colourSums[i]), colour, QString::number(1 << i));
    // Anything but exactly "Colour" copies the device total unchanged.
    const int mono = addDevice(scan, {{"idxIP", "10.0.0.2"}, {"idxColour", "Mono"}, {"idxDeviceTotal", "12ab"}});
    // A lowercase "colour" does not count as a colour device, so its print count is ignored and 77
    // is copied.
    const int lower = addDevice(scan, {{"idxIP", "10.0.0.3"}, {"idxColour", "colour"}, {"idxDeviceTotal", "77"},
                                       {"idxBWPrintCount", "5"}});
    // A Total Mono that holds text is left alone, even with no Total Colour.
    const int filled = addDevice(scan, {{"idxIP", "10.0.0.4"}, {"idxColour", "Colour"}, {"idxMonoTotal", "8"},
                                        {"idxBWPrintCount", "5"}});
    ScanRangeState state;
    ASSERT_TRUE(SaveCurrentScan(scan, path("totals.csv"), state));

    const struct {
        int row;
        const char* mono;
        const char* colour;
    } expected[] = {{colour, "4321", "511"}, {mono, "12ab", "0"}, {lower, "77", "0"}, {filled, "8", ""}};
    for (const bool previous : {false, true}) {
        Grid loaded = scanGrid();
        ASSERT_TRUE(previous ? LoadPreviousScan(loaded, path("totals.csv"), state)
                             : LoadCurrentScan(loaded, path("totals.csv"), state));
        // Row 0 plus the four devices.
        ASSERT_EQ(loaded.rowCount(), 5);
        for (const auto& e : expected) {
            EXPECT_EQ(loaded.cell(col("idxMonoTotal"), e.row), e.mono) << "row " << e.row << " previous " << previous;
            EXPECT_EQ(loaded.cell(col("idxColourTotal"), e.row), e.colour) << "row " << e.row;
        }
    }
}

// Counts what a view would be told while a file loads.
struct CountingObserver : GridObserver {
    // Each counter records one kind of change notification from Grid.
    int resets = 0;
    int inserts = 0;
    int cellChanges = 0;
    void gridReset() override { ++resets; }
    void rowsInserted() override { ++inserts; }
    void cellChanged(int, int) override { ++cellChanges; }
};

TEST_F(ScanFiles, LoadingTellsTheViewOnceNotPerCell)
{
    write("rows.csv", "IP Address,Serial Number\r\n10.0.0.1,S1\r\n10.0.0.2,S2\r\n10.0.0.3,S3\r\n");
    Grid scan = scanGrid();
    CountingObserver observer;
    scan.setObserver(&observer);
    ScanRangeState state;
    ASSERT_TRUE(LoadCurrentScan(scan, path("rows.csv"), state));
    EXPECT_EQ(scan.rowCount(), 4);
    // The whole load arrives as a single reset, with no insert or cell-change notifications, and
    // the observer stays attached afterwards.
    EXPECT_EQ(observer.resets, 1);
    EXPECT_EQ(observer.inserts, 0);
    EXPECT_EQ(observer.cellChanges, 0);
    EXPECT_EQ(scan.observer(), &observer);
}

} // namespace
