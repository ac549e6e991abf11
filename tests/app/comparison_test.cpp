/*
 * Drives DoComparison, which pairs rows of a current and a previous scan grid into a comparison
 * grid, through fixed edge cases, random grids and very large inputs. Scan grids are built by
 * scanGrid from cells named by column key, and each result row is checked cell by cell together
 * with its colour. A plain every-row-against-every-row reference, literalComparison, is matched
 * against the real output by reading back which scan rows each comparison row came from. Further
 * tests cover the row bound counted before building, progress reporting and cancelling, the marker
 * texts taken from a language lookup, and the time-stamped comparison file.
 */
#include "ColumnIndex.h"
#include "Comparison.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <ostream>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

// Outcomes by name in failure messages.
static void PrintTo(ComparisonOutcome::Status status, std::ostream* out)
{
    switch (status) {
    case ComparisonOutcome::Status::Done:
        *out << "Done";
        return;
    case ComparisonOutcome::Status::Cancelled:
        *out << "Cancelled";
        return;
    case ComparisonOutcome::Status::OverBound:
        *out << "OverBound";
        return;
    }
}

namespace {

// Cells of one row by column key; every other cell is empty.
using Cells = std::vector<std::pair<const char*, QString>>;

// 85 columns hold indices 0 to 84, the last being idxScanTime.
constexpr int kScanColumns = 85;
// 73 columns hold indices 0 to 72. idxdifInBothScan at 69 carries the kind text, and idxDifColour
// at 72 is the last.
constexpr int kComparisonColumns = 73;

// Marker texts written into the idxdifInBothScan column of each result row. producedRows tells the
// three row kinds apart by comparing with these same strings, so they must differ from each other.
const ComparisonTexts kTexts{"BOTH", "CURRENT ONLY", "PREVIOUS ONLY"};

// Throws on an unknown key, so a misspelt key in a case fails the test at once instead of
// addressing column -1.
int col(const char* key)
{
    const int c = ColumnIndex(QLatin1String(key));
    if (c < 0)
        throw std::logic_error(std::string("unknown key ") + key);
    return c;
}

// Row 0 exists before any addRow, so the first data row is 1. Cells not named stay empty. When a
// key appears twice in one row, the later value wins because the cells are set in order.
Grid scanGrid(const std::vector<Cells>& rows)
{
    Grid grid(kScanColumns, 3);
    for (const Cells& cells : rows) {
        const int row = grid.addRow();
        for (const auto& [key, value] : cells)
            grid.setCell(col(key), row, value);
    }
    return grid;
}

// One expected comparison row: the named cells must match, and every other cell must be empty.
struct ExpectedRow {
    RowColour colour;
    Cells cells;  // comparison keys
};

// A named case: the scan rows of each side, and the comparison rows in the order DoComparison must
// write them.
struct Case {
    const char* name;
    std::vector<Cells> current;
    std::vector<Cells> previous;
    std::vector<ExpectedRow> expected;
};

// Every cell of every comparison row, and its colour.
void expectComparison(const Grid& comparison, const std::vector<ExpectedRow>& expected)
{
    // Row 0 always remains, so the result rows are 1 to rowCount()-1. ASSERT returns at once on a
    // count mismatch, which keeps the loop below within range.
    ASSERT_EQ(comparison.rowCount() - 1, static_cast<int>(expected.size()));
    for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
        const int row = i + 1;
        // 73 empty strings. Naming a key fills its slot, so any value written to a column the case
        // does not name shows as a mismatch.
        QStringList want(kComparisonColumns);
        for (const auto& [key, value] : expected[static_cast<size_t>(i)].cells)
            want[col(key)] = value;
        for (int c = 0; c < kComparisonColumns; ++c)
            EXPECT_EQ(comparison.cell(c, row), want[c]) << "row " << row << " column " << c;
        EXPECT_EQ(comparison.rowColour(row), expected[static_cast<size_t>(i)].colour) << "row " << row;
    }
}

// Identity, prices and Colour of one scan row as the comparison copies them.
Cells identity(const char* ip, const char* serial, const char* description, const char* colourCost = "",
               const char* bwCost = "", const char* colour = "")
{
    return {{"idxIP", ip},
            {"idxSerialNumber", serial},
            {"idxDeviceDescription", description},
            {"idxColourCost", colourCost},
            {"idxBWCost", bwCost},
            {"idxColour", colour}};
}

// Expected counterpart of identity. Address, serial and description keep their keys, and the kind
// text goes into idxdifInBothScan. Prices and Colour move to dif columns with indices of their
// own, such as idxdifBWCost at 71 against idxBWCost at 83.
Cells comparisonIdentity(const char* ip, const char* serial, const char* description, const QString& kind,
                         const char* colourCost = "", const char* bwCost = "", const char* colour = "")
{
    return {{"idxIP", ip},
            {"idxSerialNumber", serial},
            {"idxDeviceDescription", description},
            {"idxdifInBothScan", kind},
            {"idxdifColourCost", colourCost},
            {"idxdifBWCost", bwCost},
            {"idxDifColour", colour}};
}

