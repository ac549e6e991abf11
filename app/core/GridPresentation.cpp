/*
 * Works out display details for the main window's grids without touching cells. The width maps are
 * keyed by column index, and a column left out of a map keeps its design width. Small helpers
 * cover sorting, the watermark, centring, help paths and the frozen part. Named columns are found
 * through ColumnIndex, so width rules follow column keys rather than positions, except for the
 * loops that first give every column a default.
 */
#include "GridPresentation.h"

#include "ColumnIndex.h"
#include "Grid.h"

#include <QFileInfo>

#include <cmath>

namespace {

// A key that ColumnIndex does not know (a negative index) is skipped, so this never adds a
// negative key.
void setWidth(QHash<int, int>& widths, const char* key, int width)
{
    const int col = ColumnIndex(QString::fromLatin1(key));
    if (col >= 0)
        widths[col] = width;
}

} // namespace

// Later setWidth calls overwrite earlier ones and the removals run last, so a removed column keeps
// its design width even though the loop gave it 80. For example, the manufacturer column is 120 on
// the current grid and 100 on the previous one.
QHash<int, int> ScanGridColumnWidths(ScanGridKind kind)
{
    QHash<int, int> widths;
    // Every key of the scan layout first, then the particular ones.
    for (int col = 0; col < 85; ++col)
        widths[col] = 80;
    for (const char* key : {"idxIP", "idxSerialNumber", "idxAssetNo", "idxLocation", "idxMacAddress", "idxModel"})
        setWidth(widths, key, 100);
    setWidth(widths, "idxDeviceDescription", 240);
    setWidth(widths, "idxDeviceTotal", 90);
    for (const char* key : {"idxCyan", "idxMagenta", "idxYellow", "idxBlack"})
        setWidth(widths, key, 58);
    setWidth(widths, "idxLCD", 122);
    setWidth(widths, "idxStatus", 64);
    setWidth(widths, "idxScanTime", 64);
    setWidth(widths, "idxManufacturer", kind == ScanGridKind::Current ? 120 : 100);
    for (const char* key : {"idxKyoceraColourLevel1PrintCount", "idxKyoceraColourLevel2PrintCount",
                            "idxKyoceraColourLevel3PrintCount", "idxKyoceraColourLevel1CopyCount",
                            "idxKyoceraColourLevel2CopyCount", "idxKyoceraColourLevel3CopyCount",
                            "idxKyoceraColourLevel1Total", "idxKyoceraColourLevel2Total",
                            "idxKyoceraColourLevel3Total"})
        setWidth(widths, key, 100);
    // The price columns keep their design widths; so does Canon 106 on the previous grid.
    widths.remove(ColumnIndex(QStringLiteral("idxColourCost")));
    widths.remove(ColumnIndex(QStringLiteral("idxBWCost")));
    if (kind == ScanGridKind::Previous)
        widths.remove(ColumnIndex(QStringLiteral("idxCanon106")));
    return widths;
}

// Only the listed columns get a width; Copies and JobID are absent and keep their design width.
QHash<int, int> UsageGridColumnWidths()
{
    QHash<int, int> widths;
    setWidth(widths, "idxLUComputer", 100);
    setWidth(widths, "idxLUPrinter", 160);
    setWidth(widths, "idxLUUser", 100);
    setWidth(widths, "idxLUJobName", 210);
    for (const char* key : {"idxLUDate", "idxLUTime", "idxLUPages", "idxLUBytes", "idxLUPort"})
        setWidth(widths, key, 80);
    return widths;
}

