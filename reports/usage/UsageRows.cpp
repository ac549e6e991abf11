#include "UsageRows.h"

#include "ColumnIndex.h"
#include "CsvParser.h"
#include "Grid.h"
#include "TextFiles.h"

#include <array>

namespace {

// Columns of the usage grid, in the order the fields of a line fill them.
std::array<int, 9> FieldColumns()
{
    static const char* const keys[] = {"idxLUComputer", "idxLUPrinter", "idxLUUser",  "idxLUJobName", "idxLUDate",
                                       "idxLUTime",     "idxLUPages",   "idxLUBytes", "idxLUPort"};
    std::array<int, 9> columns{};
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = ColumnIndex(QString::fromLatin1(keys[i]));
    return columns;
}

// The first `count` fields of a line cut at every comma, as the lines of the
// job logs are written: a field past the last one repeats the last field (an
// empty one when the line ends with a comma). Splits no further than needed,
// so a long line costs no more than its first fields. The fields are views
// of the line's bytes (a comma is a comma in UTF-8 and Windows-1252 alike).
QList<QByteArrayView> FirstCommaFields(QByteArrayView line, int count)
{
    QList<QByteArrayView> fields;
    if (line.isEmpty()) {
        for (int i = 0; i < count; ++i)
            fields.append(QByteArrayView());
        return fields;
    }
    qsizetype start = 0;
    while (fields.size() < count) {
        const qsizetype comma = line.indexOf(',', start);
        if (comma < 0) {
            fields.append(line.sliced(start));
            break;
        }
        fields.append(line.sliced(start, comma - start));
        start = comma + 1;
        if (start == line.size() && fields.size() < count) {
            fields.append(QByteArrayView());  // the line ends with a comma
            break;
        }
    }
    while (fields.size() < count)
        fields.append(fields.last());
    return fields;
}

// The fields of a line in the grid's columns (fields past the last repeat it).
template <typename Field>
QList<Field> RowCells(const Grid& grid, const std::array<int, 9>& columns, const QList<Field>& fields, int used)
{
    QList<Field> cells(grid.columnCount());
    if (fields.isEmpty())
        return cells;
    for (int i = 0; i < used; ++i) {
        const int col = columns[static_cast<size_t>(i)];
        if (col >= 0 && col < cells.size())
            cells[col] = fields[std::min<qsizetype>(i, fields.size() - 1)];
    }
    return cells;
}

}  // namespace

namespace {

// Whether reading goes on: the progress is asked every so many lines.
bool GoOn(const WorkProgress& progress, int lines, const TextLineReader& reader, const QIODevice& device)
{
    return !progress || lines % 1024 != 0 || progress(reader.position(), device.size());
}

}  // namespace

int AppendArchiveJobs(Grid& grid, QIODevice& log, qint64& bytesLeft, const WorkProgress& progress)
{
    const auto columns = FieldColumns();
    // Each field is decoded straight into its row, as DecodeFileText reads a
    // line: UTF-8 when the line is, else Windows-1252.
    const QStringDecoder::Flags flags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    QStringDecoder utf8 = FileTextDecoder(true, flags);
    QStringDecoder windows = FileTextDecoder(false, flags);
    int added = 0;
    TextLineReader reader(log);
    QByteArrayView line;
    for (int lines = 1; bytesLeft >= 0 && GoOn(progress, lines, reader, log) && reader.readLine(line); ++lines) {
        if (!line.startsWith("\\\\"))
            continue;
        // The grid keeps the repeated last field of a short line once, where
        // a cell-by-cell fill would store it in every column.
        const QList<QByteArrayView> cells = RowCells(grid, columns, FirstCommaFields(line, 8), 8);
        const int row = grid.addRow();
        utf8.resetState();
        if (!grid.setRowCells(row, cells, utf8)) {
            windows.resetState();
            grid.setRowCells(row, cells, windows);
        }
        bytesLeft -= grid.rowBytes(row);
        ++added;
    }
    return added;
}

int AppendUsageListRows(Grid& grid, QIODevice& list, qint64& bytesLeft, const WorkProgress& progress)
{
    const auto columns = FieldColumns();
    int added = 0;
    TextLineReader reader(list);
    QByteArray bytes;
    if (!reader.readLine(bytes))
        return 0;  // the caption line
    QStringList texts;
    for (int lines = 1; bytesLeft >= 0 && GoOn(progress, lines, reader, list) && reader.readLine(bytes); ++lines) {
        // The lists are written by the grid's CSV writer: read its quoting
        // back, so that empty cells and cells with commas come back as written.
        texts.clear();
        SplitCsvLine(DecodeFileText(bytes), texts);
        const int row = grid.addRow();
        grid.setRowCells(row, RowCells(grid, columns, QList<QStringView>(texts.begin(), texts.end()), 9));
        bytesLeft -= grid.rowBytes(row);
        ++added;
    }
    return added;
}

void RemoveEmptyUsageRows(Grid& grid)
{
    // One pass that moves the kept rows up, rather than a removal per row,
    // which would shift the rows below once for every empty row.
    const int computer = ColumnIndex(QStringLiteral("idxLUComputer"));
    grid.removeRowsIf(2, [&](int row) { return grid.cellView(computer, row).isEmpty(); });
}

bool IsUsageArchiveName(const QString& path)
{
    return path.toUpper().endsWith(QStringLiteral(".UKT"));
}
