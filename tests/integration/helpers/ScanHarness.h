#pragma once

#include "Grid.h"
#include "ScanSession.h"

#include <QString>

#include <memory>

// Runs scans headless through the same session the Scan button uses,
// pumping the event loop the way the window's does.
class ScanHarness {
public:
    ScanHarness();
    ~ScanHarness();

    // Scans the advanced ranges "from - to" in order; false when it did not end in time.
    bool scanAdvanced(const QStringList& rangeLines, int timeOutMs = 300);

    Grid currentScan;
    Grid localPrinters;
    Grid usage;
    QStringList log;
    QStringList notices;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Scan-grid captions: the key names without their "idx" prefix.
QStringList ScanGridCaptions();