// Takes the left side by value and appends the right, so identity(...) + Cells{...} builds one row
// from both.
Cells operator+(Cells a, const Cells& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds the column table once for the suite, before col() is first called.
class Comparison : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildColumnIndexTable(); }
};

// Edge cases of pairing, differences, caps, single-scan rows and removal.
const std::vector<Case>& cases()
{
    // Pairing as these cases pin it down. When both rows have a MAC, the MACs must be equal with
    // letter case counted. When either MAC is empty, address and serial are joined and compared,
    // so an address ending in 1 with serial 23X matches one ending in 12 with serial 3X. A current
    // row pairs with every matching previous row, giving one black row each in previous order. A
    // previous row whose joined text or MAC equals a pair's key, apart from letter case, gets no
    // red row.
    static const std::vector<Case> table = {
        {"network card exchanged: same address and serial, different MACs",
         {identity("10.0.0.1", "S1", "new card") + Cells{{"idxMACAddress", "AA 01 "}, {"idxDeviceTotal", "200"}}},
         {identity("10.0.0.1", "S1", "old card") + Cells{{"idxMACAddress", "BB 02 "}, {"idxDeviceTotal", "100"}}},
         {{kRowGreen, comparisonIdentity("10.0.0.1", "S1", "new card", kTexts.currentOnly) +
                          Cells{{"idxdifDeviceTotal", "200"}}},
          {kRowRed, comparisonIdentity("10.0.0.1", "S1", "old card", kTexts.previousOnly) +
                        Cells{{"idxdifDeviceTotal", "100"}}}}},

        {"MAC missing in the current scan pairs by address and serial",
         {identity("10.0.0.2", "S2", "now") + Cells{{"idxDeviceTotal", "150"}}},
         {identity("10.0.0.2", "S2", "then") + Cells{{"idxMACAddress", "AA 02 "}, {"idxDeviceTotal", "100"}}},
         {{kRowBlack, comparisonIdentity("10.0.0.2", "S2", "now", kTexts.inBothScans) +
                          Cells{{"idxdifDeviceTotal", "50"}}}}},

        {"MAC missing in the previous scan pairs by address and serial",
         {identity("10.0.0.2", "S2", "now") + Cells{{"idxMACAddress", "AA 02 "}, {"idxDeviceTotal", "150"}}},
         {identity("10.0.0.2", "S2", "then") + Cells{{"idxDeviceTotal", "100"}}},
         {{kRowBlack, comparisonIdentity("10.0.0.2", "S2", "now", kTexts.inBothScans) +
                          Cells{{"idxdifDeviceTotal", "50"}}}}},

        {"joined address and serial collide: 10.0.0.1+23X equals 10.0.0.12+3X",
         {identity("10.0.0.1", "23X", "one") + Cells{{"idxDeviceTotal", "900"}}},
         {identity("10.0.0.12", "3X", "twelve") + Cells{{"idxMACAddress", "CC 03 "}, {"idxDeviceTotal", "400"}}},
         {{kRowBlack, comparisonIdentity("10.0.0.1", "23X", "one", kTexts.inBothScans) +
                          Cells{{"idxdifDeviceTotal", "500"}}}}},

        {"joined texts collide but both MACs are set and differ: no pair",
         {identity("10.0.0.1", "23X", "one") + Cells{{"idxMACAddress", "AA "}}},
         {identity("10.0.0.12", "3X", "twelve") + Cells{{"idxMACAddress", "BB "}}},
         {{kRowGreen, comparisonIdentity("10.0.0.1", "23X", "one", kTexts.currentOnly)},
          {kRowRed, comparisonIdentity("10.0.0.12", "3X", "twelve", kTexts.previousOnly)}}},

        {"two previous rows with the MAC of one current row give two pair rows in previous order",
         {identity("10.0.0.3", "S3", "dup") + Cells{{"idxMACAddress", "DD "}, {"idxDeviceTotal", "1000"}}},
         {identity("10.0.0.3", "S3", "first") + Cells{{"idxMACAddress", "DD "}, {"idxDeviceTotal", "900"}},
          identity("10.0.0.4", "S4", "other") + Cells{{"idxMACAddress", "EE "}, {"idxDeviceTotal", "1"}},
          identity("10.0.0.9", "S9", "second") + Cells{{"idxMACAddress", "DD "}, {"idxDeviceTotal", "700"}}},
         {{kRowBlack, comparisonIdentity("10.0.0.3", "S3", "dup", kTexts.inBothScans) +
                          Cells{{"idxdifDeviceTotal", "100"}}},
          {kRowBlack, comparisonIdentity("10.0.0.3", "S3", "dup", kTexts.inBothScans) +
                          Cells{{"idxdifDeviceTotal", "300"}}},
          {kRowRed, comparisonIdentity("10.0.0.4", "S4", "other", kTexts.previousOnly) +
                        Cells{{"idxdifDeviceTotal", "1"}}}}},

        {"MACs differing only in letter case do not pair",
         {identity("10.0.0.5", "S5", "upper") + Cells{{"idxMACAddress", "AB CD "}}},
         {identity("10.0.0.5", "S5", "lower") + Cells{{"idxMACAddress", "ab cd "}}},
         {{kRowGreen, comparisonIdentity("10.0.0.5", "S5", "upper", kTexts.currentOnly)},
          {kRowRed, comparisonIdentity("10.0.0.5", "S5", "lower", kTexts.previousOnly)}}},

        {"a previous MAC equal to a pair's key but for letter case gets no row",
         {identity("10.0.0.6", "S6", "now") + Cells{{"idxMACAddress", "AB CD "}, {"idxDeviceTotal", "10"}}},
         {identity("10.0.0.6", "S6", "paired") + Cells{{"idxMACAddress", "AB CD "}, {"idxDeviceTotal", "4"}},
          identity("10.0.0.7", "S7", "hidden") + Cells{{"idxMACAddress", "ab cd "}}},
         {{kRowBlack, comparisonIdentity("10.0.0.6", "S6", "now", kTexts.inBothScans) +
                          Cells{{"idxdifDeviceTotal", "6"}}}}},

        {"a previous joined text equal to a pair's key but for letter case gets no row",
         {identity("10.0.0.8", "ab1", "now")},
         {identity("10.0.0.8", "ab1", "paired"), identity("10.0.0.8", "AB1", "hidden") + Cells{{"idxMACAddress", "FF "}}},
         {{kRowBlack, comparisonIdentity("10.0.0.8", "ab1", "now", kTexts.inBothScans)}}},

        {"counters going down give negative differences; caps compare with a negative total",
         {identity("10.0.1.1", "D1", "down") +
          Cells{{"idxDeviceTotal", "400"}, {"idxTotalCopy", "5"}, {"idxTotalPrint", "300"},
                {"idxBWPrintCount", "250"}, {"idxColourTotal", "0"}}},
         {identity("10.0.1.1", "D1", "down") +
          Cells{{"idxDeviceTotal", "500"}, {"idxTotalCopy", "10"}, {"idxTotalPrint", "400"},
                {"idxBWPrintCount", "200"}, {"idxColourTotal", "7"}}},
         {{kRowBlack, comparisonIdentity("10.0.1.1", "D1", "down", kTexts.inBothScans) +
                          Cells{{"idxdifDeviceTotal", "-100"},
                                {"idxdifTotalCopy", "-5"},
                                {"idxdifTotalPrint", "-100"},  // equal to the total: not capped
                                {"idxdifBWPrintCount", "0"},   // 50 > -100: capped
                                {"idxdifColourTotal", "-7"}}}}},

        {"print columns above the Device Total difference become 0; others are never capped",
         {identity("10.0.1.2", "C1", "capped") +
              Cells{{"idxMACAddress", "01 "}, {"idxDeviceTotal", "12000"}, {"idxTotalPrint", "8000"},
                    {"idxBWPrintCount", "3500"}, {"idxTotalCopy", "9000"}, {"idxMonoTotal", "9000"}},
          identity("10.0.1.3", "C2", "not capped") +
              Cells{{"idxMACAddress", "02 "}, {"idxDeviceTotal", "12000"}, {"idxTotalPrint", "6500"},
                    {"idxBWPrintCount", "3000"}}},
         {identity("10.0.1.2", "C1", "capped") +
              Cells{{"idxMACAddress", "01 "}, {"idxDeviceTotal", "10000"}, {"idxTotalPrint", "5000"},
                    {"idxBWPrintCount", "1000"}, {"idxTotalCopy", "10"}, {"idxMonoTotal", "10"}},
          identity("10.0.1.3", "C2", "not capped") +
              Cells{{"idxMACAddress", "02 "}, {"idxDeviceTotal", "10000"}, {"idxTotalPrint", "5000"},
                    {"idxBWPrintCount", "1000"}}},
         {{kRowBlack, comparisonIdentity("10.0.1.2", "C1", "capped", kTexts.inBothScans) +
                          Cells{{"idxdifDeviceTotal", "2000"}, {"idxdifTotalPrint", "0"},
                                {"idxdifBWPrintCount", "0"}, {"idxdifTotalCopy", "8990"},
                                {"idxdifMonoTotal", "8990"}}},
          {kRowBlack, comparisonIdentity("10.0.1.3", "C2", "not capped", kTexts.inBothScans) +
                          Cells{{"idxdifDeviceTotal", "2000"}, {"idxdifTotalPrint", "1500"},
                                {"idxdifBWPrintCount", "2000"}}}}},

        {"no Device Total difference: print columns are written uncapped",
         {identity("10.0.1.4", "N1", "no total") +
              Cells{{"idxMACAddress", "03 "}, {"idxDeviceTotal", "n/a"}, {"idxTotalPrint", "9000"},
                    {"idxBWPrintCount", "800"}},
          identity("10.0.1.5", "N2", "empty total") +
              Cells{{"idxMACAddress", "04 "}, {"idxTotalPrint", "300"}}},
         {identity("10.0.1.4", "N1", "no total") +
              Cells{{"idxMACAddress", "03 "}, {"idxDeviceTotal", "10"}, {"idxTotalPrint", "1000"},
                    {"idxBWPrintCount", "900"}},
          identity("10.0.1.5", "N2", "empty total") +
              Cells{{"idxMACAddress", "04 "}, {"idxDeviceTotal", "5"}, {"idxTotalPrint", "100"}}},
         {{kRowBlack, comparisonIdentity("10.0.1.4", "N1", "no total", kTexts.inBothScans) +
                          Cells{{"idxdifTotalPrint", "8000"}, {"idxdifBWPrintCount", "-100"}}},
          {kRowBlack, comparisonIdentity("10.0.1.5", "N2", "empty total", kTexts.inBothScans) +
                          Cells{{"idxdifTotalPrint", "200"}}}}},

        {"only decimal 32-bit integers give differences",
         {identity("10.0.2.1", "F1", "usage") +
          Cells{{"idxMACAddress", "05 "},
                {"idxHPBlackUsage", "12.5"},
                {"idxHPColourUsage", "30"},
                {"idxTotalArea", "100"},
                {"idxTotalLength", "1e3"},
                {"idxCanon106", " 5"},
                {"idxCanon109", "+7"},
                {"idxCanon110", "2147483648"},
                {"idxCanon111", "2147483647"},
                {"idxCanon112", "$10"},
                {"idxCanon113", "-"},
                {"idxKyoceraTotalPages", "abc"}}},
         {identity("10.0.2.1", "F1", "usage") +
          Cells{{"idxMACAddress", "05 "},
                {"idxHPBlackUsage", "10"},
                {"idxHPColourUsage", "12"},
                {"idxTotalArea", "80"},
                {"idxTotalLength", "1"},
                {"idxCanon106", "1"},
                {"idxCanon109", "-3"},
                {"idxCanon110", "1"},
                {"idxCanon111", "-2147483648"},
                {"idxCanon112", "1"},
                {"idxCanon113", "1"},
                {"idxKyoceraTotalPages", "1"}}},
         {{kRowBlack, comparisonIdentity("10.0.2.1", "F1", "usage", kTexts.inBothScans) +
                          Cells{{"idxdifHPColourUsage", "18"},
                                {"idxdifTotalArea", "20"},
                                {"idxdifCanon109", "10"},
                                {"idxdifCanon111", "4294967295"}}}}},

        {"rows of one scan copy 64 counters as they stand, never Total Scan or Single Colour Print",
         {identity("10.0.3.1", "G1", "green", "0.05", "0.01", "Colour") +
          Cells{{"idxDeviceTotal", "100"}, {"idxTotalScan", "7"}, {"idxSingleColourPrintCount", "8"},
                {"idxHPBlackUsage", "12.5"}, {"idxKyoceraColourLevel3Total", "x"}, {"idxLCD", "Ready"},
                {"idxMACAddress", "G1 "}, {"idxManufacturer", "Acme"}}},
         {identity("10.0.3.2", "R1", "red", "0.07", "0.02", "Mono") +
          Cells{{"idxDeviceTotal", "50"}, {"idxTotalScan", "3"}, {"idxSingleColourPrintCount", "4"},
                {"idxTotalCopy", "-9"}, {"idxMACAddress", "R1 "}}},
         {{kRowGreen, comparisonIdentity("10.0.3.1", "G1", "green", kTexts.currentOnly, "0.05", "0.01", "Colour") +
                          Cells{{"idxdifDeviceTotal", "100"}, {"idxdifHPBlackUsage", "12.5"},
                                {"idxdifKyoceraColourLevel3Total", "x"}}},
          {kRowRed, comparisonIdentity("10.0.3.2", "R1", "red", kTexts.previousOnly, "0.07", "0.02", "Mono") +
                        Cells{{"idxdifDeviceTotal", "50"}, {"idxdifTotalCopy", "-9"}}}}},

        {"prices and Colour of a pair come from the current row",
         {identity("10.0.4.1", "P1", "now", "0.10", "0.02", "Colour") + Cells{{"idxMACAddress", "P1 "}}},
         {identity("10.0.4.1", "P1", "then", "0.30", "0.04", "Mono") + Cells{{"idxMACAddress", "P1 "}}},
         {{kRowBlack, comparisonIdentity("10.0.4.1", "P1", "now", kTexts.inBothScans, "0.10", "0.02", "Colour")}}},

        {"rows without address leave no row, also as first row and as a pair",
         {identity("", "E1", "no address, alone") + Cells{{"idxDeviceTotal", "1"}},
          identity("", "E2", "no address, paired by MAC") + Cells{{"idxMACAddress", "E2 "}},
          identity("10.0.5.1", "E3", "kept") + Cells{{"idxDeviceTotal", "5"}}},
         {identity("10.0.5.9", "E2", "address only before") + Cells{{"idxMACAddress", "E2 "}},
          identity("", "E4", "no address, previous only"),
          identity("10.0.5.2", "E5", "red kept")},
         {{kRowGreen, comparisonIdentity("10.0.5.1", "E3", "kept", kTexts.currentOnly) +
                          Cells{{"idxdifDeviceTotal", "5"}}},
          {kRowRed, comparisonIdentity("10.0.5.2", "E5", "red kept", kTexts.previousOnly)}}},

        {"a pair of rows without address and serial does not hide previous rows without MAC",
         {identity("", "", "blank") + Cells{{"idxMACAddress", ""}}},
         {identity("", "", "blank") + Cells{{"idxMACAddress", "B1 "}},
          identity("10.0.6.1", "M1", "no MAC, only before")},
         {{kRowRed, comparisonIdentity("10.0.6.1", "M1", "no MAC, only before", kTexts.previousOnly)}}},

        {"no previous rows: every current row is current-only",
         {identity("10.0.7.1", "A", "a"), identity("10.0.7.2", "B", "b")},
         {},
         {{kRowGreen, comparisonIdentity("10.0.7.1", "A", "a", kTexts.currentOnly)},
          {kRowGreen, comparisonIdentity("10.0.7.2", "B", "b", kTexts.currentOnly)}}},

        {"no current rows: every previous row is previous-only",
         {},
         {identity("10.0.7.1", "A", "a")},
         {{kRowRed, comparisonIdentity("10.0.7.1", "A", "a", kTexts.previousOnly)}}},

        {"both scans empty: no rows", {}, {}, {}},
    };
    return table;
}

