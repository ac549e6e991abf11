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
// `progress` is told now and then how many of the scan rows are done; when it
// cancels, the comparison stays empty and the result is false.
bool DoComparison(const Grid& current, const Grid& previous, Grid& comparison,
                  const ComparisonTexts& texts, const WorkProgress& progress = {});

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
