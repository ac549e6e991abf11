#pragma once

#include "FileResult.h"
#include "Grid.h"
#include "Workbook.h"

#include <QString>

#include <optional>

// Workbook files on disk: read whole, written through the atomic writer, so
// that a failed save leaves no half-written file behind.

// A grid as a one-sheet workbook (every cell from A1, whole numbers as numbers).
FileResult SaveGridAsWorkbook(const Grid& grid, const QString& path);

// Reads a workbook file; the file itself is never written.
std::optional<workbook::Workbook> OpenWorkbookFile(const QString& path, FileResult& result);

FileResult SaveWorkbookFile(const workbook::Workbook& wb, const QString& path);