// A pair row copies identity, prices and Colour from the current row. For each cell where both
// sides are decimal 32-bit integers, it writes current minus previous: +7 against -3 gives 10, and
// 2147483647 against -2147483648 gives 4294967295, while 12.5, 1e3, " 5" and 2147483648 give
// nothing. A print column whose difference exceeds the Device Total difference becomes 0: 3000
// against 2000 does, 1500 stays, and with the total down by 100 a rise of 50 does too. Rows with
// an empty address are dropped.
TEST_F(Comparison, EdgeCasesFillEveryCellAndColour)
{
    // Each case builds fresh grids, and SCOPED_TRACE adds the case name to every failure inside
    // the loop.
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Grid current = scanGrid(c.current);
        const Grid previous = scanGrid(c.previous);
        Grid comparison(kComparisonColumns, 3);
        // Captions are set beforehand, so the check after the run shows that DoComparison replaces
        // the rows but leaves the captions alone.
        comparison.setCaptions(QStringList(kComparisonColumns, QStringLiteral("caption")));
        // Left-overs of an earlier comparison must go.
        comparison.setCell(0, comparison.addRow(), "stale");
        // A stale row 1 exists at this point, and expectComparison's row count fails unless
        // DoComparison removes it before writing.
        DoComparison(current, previous, comparison, kTexts);
        // 69 is the idxdifInBothScan column.
        EXPECT_EQ(comparison.caption(69), "caption");
        // All 73 cells of each row are checked. A counter copied into a column the case leaves
        // unnamed, such as Total Scan in a green or red row, fails here.
        expectComparison(comparison, c.expected);
    }
}

