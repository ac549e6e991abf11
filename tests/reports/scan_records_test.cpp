// Records and report variables of the summary, split and chart reports,
// built from small grids on each page.
#include "ReportTestSupport.h"

#include "scan/SplitReport.h"
#include "scan/SummaryReport.h"
#include "scan/UsageCharts.h"

#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// Registering at static initialisation puts the shared report environment in place before any test
// in this file runs; Google Test owns the object.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new reporttest::ReportEnvironment);

const QString kBoth = QStringLiteral("Both Scans");

// Reads one field of one record as a double; a null field reads as 0, so tests that must tell null
// from zero check isValid instead.
double money(const PreparedReport& report, int record, const char* field)
{
    return report.records.value(record, QString::fromLatin1(field)).toDouble();
}

// Three fresh grids per test; on picks the page a report reads: 0 the current scan, 1 the previous
// scan and 2 the comparison, as the report types tested below show.
struct Grids {
    Grid current = ScanGrid();
    Grid previous = ScanGrid();
    Grid comparison = ComparisonGrid();
    ScanReportContext on(int page) const { return Context(current, previous, comparison, page); }
};

// --- summary cost rules ------------------------------------------------------

struct CostCase {
    // Names the case in failure output through PrintTo.
    const char* name;
    // The raw colour cell; only the exact text "Mono" makes a mono device, as the lower-case and
    // translated cases show.
    const char* flag;
    // Counters and prices are raw cell text; empty, non-numeric and locale-formatted text is part
    // of what is tested.
    const char* total;
    const char* colourCopies;
    const char* colourPrints;
    const char* bwCopies;
    const char* bwPrints;
    const char* colourPrice;
    const char* bwPrice;
    // Expected cost of the single row, the same on the current and comparison pages.
    double cost;
};

const CostCase kCostCases[] = {
    {"colour device without split counters: total at the colour price", "Colour", "1000", "0", "0", "0", "0", "0.05",
     "0.01", 50},
    {"colour device charged per kind of page", "Colour", "5000", "10", "20", "30", "40", "0.1", "0.01", 3.7},
    {"mono device: total at the B&W price, split counters ignored", "Mono", "500", "7", "7", "7", "7", "0.05", "0.02",
     10},
    {"lower-case mono is a colour device", "mono", "1000", "", "", "", "", "0.05", "0.01", 50},
    {"translated mono text is a colour device", "Monochrome", "200", "", "", "", "", "0.1", "0.01", 20},
    {"a mono total past 2^24 is charged in full", "Mono", "16777217", "", "", "", "", "0", "1", 16777217},
    {"colour copies past 2^24 are charged in full", "Colour", "0", "16777217", "0", "0", "0", "1", "0", 16777217},
    {"a negative price as a calculator has it", "Mono", "7792", "", "", "", "", "", "-0,30000\u00a0€", 7792 * -0.3},
    {"a price written under another locale", "Colour", "0", "10", "0", "0", "0", "(€\u00a00,01250)", "", -0.125},
    {"cells that are no numbers count 0", "Colour", "many", "x", "1,5", "", "£", "0.1", "abc", 0},
    {"price with the currency symbol", "Mono", "100", "", "", "", "", "", "£0.25", 25},
};

// Google Test finds this by argument-dependent lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const CostCase& c, std::ostream* out)
{
    *out << c.name;
}

// Parameterised over kCostCases, one test for each row of the table.
class SummaryCost : public ::testing::TestWithParam<CostCase> {};

