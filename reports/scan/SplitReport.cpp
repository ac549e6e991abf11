/*
 * Builds the split reports. PrepareSplitReport checks the active page and fills the shared and
 * split-specific captions. It then walks the page's grid from row 1, turning each device row into
 * a record of its totals, its two shares from SplitSharesOf and, when priced, its prices and a
 * SplitDeviceCost. The both-scans variant keeps only rows marked as in both scans. The layout is
 * built last from the finished records, and the price reader's unreadable state is handed on with
 * the report.
 */
#include "SplitReport.h"

#include "Conversions.h"
#include "layouts/ScanLayouts.h"

SplitShares SplitSharesOf(qint32 deviceTotal, qint32 monoTotal, qint32 colourTotal)
{
    // A device without mono pages is all colour if it has any colour pages: monoTotal 0 with
    // colourTotal 5 gives 0 and 100, and both zero give 0 and 0. Negative totals count as none
    // here.
    if (monoTotal < 1)
        return {0, colourTotal >= 1 ? 100 : 0};
    // The colour share is what the mono share leaves, so the two make 100.
    const qint32 mono = PercentOf(monoTotal, deviceTotal);
    // Whatever PercentOf returns, the two shares always sum to 100: a mono share of 30 leaves 70
    // for colour.
    return {mono, 100 - mono};
}

double SplitDeviceCost(const Grid& grid, const ScanColumns& c, int row, const RowPrices& prices)
{
    auto pages = [&](int col) { return SafeStrToInt(grid.cell(col, row)); };
    // The flag is compared exactly with kMonoFlag, so any other flag, empty included, is priced as
    // a colour device.
    if (grid.cell(c.colourFlag, row) == kMonoFlag)
        return pages(c.deviceTotal) * prices.bw;
    // For example, 100 colour pages at 0.05 and 200 mono pages at 0.01 cost 5 + 2 = 7.
    return pages(c.colourTotal) * prices.colour + pages(c.monoTotal) * prices.bw;
}

std::optional<PreparedReport> PrepareSplitReport(const ScanReportContext& context, SummaryVariant variant)
{
    const std::optional<ScanPage> page = ScanPageOf(context.activePage);
    // There is no report off the scan pages, nor for a both-scans variant anywhere but the
    // comparison page.
    if (!page || (variant.bothScans && *page != ScanPage::Comparison))
        return std::nullopt;

    PreparedReport report;
    report.loadedLogoShows = false;  // these layouts load the logo without showing the picture
    SetCommonVariables(report.variables, context);
    SetScanCaptionVariables(report.variables, context);
    report.variables.set(QStringLiteral("BWPercentage"), context.text(896));
    report.variables.set(QStringLiteral("ColourPercentage"), context.text(897));
    report.variables.set(QStringLiteral("BWTotal"), context.text(891));
    report.variables.set(QStringLiteral("ColourTotal"), context.text(892));
    // The unpriced all-devices report is named by its menu entry (whose
    // ampersand is doubled for the menu), not by the grid caption 894.
    QString kind = variant.bothScans ? context.text(898)
                   : variant.priced  ? context.text(895)
                                     : context.text(905).replace(QStringLiteral("&&"), QStringLiteral("&"));
    // Given the guard above, a both-scans report is already on the comparison page, so the title
    // names that page in either case.
    const ScanPage shown = variant.bothScans ? ScanPage::Comparison : *page;
    report.variables.set(QStringLiteral("ReportType"), kind + QStringLiteral(" - ") + ScanPageText(context, shown));
    report.variables.set(QStringLiteral("ScanDate"), ScanDateLine(context, *page));

    const Grid& grid = SourceGrid(context, *page);
    const ScanColumns c = ScanColumnsFor(*page);
    // The mark is read once rather than per row, and InBothScans compares each row's mark with it
    // exactly.
    const QString bothMark = context.text(141);
    // One price reader serves the whole report, so its unreadable state gathers over every priced
    // row.
    ReportPrices prices(c);
    RecordTable& t = report.records;
    t = RecordTable(DeviceTableFields());
    // Space is reserved for every grid row, which is an upper bound when rows are skipped.
    t.reserve(grid.rowCount());
    // Row 0 is never read as a device; records start at grid row 1.
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (variant.bothScans && !InBothScans(grid, c, row, bothMark))
            continue;
        // The totals are read once as whole numbers and feed both the printed totals and the
        // shares, so the shares match the printed figures.
        const qint32 deviceTotal = SafeStrToInt(grid.cell(c.deviceTotal, row));
        const qint32 monoTotal = SafeStrToInt(grid.cell(c.monoTotal, row));
        const qint32 colourTotal = SafeStrToInt(grid.cell(c.colourTotal, row));
        const SplitShares shares = SplitSharesOf(deviceTotal, monoTotal, colourTotal);
        const int r = t.append();
        t.setText(r, QStringLiteral("IPAddr"), grid.cell(c.ip, row));
        t.setText(r, QStringLiteral("SerialNumber"), grid.cell(c.serialNumber, row));
        t.setText(r, QStringLiteral("Description"), grid.cell(c.description, row));
        t.setInteger(r, QStringLiteral("DeviceTotal"), deviceTotal);
        t.setInteger(r, QStringLiteral("MonoTotal"), monoTotal);
        t.setInteger(r, QStringLiteral("ColourTotal"), colourTotal);
        t.setInteger(r, QStringLiteral("MonoPercentage"), shares.mono);
        t.setInteger(r, QStringLiteral("ColourPercentage"), shares.colour);
        if (variant.priced) {
            // Prices are read only for priced reports, so an unpriced report leaves the reader
            // untouched.
            const RowPrices rowPrices = prices.read(grid, row);
            t.setMoney(r, QStringLiteral("ColourCost"), rowPrices.colour);
            t.setMoney(r, QStringLiteral("BWCost"), rowPrices.bw);
            t.setMoney(r, QStringLiteral("Cost"), SplitDeviceCost(grid, c, row, rowPrices));
        }
    }
    // The columns fit the values, so the layout follows the records.
    report.layout = SplitLayout(variant.priced, t);
    // This is taken after the loop so it covers every row whose prices were read.
    report.unreadablePrices = prices.unreadable();
    return report;
}
