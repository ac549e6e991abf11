#pragma once

#include "render/ReportPage.h"
#include "scan/ReportPrices.h"
#include "scan/ScanReportContext.h"

#include <optional>

// The summary reports: one record per device of the page's grid (or, for
// the both-scans variants, per comparison row found in both scans) with its
// page counters and, priced, its prices and cost.
struct SummaryVariant {
    bool priced = true;
    bool bothScans = false;
};

// Nothing when a both-scans variant is asked for away from the comparison page.
std::optional<PreparedReport> PrepareSummaryReport(const ScanReportContext& context, SummaryVariant variant);

// The cost of one device at its row's prices. Every counter is read as the
// whole number the report prints (SafeStrToInt), so the cost is exactly
// counters times prices. A mono device is charged its device total at the
// B&W price; a colour device without split counters its device total at the
// colour price; any other colour device its four split counters.
double SummaryDeviceCost(const Grid& grid, const ScanColumns& columns, int row, const RowPrices& prices);
