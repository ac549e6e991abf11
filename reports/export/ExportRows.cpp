/*
 * Shared helpers of the export builders: counter readings from scan cells, device pairing between
 * scans, day and rate arithmetic, grid reset, error texts and progress checks. MatchedPairs
 * indexes the previous scan once and answers, for each current row, how many partners it has and
 * which rows they are. AddMatchedRows and the Compass builder use these answers to size an export
 * before building it. ExportRowDone limits how often progress is called, and the FileResult makers
 * supply the texts the exports return.
 */
#include "ExportRows.h"

#include "ColumnIndex.h"
#include "GridCsv.h"
#include "Language.h"
#include "TextFiles.h"

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <limits>

std::optional<qint64> WholeNumberCell(const Grid& grid, const char* key, int row)
{
    return WholeNumber(grid.cell(ColumnIndex(QLatin1String(key)), row));
}

std::optional<qint64> MonoMeterReading(const Grid& scan, int row)
{
    const auto print = WholeNumberCell(scan, "idxBWPrintCount", row);
    if (!print)
        return std::nullopt;
    const auto copy = WholeNumberCell(scan, "idxBWCopyCount", row);
    if (!copy)
        return std::nullopt;
    // Falls back to the device total when print and copy add up to 0: print 0, copy 0 and total
    // 5400 give 5400.
    if (*print + *copy != 0)
        return *print + *copy;
    const auto total = WholeNumberCell(scan, "idxDeviceTotal", row);
    if (!total)
        return std::nullopt;
    return *total + *copy;
}

std::optional<qint64> ColourMeterReading(const Grid& scan, int row)
{
    qint64 sum = 0;
    // If any of the five cells does not convert, the whole reading is none.
    for (const char* key : {"idxFullColourPrintCount", "idxSingleColourPrintCount", "idxFullColourCopyCount",
                            "idxTwoColourCopyCount", "idxSingleColourCopyCount"}) {
        const auto value = WholeNumberCell(scan, key, row);
        if (!value)
            return std::nullopt;
        sum += *value;
    }
    return sum;
}

FileResult ExportOverBound(qint64 rows, qint64 maxRows)
{
    constexpr int kTextExportOverBound = 1352;
    const QLocale locale = QLocale::system();
    // Both counts are formatted with the system locale, so 1234567 shows as 1,234,567 in an
    // English locale.
    return FileResult::failure(UiText(kTextExportOverBound).arg(locale.toString(rows), locale.toString(maxRows)));
}

MatchedPairs::MatchedPairs(const Grid& current, const Grid& previous)
{
    const int mac = ColumnIndex(QStringLiteral("idxMACAddress"));
    const int ip = ColumnIndex(QStringLiteral("idxIP"));
    const int serial = ColumnIndex(QStringLiteral("idxSerialNumber"));
    const auto keysOf = [&](const Grid& scan, int row) {
        // The address and serial number are joined into one key, kept beside the MAC; PairingIndex
        // decides which of these keys match.
        return PairingKeys{scan.cell(ip, row) + scan.cell(serial, row), scan.cell(mac, row)};
    };
    for (int p = 1; p < previous.rowCount(); ++p)
        previous_.add(p, keysOf(previous, p));
    // `current_` holds data row c at index c - 1; caption row 0 has no entry, and a grid with no
    // rows reserves 0.
    current_.reserve(static_cast<std::size_t>(std::max(0, current.rowCount() - 1)));
    for (int c = 1; c < current.rowCount(); ++c) {
        current_.push_back(keysOf(current, c));
        // The total is summed while the rows are stored, so count() costs nothing later and no
        // pair list is built.
        count_ += previous_.partnersOf(current_.back()).count();
    }
}

qint64 MatchedPairs::countOf(int c) const
{
    // at() throws std::out_of_range for any c outside 1 to rowCount - 1.
    return previous_.partnersOf(current_.at(static_cast<std::size_t>(c - 1))).count();
}

std::vector<int> MatchedPairs::previousRowsOf(int c) const
{
    return previous_.partners(current_.at(static_cast<std::size_t>(c - 1)));
}

