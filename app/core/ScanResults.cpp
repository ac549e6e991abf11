#include "ScanResults.h"

#include "ColumnIndex.h"

void TScanResults::EmptyForScan(Grid& grid)
{
    if (grid.rowCount() <= 1)
        return;
    grid.setRowCount(2);
    grid.removeRow(1);
    grid.addRow();
}

void TScanResults::ScanStarted(const QDateTime& /*when*/)
{
    EmptyForScan(currentScan_);
    // The printer list holds exactly the printers found: the search adds its
    // rows at the end, so an empty row kept here would become a printer.
    if (localPrinters_.hasDataRows())
        localPrinters_.clearToCaptionRow();
    EmptyForScan(usage_);
    counters_ = ScanRowCounters{};
}

void TScanResults::DeviceQueried(std::shared_ptr<TDeviceInfo> device)
{
    if (device)
        AddDeviceRow(*device, currentScan_, usage_, counters_, texts_, QDateTime::currentDateTime());
}

void TScanResults::RangeFinished()
{
    // Row 1 stays whatever it holds; below it, rows without an address go.
    const int ip = ColumnIndex(QStringLiteral("idxIP"));
    for (int row = currentScan_.rowCount() - 1; row >= 2; --row)
        if (currentScan_.cell(ip, row).isEmpty())
            currentScan_.removeRow(row);
}
