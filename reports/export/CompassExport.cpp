/*
 * Builds the Compass CSV export from two scans and writes it to a file. BuildCompassGrid first
 * counts the output rows from MatchedPairs and refuses when they exceed maxRows. It then walks the
 * current rows in order. A row that pairs with previous rows gets two readings per partner,
 * previous then current, both carrying averages taken from the daily rate of total pages. A row
 * with no partner gets a single current reading with zero averages. CreateCompassFile spends the
 * first half of the progress range on the build and the second half on the CSV.
 */
#include "CompassExport.h"

#include "ColumnIndex.h"
#include "ExportRows.h"
#include "GridCsv.h"

namespace {

const QStringList kCaptions = {
    QStringLiteral("Date"), QStringLiteral("Account Name"), QStringLiteral("Location"),
    QStringLiteral("Contact Name"), QStringLiteral("E-mail"), QStringLiteral("Billing Street"),
    QStringLiteral("Billing City"), QStringLiteral("Billing State"), QStringLiteral("Billing Zip_Postal Code"),
    QStringLiteral("Billing Country"), QStringLiteral("Phone Number"), QStringLiteral("IP Address"),
    QStringLiteral("Local ID"), QStringLiteral("Manufacturer"), QStringLiteral("Model"),
    QStringLiteral("Serial Number"), QStringLiteral("Description"), QStringLiteral("Location"),
    QStringLiteral("Asset Number"), QStringLiteral("Total Pages"), QStringLiteral("Mono Pages"),
    QStringLiteral("Color Pages"), QStringLiteral("Monthly Average"), QStringLiteral("Quarterly Average"),
    QStringLiteral("Yearly Average")};

int col(const char* key) { return ColumnIndex(QLatin1String(key)); }

// The three average texts that both rows of one pair share; an unpaired row gets three zeros
// instead.
struct Averages {
    QString monthly, quarterly, yearly;
};

// One output row: the date, the current row's identity, the reading's pages.
void appendReading(Grid& out, int& row, const QString& date, const Grid& current, int c, const Grid& reading,
                   int r, const Averages& averages)
{
    // `row` is the last row written. It starts at 0, the caption row, so the first call fills the
    // empty data row that ResetExportGrid leaves, and later calls add rows as needed.
    ++row;
    if (row >= out.rowCount())
        out.addRow();
    out.setCell(col("idxCompassDate"), row, date);
    const struct {
        const char* target;
        const char* source;
    } identity[] = {
        {"idxCompassIPAddress", "idxIP"},
        {"idxCompassManufacturer", "idxManufacturer"},
        {"idxCompassModel", "idxModel"},
        {"idxCompassSerialNumber", "idxSerialNumber"},
        {"idxCompassDescription", "idxDeviceDescription"},
        {"idxCompassLocation", "idxLocation"},
        {"idxCompassAssetNumber", "idxAssetNo"},
    };
    // Identity always comes from current row `c`, even for the previous-scan reading, while the
    // page counts come from row `r` of `reading`.
    for (const auto& i : identity)
        out.setCell(col(i.target), row, current.cell(col(i.source), c));
    out.setCell(col("idxCompassTotalPages"), row, reading.cell(col("idxDeviceTotal"), r));
    out.setCell(col("idxCompassMonoPages"), row, reading.cell(col("idxMonoTotal"), r));
    out.setCell(col("idxCompassColorPages"), row, reading.cell(col("idxColourTotal"), r));
    out.setCell(col("idxCompassMonthlyAverage"), row, averages.monthly);
    out.setCell(col("idxCompassQuarterlyAverage"), row, averages.quarterly);
    out.setCell(col("idxCompassYearlyAverage"), row, averages.yearly);
}

} // namespace

