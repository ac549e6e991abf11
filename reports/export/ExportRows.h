#pragma once

#include "Comparison.h"
#include "Conversions.h"
#include "DevicePairing.h"
#include "FileResult.h"
#include "Grid.h"
#include "WorkProgress.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// What the export files share: reading counters from scan rows, pairing the
// rows of two scans, the whole days between them and rounding.

// The builders tell `progress` the rows done now and then (true: go on), and
// stop once it cancels; the writers then write nothing.
bool ExportRowDone(const WorkProgress& progress, qint64 row, qint64 rows);
FileResult ExportCancelled(const QString& path);
// The export grid in the grid CSV dialect, the rows telling `progress`.
FileResult SaveExportCsv(const Grid& grid, const QString& path, const WorkProgress& progress);

// The cell of a scan row by column key, as a whole number.
std::optional<qint64> WholeNumberCell(const Grid& grid, const char* key, int row);

// Mono meter reading of a scan row: B&W print plus B&W copy pages, or when
// that sum is 0, total pages plus B&W copy pages. None when a cell it reads
// is no whole number.
std::optional<qint64> MonoMeterReading(const Grid& scan, int row);

// Colour meter reading: full-colour and single-colour print pages, and
// full-colour, two-colour and single-colour copy pages.
std::optional<qint64> ColourMeterReading(const Grid& scan, int row);

// The most rows one export of two scans may hold: as many as their
// comparison. Rows sharing a MAC address (or an address and serial number)
// pair with each other, so the pairs can grow as the product of the scans.
inline constexpr qint64 kMaxExportRows = kMaxComparisonRows;

// The refusal of an export that would hold `rows` rows, more than `maxRows`:
// in the user's language, naming both; nothing is written.
FileResult ExportOverBound(qint64 rows, qint64 maxRows);

// Every current/previous row pair of the same device (both MAC cells set and
// equal, or else address and serial number joined equal), in the order of
// the current rows and, for each, of the previous rows. The pairs are counted
// from the keys of the rows; none is built until asked for.
class MatchedPairs {
public:
    MatchedPairs(const Grid& current, const Grid& previous);

    qint64 count() const { return count_; }
    // How many previous rows pair with data row `c` of the current scan.
    qint64 countOf(int c) const;
    // Those previous rows (grid rows), ascending.
    std::vector<int> previousRowsOf(int c) const;

private:
    std::vector<PairingKeys> current_;  // data row c at c - 1
    PairingIndex previous_;             // by grid row
    qint64 count_ = 0;
};

// A cell of an export row taken as it stands from the current scan's row.
struct CellCopy {
    const char* target;  // column keys
    const char* source;
};

// Adds to `out`, after its caption row, one row for each pair of
// MatchedPairs: the `copies`, then `fill(row, current row, previous row)`.
// Refuses, adding nothing, when there are more pairs than `maxRows`; stops
// once `progress` cancels, which it is told of pair by pair.
FileResult AddMatchedRows(const Grid& current, const Grid& previous, Grid& out, std::span<const CellCopy> copies,
                          const WorkProgress& progress, qint64 maxRows,
                          const std::function<void(int row, int c, int p)>& fill);

// Whole days between two times, fraction dropped; 0 when either is unknown.
qint64 WholeDaysBetween(const QDateTime& a, const QDateTime& b);

// numerator / denominator (> 0) rounded to the nearest integer, an exact
// half to the even neighbour; exact for every 64-bit operand in range.
qint64 RoundHalfEven(qint64 numerator, qint64 denominator);

// Makes `grid` an export grid: these captions, one empty data row.
void ResetExportGrid(Grid& grid, const QStringList& captions);

// The cells of a grid, caption row first, as UTF-8 texts.
std::vector<std::vector<std::string>> GridTexts(const Grid& grid);

// A conversion error naming the row, as the exports report it.
FileResult RowConversionError(const QString& scan, int row, const QString& column, const QString& text);