TEST_F(Comparison, TextsComeFromTheLanguageTable)
{
    // The lookup returns text naming the number it was asked for, so each field shows which entry
    // of the language table filled it.
    const ComparisonTexts texts =
        ComparisonTexts::fromLanguage([](int n) { return QStringLiteral("text %1").arg(n); });
    EXPECT_EQ(texts.inBothScans, "text 141");
    EXPECT_EQ(texts.currentOnly, "text 923");
    EXPECT_EQ(texts.previousOnly, "text 924");
}

// The literal rule: every current row against every previous row, all rows
// appended, then the rows without address removed. Rows are described as
// (kind, current row, previous row).
struct Produced {
    // 'B' marks a pair, 'C' current only and 'P' previous only; the row number that does not apply
    // is 0.
    char kind;
    int current;
    int previous;
    // The defaulted comparison lets EXPECT_EQ compare whole vectors of rows.
    bool operator==(const Produced&) const = default;
};

std::vector<Produced> literalComparison(const Grid& current, const Grid& previous)
{
    const int ip = col("idxIP"), serial = col("idxSerialNumber"), mac = col("idxMACAddress");
    std::vector<Produced> rows;
    QStringList keys;
    // Keys are matched ignoring letter case, while SameDevice compares MACs with case counted. So
    // a previous MAC that differs from a pair's key only in case is hidden, yet never pairs.
    const auto hasKey = [&](const QString& key) { return keys.contains(key, Qt::CaseInsensitive); };
    // Rows start at 1, after row 0. Every previous row is tried for each current row, so pair rows
    // come in current order and, within one current row, in previous order.
    for (int c = 1; c < current.rowCount(); ++c) {
        bool paired = false;
        for (int p = 1; p < previous.rowCount(); ++p) {
            if (!SameDevice(current, c, previous, p))
                continue;
            paired = true;
            // The key records how the pair matched. It is the current MAC when both MACs are set,
            // otherwise the previous row's address and serial joined; an empty address and serial
            // give the empty key.
            const bool byMac = !current.cell(mac, c).isEmpty() && !previous.cell(mac, p).isEmpty();
            const QString key = byMac ? current.cell(mac, c) : previous.cell(ip, p) + previous.cell(serial, p);
            // Duplicate keys are skipped, since the list only answers membership.
            if (!hasKey(key))
                keys << key;
            rows.push_back({'B', c, p});
        }
        if (!paired)
            rows.push_back({'C', c, 0});
    }
    // Previous-only rows follow all current rows. A previous row is left out when its joined
    // address and serial is a key, or when it has a MAC that is a key. An empty MAC never hides a
    // row, even once the empty key is recorded.
    for (int p = 1; p < previous.rowCount(); ++p) {
        const QString macText = previous.cell(mac, p);
        if (!hasKey(previous.cell(ip, p) + previous.cell(serial, p)) && (macText.isEmpty() || !hasKey(macText)))
            rows.push_back({'P', 0, p});
    }
    // Removal comes last, so rows without an address still record keys and still claim previous
    // rows. Pair and current-only rows go by the current address, previous-only rows by their own.
    std::erase_if(rows, [&](const Produced& r) {
        return r.kind == 'P' ? previous.cell(ip, r.previous).isEmpty() : current.cell(ip, r.current).isEmpty();
    });
    return rows;
}

