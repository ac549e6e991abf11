#pragma once

#include "ExportRows.h"
#include "FileResult.h"
#include "Grid.h"
#include "WorkProgress.h"

#include <QString>

// The DocuAudit workbook: one row per pair of the same device in the current
// and the previous scan, with its identity and its mono and colour meter
// readings at both scans (19 columns, keys idxDocuAudit...).

// Fills `out` (reset first: captions, then one row per pair, at least one row).
// Refuses, filling no row, when there are more pairs than `maxRows`.
FileResult BuildDocuAuditGrid(const Grid& current, const Grid& previous, Grid& out, const WorkProgress& progress = {},
                              qint64 maxRows = kMaxExportRows);

// Builds the grid into `out` and writes it as a workbook to `path`; writes
// nothing when the grid is refused.
// When no file is written (refused, cancelled, failed), `out` is left as
// after a build without pairs.
FileResult CreateDocuAuditFile(const Grid& current, const Grid& previous, Grid& out, const QString& path,
                               const WorkProgress& progress = {}, qint64 maxRows = kMaxExportRows);
