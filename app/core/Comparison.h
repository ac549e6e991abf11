#pragma once

#include "Grid.h"
#include "WorkProgress.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The row-kind texts of the comparison grid's InBothScan column, already in
// the user's language (language texts 141, 923 and 924).
struct ComparisonTexts {
    QString inBothScans;
    QString currentOnly;
    QString previousOnly;

    static ComparisonTexts fromLanguage(const std::function<QString(int)>& languageText);
};

// The most rows one comparison may hold. Every pair counts, so scans whose
// rows share a MAC address (or an address and serial number) give the product
// of their row counts; past this bound the grid, its file and the window would
// take gigabytes and minutes. Two scans of 80,000 distinct devices fit.
inline constexpr qint64 kMaxComparisonRows = 1000000;

struct ComparisonOutcome {
    enum class Status {
        Done,         // the comparison holds `rows` rows
        Cancelled,    // the progress cancelled: the comparison is empty
        OverBound,    // it would hold `rows` rows, more than the bound: empty
    };
    Status status = Status::Done;
    qint64 rows = 0;
};

// Rebuilds `comparison` (73 columns, caption row kept) from the current and
// previous scan grids (85 columns each), device by device:
//  - a pair row (black) for every current/previous pair of the same device,
//    holding the counter differences current minus previous;
//  - a current-only row (green) or previous-only row (red) holding that
//    scan's readings.
// Rows without an address are left out. Needs BuildColumnIndexTable().
//
// Two rows are the same device when both MAC cells are set and equal (case
// included), or else when address+serial joined are equal.
// The rows are counted before any is built: a comparison of more than
// `maxRows` rows builds none. `progress` is told now and then how many of the
// rows (pair rows one by one) are done, and may cancel.
ComparisonOutcome DoComparison(const Grid& current, const Grid& previous, Grid& comparison,
                               const ComparisonTexts& texts, const WorkProgress& progress = {},
                               qint64 maxRows = kMaxComparisonRows);

// True when the two scan rows denote the same device.
bool SameDevice(const Grid& current, int currentRow, const Grid& previous, int previousRow);

// Where the automatic comparison file goes: folder + "/" + client name +
// "_yyyymmdd_hhnnss" + "_comparison.csv". An empty folder gives a path at the
// root of the file system.
QString ComparisonFilePath(const QString& saveFolder, const QString& clientName, const QDateTime& now);

// Writes the comparison through `write` (the grid's CSV writer) when it holds
// at least one data row and returns the path; returns nothing for an empty
// grid. Errors of the writer pass to the caller.
using GridFileWriter = std::function<void(const Grid& grid, const QString& path)>;
std::optional<QString> SaveComparisonFile(const Grid& comparison, const QString& saveFolder,
                                          const QString& clientName, const QDateTime& now,
                                          const GridFileWriter& write);
