#pragma once

#include "Grid.h"
#include "render/ReportLayout.h"
#include "render/ReportPage.h"
#include "scan/ScanReportContext.h"

#include <QDateTime>

// The two reports of the grids that are not scans: the Windows printers
// found on hosts, and the print jobs of the usage page grouped by computer.
// Both take the title, preparer, print time and logo as the scan reports do,
// and print a fixed "Page" before the page number.

// Layouts as data for the renderer.
ReportLayout LocalPrintersLayout();
ReportLayout PrinterUsageLayout();

// One record per printer of the local-printer grid, last grid row first;
// the scan-date line names the date of the printer list.
PreparedReport PrepareLocalPrintersReport(const Grid& printers, const ScanReportContext& context,
                                          const QDateTime& printerListDate);

// One record per job whose computer is named, last grid row first; a new
// group starts whenever the computer changes, with its job count and pages.
PreparedReport PreparePrinterUsageReport(const Grid& usage, const ScanReportContext& context);

// "dddd d of mmmm yyyy t": the word "of" stands as it is in every language.
QString PrinterListDateText(const QDateTime& when);
