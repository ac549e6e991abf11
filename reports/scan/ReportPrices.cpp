/*
 * Reads a row's colour and black-and-white prices, charging 0 for any cell ReadPriceText rejects
 * and recording it once under the row's address.
 */
#include "ReportPrices.h"

#include "PriceReader.h"

ReportPrices::ReportPrices(const ScanColumns& columns)
    : columns_(columns)
{
}

RowPrices ReportPrices::read(const Grid& grid, int row)
{
    RowPrices prices;
    prices.colour = readCell(grid, columns_.colourPrice, row);
    prices.bw = readCell(grid, columns_.bwPrice, row);
    return prices;
}

double ReportPrices::readCell(const Grid& grid, int col, int row)
{
    const QString text = grid.cell(col, row);
    if (const std::optional<double> amount = ReadPriceText(text))
        return *amount;
    // Keyed by address and text together, so the same text on another device is listed again.
    const QString entry = grid.cell(columns_.ip, row) + QStringLiteral(": ") + text;
    if (!seen_.contains(entry)) {
        seen_.insert(entry);
        unreadable_ << entry;
    }
    return 0;
}
