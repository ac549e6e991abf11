#pragma once

#include "DeviceRow.h"
#include "Grid.h"
#include "ScanDriver.h"

#include <functional>

// The grid side of a scan: clears the result grids when a scan starts, adds
// one row per device queried, tidies the scan grid after each range and
// hands the finished scan on to be saved. Lives on the grids' thread.
class TScanResults : public TScanSink {
public:
    TScanResults(Grid& currentScan, Grid& localPrinters, Grid& usage, DeviceRowTexts texts)
        : currentScan_(currentScan)
        , localPrinters_(localPrinters)
        , usage_(usage)
        , texts_(std::move(texts))
    {
    }

    std::function<void(const QDateTime& started)> onStarted;
    std::function<void(const QString& line, int position, int maximum)> onStatus;
    std::function<void(bool stopped)> onFinished;
    std::function<void(const QString& text)> onNotice;
    std::function<void(const QString& message)> onFailed;

    void ScanStarted(const QDateTime& when) override;
    void Status(const QString& line, int position, int maximum) override;
    void DeviceQueried(std::shared_ptr<TDeviceInfo> device) override;
    void RangeFinished() override;
    void ScanFinished(bool stopped) override;
    void Notice(const QString& text) override
    {
        if (onNotice)
            onNotice(text);
    }
    void ScanFailed(const QString& message) override
    {
        if (onFailed)
            onFailed(message);
    }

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
