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
// of the line.
QList<QStringView> FirstCommaFields(QStringView line, int count)
{
    QList<QStringView> fields;
    if (line.isEmpty()) {
        for (int i = 0; i < count; ++i)
            fields.append(QStringView());
        return fields;
    }
    qsizetype start = 0;
    while (fields.size() < count) {
        const qsizetype comma = line.indexOf(QLatin1Char(','), start);
        if (comma < 0) {
            fields.append(line.mid(start));
            break;
        }
        fields.append(line.mid(start, comma - start));
        start = comma + 1;
        if (start == line.size() && fields.size() < count) {
            fields.append(QStringView());  // the line ends with a comma
            break;
        }
    }
    while (fields.size() < count)
        fields.append(fields.last());
    return fields;
}

// The same rule over fields already split by the CSV reader of the lists.
QStringView FieldOrLast(const QList<QStringView>& fields, int n)
{
    if (fields.isEmpty())
        return QStringView();
    return fields[std::min<qsizetype>(n, fields.size() - 1)];
}

// Appends the row at once: the grid keeps the repeated last field of a short
// line once, where a cell-by-cell fill would store it in every column.
void AppendRow(Grid& grid, const std::array<int, 9>& columns, const QList<QStringView>& fields, int used,
               qint64& bytesLeft)
{
    QList<QStringView> cells(grid.columnCount());
    for (int i = 0; i < used; ++i) {
        const int col = columns[static_cast<size_t>(i)];
        if (col >= 0 && col < cells.size())
            cells[col] = FieldOrLast(fields, i);
    }
    const int row = grid.addRow();
    grid.setRowCells(row, cells);
    bytesLeft -= grid.rowBytes(row);
}

}  // namespace

int AppendArchiveJobs(Grid& grid, QIODevice& log, qint64& bytesLeft)
{
    const auto columns = FieldColumns();
    int added = 0;
    TextLineReader reader(log);
    QByteArray bytes;
    while (bytesLeft >= 0 && reader.readLine(bytes)) {
        if (!bytes.startsWith("\\\\"))
            continue;
        const QString line = DecodeFileText(bytes);
        bytes = QByteArray();  // the line's bytes are not needed beside its text
        AppendRow(grid, columns, FirstCommaFields(line, 8), 8, bytesLeft);
        ++added;
    }
    return added;
}

int AppendUsageListRows(Grid& grid, QIODevice& list, qint64& bytesLeft)
{
    const auto columns = FieldColumns();
    int added = 0;
    TextLineReader reader(list);
    QByteArray bytes;
    if (!reader.readLine(bytes))
        return 0;  // the caption line
    QStringList texts;
    while (bytesLeft >= 0 && reader.readLine(bytes)) {
        // The lists are written by the grid's CSV writer: read its quoting
        // back, so that empty cells and cells with commas come back as written.
        texts.clear();
        SplitCsvLine(DecodeFileText(bytes), texts);
        AppendRow(grid, columns, QList<QStringView>(texts.begin(), texts.end()), 9, bytesLeft);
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