std::optional<Grid> BuildCompassGrid(const Grid& current, const Grid& previous, const QDateTime& currentScanDate,
                                     const QDateTime& previousScanDate, const QLocale& locale, FileResult& result,
                                     const WorkProgress& progress, qint64 maxRows)
{
    // WholeDaysBetween gives 0 for scans on the same day or with an unknown date; flooring at 1
    // keeps the divisor of RoundHalfEven positive.
    const qint64 dayCount = std::max<qint64>(1, WholeDaysBetween(currentScanDate, previousScanDate));
    const QString currentDate = locale.toString(currentScanDate.date(), QLocale::ShortFormat);
    const QString previousDate = locale.toString(previousScanDate.date(), QLocale::ShortFormat);
    const int total = col("idxDeviceTotal");

    // Counted from the keys before any row is built: pairs sharing a MAC can
    // multiply past what the window can hold.
    const MatchedPairs pairs(current, previous);
    qint64 rows = 0;
    // An unpaired current row counts 1 and each partner counts 2, matching what the loop below
    // appends. For example, three devices with 0, 1 and 2 partners need 1 + 2 + 4 = 7 rows.
    for (int c = 1; c < current.rowCount(); ++c)
        rows += std::max<qint64>(1, 2 * pairs.countOf(c));
    if (rows > maxRows) {
        result = ExportOverBound(rows, maxRows);
        return std::nullopt;
    }

    Grid out;
    ResetExportGrid(out, kCaptions);
    int row = 0;
    for (int c = 1; c < current.rowCount(); ++c) {
        const std::vector<int> partners = pairs.previousRowsOf(c);
        for (const int p : partners) {
            // Told once per output row (a pair gives two), so that Cancel is
            // heard among the many pairs of one device too.
            if (!ExportRowDone(progress, row, rows) || !ExportRowDone(progress, row + 1, rows))
                return std::nullopt;
            // Only paired rows convert total pages, so an unpaired device whose total is not a
            // number still exports.
            const auto now = WholeNumber(current.cell(total, c));
            if (!now) {
                result = RowConversionError(QStringLiteral("current scan"), c, current.caption(total),
                                            current.cell(total, c));
                return std::nullopt;
            }
            const auto then = WholeNumber(previous.cell(total, p));
            if (!then) {
                result = RowConversionError(QStringLiteral("previous scan"), p, previous.caption(total),
                                            previous.cell(total, p));
                return std::nullopt;
            }
            // The rounded daily rate plus one.
            const qint64 rate = RoundHalfEven(*now - *then, dayCount) + 1;
            // For example, with 12000 pages now, 10000 then and 30 days: 2000/30 = 66.67 rounds to
            // 67, the rate is 68, and the averages are 2108, 6120 and 24820.
            const Averages averages{QString::number(rate * 31), QString::number(rate * 90),
                                    QString::number(rate * 365)};
            appendReading(out, row, previousDate, current, c, previous, p, averages);
            appendReading(out, row, currentDate, current, c, current, c, averages);
        }
        // A single current-date reading, reported to progress as one row, with zero averages
        // because there is no earlier reading.
        if (partners.empty()) {
            if (!ExportRowDone(progress, row, rows))
                return std::nullopt;
            const QString zero = QStringLiteral("0");
            appendReading(out, row, currentDate, current, c, current, c, {zero, zero, zero});
        }
    }
    result = FileResult::success();
    return out;
}

FileResult CreateCompassFile(const Grid& current, const Grid& previous, const QDateTime& currentScanDate,
                             const QDateTime& previousScanDate, const QString& path, const QLocale& locale,
                             const WorkProgress& progress, qint64 maxRows)
{
    FileResult result;
    bool cancelled = false;
    const WorkProgress watched = WatchCancel(progress, cancelled);
    const std::optional<Grid> grid = BuildCompassGrid(current, previous, currentScanDate, previousScanDate, locale,
                                                      result, ProgressPart(watched, 0, 0.5), maxRows);
    // This is checked before `grid` because a cancelled build returns no grid and leaves `result`
    // unassigned, so the cancellation must be reported by path here.
    if (cancelled)
        return ExportCancelled(path);
    if (!grid)
        return result;
    // The CSV writer reports on the second half of the range; if it cancels too, the result is
    // ExportCancelled.
    return SaveExportCsv(*grid, path, ProgressPart(watched, 0.5, 1));
}
