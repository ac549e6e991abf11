#pragma once

#include <QStringList>

class Grid;

// Column captions of the five grids of the main window: the design captions
// shown without a language table, and the localized ones.

inline constexpr int kScanGridColumns = 85;
inline constexpr int kComparisonGridColumns = 73;
inline constexpr int kLocalPrinterGridColumns = 7;
inline constexpr int kUsageGridColumns = 11;
inline constexpr int kScanGridFixedColumns = 3;

QStringList ScanGridDesignCaptions(bool previousGrid);
QStringList ComparisonGridDesignCaptions();
QStringList LocalPrinterGridDesignCaptions();
QStringList UsageGridDesignCaptions();

// Localized caption lists of the scan and comparison grids.
QStringList ScanGridCaptions(int column);
QStringList ComparisonGridCaptions(int column);
QStringList LocalPrinterGridCaptions(int column);

// Replaces the caption rows of the five grids with the language's texts.
void LocalizeGridCaptions(int column, Grid& current, Grid& previous, Grid& comparison, Grid& localPrinters,
                          Grid& usage);
