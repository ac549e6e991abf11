// A scan priced under one locale, saved, and opened and charged under
// another: every report that reads the price cells charges the amounts that
// were typed, on the scan pages and through the comparison.
#include "ReportTestSupport.h"

#include "Comparison.h"
#include "ScanFiles.h"
#include "pricing/PriceText.h"
#include "pricing/PricingApply.h"
#include "scan/SplitReport.h"
#include "scan/SummaryReport.h"
#include "scan/UsageCharts.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLocale>
#include <QTemporaryDir>

#include <cmath>

using namespace reporttest;

namespace {

// Registers the shared report environment once for this test binary; gtest takes ownership of the
// pointer.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new reporttest::ReportEnvironment);

// The locales of the program's six languages, and the system's own.
QList<QLocale> sessionLocales()
{
    // These locales differ in decimal and grouping marks; German, French, Italian, Spanish and
    // Dutch write a comma as the decimal mark.
    return {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::English, QLocale::UnitedKingdom),
            QLocale(QLocale::German, QLocale::Germany),       QLocale(QLocale::French, QLocale::France),
            QLocale(QLocale::Italian, QLocale::Italy),        QLocale(QLocale::Spanish, QLocale::Spain),
            QLocale(QLocale::Dutch, QLocale::Netherlands),    QLocale::system()};
}

// Three devices, each priced one of the dialog's ways: every device at the
// all-devices prices (a B&W price below zero, as a credit), the Canon by
// manufacturer (a price of 100 and more is written in scientific form, here
// "1.234E3", one mark and three digits that still read as no thousand) and
// the Kyocera from a pricing file.
struct Device {
    const char* ip;
    const char* mac;
    const char* maker;
    const char* colour;
    // The Canon's counters agree: 10 + 20 = 30 colour pages and 30 + 40 = 70 mono pages, out of
    // 100 in total.
    qint32 total, colourCopies, colourPrints, bwCopies, bwPrints, mono, colourPages;
    double colourPrice, bwPrice;
};

// 16777217 is one more than 2^24, so it cannot be held exactly in a single-precision float.
const Device kDevices[] = {
    {"10.1.0.1", "00 01 ", "HP", "Mono", 7792, 0, 0, 0, 0, 7792, 0, 0.0125, -0.3},
    {"10.1.0.2", "00 02 ", "Canon", "Colour", 100, 10, 20, 30, 40, 70, 30, 1.2345, 1234},
    {"10.1.0.3", "00 03 ", "Kyocera", "Mono", 16777217, 0, 0, 0, 0, 16777217, 0, 0.05, 0.001},
};

// Member pointers to all seven counters, so previousOf and differenceOf halve and subtract them
// alike and leave the prices untouched.
constexpr qint32 Device::*kCounters[] = {&Device::total,    &Device::colourCopies, &Device::colourPrints,
                                          &Device::bwCopies, &Device::bwPrints,     &Device::mono,
                                          &Device::colourPages};

// The device as the previous scan counted it: half of each counter.
Device previousOf(const Device& d)
{
    Device p = d;
    for (const auto counter : kCounters)
        p.*counter /= 2;
    return p;
}

// The device with the counters of the comparison's pair row: current minus previous.
Device differenceOf(const Device& d)
{
    // Because the previous counters were rounded down, the difference is not always half. For
    // example, 16777217 - 8388608 = 8388609 for the Kyocera.
    const Device p = previousOf(d);
    Device difference = d;
    for (const auto counter : kCounters)
        difference.*counter -= p.*counter;
    return difference;
}

// Builds one row per device, in kDevices order, with the counters written as decimal text. Passing
// true writes the halved counters of previousOf instead.
Grid scanOf(bool previous)
{
    Grid grid = ScanGrid();
    for (const Device& device : kDevices) {
        const Device d = previous ? previousOf(device) : device;
        auto count = [](qint32 value) { return QString::number(value); };
        AddRow(grid, {{"idxIP", d.ip}, {"idxMACAddress", d.mac}, {"idxManufacturer", d.maker},
                      {"idxColour", d.colour}, {"idxDeviceTotal", count(d.total)},
                      {"idxFullColourCopyCount", count(d.colourCopies)},
                      {"idxFullColourPrintCount", count(d.colourPrints)}, {"idxBWCopyCount", count(d.bwCopies)},
                      {"idxBWPrintCount", count(d.bwPrints)}, {"idxMonoTotal", count(d.mono)},
                      {"idxColourTotal", count(d.colourPages)}});
    }
    return grid;
}

void priceUnder(const QLocale& writer, Grid& current, Grid& previous)
{
    const PricingTargets targets = {&current, &previous};
    // Prices are turned into text in the writer's locale before each call. They are applied to
    // both grids: first all devices, then the Canon by manufacturer, then the Kyocera from a
    // pricing file read with the writer's decimal point.
    ApplyPriceToAll(targets, PriceText(kDevices[0].colourPrice, writer), PriceText(kDevices[0].bwPrice, writer));
    ApplyPriceToModel(targets, "Canon", "", PriceText(kDevices[1].colourPrice, writer),
                      PriceText(kDevices[1].bwPrice, writer));
    QBuffer rules;
    rules.setData("Kyocera,,0.05,0.001\n");
    ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
    ASSERT_TRUE(ApplyPricingFile(targets, rules, "rules.prc", writer.decimalPoint()).ok);
}

