/*
 * Recognises a printer list file by its caption row and loads its data rows into the printer grid.
 * The file is read into a separate grid first, so a read that fails or a wrong header leaves the
 * page's grid untouched.
 */
#include "PrinterListFile.h"

#include "Grid.h"
#include "GridBulkUpdate.h"
#include "GridCaptions.h"
#include "GridCsv.h"
#include "Language.h"

#include <algorithm>

namespace {

// Each language of the table: its number is its column in Language.csv.
constexpr int kLanguageColumns = 6;

bool SameCaptions(const QStringList& header, const QStringList& captions)
{
    // Only the first kLocalPrinterGridColumns captions are compared, and value() gives an empty
    // string past a list's end.
    for (int i = 0; i < kLocalPrinterGridColumns; ++i)
        if (header.value(i).toCaseFolded() != captions.value(i).toCaseFolded())
            return false;
    return true;
}

} // namespace

bool IsPrinterListHeader(const QStringList& header)
{
    if (SameCaptions(header, LocalPrinterGridDesignCaptions()))
        return true;
    if (!LanguageTableLoaded())
        return false;
    // Columns 1 to 6 of the language table are tried. Without a loaded table, only the design
    // captions can match.
    for (int column = 1; column <= kLanguageColumns; ++column)
        if (SameCaptions(header, LocalPrinterGridCaptions(column)))
            return true;
    return false;
}

PrinterListLoad LoadPrinterList(Grid& printers, const QString& path)
{
    Grid fresh(printers.columnCount(), printers.fixedColumns());
    if (FileResult read = LoadGridCsvByPosition(fresh, path); !read)
        return {read, false};
    if (!IsPrinterListHeader(fresh.captions()))
        return {FileResult::failure(QString()), true};
    // A row that holds no value at all is no printer: the page lists printers only.
    fresh.removeRowsIf(1, [&fresh](int row) {
        const QStringList cells = fresh.rowCells(row);
        return std::all_of(cells.cbegin(), cells.cend(), [](const QString& cell) { return cell.isEmpty(); });
    });
    GridBulkUpdate bulk(printers);
    printers.clearToCaptionRow();
    printers.appendRowsFrom(fresh);
    return {};
}
