#pragma once

#include "render/ReportPage.h"
#include "scan/ReportPrices.h"
#include "scan/ScanReportContext.h"
#include "scan/SummaryReport.h"

#include <optional>

// The black-and-white and colour split reports: device, mono and colour
// totals, the two whole-number shares and, priced, prices and cost.
// Nothing when a both-scans variant is asked for away from the comparison page.
std::optional<PreparedReport> PrepareSplitReport(const ScanReportContext& context, SummaryVariant variant);

// Mono and colour shares of a device in whole per cent.
struct SplitShares {
    qint32 mono = 0;
    qint32 colour = 0;
};
SplitShares SplitSharesOf(qint32 deviceTotal, qint32 monoTotal, qint32 colourTotal);

// Mono devices: device total at the B&W price; others: colour pages at the
// colour price and mono pages at the B&W price. The page totals are the whole
// numbers the report prints.
double SplitDeviceCost(const Grid& grid, const ScanColumns& columns, int row, const RowPrices& prices);
