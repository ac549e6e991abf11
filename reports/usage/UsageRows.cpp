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
// so a long line costs no more than its first fields.
QStringList FirstCommaFields(QStringView line, int count)
{
    QStringList fields;
    if (line.isEmpty()) {
        for (int i = 0; i < count; ++i)
            fields.append(QString());
        return fields;
    }
    qsizetype start = 0;
    while (fields.size() < count) {
        const qsizetype comma = line.indexOf(QLatin1Char(','), start);
        if (comma < 0) {
            fields.append(line.mid(start).toString());
            break;
        }
        fields.append(line.mid(start, comma - start).toString());
        start = comma + 1;
        if (start == line.size() && fields.size() < count) {
            fields.append(QString());  // the line ends with a comma
            break;
        }
    }
    while (fields.size() < count)
        fields.append(fields.last());
    return fields;
}

// The same rule over fields already split by the CSV reader of the lists.
QString FieldOrLast(const QStringList& fields, int n)
{
    if (fields.isEmpty())
        return QString();
    return fields[std::min<qsizetype>(n, fields.size() - 1)];
}

void AppendRow(Grid& grid, const std::array<int, 9>& columns, const QStringList& fields, int used)
{
    const int row = grid.addRow();
    for (int i = 0; i < used; ++i)
        grid.setCell(columns[static_cast<size_t>(i)], row, FieldOrLast(fields, i));
}

}  // namespace

void ForEachTextLine(const QByteArray& text, const std::function<void(QByteArrayView)>& line)
{
    const char* data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        line(QByteArrayView(data + start, end - start));
        if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

int AppendArchiveJobs(Grid& grid, const QByteArray& log)
{
    const auto columns = FieldColumns();
    int added = 0;
    ForEachTextLine(log, [&](QByteArrayView bytes) {
        if (!bytes.startsWith("\\\\"))
            return;
        const QString line = DecodeFileText(bytes.toByteArray());
        AppendRow(grid, columns, FirstCommaFields(line, 8), 8);
        ++added;
    });
    return added;
}

int AppendUsageListRows(Grid& grid, const QByteArray& list)
{
    const auto columns = FieldColumns();
    int added = 0;
    bool captionLine = true;
    ForEachTextLine(list, [&](QByteArrayView bytes) {
        if (captionLine) {
            captionLine = false;
            return;
        }
        // The lists are written by the grid's CSV writer: read its quoting
        // back, so that empty cells and cells with commas come back as written.
        QStringList fields;
        SplitCsvLine(DecodeFileText(bytes.toByteArray()), fields);
        AppendRow(grid, columns, fields, 9);
        ++added;
    });
    return added;
}

void RemoveEmptyUsageRows(Grid& grid)
{
    // One pass that moves the kept rows up, rather than a removal per row,
    // which would shift the rows below once for every empty row.
    const int computer = ColumnIndex(QStringLiteral("idxLUComputer"));
    int kept = std::min(grid.rowCount(), 2);
    for (int row = 2; row < grid.rowCount(); ++row) {
        if (grid.cell(computer, row).isEmpty())
            continue;
        if (row != kept)
            for (int col = 0; col < grid.columnCount(); ++col)
                grid.setCell(col, kept, grid.cell(col, row));
        ++kept;
    }
    grid.setRowCount(kept);
}

bool IsUsageArchiveName(const QString& path)
{
    return path.toUpper().endsWith(QStringLiteral(".UKT"));
}
