#pragma once

#include "Conversions.h"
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
bool ExportRowDone(const WorkProgress& progress, int row, int rows);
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

// Every current/previous row pair of the same device (both MAC cells set and
// equal, or else address and serial number joined equal), in the order of
// the current rows and, for each, of the previous rows.
std::vector<std::pair<int, int>> MatchedPairs(const Grid& current, const Grid& previous);

// A cell of an export row taken as it stands from the current scan's row.
struct CellCopy {
    const char* target;  // column keys
    const char* source;
};

// Adds to `out`, after its caption row, one row for each pair of
// MatchedPairs: the `copies`, then `fill(row, current row, previous row)`.
// Stops once `progress` cancels.
void AddMatchedRows(const Grid& current, const Grid& previous, Grid& out, std::span<const CellCopy> copies,
                    const WorkProgress& progress, const std::function<void(int row, int c, int p)>& fill);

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
