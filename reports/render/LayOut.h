#pragma once

#include "ReportPage.h"
#include "WorkProgress.h"

#include <optional>

// The renderer's layout pass: places the bands of a prepared report page by
// page (title on page 1, page header and footer on every page, groups, data
// lines, charts in runs, the report footer with its sums), then fills in the
// page numbers. The result is painted by PaintReportPage.
ReportDocument LayOutReport(const PreparedReport& report);
// The same, telling `progress` the records placed; nothing once it cancels.
std::optional<ReportDocument> LayOutReport(const PreparedReport& report, const WorkProgress& progress);
