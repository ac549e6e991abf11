/*
 * Prepares the usage charts: one record per device row of the active page's grid, labelled with
 * its value, address and shortened description. The largest value becomes the shared axis maximum,
 * MaxValue. Counter kinds read the kind's column as a strict locale number, and one unreadable
 * cell ends the whole chart with an error and no report. The cost kind prices each row with
 * ChartDeviceCost instead. On the comparison page only rows found in both scans are charted.
 */
#include "UsageCharts.h"

#include "Conversions.h"
#include "layouts/ScanLayouts.h"
#include "render/ValueText.h"

#include <QLocale>

#include <cfenv>
#include <cmath>

namespace {

// Maps each kind to the text number of its title; a value outside the enum falls back to the
// total-reading title.
int kindText(ChartKind kind)
{
    switch (kind) {
    case ChartKind::TotalReading: return 758;
    case ChartKind::CopiesOnly: return 760;
    case ChartKind::PrintsOnly: return 761;
    case ChartKind::ColourCopies: return 762;
    case ChartKind::ColourPrints: return 763;
    case ChartKind::BWCopies: return 764;
    case ChartKind::BWPrints: return 765;
    case ChartKind::TotalCost: return 759;
    }
    return 758;
}

// Gives the grid column that a counter kind charts; the cost kind has none, because its value is
// computed per row.
int valueColumn(ChartKind kind, const ScanColumns& c)
{
    switch (kind) {
    case ChartKind::TotalReading: return c.deviceTotal;
    case ChartKind::CopiesOnly: return c.totalCopy;
    case ChartKind::PrintsOnly: return c.totalPrint;
    case ChartKind::ColourCopies: return c.fullColourCopies;
    case ChartKind::ColourPrints: return c.fullColourPrints;
    case ChartKind::BWCopies: return c.bwCopies;
    case ChartKind::BWPrints: return c.bwPrints;
    case ChartKind::TotalCost: return -1;
    }
    return -1;
}

// Only the letters A to Z are lowered, as the label has always been written.
QString lowerAsciiLetters(QString text)
{
    // Other letters, accented capitals among them, are left as they are: "PAGES" becomes "pages",
    // while "É" stays.
    for (QChar& ch : text)
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            ch = QChar(ch.unicode() + 32);
    return text;
}

QString shortDescription(const QString& description)
{
    QString text = description;
    // Semicolons become spaces before the cut, and the label keeps at most 25 characters.
    text.replace(QLatin1Char(';'), QLatin1Char(' '));
    return text.left(25);
}

double roundToTenThousandths(double value)
{
    // The current rounding mode is saved and restored, so the caller's mode is unchanged; nearest
    // mode rounds halves to even. For example, 1.23456 becomes 12345.6, then 12346, then 1.2346.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value * 10000.0) / 10000.0;
    std::fesetround(saved);
    return rounded;
}

// The platform's strict conversion: the locale's decimal separator, no
// grouping characters, nothing else around the number.
std::optional<double> strictNumber(const QString& text)
{
    // This uses the system locale, whereas axisMaxText writes with the default locale.
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    // Surrounding spaces are trimmed first, and infinities and NaN are refused like text. In a
    // comma-decimal locale "12,5" reads as 12.5, while "1.234,5" is refused for its group
    // separator.
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The largest value as the axis reads it back: locale separator, 15 digits.
QString axisMaxText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Writes up to 15 significant digits without grouping: 1234567 is written "1234567".
    return locale.toString(value, 'g', 15);
}

} // namespace

double ChartDeviceCost(const Grid& grid, const ScanColumns& c, int row, const RowPrices& prices)
{
    auto count = [&](int col) { return SafeStrToInt(grid.cell(col, row)); };
    double cost = 0;
    if (grid.cell(c.colourFlag, row) == kMonoFlag) {
        cost = count(c.deviceTotal) * prices.bw;
    } else {
        cost = count(c.fullColourCopies) * prices.colour + count(c.fullColourPrints) * prices.colour +
               count(c.bwCopies) * prices.bw + count(c.bwPrints) * prices.bw;
    }
    // The cost is rounded so that the printed label, the stored cost and the axis maximum all use
    // the same value.
    return roundToTenThousandths(cost);
}

