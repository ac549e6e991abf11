#pragma once

#include "render/RecordTable.h"
#include "render/ReportLayout.h"

// The layouts of the scan reports, as data for the renderer.

// Summary report: address, serial number, description, the five page
// counters and, priced, the colour and B&W price per page and the cost. The
// number columns are made as wide as the values of `records` need.
ReportLayout SummaryLayout(bool priced, const RecordTable& records);

// Black-and-white and colour split: totals, shares and, priced, prices and
// cost; the number columns fitted to `records` in the same way.
ReportLayout SplitLayout(bool priced, const RecordTable& records);

// Usage charts: the title block on every page, one chart of up to 20 bars per
// page, "Page" and the number in the footer. `cost` picks the value the data
// exports write (the cost or the page count).
ReportLayout UsageChartLayout(bool cost);
