#pragma once

#include "render/ReportLayout.h"

// The layouts of the scan reports, as data for the renderer.

// Summary report: address, serial number, description, the five page
// counters and, priced, the colour and B&W price per page and the cost.
ReportLayout SummaryLayout(bool priced);

// Black-and-white and colour split: totals, shares and, priced, prices and cost.
ReportLayout SplitLayout(bool priced);

// Usage charts: the title block on every page, one chart of up to 20 bars per
// page, "Page" and the number in the footer. `cost` picks the value the data
// exports write (the cost or the page count).
ReportLayout UsageChartLayout(bool cost);
