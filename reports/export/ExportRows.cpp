#include "ExportRows.h"

#include "ColumnIndex.h"
#include "GridCsv.h"
#include "TextFiles.h"

#include <QDir>
#include <QHash>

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
    for (const char* key : {"idxFullColourPrintCount", "idxSingleColourPrintCount", "idxFullColourCopyCount",
                            "idxTwoColourCopyCount", "idxSingleColourCopyCount"}) {
        const auto value = WholeNumberCell(scan, key, row);
        if (!value)
            return std::nullopt;
        sum += *value;
    }
    return sum;
}

std::vector<std::pair<int, int>> MatchedPairs(const Grid& current, const Grid& previous)
{
    const int mac = ColumnIndex(QStringLiteral("idxMACAddress"));
    const int ip = ColumnIndex(QStringLiteral("idxIP"));
    const int serial = ColumnIndex(QStringLiteral("idxSerialNumber"));
    // Previous rows by MAC (those that have one), by joined address and
    // serial among those without a MAC, and by joined text among all.
    QHash<QString, std::vector<int>> byMac, byJoinedWithoutMac, byJoined;
    for (int p = 1; p < previous.rowCount(); ++p) {
        const QString m = previous.cell(mac, p);
        const QString joined = previous.cell(ip, p) + previous.cell(serial, p);
        if (m.isEmpty())
            byJoinedWithoutMac[joined].push_back(p);
        else
            byMac[m].push_back(p);
        byJoined[joined].push_back(p);
    }
    static const std::vector<int> none;
    const auto rowsOf = [](const QHash<QString, std::vector<int>>& index, const QString& key) -> const std::vector<int>& {
        const auto found = index.constFind(key);
        return found == index.constEnd() ? none : *found;
    };

    std::vector<std::pair<int, int>> pairs;
    std::vector<int> rows;
    for (int c = 1; c < current.rowCount(); ++c) {
        const QString m = current.cell(mac, c);
        const QString joined = current.cell(ip, c) + current.cell(serial, c);
        if (m.isEmpty()) {
            for (const int p : rowsOf(byJoined, joined))
                pairs.emplace_back(c, p);
            continue;
        }
        const std::vector<int>& sameMac = rowsOf(byMac, m);
        const std::vector<int>& sameJoined = rowsOf(byJoinedWithoutMac, joined);
        rows.clear();
        std::merge(sameMac.begin(), sameMac.end(), sameJoined.begin(), sameJoined.end(), std::back_inserter(rows));
        for (const int p : rows)
            pairs.emplace_back(c, p);
    }
    return pairs;
}

qint64 WholeDaysBetween(const QDateTime& a, const QDateTime& b)
{
    if (!a.isValid() || !b.isValid())
        return 0;
    // Wall-clock times, as the scans recorded them: a change of daylight saving
    // time between the scans does not shift the day count.
    const auto wall = [](const QDateTime& t) {
        const QDateTime local = t.toLocalTime();
        return local.date().toJulianDay() * qint64(86400000) + local.time().msecsSinceStartOfDay();
    };
    const qint64 ms = wall(a) - wall(b);
    return (ms < 0 ? -ms : ms) / 86400000;
}

qint64 RoundHalfEven(qint64 numerator, qint64 denominator)
{
    qint64 quotient = numerator / denominator;
    qint64 remainder = numerator % denominator;
    if (remainder < 0) {
        remainder += denominator;
        --quotient;
    }
    if (2 * remainder > denominator || (2 * remainder == denominator && (quotient & 1)))
        ++quotient;
    return quotient;
}

void ResetExportGrid(Grid& grid, const QStringList& captions)
{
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

void AddMatchedRows(const Grid& current, const Grid& previous, Grid& out, std::span<const CellCopy> copies,
                    const WorkProgress& progress, const std::function<void(int row, int c, int p)>& fill)
{
    int row = 0;
    const std::vector<std::pair<int, int>> pairs = MatchedPairs(current, previous);
    for (const auto& [c, p] : pairs) {
        if (!ExportRowDone(progress, row, static_cast<int>(pairs.size())))
            return;
        ++row;
        if (row >= out.rowCount())
            out.addRow();
        for (const CellCopy& copy : copies)
            out.setCell(ColumnIndex(QLatin1String(copy.target)), row,
                        current.cell(ColumnIndex(QLatin1String(copy.source)), c));
        fill(row, c, p);
    }
}

bool ExportRowDone(const WorkProgress& progress, int row, int rows)
{
    return !progress || row % 512 != 0 || progress(row, rows);
}

FileResult ExportCancelled(const QString& path)
{
    return FileResult::cancellation(QStringLiteral("Exporting %1 was cancelled.").arg(QDir::toNativeSeparators(path)));
}

FileResult SaveExportCsv(const Grid& grid, const QString& path, const WorkProgress& progress)
{
    const std::optional<QByteArray> csv = GridToCsv(grid, progress);
    return csv ? WriteFileAtomically(path, *csv) : ExportCancelled(path);
}
