#pragma once

#include <QHash>
#include <QString>

#include <functional>

class Grid;

// Presentation rules shared by the grids of the main window; no cell changes here.

inline constexpr int kDesignColumnWidth = 64;

enum class ScanGridKind { Current, Previous };

// Width of every column of a scan grid that has a fixed width (column -> pixels);
// columns not listed keep their design width.
QHash<int, int> ScanGridColumnWidths(ScanGridKind kind);
// The same for the local-printer-usage grid.
QHash<int, int> UsageGridColumnWidths();

// Caption row height of the three scan grids (current, previous, comparison):
// three lines of the grids' font, which the longer captions take (French text
// takes 60, as the start-up sets).
inline constexpr int kScanGridCaptionHeight = 48;
// Design widths of the comparison grid: every caption of the six languages wraps
// into the caption row and a typical value (an address, a serial number, a
// description, a seven-digit difference, the row's kind) shows whole in the
// grids' font.
QHash<int, int> ComparisonGridDesignWidths();
// Design widths of the local-printer grid, for its typical names and paths.
QHash<int, int> LocalPrinterGridDesignWidths();

// A sorted column is shown 20 pixels wider; the previously sorted one gets its
// width back. One instance per grid.
class SortWidening {
public:
    struct Change {
        int restoreColumn = -1;  // -1: nothing to restore
        int restoreWidth = 0;
        int widenColumn = -1;
        int widenWidth = 0;
    };
    // `widthOf` gives a column's present width.
    Change columnSorted(int column, const std::function<int(int)>& widthOf);
    void reset() { lastColumn_ = -1; lastWidth_ = 0; }
    int lastColumn() const { return lastColumn_; }

private:
    int lastColumn_ = -1;
    int lastWidth_ = 0;
};

// The frozen part of a grid (kept in view while the other columns scroll sideways)
// shows the fixed columns that are not hidden.
bool ShownInFrozenPart(const Grid& grid, int col);
// Width of the frozen part's cells: the widths of the columns it shows, together.
// `widthOf` gives a column's present width.
int FrozenPartWidth(const Grid& grid, const std::function<int(int)>& widthOf);

// Font size of the watermark: from 8 in steps of 4 while the grid is more than
// 80 pixels wider than the text. `textWidthAt(size)` measures the text.
int WatermarkFontSize(int gridWidth, const std::function<int(int)>& textWidthAt);
// Offset that centres `inner` in `outer`, rounded half to even.
int CentredOffset(int outer, int inner);

// "http://" + the row's address, or empty when the address cell is empty.
QString DeviceWebAddress(const Grid& grid, int row);

// Base of the help pages of a language column: the program folder's "help/"
// folder with the executable's name and "_en", "_fr", "_de", "_it" or "_es";
// nothing is appended for columns 0 and 6.
QString HelpFileBase(const QString& executablePath, int languageColumn);