QHash<int, int> ComparisonGridDesignWidths()
{
    QHash<int, int> widths;
    for (int col = 0; col < 73; ++col)
        widths[col] = 80;
    setWidth(widths, "idxIP", 100);
    setWidth(widths, "idxSerialNumber", 100);
    setWidth(widths, "idxDeviceDescription", 180);
    // Captions with long words or many of them.
    for (const char* key : {"idxdifSingleColourPrintCount", "idxdifSingleColourCopyCount",
                            "idxdifBWDocFilingCount", "idxdifColourDocFilingCount", "idxdifTwoColourDocFilingCount",
                            "idxdifSingleColourDocFilingCount", "idxdifKyoceraColourLevel1PrintCount",
                            "idxdifKyoceraColourLevel2PrintCount", "idxdifKyoceraColourLevel3PrintCount",
                            "idxdifKyoceraColourLevel1CopyCount", "idxdifKyoceraColourLevel2CopyCount",
                            "idxdifKyoceraColourLevel3CopyCount", "idxdifKyoceraColourLevel1Total",
                            "idxdifKyoceraColourLevel2Total", "idxdifKyoceraColourLevel3Total"})
        setWidth(widths, key, 120);
    for (const char* key : {"idxdifTwoColourPrintCount", "idxdifTwoColourCopyCount"})
        setWidth(widths, key, 90);
    for (const char* key : {"idxdifXeroxBWColourLevel1", "idxdifHPBlackUsage"})
        setWidth(widths, key, 100);
    for (const char* key : {"idxdifDevelopmentBW", "idxdifDevelopmentColour"})
        setWidth(widths, key, 110);
    // The row's kind: "Previous Scan Only" and its translations.
    setWidth(widths, "idxdifInBothScan", 150);
    return widths;
}

QHash<int, int> LocalPrinterGridDesignWidths()
{
    // IP address, computer, printer, description, driver, port, share.
    const int design[] = {100, 130, 200, 160, 200, 130, 120};
    QHash<int, int> widths;
    for (int col = 0; col < 7; ++col)
        widths[col] = design[col];
    return widths;
}

// Trace: sorting column 3 at width 80 widens it to 100 and remembers 80. Sorting column 3 again
// restores 80 and widens it to 100, so repeated sorts never grow it further. Sorting column 5 at
// 90 then restores column 3 to 80 and widens column 5 to 110.
SortWidening::Change SortWidening::columnSorted(int column, const std::function<int(int)>& widthOf)
{
    Change change;
    int current = widthOf(column);
    if (lastColumn_ >= 0) {
        change.restoreColumn = lastColumn_;
        change.restoreWidth = lastWidth_;
        // The same column again: its own width is the remembered one.
        if (lastColumn_ == column)
            current = lastWidth_;
    }
    lastColumn_ = column;
    lastWidth_ = current;
    change.widenColumn = column;
    change.widenWidth = current + 20;
    return change;
}

// Example: with gridWidth 500 and a text 10 pixels wide per point, the gap at 40 is 100, so the
// size grows to 44. There the gap of 60 ends the loop, so the result can leave less than 80 pixels
// spare.
int WatermarkFontSize(int gridWidth, const std::function<int(int)>& textWidthAt)
{
    int size = 8;
    // The cap only stops a text that measures no wider as it grows (blanks).
    while (size < 400 && gridWidth - textWidthAt(size) > 80)
        size += 4;
    return size;
}

// std::nearbyint in the default rounding mode gives 26 for outer 101 and inner 50, and 24 for
// outer 99 and inner 50.
int CentredOffset(int outer, int inner)
{
    return static_cast<int>(std::nearbyint((outer - inner) / 2.0));
}

QString DeviceWebAddress(const Grid& grid, int row)
{
    const QString address = grid.cell(ColumnIndex(QStringLiteral("idxIP")), row);
    return address.isEmpty() ? QString() : QStringLiteral("http://") + address;
}

// Only the part after the last dot is cut, and only when that dot is not the first character. A
// column outside 0 to 6 counts as 0. Example: "/opt/app/tool.bin" with column 2 gives
// "/opt/app/help/tool_fr".
QString HelpFileBase(const QString& executablePath, int languageColumn)
{
    static const char* const suffixes[] = {"", "_en", "_fr", "_de", "_it", "_es", ""};
    const QFileInfo info(executablePath);
    QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    const int col = languageColumn >= 0 && languageColumn <= 6 ? languageColumn : 0;
    return info.absolutePath() + QStringLiteral("/help/") + name + QLatin1String(suffixes[col]);
}

bool ShownInFrozenPart(const Grid& grid, int col)
{
    return col >= 0 && col < grid.fixedColumns() && !grid.isColumnHidden(col);
}

int FrozenPartWidth(const Grid& grid, const std::function<int(int)>& widthOf)
{
    int width = 0;
    for (int col = 0; col < grid.fixedColumns(); ++col)
        if (ShownInFrozenPart(grid, col))
            width += widthOf(col);
    return width;
}
