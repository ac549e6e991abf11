#pragma once

#include "render/ReportPage.h"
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

// The cost of one device. Rule A (all devices) reads the device total and the
// full-colour copies of a mono or colour device in single precision; rule B
// (both scans) reads every counter as an integer. A colour device without
// split counters is charged its device total at the colour price.
enum class SummaryCostRule { A, B };
double SummaryDeviceCost(const Grid& grid, const ScanColumns& columns, int row, SummaryCostRule rule);