// What a calculator makes of a device's counters at its prices.
double summaryCost(const Device& d)
{
    // A mono device is charged its whole total at the B&W price. A colour device sums its four
    // copy and print counters at their own prices. For the Canon this is 30 × 1.2345 + 70 × 1234 =
    // 86417.035.
    if (QLatin1String(d.colour) == QLatin1String("Mono"))
        return d.total * d.bwPrice;
    return d.colourCopies * d.colourPrice + d.colourPrints * d.colourPrice + d.bwCopies * d.bwPrice +
           d.bwPrints * d.bwPrice;
}

double splitCost(const Device& d)
{
    if (QLatin1String(d.colour) == QLatin1String("Mono"))
        return d.total * d.bwPrice;
    // This charges colour pages and mono pages; the Canon's counters agree, so it gives the same
    // 86417.035.
    return d.colourPages * d.colourPrice + d.mono * d.bwPrice;
}

double money(const PreparedReport& report, int record, const char* field)
{
    // A missing record or field reads as 0.
    return report.records.value(record, QString::fromLatin1(field)).toDouble();
}

class PricedScanFiles : public ::testing::Test {
protected:
    // Each test changes the process-wide default locale, so it is put back to UK English
    // afterwards.
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    QTemporaryDir dir;
};

TEST_F(PricedScanFiles, ChargeTheTypedPricesWhateverLocaleWroteAndReadsThem)
{
    ASSERT_TRUE(dir.isValid());
    // Every one of the eight locales saves, and each saved pair is then read under all eight,
    // giving 64 combinations.
    for (const QLocale& writer : sessionLocales()) {
        // The writer's locale stays the default while the grids are priced and saved.
        QLocale::setDefault(writer);
        Grid current = scanOf(false);
        Grid previous = scanOf(true);
        priceUnder(writer, current, previous);
        const QString currentPath = dir.filePath(writer.name() + "_current.csv");
        const QString previousPath = dir.filePath(writer.name() + "_previous.csv");
        // One state object is shared by both saves and both loads.
        ScanRangeState state;
        ASSERT_TRUE(SaveCurrentScan(current, currentPath, state).ok);
        ASSERT_TRUE(SaveCurrentScan(previous, previousPath, state).ok);

        for (const QLocale& reader : sessionLocales()) {
            SCOPED_TRACE(("written under " + writer.name() + ", read under " + reader.name()).toStdString());
            QLocale::setDefault(reader);
            Grid loadedCurrent = ScanGrid();
            Grid loadedPrevious = ScanGrid();
            Grid comparison = ComparisonGrid();
            ASSERT_TRUE(LoadCurrentScan(loadedCurrent, currentPath, state).ok);
            ASSERT_TRUE(LoadPreviousScan(loadedPrevious, previousPath, state).ok);
            // The comparison must finish before the comparison context can be built over its grid.
            ASSERT_EQ(DoComparison(loadedCurrent, loadedPrevious, comparison, ComparisonTexts::fromLanguage(Texts()))
                          .status,
                      ComparisonOutcome::Status::Done);
            // The last argument selects the grid the report reads: current, previous or
            // comparison.
            const ScanReportContext onCurrent = Context(loadedCurrent, loadedPrevious, comparison, 0);
            const ScanReportContext onPrevious = Context(loadedCurrent, loadedPrevious, comparison, 1);
            const ScanReportContext onComparison = Context(loadedCurrent, loadedPrevious, comparison, 2);

            const auto summary = PrepareSummaryReport(onCurrent, {true, false});
            const auto previousSummary = PrepareSummaryReport(onPrevious, {true, false});
            const auto split = PrepareSplitReport(onCurrent, {true, false});
            const auto both = PrepareSummaryReport(onComparison, {true, true});
            const ChartOutcome chart = PrepareUsageCharts(onCurrent, ChartKind::TotalCost);
            ASSERT_TRUE(summary && previousSummary && split && both && chart.report);
            // The comparison pairs each of the three devices once.
            ASSERT_EQ(both->records.count(), 3);
            for (const PreparedReport* report : {&*summary, &*previousSummary, &*split, &*both, &*chart.report})
                EXPECT_TRUE(report->unreadablePrices.isEmpty()) << report->unreadablePrices.join(", ").toStdString();

            for (int i = 0; i < 3; ++i) {
                const Device& d = kDevices[i];
                SCOPED_TRACE(d.maker);
                // Exact equality: a price must read back bit for bit, including 1234 from its
                // scientific form.
                EXPECT_EQ(money(*summary, i, "ColourCost"), d.colourPrice);
                EXPECT_EQ(money(*summary, i, "BWCost"), d.bwPrice);
                // Totals are compared with a tolerance because the sums round differently.
                EXPECT_DOUBLE_EQ(money(*summary, i, "Cost"), summaryCost(d));
                EXPECT_DOUBLE_EQ(money(*previousSummary, i, "Cost"), summaryCost(previousOf(d)));
                EXPECT_DOUBLE_EQ(money(*split, i, "Cost"), splitCost(d));
                EXPECT_EQ(money(*both, i, "BWCost"), d.bwPrice);
                // The comparison charges the counter differences, e.g. 8388609 × 0.001 for the
                // Kyocera.
                EXPECT_DOUBLE_EQ(money(*both, i, "Cost"), summaryCost(differenceOf(d)));
                // The chart's cost is rounded to four decimal places. For example, HP's 7792 ×
                // -0.3 = -2337.6 is unchanged by that rounding.
                EXPECT_DOUBLE_EQ(money(*chart.report, i, "Cost"), std::nearbyint(summaryCost(d) * 10000) / 10000);
            }
        }
    }
}

} // namespace
