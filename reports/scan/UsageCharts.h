#pragma once

#include "render/ReportPage.h"
#include "scan/ReportPrices.h"
#include "scan/ScanReportContext.h"

#include <optional>

// The usage charts: one bar per device of the page's grid (comparison page:
// devices found in both scans), charted 20 to a page on one shared axis.
// Kinds 1 to 7 chart a page counter, kind 8 the cost of the device.
enum class ChartKind {
    TotalReading = 1,
    CopiesOnly = 2,
    PrintsOnly = 3,
    ColourCopies = 4,
    ColourPrints = 5,
    BWCopies = 6,
    BWPrints = 7,
    TotalCost = 8,
};

struct ChartOutcome {
    std::optional<PreparedReport> report;
    // A counter that is no number stops the charts: the message to show.
    QString error;
};

ChartOutcome PrepareUsageCharts(const ScanReportContext& context, ChartKind kind);

// Cost of one charted device: mono devices their device total at the B&W
// price; others their four split counters at their prices (nothing else),
// every counter a whole number. Rounded to ten-thousandths, halves to even.
double ChartDeviceCost(const Grid& grid, const ScanColumns& columns, int row, const RowPrices& prices);
