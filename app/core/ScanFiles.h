#pragma once

#include "AddressRange.h"
#include "FileResult.h"
#include "Grid.h"
#include "RangeList.h"
#include "WorkProgress.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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

// Told how far a load has come (bytes read of the file's size) now and then;
// returning false cancels the load, which then changes nothing.
using LoadProgress = WorkProgress;

// The other captions a file's header line may carry: the grid's captions in
// each language of the language table and the design captions.
using CaptionSets = QList<QStringList>;
CaptionSets ScanCaptionSets();
CaptionSets ComparisonCaptionSets();

// Adds the file's records to the grid by header matching: the first record
// names the fields, and each field of a later record goes into the column
// whose caption equals its header text, letter case aside; a header that
// matches none of the grid's captions is looked up in the caption set of
// `otherCaptions` that matches most headers (a file saved in another
// language). A field whose header matches nothing is dropped, and a record
// that fills no cell (a blank line) adds no row.
// All or nothing: the file is read whole into a grid of its own first, and
// the rows join `grid` only when it loaded. It fails on a file that cannot be
// read, an empty file, a header line that names none of the columns, a record
// with more fields than the header (the error gives its line number), a last
// line without its line end or a quoted cell left open at the end (cut off:
// the error names the line), and a cancelled load.
FileResult LoadCsvFileByHeaders(Grid& grid, const QString& path, const CaptionSets& otherCaptions = {},
                                const LoadProgress& progress = {});

inline FileResult LoadComparisonCSVFile(Grid& comparison, const QString& path, const LoadProgress& progress = {})
{
    return LoadCsvFileByHeaders(comparison, path, ComparisonCaptionSets(), progress);
}

// Fills an empty Total Mono (and its Total Colour) of one scan row: from the
// Device Total for a mono device, from the sums of the black-and-white and the
// colour counters for a "Colour" one. A row whose Total Mono holds text is left alone.
void ApplyMissingTotals(Grid& scan, int row);

// The trailer lines of a scan file: one "AdvancedScan" line per advanced range
// in advanced mode, else (also in advanced mode with an empty list) the one
// "QuickScan" line with the quick range's texts.
QStringList ScanTrailerLines(const ScanRangeState& state);

// Writes the current-scan grid and its trailer lines to `path`; the old file
// is replaced only once the whole new one is written. `progress` counts rows;
// a cancelled save leaves the old file.
FileResult SaveCurrentScan(const Grid& currentScan, const QString& path, const ScanRangeState& state,
                           const WorkProgress& progress = {});

// Replaces the grid's rows with the scan file's, moves its trailer records into
// the range list and the quick-range texts (the mode stays), and fills missing
// totals. When the file does not load, the grid and the ranges stay as they were.
// A file whose last line lacks its line end (and is no whole trailer line) was
// cut off and does not load; one that loads without trailer records at its end
// may have been cut after its last line, which the result's notice tells.
FileResult LoadCurrentScan(Grid& currentScan, const QString& path, ScanRangeState& state,
                           const LoadProgress& progress = {});

// The same into the previous-scan grid, also restoring the mode and the quick
// range itself from the trailer records (the last one decides the mode).
FileResult LoadPreviousScan(Grid& previousScan, const QString& path, ScanRangeState& state,
                            const LoadProgress& progress = {});
