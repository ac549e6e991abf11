// The two local-printers entries of the report menu. The report menu enables
// them on their pages; the reports themselves (printers list and print jobs
// by computer) are two more layouts of the report layer, prepared here.
#include "MainWindow.h"

void TfrmMain::mnuLocalPrinterScanClick()
{
    // Not built yet: the local-printers report fills this in.
}

void TfrmMain::mnuLocalPrinterUsageClick()
{
    // Not built yet: the printer usage report fills this in.
}
