#pragma once

#include "ExportRows.h"
#include "FileResult.h"
#include "Grid.h"
#include "WorkProgress.h"

#include <QDateTime>
#include <QString>

// The XOPA file: one row per pair of the same device in the current and the
// previous scan, with its identity and its page volumes normalised to 30
// days (12 columns, keys idxXOPA...).

// Fills `out` (reset first). Volumes are empty for a counter that is no
// whole number and for scans less than a day apart. Refuses, filling no
// row, when there are more pairs than `maxRows`.
FileResult BuildXOPAGrid(const Grid& current, const Grid& previous, const QDateTime& currentScanDate,
                         const QDateTime& previousScanDate, Grid& out, const WorkProgress& progress = {},
                         qint64 maxRows = kMaxExportRows);

// Builds the grid into `out` and writes it with the grid CSV writer; writes
// nothing when the grid is refused.
// When no file is written (refused, cancelled, failed), `out` is left as
// after a build without pairs.
FileResult CreateXOPAFile(const Grid& current, const Grid& previous, const QDateTime& currentScanDate,
                          const QDateTime& previousScanDate, Grid& out, const QString& path,
                          const WorkProgress& progress = {}, qint64 maxRows = kMaxExportRows);
