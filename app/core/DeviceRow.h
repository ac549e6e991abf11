#pragma once

#include "Grid.h"

#include <QDateTime>
#include <QString>

class TDeviceInfo;

// Text of a toner level for the grid: "75.0 %" for 0..100, words for the
// Printer MIB's special values, empty for anything else.
QString FormatToner(int level);

struct DeviceRowTexts {
    QString colour;  // written into the colour cell of a colour device
    QString mono;    // and of a mono device ("Mono"; the cost rules compare with it)
};

// The two row counters of a running scan: the number of the last row
// written in the scan grid and in the usage grid.
struct ScanRowCounters {
    int gridRow = 0;
    int usageRow = 0;
};

// Adds the device's row to the scan grid (and a local printer agent's job rows
// to the usage grid) unless it has no description or its MAC address is
// already in the grid. Returns true when a row was added.
bool AddDeviceRow(const TDeviceInfo& device, Grid& scanGrid, Grid& usageGrid, ScanRowCounters& counters,
                  const DeviceRowTexts& texts, const QDateTime& now);