// Reads back which rows produced each comparison row: the descriptions name
// the scan rows, and a pair's Device Total difference names its previous row.
std::vector<Produced> producedRows(const Grid& comparison, const Grid& previous)
{
    std::vector<Produced> rows;
    for (int row = 1; row < comparison.rowCount(); ++row) {
        const QString description = comparison.cell(col("idxDeviceDescription"), row);
        const QString kind = comparison.cell(col("idxdifInBothScan"), row);
        // Descriptions are C or P followed by the scan row number, and a pair row carries the
        // current description. So mid(1) gives the current row for pairs and current-only rows,
        // and the previous row for previous-only rows.
        const int n = description.mid(1).toInt();
        if (kind == kTexts.inBothScans) {
            const int difference = comparison.cell(col("idxdifDeviceTotal"), row).toInt();
            // Current row n has Device Total n*1000 and previous row p has p, so the difference is
            // n*1000 - p. With current row 3 and previous row 5 it is 2995, which gives back 5.
            // Previous rows stay below 1000, so the result has one reading.
            const int p = (n * 1000 - difference);
            // Confirms that the recovered p names a previous row whose total is p itself.
            EXPECT_EQ(previous.cell(col("idxDeviceTotal"), p).toInt(), p);
            rows.push_back({'B', n, p});
        } else {
            rows.push_back({kind == kTexts.currentOnly ? 'C' : 'P', kind == kTexts.currentOnly ? n : 0,
                            kind == kTexts.currentOnly ? 0 : n});
        }
    }
    return rows;
}