qint64 WholeDaysBetween(const QDateTime& a, const QDateTime& b)
{
    if (!a.isValid() || !b.isValid())
        return 0;
    // Wall-clock times, as the scans recorded them: a change of daylight saving
    // time between the scans does not shift the day count.
    const auto wall = [](const QDateTime& t) {
        const QDateTime local = t.toLocalTime();
        // Milliseconds on a single scale built from the local date and local time of day.
        return local.date().toJulianDay() * qint64(86400000) + local.time().msecsSinceStartOfDay();
    };
    const qint64 ms = wall(a) - wall(b);
    // The result is absolute, so argument order does not matter, and integer division drops the
    // fraction: 8 days 15 hours gives 8.
    return (ms < 0 ? -ms : ms) / 86400000;
}

qint64 RoundHalfEven(qint64 numerator, qint64 denominator)
{
    qint64 quotient = numerator / denominator;
    qint64 remainder = numerator % denominator;
    // C++ division truncates toward zero; this step turns it into floor division so the remainder
    // lies in 0 to denominator - 1. For example, -7/2 becomes -4 with remainder 1.
    if (remainder < 0) {
        remainder += denominator;
        --quotient;
    }
    // Ties go to the even quotient: 5/2 stays 2, 7/2 becomes 4, and -7/2 stays -4.
    if (2 * remainder > denominator || (2 * remainder == denominator && (quotient & 1)))
        ++quotient;
    return quotient;
}

void ResetExportGrid(Grid& grid, const QStringList& captions)
{
    // The observer is read before the assignment and set again afterwards, so the reset grid keeps
    // it.
    GridObserver* observer = grid.observer();
    grid = Grid(static_cast<int>(captions.size()));
    grid.setObserver(observer);
    grid.setCaptions(captions);
    grid.addRow();
}

std::vector<std::vector<std::string>> GridTexts(const Grid& grid)
{
    std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(grid.rowCount()));
    for (int r = 0; r < grid.rowCount(); ++r) {
        auto& row = rows[static_cast<std::size_t>(r)];
        row.reserve(static_cast<std::size_t>(grid.columnCount()));
        for (int c = 0; c < grid.columnCount(); ++c)
            row.push_back(grid.cell(c, r).toStdString());
    }
    return rows;
}

FileResult RowConversionError(const QString& scan, int row, const QString& column, const QString& text)
{
    return FileResult::failure(QStringLiteral("'%1' is not a valid integer value (%2, row %3, column \"%4\"); "
                                              "no file was written.")
                                   .arg(text, scan)
                                   .arg(row)
                                   .arg(column));
}

FileResult AddMatchedRows(const Grid& current, const Grid& previous, Grid& out, std::span<const CellCopy> copies,
                          const WorkProgress& progress, qint64 maxRows,
                          const std::function<void(int row, int c, int p)>& fill)
{
    const MatchedPairs pairs(current, previous);
    // Refused before any row is added, so `out` keeps only what the reset left.
    if (pairs.count() > maxRows)
        return ExportOverBound(pairs.count(), maxRows);
    // The columns are looked up once, not for every cell of every pair.
    std::vector<std::pair<int, int>> columns;  // target, source
    columns.reserve(copies.size());
    for (const CellCopy& copy : copies)
        columns.emplace_back(ColumnIndex(QLatin1String(copy.target)), ColumnIndex(QLatin1String(copy.source)));
    int row = 0;
    for (int c = 1; c < current.rowCount(); ++c) {
        for (const int p : pairs.previousRowsOf(c)) {
            // Checked before each row; on cancel, the rows already added stay in `out`.
            if (!ExportRowDone(progress, row, pairs.count()))
                return FileResult::cancellation({});  // the caller names the file
            ++row;
            if (row >= out.rowCount())
                out.addRow();
            for (const auto& [target, source] : columns)
                out.setCell(target, row, current.cell(source, c));
            fill(row, c, p);
        }
    }
    return FileResult::success();
}

bool ExportRowDone(const WorkProgress& progress, qint64 row, qint64 rows)
{
    // With no callback, or for a row that is not a multiple of 512, the export goes on without a
    // call. Row 0 is always reported, then 512, 1024 and so on.
    return !progress || row % 512 != 0 || progress(row, rows);
}

FileResult ExportCancelled(const QString& path)
{
    return FileResult::cancellation(QStringLiteral("Exporting %1 was cancelled.").arg(QDir::toNativeSeparators(path)));
}

FileResult SaveExportCsv(const Grid& grid, const QString& path, const WorkProgress& progress)
{
    const std::optional<QByteArray> csv = GridToCsv(grid, progress);
    // GridToCsv returns none when its progress cancels, so no file is written in that case.
    return csv ? WriteFileAtomically(path, *csv) : ExportCancelled(path);
}