// Each case's row goes into both the current grid and the comparison grid, marked as present in
// both scans.
TEST_P(SummaryCost, TheSameOnEveryPageAndInBothScans)
{
    const CostCase& k = GetParam();
    Grids g;
    AddRow(g.current, {{"idxIP", "10.0.0.1"}, {"idxColour", k.flag}, {"idxDeviceTotal", k.total},
                       {"idxFullColourCopyCount", k.colourCopies}, {"idxFullColourPrintCount", k.colourPrints},
                       {"idxBWCopyCount", k.bwCopies}, {"idxBWPrintCount", k.bwPrints},
                       {"idxColourCost", QString::fromUtf8(k.colourPrice)}, {"idxBWCost", QString::fromUtf8(k.bwPrice)}});
    AddRow(g.comparison, {{"idxIP", "10.0.0.1"}, {"idxDifColour", k.flag}, {"idxdifDeviceTotal", k.total},
                          {"idxdifFullColourCopyCount", k.colourCopies}, {"idxdifFullColourPrintCount", k.colourPrints},
                          {"idxdifBWCopyCount", k.bwCopies}, {"idxdifBWPrintCount", k.bwPrints},
                          {"idxdifColourCost", QString::fromUtf8(k.colourPrice)},
                          {"idxdifBWCost", QString::fromUtf8(k.bwPrice)}, {"idxdifInBothScan", kBoth}});

    // Page 0 reads the current grid and page 2 the comparison grid; page 2 also runs with the
    // both-scans filter, which keeps this row because it is paired.
    for (const auto& [page, bothScans] : {std::pair{0, false}, std::pair{2, false}, std::pair{2, true}}) {
        SCOPED_TRACE(testing::Message() << "page " << page << (bothScans ? " both scans" : ""));
        const auto report = PrepareSummaryReport(g.on(page), {true, bothScans});
        ASSERT_TRUE(report);
        // One row in, one record out, whatever the page or filter.
        ASSERT_EQ(report->records.count(), 1);
        EXPECT_DOUBLE_EQ(money(*report, 0, "Cost"), k.cost);
    }
    // The printed prices are the row's own, the same the cost uses.
    const auto all = PrepareSummaryReport(g.on(0), {true, false});
    const auto both = PrepareSummaryReport(g.on(2), {true, true});
    EXPECT_EQ(money(*both, 0, "BWCost"), money(*all, 0, "BWCost"));
    EXPECT_EQ(money(*both, 0, "ColourCost"), money(*all, 0, "ColourCost"));
}

// Each entry of kCostCases becomes one test, numbered in table order under the Cases prefix.
INSTANTIATE_TEST_SUITE_P(Cases, SummaryCost, ::testing::ValuesIn(kCostCases));