ChartOutcome PrepareUsageCharts(const ScanReportContext& context, ChartKind kind)
{
    ChartOutcome outcome;
    const std::optional<ScanPage> page = ScanPageOf(context.activePage);
    // Off the scan pages the outcome has neither a report nor an error.
    if (!page)
        return outcome;
    const bool cost = kind == ChartKind::TotalCost;

    PreparedReport report;
    // Unlike the split and summary reports, the layout depends only on the kind and is chosen
    // before any record exists.
    report.layout = UsageChartLayout(cost);
    report.wholePageAtOpening = false;
    SetCommonVariables(report.variables, context);
    report.variables.set(QStringLiteral("IsCost"), cost ? QStringLiteral("YES") : QStringLiteral("NO"));
    report.variables.set(QStringLiteral("ReportType"),
                         context.text(kindText(kind)) + QStringLiteral(" - ") + ScanPageText(context, *page));
    report.variables.set(QStringLiteral("ScanDate"), ScanDateLine(context, *page));
    // Captions of the data exports (the chart itself shows none).
    report.variables.set(QStringLiteral("Description"), context.text(722));
    report.variables.set(QStringLiteral("DeviceTotal"), context.text(92));
    report.variables.set(QStringLiteral("TotalCost"), context.text(511));

    const Grid& grid = SourceGrid(context, *page);
    const ScanColumns c = ScanColumnsFor(*page);
    // This is -1 for the cost kind, whose branch never reads it.
    const int valueCol = valueColumn(kind, c);
    const bool comparison = *page == ScanPage::Comparison;
    const QString bothMark = context.text(141);
    const QString pagesWord = lowerAsciiLetters(context.text(92));
    const QString dash = QStringLiteral(" - ");
    // Starts at 0, so the axis never goes below zero and an empty chart gets a maximum of "0".
    double largest = 0;
    ReportPrices prices(c);
    RecordTable& t = report.records;
    t = RecordTable(DeviceTableFields());
    t.reserve(grid.rowCount());
    for (int row = 1; row < grid.rowCount(); ++row) {
        // On the comparison page every kind keeps only the rows found in both scans.
        if (comparison && !InBothScans(grid, c, row, bothMark))
            continue;
        const QString address = grid.cell(c.ip, row);
        const QString description = shortDescription(grid.cell(c.description, row));
        if (cost) {
            // Prices are read for every charted row of the cost kind.
            const double value = ChartDeviceCost(grid, c, row, prices.read(grid, row));
            largest = std::max(largest, value);
            const int r = t.append();
            t.setText(r, QStringLiteral("Description"),
                      context.text(511) + QStringLiteral(" : ") + MoneyText(value, 3) + dash + address + dash +
                          description);
            t.setMoney(r, QStringLiteral("Cost"), value);
            continue;
        }
        QString valueText = grid.cell(valueCol, row);
        // An empty counter charts as zero and is labelled "0".
        if (valueText.isEmpty())
            valueText = QStringLiteral("0");
        const std::optional<double> value = strictNumber(valueText);
        // One unreadable cell stops the chart: the records gathered so far are dropped with the
        // report, and the error quotes the cell.
        if (!value) {
            outcome.error = QStringLiteral("'%1' is not a valid floating point value").arg(valueText);
            return outcome;
        }
        largest = std::max(largest, *value);
        const int r = t.append();
        // The label keeps the cell's own text, not a reformatted number.
        t.setText(r, QStringLiteral("Description"),
                  valueText + QLatin1Char(' ') + pagesWord + dash + address + dash + description);
        t.setInteger(r, QStringLiteral("DeviceTotal"), SafeStrToInt(valueText));
    }
    report.variables.set(QStringLiteral("MaxValue"), axisMaxText(largest));
    // Only the cost kind reads prices, so for counter kinds this reflects no reads at all.
    report.unreadablePrices = prices.unreadable();
    outcome.report = std::move(report);
    return outcome;
}
