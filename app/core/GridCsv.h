#pragma once

#include "FileResult.h"
#include "Grid.h"
#include "WorkProgress.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The comma-separated dialect every grid file is written in: one line per row
// from the caption row on, one field per column that is not hidden, lines
// ended by CR LF, UTF-8.

// One cell as written: double quotes doubled; every line break (CR LF, LF or
// CR) becomes the character 11 (vertical tab), so no cell ends its record; a
// text with a comma or a double quote is enclosed in double quotes; an empty
// text is written as two double quotes.
QString EncodeCsvCell(const QString& text);

// The grid in that dialect.
QByteArray GridToCsv(const Grid& grid);
// The same, telling `progress` the rows done; nothing once it cancels.
std::optional<QByteArray> GridToCsv(const Grid& grid, const WorkProgress& progress);

// Writes the grid to `path`, replacing the file only once the write succeeded.
FileResult SaveGridCsv(const Grid& grid, const QString& path);
// The same, telling `progress` the rows done; once it cancels, the file stays
// as it was. `trailer` follows the rows.
FileResult SaveGridCsv(const Grid& grid, const QString& path, const WorkProgress& progress,
                       const QByteArray& trailer = {});

// The delimiter of a delimited text from its first two lines: among , ; # tab
// | @ * - + & (earlier wins a tie) the one found equally often outside double
// quotes in both lines, and most often; else the same on plain counts; else
// the one found most often in either line; "," when none occurs.
QChar DetectCsvDelimiter(const QString& firstLine, const QString& secondLine);

// Splits one line by position: a quoted field loses its enclosing double
// quotes, a doubled double quote gives one, and the character 11 becomes CR LF.
QStringList SplitDelimitedLine(const QString& line, QChar delimiter);

// Replaces the grid's whole content with the file read by position (the
// printer list): the first line becomes the caption row, each further line
// the next row, the delimiter detected from the first two lines. Fields past
// the grid's last column are dropped. An empty file gives "File is empty".
FileResult LoadGridCsvByPosition(Grid& grid, const QString& path);