// Prices that cannot be read are charged 0 and listed with the row's address, once per row, even
// when the same text sits in both price columns.
TEST(ScanReports, PricesThatCannotBeReadAreChargedZeroAndListedOnce)
{
    Grids g;
    // Both price cells hold the same unreadable text, yet it appears once in the list.
    AddRow(g.current, {{"idxIP", "10.0.0.1"}, {"idxColour", "Mono"}, {"idxDeviceTotal", "100"},
                       {"idxColourCost", "1,234,5"}, {"idxBWCost", "1,234,5"}});
    // "0,5" is readable: 100 pages at 0.5 make 50.
    AddRow(g.current, {{"idxIP", "10.0.0.2"}, {"idxColour", "Mono"}, {"idxDeviceTotal", "100"}, {"idxBWCost", "0,5"}});
    // A colour device with split counters and an unreadable colour price costs 0.
    AddRow(g.current, {{"idxIP", "10.0.0.3"}, {"idxColour", "Colour"}, {"idxFullColourCopyCount", "10"},
                       {"idxColourTotal", "10"}, {"idxColourCost", "free"}});
    AddRow(g.comparison, {{"idxIP", "10.0.0.1"}, {"idxDifColour", "Mono"}, {"idxdifDeviceTotal", "100"},
                          {"idxdifBWCost", "0.01 EUR/page"}, {"idxdifInBothScan", kBoth}});
    // Unpaired, so it is listed only when the summary takes all comparison rows, not under the
    // both-scans filter.
    AddRow(g.comparison, {{"idxIP", "10.0.0.4"}, {"idxdifBWCost", "ask"}, {"idxdifInBothScan", "Current Scan Only"}});

    // The current-page list keeps grid order, each entry the address, a colon and the raw cell
    // text.
    const QStringList scanPage = {"10.0.0.1: 1,234,5", "10.0.0.3: free"};
    const struct {
        const char* report;
        std::optional<PreparedReport> prepared;
        QStringList unreadable;
    } cases[] = {
        {"summary", PrepareSummaryReport(g.on(0), {true, false}), scanPage},
        {"split", PrepareSplitReport(g.on(0), {true, false}), scanPage},
        {"cost chart", PrepareUsageCharts(g.on(0), ChartKind::TotalCost).report, scanPage},
        {"unpriced summary", PrepareSummaryReport(g.on(0), {false, false}), {}},
        {"unpriced split", PrepareSplitReport(g.on(0), {false, false}), {}},
        {"counter chart", PrepareUsageCharts(g.on(0), ChartKind::TotalReading).report, {}},
        {"summary of the comparison", PrepareSummaryReport(g.on(2), {true, false}),
         {"10.0.0.1: 0.01 EUR/page", "10.0.0.4: ask"}},
        {"both scans", PrepareSummaryReport(g.on(2), {true, true}), {"10.0.0.1: 0.01 EUR/page"}},
        {"cost chart of both scans", PrepareUsageCharts(g.on(2), ChartKind::TotalCost).report,
         {"10.0.0.1: 0.01 EUR/page"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        ASSERT_TRUE(c.prepared);
        // Unpriced reports and the counter chart read no prices, so their lists stay empty.
        EXPECT_EQ(c.prepared->unreadablePrices, c.unreadable);
    }
    // The first three cases are the priced current-scan reports, whose records follow the grid
    // rows: costs of 0, 50 and 0.
    for (int report = 0; report < 3; ++report) {
        SCOPED_TRACE(cases[report].report);
        EXPECT_EQ(money(*cases[report].prepared, 0, "Cost"), 0);
        EXPECT_EQ(money(*cases[report].prepared, 1, "Cost"), 50);
        EXPECT_EQ(money(*cases[report].prepared, 2, "Cost"), 0);
    }
}

TEST(SummaryReport, FillsTheRecordFromTheSamePageAndLeavesUnpricedFieldsNull)
{
    Grids g;
    // 120 characters, 20 more than the description field keeps.
    const QString longDescription = QString(120, QLatin1Char('d'));
    AddRow(g.current, {{"idxIP", "10.0.0.1"}, {"idxSerialNumber", "CUR1"}, {"idxDeviceDescription", longDescription},
                       {"idxDeviceTotal", "900"}, {"idxFullColourCopyCount", "1"}, {"idxFullColourPrintCount", "2"},
                       {"idxBWCopyCount", "3"}, {"idxBWPrintCount", "4"}, {"idxColour", "Mono"},
                       {"idxColourCost", "0.5"}, {"idxBWCost", "0.5"}});
    AddRow(g.previous, {{"idxIP", "10.0.0.1"}, {"idxSerialNumber", "PRE1"}, {"idxDeviceTotal", "800"},
                        {"idxColour", "Mono"}, {"idxColourCost", "0.2"}, {"idxBWCost", "0.01"}});

    // Page 1 takes the previous grid's own row: its serial number, its prices and its cost, 800
    // mono pages at 0.01 = 8, none of the current row's 0.5.
    const auto previous = PrepareSummaryReport(g.on(1), {true, false});
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->records.value(0, "SerialNumber").toString(), "PRE1");
    EXPECT_NEAR(money(*previous, 0, "ColourCost"), 0.2, 1e-7);
    EXPECT_NEAR(money(*previous, 0, "Cost"), 8, 1e-5);

    const auto unpriced = PrepareSummaryReport(g.on(0), {false, false});
    ASSERT_TRUE(unpriced);
    const RecordTable& t = unpriced->records;
    // The description is cut to its first 100 characters.
    EXPECT_EQ(t.value(0, "Description").toString(), longDescription.left(100));
    EXPECT_EQ(t.value(0, "DeviceTotal").toInt(), 900);
    EXPECT_EQ(t.value(0, "ColourCopyTotal").toInt(), 1);
    EXPECT_EQ(t.value(0, "ColourPrintTotal").toInt(), 2);
    EXPECT_EQ(t.value(0, "BWCopyTotal").toInt(), 3);
    EXPECT_EQ(t.value(0, "BWPrintTotal").toInt(), 4);
    // The unpriced summary leaves the money fields null, and also leaves InBothScans and MonoTotal
    // null.
    for (const char* field : {"Cost", "ColourCost", "BWCost", "InBothScans", "MonoTotal"})
        EXPECT_FALSE(t.value(0, QString::fromLatin1(field)).isValid()) << field;
}

TEST(SummaryReport, BothScansTakesOnlyPairedComparisonRowsAndOnlyOnTheComparisonPage)
{
    Grids g;
    AddRow(g.current, {{"idxIP", "10.0.0.9"}});
    AddRow(g.comparison, {{"idxIP", "10.0.0.1"}, {"idxdifInBothScan", kBoth}});
    AddRow(g.comparison, {{"idxIP", "10.0.0.2"}, {"idxdifInBothScan", "Current Scan Only"}});
    // Lower-case "both scans" does not count as paired; only the exact marker does.
    AddRow(g.comparison, {{"idxIP", "10.0.0.3"}, {"idxdifInBothScan", "both scans"}});
    AddRow(g.comparison, {{"idxIP", "10.0.0.4"}, {"idxdifInBothScan", "Previous Scan Only"}});

    for (const bool priced : {true, false}) {
        // With the both-scans filter, pages 0 and 1 give no report at all, not an empty one.
        EXPECT_FALSE(PrepareSummaryReport(g.on(0), {priced, true}));
        EXPECT_FALSE(PrepareSummaryReport(g.on(1), {priced, true}));
        const auto both = PrepareSummaryReport(g.on(2), {priced, true});
        ASSERT_TRUE(both);
        ASSERT_EQ(both->records.count(), 1);
        EXPECT_EQ(both->records.value(0, "IPAddr").toString(), "10.0.0.1");
        const auto all = PrepareSummaryReport(g.on(2), {priced, false});
        ASSERT_TRUE(all);
        // Without the filter all four comparison rows are taken whatever their marker, and the
        // current grid's row never reaches page 2.
        EXPECT_EQ(all->records.count(), 4);
    }

    Grid unpaired = ComparisonGrid();
    AddRow(unpaired, {{"idxIP", "10.0.0.2"}, {"idxdifInBothScan", "Current Scan Only"}});
    // A comparison with no paired rows still gives a report, with no records in it.
    const auto empty = PrepareSummaryReport(Context(g.current, g.previous, unpaired, 2), {true, true});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->records.count(), 0);
}

