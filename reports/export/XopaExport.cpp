/*
 * Builds the XOPA export from two scans of the same devices. BuildXOPAGrid resets the output to
 * the twelve captions and describes, as two tables, the identity cells to copy and the page
 * counters to turn into volumes. It then lets AddMatchedRows walk the matched pairs, calling back
 * once per output row with that row and the current and previous row indices. CreateXOPAFile gives
 * the first half of the progress range to the build and the second half to the CSV save. It
 * watches for a cancel during both, and clears the grid again whenever no file results.
 */
#include "XopaExport.h"

#include "ColumnIndex.h"
#include "ExportRows.h"
#include "GridCsv.h"

namespace {

const QStringList kCaptions = {
    QStringLiteral("Description"), QStringLiteral("Make"), QStringLiteral("Model"), QStringLiteral("Total Volume"),
    QStringLiteral("Total BW Volume"), QStringLiteral("Total Color Volume"), QStringLiteral("Total Print Volume"),
    QStringLiteral("Total Copy Volume"), QStringLiteral("Scan Volume"), QStringLiteral("IP Address"),
    QStringLiteral("Serial Number"), QStringLiteral("Location")};

// Looks up a column's index by its key name; used for every volume cell written.
int col(const char* key) { return ColumnIndex(QLatin1String(key)); }

// (now - then) / days * 30, rounded half to even; none without a whole day.
std::optional<qint64> thirtyDayVolume(std::optional<qint64> now, std::optional<qint64> then, qint64 days)
{
    // A missing reading on either side gives no volume, and zero days would divide by zero.
    // Example: 1300 now, 1000 then, 45 days gives 300 × 30 / 45 = 200. A rise of 1 over 60 days
    // gives 30 / 60 = 0.5, which rounds to 0, the even neighbour.
    if (!now || !then || days == 0)
        return std::nullopt;
    return RoundHalfEven((*now - *then) * 30, days);
}

} // namespace

FileResult BuildXOPAGrid(const Grid& current, const Grid& previous, const QDateTime& currentScanDate,
                         const QDateTime& previousScanDate, Grid& out, const WorkProgress& progress, qint64 maxRows)
{
    const qint64 days = WholeDaysBetween(currentScanDate, previousScanDate);
    ResetExportGrid(out, kCaptions);
    const CellCopy copies[] = {
        {"idxXOPADescription", "idxDeviceDescription"}, {"idxXOPAMake", "idxManufacturer"},
        {"idxXOPAModel", "idxDeviceDescription"},       {"idxXOPAIPAddress", "idxIP"},
        {"idxXOPASerialNumber", "idxSerialNumber"},     {"idxXOPALocation", "idxLocation"},
    };
    // Each entry either names a reading function, applied to both grids, or a counter key that is
    // read as a whole-number cell.
    const struct {
        const char* target;
        const char* counter;   // null: the mono or colour meter reading
        std::optional<qint64> (*reading)(const Grid&, int);
    } volumes[] = {
        {"idxXOPATotalBWVolume", nullptr, MonoMeterReading},
        {"idxXOPATotalColourVolume", nullptr, ColourMeterReading},
        {"idxXOPATotalVolume", "idxDeviceTotal", nullptr},
        {"idxXOPATotalPrintVolume", "idxTotalPrint", nullptr},
        {"idxXOPATotalCopyVolume", "idxTotalCopy", nullptr},
        {"idxXOPATotalScanVolume", "idxTotalScan", nullptr},
    };
    return AddMatchedRows(current, previous, out, copies, progress, maxRows, [&](int row, int c, int p) {
        for (const auto& v : volumes) {
            // Both readings must exist, so an empty or non-whole counter leaves the target cell
            // empty rather than writing zero.
            const auto now = v.reading ? v.reading(current, c) : WholeNumberCell(current, v.counter, c);
            const auto then = v.reading ? v.reading(previous, p) : WholeNumberCell(previous, v.counter, p);
            if (const auto volume = thirtyDayVolume(now, then, days))
                out.setCell(col(v.target), row, QString::number(*volume));
        }
    });
}

FileResult CreateXOPAFile(const Grid& current, const Grid& previous, const QDateTime& currentScanDate,
                          const QDateTime& previousScanDate, Grid& out, const QString& path,
                          const WorkProgress& progress, qint64 maxRows)
{
    bool cancelled = false;
    // Both halves report through the watched progress, so a cancel during the save is caught as
    // well as one during the build.
    const WorkProgress watched = WatchCancel(progress, cancelled);
    const FileResult built = BuildXOPAGrid(current, previous, currentScanDate, previousScanDate, out,
                                           ProgressPart(watched, 0, 0.5), maxRows);
    // Cancellation is tested first, so a cancelled run reports as cancelled even when the build
    // succeeded. A refused build's own result passes through unchanged, and no file is written.
    const FileResult result =
        cancelled ? ExportCancelled(path) : built ? SaveExportCsv(out, path, ProgressPart(watched, 0.5, 1)) : built;
    // The rows of an export that wrote no file serve nothing and would only hold memory.
    if (!result)
        ResetExportGrid(out, kCaptions);
    return result;
}
