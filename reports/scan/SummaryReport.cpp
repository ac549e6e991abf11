/*
 * Builds the summary reports. After the page guard and the captions, each device row of the page's
 * grid becomes a record of its device total and four split counters, with prices and a
 * SummaryDeviceCost when priced. The both-scans variant keeps only rows marked as in both scans.
 * SummaryDeviceCost reads the same counters as whole numbers, and the layout is chosen from the
 * finished records.
 */
#include "SummaryReport.h"

#include "Conversions.h"
#include "layouts/ScanLayouts.h"

double SummaryDeviceCost(const Grid& grid, const ScanColumns& c, int row, const RowPrices& prices)
{
    const qint32 deviceTotal = SafeStrToInt(grid.cell(c.deviceTotal, row));
    // The flag is compared exactly with kMonoFlag; any other flag, empty included, takes the
    // colour path.
    if (grid.cell(c.colourFlag, row) == kMonoFlag)
        return deviceTotal * prices.bw;
    const qint32 colourCopies = SafeStrToInt(grid.cell(c.fullColourCopies, row));
    const qint32 colourPrints = SafeStrToInt(grid.cell(c.fullColourPrints, row));
    const qint32 bwCopies = SafeStrToInt(grid.cell(c.bwCopies, row));
    const qint32 bwPrints = SafeStrToInt(grid.cell(c.bwPrints, row));
    // When all four split counters are zero, the device total stands in at the colour price: 500
    // pages at 0.04 give 20.
    if (colourCopies == 0 && colourPrints == 0 && bwCopies == 0 && bwPrints == 0)
        return deviceTotal * prices.colour;
    // For example, 10 colour copies and 20 colour prints at 0.1, plus 30 B&W copies and 40 B&W
    // prints at 0.02, give 3 + 1.4 = 4.4.
    return colourCopies * prices.colour + colourPrints * prices.colour + bwCopies * prices.bw +
           bwPrints * prices.bw;
}

std::optional<PreparedReport> PrepareSummaryReport(const ScanReportContext& context, SummaryVariant variant)
{
    const std::optional<ScanPage> page = ScanPageOf(context.activePage);
    // There is no report off the scan pages, nor for a both-scans variant anywhere but the
    // comparison page.
    if (!page || (variant.bothScans && *page != ScanPage::Comparison))
        return std::nullopt;

    PreparedReport report;
    SetCommonVariables(report.variables, context);
    SetScanCaptionVariables(report.variables, context);
    // A both-scans report uses text 926 alone, with no page name; the others join text 756 and the
    // page's name with a dash.
    report.variables.set(QStringLiteral("ReportType"),
                         variant.bothScans ? context.text(926)
                                           : context.text(756) + QStringLiteral(" - ") + ScanPageText(context, *page));
    report.variables.set(QStringLiteral("ScanDate"), ScanDateLine(context, *page));

    const Grid& grid = SourceGrid(context, *page);
    const ScanColumns c = ScanColumnsFor(*page);
    const QString bothMark = context.text(141);
    ReportPrices prices(c);
    RecordTable& t = report.records;
    t = RecordTable(DeviceTableFields());
    t.reserve(grid.rowCount());
    // Row 0 is skipped, and the both-scans variant keeps only rows whose mark equals text 141.
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (variant.bothScans && !InBothScans(grid, c, row, bothMark))
            continue;
        const int r = t.append();
        t.setText(r, QStringLiteral("IPAddr"), grid.cell(c.ip, row));
        t.setText(r, QStringLiteral("SerialNumber"), grid.cell(c.serialNumber, row));
        t.setText(r, QStringLiteral("Description"), grid.cell(c.description, row));
        t.setInteger(r, QStringLiteral("DeviceTotal"), SafeStrToInt(grid.cell(c.deviceTotal, row)));
        t.setInteger(r, QStringLiteral("ColourCopyTotal"), SafeStrToInt(grid.cell(c.fullColourCopies, row)));
        t.setInteger(r, QStringLiteral("ColourPrintTotal"), SafeStrToInt(grid.cell(c.fullColourPrints, row)));
        t.setInteger(r, QStringLiteral("BWCopyTotal"), SafeStrToInt(grid.cell(c.bwCopies, row)));
        t.setInteger(r, QStringLiteral("BWPrintTotal"), SafeStrToInt(grid.cell(c.bwPrints, row)));
        if (variant.priced) {
            // Prices are read only for priced variants, so unpriced reports never touch the
            // reader.
            const RowPrices rowPrices = prices.read(grid, row);
            t.setMoney(r, QStringLiteral("ColourCost"), rowPrices.colour);
            t.setMoney(r, QStringLiteral("BWCost"), rowPrices.bw);
            t.setMoney(r, QStringLiteral("Cost"), SummaryDeviceCost(grid, c, row, rowPrices));
        }
    }
    // The columns fit the values, so the layout follows the records.
    report.layout = SummaryLayout(variant.priced, t);
    // This is taken after the loop, so it covers every row whose prices were read.
    report.unreadablePrices = prices.unreadable();
    return report;
}
