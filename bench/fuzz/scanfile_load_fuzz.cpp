// Loads arbitrary bytes as a scan file into the current-scan and previous-scan
// grids and as a comparison file, then writes the grid back out: no crash, no
// unbounded growth, and a grid that either took the whole file or is unchanged.
#include "ColumnIndex.h"
#include "FuzzFile.h"
#include "Grid.h"
#include "GridCaptions.h"
#include "GridCsv.h"
#include "ScanFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool built = (BuildColumnIndexTable(), true);
    (void)built;
    const QString path = WriteFuzzFile(data, size);

    Grid current(kScanGridColumns, kScanGridFixedColumns);
    current.setCaptions(ScanGridDesignCaptions(false));
    const int before = current.addRow();
    current.setCell(0, before, QStringLiteral("10.0.0.1"));
    ScanRangeState state;
    if (!LoadCurrentScan(current, path, state)) {
        if (current.rowCount() != 2 || current.cell(0, 1) != QLatin1String("10.0.0.1"))
            std::abort();  // a failed load changed the grid
    }
    GridToCsv(current);

    Grid previous(kScanGridColumns, kScanGridFixedColumns);
    previous.setCaptions(ScanGridDesignCaptions(true));
    LoadPreviousScan(previous, path, state);
    ScanTrailerLines(state);

    Grid comparison(kComparisonGridColumns, kScanGridFixedColumns);
    comparison.setCaptions(ComparisonGridDesignCaptions());
    LoadComparisonCSVFile(comparison, path);
    comparison.sortByColumn(1, true);
    comparison.clearToCaptionRow();
    return 0;
}
