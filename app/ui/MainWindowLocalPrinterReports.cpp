// The two local-printers entries of the report menu: the printers found on
// hosts, and the print jobs of the usage page by computer.
#include "MainWindow.h"

#include "RunSettings.h"
#include "local/LocalPrinterReports.h"

void TfrmMain::mnuLocalPrinterScanClick()
{
    ShowReportPreview(PrepareLocalPrintersReport(asgLocalPrinters, scanReportContext(), AppSettings().printerListDate));
}

void TfrmMain::mnuLocalPrinterUsageClick()
{
    ShowReportPreview(PreparePrinterUsageReport(asgLocalPrinterUsage, scanReportContext()));
}
