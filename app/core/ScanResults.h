#pragma once

#include "DeviceRow.h"
#include "Grid.h"
#include "ScanDriver.h"

// The grid side of a scan: clears the result grids when a scan starts, adds
// one row per device queried and tidies the scan grid after each range.
// Lives on the grids' thread; ScanSession drives it.
class TScanResults : public TScanSink {
public:
    TScanResults(Grid& currentScan, Grid& localPrinters, Grid& usage, DeviceRowTexts texts)
        : currentScan_(currentScan)
        , localPrinters_(localPrinters)
        , usage_(usage)
        , texts_(std::move(texts))
    {
    }

    void ScanStarted(const QDateTime& when) override;
    void Status(const QString&, int, int) override {}
    void DeviceQueried(std::shared_ptr<TDeviceInfo> device) override;
    void RangeFinished() override;
    void ScanFinished(bool) override {}

    const ScanRowCounters& counters() const { return counters_; }

    // A grid of more than one row keeps its caption row and one empty row.
    static void EmptyForScan(Grid& grid);

private:
    Grid& currentScan_;
    Grid& localPrinters_;
    Grid& usage_;
    DeviceRowTexts texts_;
    ScanRowCounters counters_;
};
