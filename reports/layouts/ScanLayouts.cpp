/*
 * Describes the scan reports as layout data for the renderer. The summary and split layouts choose
 * column widths by the priced flag, and each set adds up to the 277 mm content width. They pass
 * through tableLayout, which fits the number columns to the records, then adds a title band with
 * the scan-date line, the table and a "[PageText] [Page#]" footer. The usage chart layout repeats
 * the title block in the page header above a chart band, and its columns are only what the data
 * exports write.
 */
#include "ScanLayouts.h"

#include "ReportFrame.h"

namespace {

// Left-aligned text, never summed, with no span caption.
TableColumn textColumn(const char* caption, const char* field, double width)
{
    return {QString::fromLatin1(caption), QString::fromLatin1(field), width, ValueFormat::Text, false, false, {}};
}

// Right-aligned, so FitColumnsToValues may widen it. `span` groups the two price columns under one
// caption.
TableColumn numberColumn(const char* caption, const char* field, double width, ValueFormat format, bool summed,
                         const QString& span = {})
{
    return {QString::fromLatin1(caption), QString::fromLatin1(field), width, format, true, summed, span};
}

// The columns arrive by value, so fitting changes only this copy. The fitting must come before
// AddTable, which positions every item from the widths.
ReportLayout tableLayout(const QString& name, std::vector<TableColumn> columns, const RecordTable& records)
{
    ReportLayout layout = FrameLayout(name);
    FitColumnsToValues(columns, records, layout.fontFamily);
    ReportBand title;
    title.kind = BandKind::ReportTitle;
    title.height = kTitleBlockHeight;
    title.items = TitleBlockItems(true);
    layout.bands.push_back(title);
    AddTable(layout, columns, QStringLiteral("[Totals]"));
    layout.bands.push_back(PageFooterBand(QStringLiteral("[PageText] [Page#]")));
    return layout;
}

} // namespace

ReportLayout SummaryLayout(bool priced, const RecordTable& records)
{
    const QString costPerPage = QStringLiteral("[CostPerPage]");
    // Priced: 26 + 28 + 50 + 5 × 21 + 20 + 20 + 28 = 277 mm. Unpriced: 27 + 30 + 100 + 5 × 24 =
    // 277 mm.
    const double counter = priced ? 21 : 24;
    std::vector<TableColumn> columns = {
        textColumn("[IPAddress]", "IPAddr", priced ? 26 : 27),
        textColumn("[SerialNumber]", "SerialNumber", priced ? 28 : 30),
        textColumn("[Description]", "Description", priced ? 50 : 100),
        numberColumn("[DeviceTotal]", "DeviceTotal", counter, ValueFormat::Integer, true),
        numberColumn("[ColourCopyCount]", "ColourCopyTotal", counter, ValueFormat::Integer, true),
        numberColumn("[ColourPrintCount]", "ColourPrintTotal", counter, ValueFormat::Integer, true),
        numberColumn("[BWCopyCount]", "BWCopyTotal", counter, ValueFormat::Integer, true),
        numberColumn("[BWPrintCount]", "BWPrintTotal", counter, ValueFormat::Integer, true),
    };
    if (priced) {
        columns.push_back(numberColumn("[Colour]", "ColourCost", 20, ValueFormat::Money, false, costPerPage));
        columns.push_back(numberColumn("[BW]", "BWCost", 20, ValueFormat::Money, false, costPerPage));
        columns.push_back(numberColumn("[TotalCost]", "Cost", 28, ValueFormat::Money, true));
    }
    return tableLayout(priced ? QStringLiteral("frxSummary") : QStringLiteral("frxSummaryNoPricing"), columns,
                       records);
}

ReportLayout SplitLayout(bool priced, const RecordTable& records)
{
    const QString costPerPage = QStringLiteral("[CostPerPage]");
    // Priced: 26 + 28 + 58 + 3 × 21 + 2 × 17 + 20 + 20 + 28 = 277 mm. Unpriced: 27 + 30 + 95 + 3 ×
    // 25 + 2 × 25 = 277 mm.
    const double counter = priced ? 21 : 25;
    const double share = priced ? 17 : 25;
    std::vector<TableColumn> columns = {
        textColumn("[IPAddress]", "IPAddr", priced ? 26 : 27),
        textColumn("[SerialNumber]", "SerialNumber", priced ? 28 : 30),
        textColumn("[Description]", "Description", priced ? 58 : 95),
        numberColumn("[DeviceTotal]", "DeviceTotal", counter, ValueFormat::Integer, true),
        numberColumn("[BWTotal]", "MonoTotal", counter, ValueFormat::Integer, true),
        numberColumn("[ColourTotal]", "ColourTotal", counter, ValueFormat::Integer, true),
        numberColumn("[BWPercentage]", "MonoPercentage", share, ValueFormat::Percent, false),
        numberColumn("[ColourPercentage]", "ColourPercentage", share, ValueFormat::Percent, false),
    };
    if (priced) {
        columns.push_back(numberColumn("[Colour]", "ColourCost", 20, ValueFormat::Money, false, costPerPage));
        columns.push_back(numberColumn("[BW]", "BWCost", 20, ValueFormat::Money, false, costPerPage));
        columns.push_back(numberColumn("[TotalCost]", "Cost", 28, ValueFormat::Money, true));
    }
    return tableLayout(priced ? QStringLiteral("frxReportBWColour") : QStringLiteral("frxReportBWColourNoPricing"),
                       columns, records);
}

ReportLayout UsageChartLayout(bool cost)
{
    ReportLayout layout = FrameLayout(QStringLiteral("frxUsage"));
    ReportBand header;
    header.kind = BandKind::PageHeader;
    header.items = TitleBlockItems(true);
    // The rule sits 33 mm down and the header is 35 mm tall, so the rule clears the 32 mm logo and
    // leaves 1 mm under it.
    header.items.push_back(RuleItem(kTitleBlockHeight - 1));
    header.height = kTitleBlockHeight + 1;
    layout.bands.push_back(header);

    ReportBand chart;
    chart.kind = BandKind::Chart;
    chart.height = 145;
    chart.chart.labelField = QStringLiteral("Description");
    chart.chart.valueField = QStringLiteral("DeviceTotal");
    chart.chart.costField = QStringLiteral("Cost");
    chart.chart.costVariable = QStringLiteral("IsCost");
    chart.chart.axisMaxVariable = QStringLiteral("MaxValue");
    // Twenty bars per chart, with the axis maximum and the cost switch taken from the report
    // variables named above.
    chart.chart.barsPerChart = 20;
    layout.bands.push_back(chart);
    layout.bands.push_back(PageFooterBand(QStringLiteral("Page [Page#]")));

    // What the data exports write of a chart: each bar's label and value.
    layout.columns.push_back({QStringLiteral("[Description]"), QStringLiteral("Description"), ValueFormat::Text,
                              false, false});
    if (cost)
        layout.columns.push_back({QStringLiteral("[TotalCost]"), QStringLiteral("Cost"), ValueFormat::Money, true, false});
    else
        layout.columns.push_back(
            {QStringLiteral("[DeviceTotal]"), QStringLiteral("DeviceTotal"), ValueFormat::Integer, true, false});
    return layout;
}