struct LineCase {
    int page;
    bool bothScans;
    const char* reportType;
    const char* scanDate;
};

TEST(SummaryReport, ReportTypeScanDateAndPreparedLines)
{
    // Page and filter choose the type line; the comparison lines show both scan times, the
    // previous one first.
    const LineCase cases[] = {
        {0, false, "Summary Report - All Devices - Current Scan", "Scan date Monday 1 June 2026 14:30"},
        {1, false, "Summary Report - All Devices - Previous Scan", "Scan date Monday 2 March 2026 09:15"},
        {2, false, "Summary Report - All Devices - Scan Comparison",
         "Comparison between Monday 2 March 2026 09:15 and Monday 1 June 2026 14:30"},
        {2, true, "Summary Report - Devices Present in Both Scans",
         "Comparison between Monday 2 March 2026 09:15 and Monday 1 June 2026 14:30"},
    };
    Grids g;
    for (const LineCase& k : cases) {
        const auto report = PrepareSummaryReport(g.on(k.page), {true, k.bothScans});
        ASSERT_TRUE(report);
        const ReportVariables& v = report->variables;
        EXPECT_EQ(v.text("ReportType"), k.reportType);
        EXPECT_EQ(v.text("ScanDate"), k.scanDate);
        EXPECT_EQ(v.text("Prepared"), "Prepared for Harbour Clinic by Quendrik Ltd");
        EXPECT_EQ(v.text("DateTime"), "Printed on Tuesday 2 June 2026 10:05");
        EXPECT_EQ(v.text("PageText"), "Page");
        EXPECT_EQ(v.text("TotalCost"), "Total Cost");
        EXPECT_EQ(v.text("CostPerPage"), "Cost per Page");
    }

    ScanReportContext context = g.on(0);
    // An empty prepared-for name leaves a single space in the Prepared line.
    context.preparedFor.clear();
    context.programName = QStringLiteral("O'Neill's Print Audit");
    const auto report = PrepareSummaryReport(context, {false, false});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->variables.text("Prepared"), " ");
    // The summary shows the logo it loads, unlike the split layouts checked further down.
    EXPECT_TRUE(report->loadedLogoShows);
    // The expression form wraps the title in single quotes and doubles each apostrophe inside; the
    // text form is the name as given.
    EXPECT_EQ(report->variables.expression("ReportTitle"), "'O''Neill''s Print Audit'");
    EXPECT_EQ(report->variables.text("ReportTitle"), "O'Neill's Print Audit");
}

