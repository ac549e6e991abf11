/*
 * Builds the asset-database export. The result is a grid with a caption row, then one row for each
 * data row of the current grid, filled from a fixed list of source columns with the MAC column
 * reformatted; the grid is then saved as CSV. CreateAssetDBFile gives the first half of the
 * progress range to building and the second half to saving. When the flag set through WatchCancel
 * is raised by the time the grid is built, it returns ExportCancelled instead of saving.
 */
#include "AssetDbExport.h"

#include "ColumnIndex.h"
#include "ExportRows.h"
#include "GridCsv.h"

namespace {

// Caption and source key of each column, in column order.
const struct {
    // The text of the column's header cell.
    const char* caption;
    // The key ColumnIndex resolves to the column of the current grid that this column copies.
    const char* source;
} kColumns[] = {
    {"IP Address", "idxIP"},
    {"Serial No", "idxSerialNumber"},
    {"Device Description", "idxDeviceDescription"},
    {"Life Count", "idxDeviceTotal"},
    {"Total Copy", "idxTotalCopy"},
    {"Total Print", "idxTotalPrint"},
    {"Total Fax", "idxTotalFax"},
    {"Total Scan", "idxTotalScan"},
    {"B&W A4", "idxMonoTotal"},
    {"Colour A4", "idxColourTotal"},
    {"B&W Print Count", "idxBWPrintCount"},
    {"Full Colour Print Count", "idxFullColourPrintCount"},
    {"Two Colour Print Count", "idxTwoColourPrintCount"},
    {"Single Colour Print Count", "idxSingleColourPrintCount"},
    {"B&W Copy Count", "idxBWCopyCount"},
    {"Full Colour Copy Count", "idxFullColourCopyCount"},
    {"Two Colour Copy Count", "idxTwoColourCopyCount"},
    {"Single Colour Copy Count", "idxSingleColourCopyCount"},
    {"B&W Scan Count", "idxBWScanCount"},
    {"Colour Scan Count", "idxColourScanCount"},
    {"Duplex Total Count", "idxDuplexTotalCount"},
    {"Duplex Copy Count", "idxDuplexCopyCount"},
    {"Duplex Print Count", "idxDuplexPrintCount"},
    {"B & W Doc Filing Count", "idxBWDocFilingCount"},
    {"Colour Doc Filing Count", "idxColourDocFilingCount"},
    {"Two Colour Doc Filing Count", "idxTwoColourDocFilingCount"},
    {"Single Colour Doc Filing Count", "idxSingleColourDocFilingCount"},
    {"B & W Others Count", "idxOtherBW"},
    {"Colour Others Count", "idxOtherColour"},
    {"B & W Dev Count", "idxDevelopmentBW"},
    {"Colour Dev Count", "idxDevelopmentColour"},
    {"Colour", "idxColour"},
    {"LCD", "idxLCD"},
    {"Status", "idxStatus"},
    {"Black", "idxBlack"},
    {"Cyan", "idxCyan"},
    {"Magenta", "idxMagenta"},
    {"Yellow", "idxYellow"},
    {"Asset No", "idxAssetNo"},
    {"Location", "idxLocation"},
    {"MAC", "idxMACAddress"},
    {"Make", "idxManufacturer"},
    {"Model", "idxModel"},
    {"Colour Cost per Page", "idxColourCost"},
    {"B&W Cost per Page", "idxBWCost"},
    {"Scan Time", "idxScanTime"},
};

} // namespace

QString AssetDBMacAddress(const QString& mac)
{
    qsizetype first = 0, last = mac.size();
    // Every code unit up to U+0020, control characters included, is trimmed from both ends. So "
    // 00 1A 2B\t" becomes "00-1A-2B".
    while (first < last && mac[first].unicode() <= u' ')
        ++first;
    while (last > first && mac[last - 1].unicode() <= u' ')
        --last;
    QString text = mac.mid(first, last - first);
    text.replace(QLatin1Char(' '), QLatin1Char('-'));
    return text;
}

Grid BuildAssetDBGrid(const Grid& current, const WorkProgress& progress)
{
    QStringList captions;
    std::vector<int> sources;
    for (const auto& column : kColumns) {
        captions << QString::fromLatin1(column.caption);
        sources.push_back(ColumnIndex(QLatin1String(column.source)));
    }
    // The MAC rewrite applies to the output column whose position equals this index.
    const int macTarget = ColumnIndex(QStringLiteral("idxAssetDBMACAddress"));
    Grid out;
    ResetExportGrid(out, captions);
    // Row 0 of the current grid is skipped, as ResetExportGrid has filled the caption row. Copying
    // stops early as soon as ExportRowDone returns false.
    for (int c = 1; c < current.rowCount() && ExportRowDone(progress, c, current.rowCount()); ++c) {
        const int row = c;
        // Rows are added only when needed, so output row c always holds current row c.
        if (row >= out.rowCount())
            out.addRow();
        for (int target = 0; target < static_cast<int>(sources.size()); ++target) {
            // Cells are addressed as column, then row.
            const QString text = current.cell(sources[static_cast<std::size_t>(target)], c);
            out.setCell(target, row, target == macTarget ? AssetDBMacAddress(text) : text);
        }
    }
    return out;
}

FileResult CreateAssetDBFile(const Grid& current, const QString& path, const WorkProgress& progress)
{
    bool cancelled = false;
    const WorkProgress watched = WatchCancel(progress, cancelled);
    // Building reports into progress from 0 to 0.5, and saving reports from 0.5 to 1.
    const Grid grid = BuildAssetDBGrid(current, ProgressPart(watched, 0, 0.5));
    return cancelled ? ExportCancelled(path) : SaveExportCsv(grid, path, ProgressPart(watched, 0.5, 1));
}
