#pragma once

#include "FileResult.h"

#include <QString>
#include <QStringList>

class Grid;

// The printer list file of the printer page: the grid's CSV dialect, read by
// position, its first row the printer list's captions in the language it was
// saved under.

// Whether `header` (a file's first row) starts with the printer list's seven
// captions, in the design texts or in one language of the table, letter case
// aside. Columns after the seventh are not read, so they play no part.
bool IsPrinterListHeader(const QStringList& header);

struct PrinterListLoad {
    FileResult result;
    // The file reads, but its first row is no printer list's (a scan file, say).
    bool notAPrinterList = false;
};

// Replaces the data rows of `printers` with those of the file at `path`,
// leaving out rows that hold no value. The grid's caption row stays: the page
// keeps its own captions whatever language the file was saved under. A file
// that cannot be read or is no printer list leaves the grid as it was.
PrinterListLoad LoadPrinterList(Grid& printers, const QString& path);