TEST_F(Comparison, IndexedPairingGivesTheRowsOfTheFullSearchInTheSameOrder)
{
    // Small pools make collisions of every kind likely.
    const QStringList ips = {"", "10.0.0.1", "10.0.0.12", "10.0.0.2"};
    // Together with the addresses, serials 23X and 3X join to equal texts across two different
    // addresses. Empty entries give rows without an address or serial.
    const QStringList serials = {"", "23X", "3X", "x"};
    // The empty MAC is listed twice, so about a third of rows have none. AA and aa differ only in
    // letter case.
    const QStringList macs = {"", "", "AA ", "aa ", "BB ", "CC "};
    // A fixed seed makes every round the same from one run to the next.
    std::mt19937 random(20240611);
    const auto pick = [&](const QStringList& pool) {
        return pool[static_cast<int>(random() % static_cast<unsigned>(pool.size()))];
    };
    // 300 rounds of 0 to 7 rows per side, with fresh grids each round.
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        Grid current(kScanColumns), previous(kScanColumns);
        const int currentRows = static_cast<int>(random() % 8);
        const int previousRows = static_cast<int>(random() % 8);
        for (int p = 1; p <= previousRows; ++p) {
            previous.addRow();
            previous.setCell(col("idxIP"), p, pick(ips));
            previous.setCell(col("idxSerialNumber"), p, pick(serials));
            previous.setCell(col("idxMACAddress"), p, pick(macs));
            previous.setCell(col("idxDeviceDescription"), p, QStringLiteral("P%1").arg(p));
            // Previous row p gets description P<p> and Device Total p, which producedRows uses to
            // read the row back.
            previous.setCell(col("idxDeviceTotal"), p, QString::number(p));
        }
        for (int c = 1; c <= currentRows; ++c) {
            current.addRow();
            current.setCell(col("idxIP"), c, pick(ips));
            current.setCell(col("idxSerialNumber"), c, pick(serials));
            current.setCell(col("idxMACAddress"), c, pick(macs));
            current.setCell(col("idxDeviceDescription"), c, QStringLiteral("C%1").arg(c));
            // Current totals are multiples of 1000, so a pair's difference carries both row
            // numbers.
            current.setCell(col("idxDeviceTotal"), c, QString::number(c * 1000));
        }
        Grid comparison(kComparisonColumns, 3);
        const ComparisonOutcome outcome = DoComparison(current, previous, comparison, kTexts);
        // Both the rows and their order must match the reference.
        EXPECT_EQ(producedRows(comparison, previous), literalComparison(current, previous));
        // The rows counted before any was built are the rows built.
        EXPECT_EQ(outcome.status, ComparisonOutcome::Status::Done);
        // This count already leaves out the rows without an address, since it equals the rows left
        // in the grid.
        EXPECT_EQ(outcome.rows, comparison.rowCount() - 1);
    }
}