// --- split reports -------------------------------------------------------------

struct ShareCase {
    const char* total;
    const char* mono;
    const char* colour;
    int monoShare;
    int colourShare;
};

TEST(SplitReport, SharesAddUpWhenThereAreMonoPages)
{
    // Worked shares: 250 of 1000 gives 25 and 75; 1 of 8 gives 12 and 88; a zero or blank total
    // with 10 mono pages gives 0 and 100; a mono count equal to the total gives 100 and 0 whatever
    // the colour count; only the all-zero row reads 0 and 0.
    const ShareCase cases[] = {
        {"1000", "250", "750", 25, 75}, {"8", "1", "7", 12, 88},  {"500", "0", "500", 0, 100},
        {"0", "0", "0", 0, 0},          {"0", "10", "0", 0, 100}, {"", "10", "", 0, 100},
        {"3", "3", "9", 100, 0},
    };
    Grids g;
    // Rows carry no address; records keep grid order, so record i matches case i.
    for (const ShareCase& k : cases)
        AddRow(g.current, {{"idxDeviceTotal", k.total}, {"idxMonoTotal", k.mono}, {"idxColourTotal", k.colour}});
    const auto report = PrepareSplitReport(g.on(0), {false, false});
    ASSERT_TRUE(report);
    ASSERT_EQ(report->records.count(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < report->records.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(report->records.value(i, "MonoPercentage").toInt(), cases[i].monoShare);
        EXPECT_EQ(report->records.value(i, "ColourPercentage").toInt(), cases[i].colourShare);
        // Unpriced, so no record has a cost.
        EXPECT_FALSE(report->records.value(i, "Cost").isValid());
    }
}

TEST(SplitReport, CostAndReportTypeOfEachVariant)
{
    Grids g;
    // A colour device: 1000 mono pages at 0.01 and 200 colour pages at 0.10 cost 30;
    // a mono device of 5000 pages at 0.008 costs 40 whatever its colour total.
    AddRow(g.current, {{"idxIP", "10.0.0.1"}, {"idxColour", "Colour"}, {"idxDeviceTotal", "1200"},
                       {"idxMonoTotal", "1000"}, {"idxColourTotal", "200"}, {"idxColourCost", "0.10"},
                       {"idxBWCost", "0.01"}});
    AddRow(g.current, {{"idxIP", "10.0.0.2"}, {"idxColour", "Mono"}, {"idxDeviceTotal", "5000"},
                       {"idxMonoTotal", "100"}, {"idxColourTotal", "900"}, {"idxBWCost", "0.008"}});
    AddRow(g.comparison, {{"idxIP", "10.0.0.1"}, {"idxDifColour", "Colour"}, {"idxdifDeviceTotal", "1200"},
                          {"idxdifMonoTotal", "1000"}, {"idxdifColourTotal", "200"}, {"idxdifColourCost", "0.10"},
                          {"idxdifBWCost", "0.01"}, {"idxdifInBothScan", kBoth}});

    // Page 0, priced, all devices.
    const auto all = PrepareSplitReport(g.on(0), {true, false});
    ASSERT_TRUE(all);
    EXPECT_NEAR(money(*all, 0, "Cost"), 30, 1e-5);
    EXPECT_NEAR(money(*all, 1, "Cost"), 40, 1e-5);
    EXPECT_EQ(all->variables.text("ReportType"), "B & W / Colour Split - All Devices - Current Scan");
    EXPECT_EQ(all->variables.text("BWPercentage"), "B&W %");
    EXPECT_FALSE(all->loadedLogoShows) << "the split layouts load the logo without showing a hidden picture";

    // The comparison page with the filter keeps only the paired row, which costs the same 30 as on
    // the current page.
    const auto both = PrepareSplitReport(g.on(2), {true, true});
    ASSERT_TRUE(both);
    ASSERT_EQ(both->records.count(), 1);
    EXPECT_NEAR(money(*both, 0, "Cost"), 30, 1e-5);
    EXPECT_EQ(both->variables.text("ReportType"), "B & W / Colour Split - Present in Both Scans - Scan Comparison");

    const auto unpriced = PrepareSplitReport(g.on(1), {false, false});
    ASSERT_TRUE(unpriced);
    EXPECT_EQ(unpriced->variables.text("ReportType"),
              "B & W / Colour Split - All Devices - No Pricing - Previous Scan");
    // The filter works only on the comparison page: priced or not, pages 0 and 1 give no report.
    EXPECT_FALSE(PrepareSplitReport(g.on(0), {false, true}));
    EXPECT_FALSE(PrepareSplitReport(g.on(1), {true, true}));
}

// --- usage charts ----------------------------------------------------------------

TEST(UsageCharts, CounterKindsLabelEachBarAndShareTheLargestValue)
{
    Grids g;
    // Semicolons in the description become spaces and the label keeps only its first 25
    // characters, so it ends in a space.
    AddRow(g.current, {{"idxIP", "10.0.0.1"}, {"idxDeviceDescription", "HP;LaserJet;4250;network printer"},
                       {"idxDeviceTotal", "1200"}, {"idxTotalCopy", "7"}});
    // A blank counter reads as 0 here, unlike the cell that is no number in the last test.
    AddRow(g.current, {{"idxIP", "10.0.0.2"}, {"idxDeviceDescription", "Short"}, {"idxDeviceTotal", ""}});
    // No description; this row's 99999 is the largest value and becomes MaxValue.
    AddRow(g.current, {{"idxIP", "10.0.0.3"}, {"idxDeviceTotal", "99999"}});

    const ChartOutcome outcome = PrepareUsageCharts(g.on(0), ChartKind::TotalReading);
    ASSERT_TRUE(outcome.report) << outcome.error.toStdString();
    const PreparedReport& r = *outcome.report;
    ASSERT_EQ(r.records.count(), 3);
    EXPECT_EQ(r.records.value(0, "Description").toString(), "1200 pages - 10.0.0.1 - HP LaserJet 4250 network ");
    EXPECT_EQ(r.records.value(1, "Description").toString(), "0 pages - 10.0.0.2 - Short");
    EXPECT_EQ(r.records.value(0, "DeviceTotal").toInt(), 1200);
    EXPECT_EQ(r.records.value(1, "DeviceTotal").toInt(), 0);
    EXPECT_FALSE(r.records.value(0, "Cost").isValid());
    EXPECT_EQ(r.variables.text("MaxValue"), "99999");
    EXPECT_EQ(r.variables.text("IsCost"), "NO");
    EXPECT_EQ(r.variables.text("ReportType"), "Device Usage - Total Reading - Current Scan");
    EXPECT_FALSE(r.wholePageAtOpening);

    // Copies-only reads idxTotalCopy, so the axis top is the first row's 7.
    const ChartOutcome copies = PrepareUsageCharts(g.on(0), ChartKind::CopiesOnly);
    ASSERT_TRUE(copies.report);
    EXPECT_EQ(copies.report->variables.text("MaxValue"), "7");
}

TEST(UsageCharts, ComparisonChartsPairedDevicesAndNegativesNeverSetTheAxis)
{
    Grids g;
    AddRow(g.comparison, {{"idxIP", "10.0.0.1"}, {"idxdifBWPrintCount", "-40"}, {"idxdifInBothScan", kBoth}});
    // Unpaired, so its 900 is dropped and cannot raise the axis.
    AddRow(g.comparison, {{"idxIP", "10.0.0.2"}, {"idxdifBWPrintCount", "900"},
                          {"idxdifInBothScan", "Current Scan Only"}});
    AddRow(g.comparison, {{"idxIP", "10.0.0.3"}, {"idxdifBWPrintCount", "0"}, {"idxdifInBothScan", kBoth}});

    const ChartOutcome outcome = PrepareUsageCharts(g.on(2), ChartKind::BWPrints);
    ASSERT_TRUE(outcome.report);
    const PreparedReport& r = *outcome.report;
    ASSERT_EQ(r.records.count(), 2);
    EXPECT_EQ(r.records.value(0, "DeviceTotal").toInt(), -40);
    // The paired values are −40 and 0, and the axis top is 0, not −40.
    EXPECT_EQ(r.variables.text("MaxValue"), "0");
    EXPECT_EQ(r.variables.text("ReportType"), "Device Usage - B&W Prints - Scan Comparison");
}

TEST(UsageCharts, CostKindChargesMonoTotalsAndSplitCountersOnly)
{
    Grids g;
    AddRow(g.current, {{"idxIP", "10.0.0.1"}, {"idxDeviceDescription", "Mono box"}, {"idxColour", "Mono"},
                       {"idxDeviceTotal", "1000"}, {"idxBWCost", "0.012"}});
    // A colour device without split counters costs 0 in the chart, where the summary charges such
    // a total at the colour price.
    AddRow(g.current, {{"idxIP", "10.0.0.2"}, {"idxColour", "Colour"}, {"idxDeviceTotal", "5000"},
                       {"idxColourCost", "0.05"}, {"idxBWCost", "0.01"}});
    // With split counters the junk total is never read: 10 × 0.1 + 20 × 0.1 + 30 × 0.01 + 40 ×
    // 0.01 = 3.7.
    AddRow(g.current, {{"idxIP", "10.0.0.3"}, {"idxColour", "Colour"}, {"idxFullColourCopyCount", "10"},
                       {"idxFullColourPrintCount", "20"}, {"idxBWCopyCount", "30"}, {"idxBWPrintCount", "40"},
                       {"idxColourCost", "0.1"}, {"idxBWCost", "0.01"}, {"idxDeviceTotal", "junk"}});

    const ChartOutcome outcome = PrepareUsageCharts(g.on(0), ChartKind::TotalCost);
    ASSERT_TRUE(outcome.report);
    const PreparedReport& r = *outcome.report;
    EXPECT_DOUBLE_EQ(money(r, 0, "Cost"), 12);
    EXPECT_EQ(r.records.value(0, "Description").toString(), "Cost : £12.000 - 10.0.0.1 - Mono box");
    EXPECT_DOUBLE_EQ(money(r, 1, "Cost"), 0);
    EXPECT_DOUBLE_EQ(money(r, 2, "Cost"), 3.7);
    // Cost charts leave the counter field null.
    EXPECT_FALSE(r.records.value(0, "DeviceTotal").isValid());
    EXPECT_EQ(r.variables.text("IsCost"), "YES");
    // The axis top is the largest cost, 12.
    EXPECT_EQ(r.variables.text("MaxValue"), "12");
}

TEST(UsageCharts, ACounterThatIsNoNumberStopsTheCharts)
{
    Grids g;
    AddRow(g.current, {{"idxIP", "10.0.0.1"}, {"idxDeviceTotal", "100"}});
    // "1,200" is no number to the chart reader; it ends preparation with an error that quotes the
    // cell.
    AddRow(g.current, {{"idxIP", "10.0.0.2"}, {"idxDeviceTotal", "1,200"}});
    const ChartOutcome outcome = PrepareUsageCharts(g.on(0), ChartKind::TotalReading);
    // No report at all, not a chart that leaves the bad row out.
    EXPECT_FALSE(outcome.report);
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("'1,200'"))) << outcome.error.toStdString();
}

} // namespace
