#pragma once

#include "ExportRows.h"
#include "FileResult.h"
#include "Grid.h"
#include "WorkProgress.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// The Compass file: for every device of the current scan, two readings
// (previous and current scan, with daily-rate averages) when it pairs with a
// device of the previous scan, else one reading (25 columns, keys idxCompass...).

// The export grid, or a conversion error naming the row when a paired row's
// total pages are no whole number, or a refusal when it would hold more
// than `maxRows` rows (two per pair, one per unpaired current device).
std::optional<Grid> BuildCompassGrid(const Grid& current, const Grid& previous, const QDateTime& currentScanDate,
                                     const QDateTime& previousScanDate, const QLocale& locale, FileResult& result,
                                     const WorkProgress& progress = {}, qint64 maxRows = kMaxExportRows);

// Writes nothing when the grid cannot be built.
FileResult CreateCompassFile(const Grid& current, const Grid& previous, const QDateTime& currentScanDate,
                             const QDateTime& previousScanDate, const QString& path,
                             const QLocale& locale = QLocale::system(), const WorkProgress& progress = {},
                             qint64 maxRows = kMaxExportRows);