// `count` scan rows with the same MAC text; the address and serial number
// are the same in every row too unless `distinctAddresses`.
std::vector<Cells> repeatedRows(int count, const char* mac, bool distinctAddresses = false, const char* ip = "10.0.0.1")
{
    std::vector<Cells> rows;
    // With distinctAddresses, the address changes with each i through i/200 and i%200 in its last
    // two parts. Otherwise every row shares one address and serial S.
    for (int i = 0; i < count; ++i)
        rows.push_back({{"idxIP", distinctAddresses ? QStringLiteral("10.1.%1.%2").arg(i / 200).arg(i % 200) : ip},
                        {"idxSerialNumber", "S"},
                        {"idxMACAddress", mac},
                        {"idxDeviceDescription", QStringLiteral("R%1").arg(i)}});
    return rows;
}

std::vector<Cells> operator+(std::vector<Cells> a, const std::vector<Cells>& b)
{
    // Concatenates row lists, taking the left one by value.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Progress calls of one comparison, (done, total) each.
struct ProgressLog {
    // Every call is recorded, including the one that asks to cancel.
    std::vector<std::pair<qint64, qint64>> calls;
    // Cancels at the first call at or past this many steps done.
    qint64 cancelAt = -1;

    WorkProgress progress()
    {
        // The callback captures this, so the log must outlive the DoComparison call that receives
        // it. Returning false asks to cancel; with cancelAt -1 it always continues.
        return [this](qint64 done, qint64 total) {
            calls.emplace_back(done, total);
            return cancelAt < 0 || done < cancelAt;
        };
    }
};

TEST_F(Comparison, RowsSharingKeysAreCountedFirstAndPastTheBoundNoneIsBuilt)
{
    // A comparison within `bound`, or refused before a row is built.
    const auto expectBounded = [](const Grid& current, const Grid& previous, qint64 rows, qint64 bound) {
        SCOPED_TRACE(bound);
        Grid comparison(kComparisonColumns, 3);
        comparison.setCell(0, comparison.addRow(), "stale");
        ProgressLog log;
        const ComparisonOutcome outcome = DoComparison(current, previous, comparison, kTexts, log.progress(), bound);
        EXPECT_EQ(outcome.rows, rows);
        if (rows <= bound) {
            EXPECT_EQ(outcome.status, ComparisonOutcome::Status::Done);
            EXPECT_EQ(comparison.rowCount() - 1, rows);
        } else {
            EXPECT_EQ(outcome.status, ComparisonOutcome::Status::OverBound);
            EXPECT_EQ(comparison.rowCount(), 1) << "rows past the bound were kept";
        }
    };
    // 40 by 30 rows that all match give 1200 pair rows, however they match. 40 current rows
    // without an address pair with all 30 previous rows but are dropped; the one with an address
    // gives 30, and no red rows remain. 10 by 5 rows on one MAC give 50. 7 previous rows with
    // another MAC pair with nothing, because differing MACs forbid a match even at equal address
    // and serial, adding 7 red rows for 57.
    const struct {
        const char* name;
        std::vector<Cells> current;
        std::vector<Cells> previous;
        qint64 rows;
    } cases[] = {
        {"one MAC in every row of both scans", repeatedRows(40, "AA ", true), repeatedRows(30, "AA ", true), 1200},
        {"no MAC: one address and serial number", repeatedRows(40, ""), repeatedRows(30, ""), 1200},
        {"a MAC only in the current rows pairs by address and serial number", repeatedRows(40, "AA "),
         repeatedRows(30, ""), 1200},
        {"current rows without address pair but give no row",
         repeatedRows(40, "AA ", false, "") + repeatedRows(1, "AA ", false, "10.0.0.9"), repeatedRows(30, "AA ", true),
         30},
        {"previous rows that no pair claims count once each", repeatedRows(10, "AA ", true),
         repeatedRows(5, "AA ", true) + repeatedRows(7, "BB ", true, "10.0.0.7"), 57},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Grid current = scanGrid(c.current);
        const Grid previous = scanGrid(c.previous);
        expectBounded(current, previous, c.rows, c.rows);
        // The exact count as bound passes and one less is refused, so the bound includes its own
        // value.
        expectBounded(current, previous, c.rows, c.rows - 1);
    }

    // The program's own bound: a thousand rows of one MAC (devices that report
    // zeros) in each scan give a million pair rows.
    SCOPED_TRACE("the program's bound");
    // 1001 by 1000 rows of one MAC give 1,001,000 pair rows. The lambda picks the expected status
    // from whichever side of kMaxComparisonRows that count falls.
    expectBounded(scanGrid(repeatedRows(1001, "00 00 00 00 00 00 ", true)),
                  scanGrid(repeatedRows(1000, "00 00 00 00 00 00 ", true)), 1001000, kMaxComparisonRows);
}

TEST_F(Comparison, ProgressFollowsThePairRowsAndCancelStopsAmongThem)
{
    // Forty thousand pair rows from two hundred rows on each side.
    const Grid current = scanGrid(repeatedRows(200, "AA ", true));
    const Grid previous = scanGrid(repeatedRows(200, "AA ", true));
    // Every current row matches every previous row by MAC.
    constexpr qint64 kPairRows = 200 * 200;

    ProgressLog log;
    Grid comparison(kComparisonColumns, 3);
    ASSERT_EQ(DoComparison(current, previous, comparison, kTexts, log.progress()).status,
              ComparisonOutcome::Status::Done);
    ASSERT_EQ(comparison.rowCount() - 1, kPairRows);
    // The bar moves at least once every thousand rows, from 0 to the whole,
    // against one total.
    EXPECT_GE(static_cast<qint64>(log.calls.size()), kPairRows / 1000);
    ASSERT_FALSE(log.calls.empty());
    // The later checks use the reported total rather than kPairRows.
    const qint64 total = log.calls.front().second;
    EXPECT_EQ(log.calls.front().first, 0);
    EXPECT_EQ(log.calls.back().first, total);
    // Every call must report the same total, and done may never go back.
    for (size_t i = 0; i < log.calls.size(); ++i) {
        EXPECT_EQ(log.calls[i].second, total) << "call " << i;
        if (i > 0) {
            EXPECT_GE(log.calls[i].first, log.calls[i - 1].first) << "call " << i;
        }
    }

    // Cancel while the rows are counted, and half-way through: the comparison
    // stops there and stays empty.
    for (const qint64 cancelAt : {qint64(1), total / 2}) {
        SCOPED_TRACE(cancelAt);
        ProgressLog cancelling;
        cancelling.cancelAt = cancelAt;
        // The grid still holds the 40000 rows of the run above plus this stale row; the Cancelled
        // run must leave only row 0.
        comparison.setCell(0, comparison.addRow(), "stale");
        EXPECT_EQ(DoComparison(current, previous, comparison, kTexts, cancelling.progress()).status,
                  ComparisonOutcome::Status::Cancelled);
        EXPECT_EQ(comparison.rowCount(), 1);
        ASSERT_FALSE(cancelling.calls.empty());
        // The last call is the one that returned false: at or past cancelAt yet short of total.
        EXPECT_GE(cancelling.calls.back().first, cancelAt);
        EXPECT_LT(cancelling.calls.back().first, total) << "told past the Cancel";
        // Exactly one call reaches cancelAt, so no progress is reported after the cancel.
        EXPECT_EQ(std::count_if(cancelling.calls.begin(), cancelling.calls.end(),
                                [cancelAt](const auto& call) { return call.first >= cancelAt; }),
                  1)
            << "told again after the Cancel";
    }
}

TEST_F(Comparison, FileIsWrittenOnlyWithRowsUnderTheTimeStampedName)
{
    const QDateTime when(QDate(2026, 12, 10), QTime(13, 45, 2));
    // The path is the directory, a slash, the name, an underscore, a time stamp of year, month and
    // day digits then hour, minute and second digits, and _comparison.csv.
    EXPECT_EQ(ComparisonFilePath("/data/scans/Acme", "Acme", when), "/data/scans/Acme/Acme_20261210_134502_comparison.csv");
    // An empty directory and name still give the leading slash and the underscore.
    EXPECT_EQ(ComparisonFilePath("", "", when), "/_20261210_134502_comparison.csv");

    Grid comparison(kComparisonColumns, 3);
    int writes = 0;
    const GridFileWriter countingWriter = [&](const Grid&, const QString&) { ++writes; };
    // With only row 0 there is nothing to save: no path is returned and the writer is never
    // called.
    EXPECT_EQ(SaveComparisonFile(comparison, "/tmp", "Acme", when, countingWriter), std::nullopt);
    EXPECT_EQ(writes, 0);

    comparison.setCell(0, comparison.addRow(), "10.0.0.1");
    QString writtenPath;
    // The writer receives the grid with its row, together with the same path that is returned.
    const auto path = SaveComparisonFile(comparison, "/data", "Acme", when,
                                         [&](const Grid& grid, const QString& p) {
                                             EXPECT_EQ(grid.cell(0, 1), "10.0.0.1");
                                             writtenPath = p;
                                         });
    EXPECT_EQ(path, "/data/Acme_20261210_134502_comparison.csv");
    EXPECT_EQ(writtenPath, *path);

    // A writer's failure reaches the caller and leaves the grid as it was.
    EXPECT_THROW(SaveComparisonFile(comparison, "/data", "Acme", when,
                                    [](const Grid&, const QString&) { throw std::runtime_error("read-only"); }),
                 std::runtime_error);
    // The grid still holds its row after the throw.
    EXPECT_EQ(comparison.cell(0, 1), "10.0.0.1");
}

} // namespace
