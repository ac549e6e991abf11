#pragma once

#include "AddressRange.h"
#include "FileResult.h"
#include "Grid.h"
#include "RangeList.h"

#include <QString>
#include <QStringList>

// What a scan file records of the ranges it was scanned over, and what loading
// one restores: the quick range with its two texts, the range dialog's list,
// the mode, and the domain written into the trailer lines.
struct ScanRangeState {
    QuickRange quick;
    RangeList ranges;
    bool advancedScan = false;
    QString domain;
};

inline const QString kAdvancedScanKeyword = QStringLiteral("AdvancedScan");
inline const QString kQuickScanKeyword = QStringLiteral("QuickScan");

// Adds the file's records to the grid (which it does not empty) by header
// matching: the first record names the fields, and each field of a later
// record goes into the column whose caption equals its header text, letter
// case aside; a field whose header matches no caption is dropped. A record with
// more fields than the header stops the load with an error; the rows added so
// far stay. An empty file, or one of its header alone, adds nothing.
FileResult LoadCsvFileByHeaders(Grid& grid, const QString& path);

inline FileResult LoadCurrentCSVFile(Grid& currentScan, const QString& path)
{
    return LoadCsvFileByHeaders(currentScan, path);
}
inline FileResult LoadPreviousCSVFile(Grid& previousScan, const QString& path)
{
    return LoadCsvFileByHeaders(previousScan, path);
}
inline FileResult LoadComparisonCSVFile(Grid& comparison, const QString& path)
{
    return LoadCsvFileByHeaders(comparison, path);
}

// Fills an empty Total Mono (and its Total Colour) of one scan row: from the
// Device Total for a mono device, from the sums of the black-and-white and the
// colour counters for a "Colour" one. A row whose Total Mono holds text is left alone.
void ApplyMissingTotals(Grid& scan, int row);

// The trailer lines of a scan file: one "AdvancedScan" line per advanced range
// in advanced mode, else the one "QuickScan" line with the quick range's texts.
QStringList ScanTrailerLines(const ScanRangeState& state);

// Writes the current-scan grid and its trailer lines to `path`; the old file
// is replaced only once the whole new one is written.
FileResult SaveCurrentScan(const Grid& currentScan, const QString& path, const ScanRangeState& state);

// Empties the grid, loads the scan file, moves its trailer rows into the range
// list and the quick-range texts (the mode stays), and fills missing totals.
// When the file cannot be read the grid stays empty and the ranges untouched.
FileResult LoadCurrentScan(Grid& currentScan, const QString& path, ScanRangeState& state);

// The same into the previous-scan grid, also restoring the mode and the quick
// range itself from the trailer rows (the last trailer row decides the mode).
FileResult LoadPreviousScan(Grid& previousScan, const QString& path, ScanRangeState& state);
