#include "ScanFiles.h"

#include "ColumnIndex.h"
#include "Conversions.h"
#include "CsvParser.h"
#include "GridBulkUpdate.h"
#include "GridCsv.h"
#include "TextFiles.h"

#include <QVector>

namespace {

// The grid column of every header text: the first caption equal to it,
// letter case aside; -1 when none is.
QVector<int> columnsOfHeaders(const Grid& grid, const QStringList& headers)
{
    QVector<int> columns;
    columns.reserve(headers.size());
    for (const QString& header : headers) {
        int match = -1;
        for (int col = 0; col < grid.columnCount() && match < 0; ++col)
            if (grid.caption(col).compare(header, Qt::CaseInsensitive) == 0)
                match = col;
        columns.append(match);
    }
    return columns;
}

qint64 sumOf(const Grid& scan, int row, std::initializer_list<const char*> keys)
{
    qint64 sum = 0;
    for (const char* key : keys)
        sum += SafeStrToInt(scan.cell(ColumnIndex(QLatin1String(key)), row));
    return sum;
}

} // namespace

FileResult LoadCsvFileByHeaders(Grid& grid, const QString& path)
{
    GridBulkUpdate bulk(grid);
    TCsvParser parser;
    if (FileResult opened = parser.Open(path); !opened)
        return opened;
    if (!parser.ReadRecord())
        return parser.error().isEmpty() ? FileResult::success() : FileResult::failure(parser.error());
    const QStringList headers = parser.Fields();
    const QVector<int> columns = columnsOfHeaders(grid, headers);

    int record = 1;
    while (parser.ReadRecord()) {
        ++record;
        const int row = grid.addRow();
        const QStringList& fields = parser.Fields();
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i >= columns.size())
                return FileResult::failure(
                    QStringLiteral("Line %1 of %2 has %3 fields, more than the %4 of its header line")
                        .arg(record)
                        .arg(path)
                        .arg(fields.size())
                        .arg(headers.size()));
            if (columns[i] >= 0)
                grid.setCell(columns[i], row, fields[i]);
        }
    }
    if (!parser.error().isEmpty())
        return FileResult::failure(parser.error());
    return FileResult::success();
}

void ApplyMissingTotals(Grid& scan, int row)
{
    const int monoTotal = ColumnIndex(QStringLiteral("idxMonoTotal"));
    const int colourTotal = ColumnIndex(QStringLiteral("idxColourTotal"));
    if (monoTotal < 0 || !scan.cell(monoTotal, row).isEmpty())
        return;
    if (scan.cell(ColumnIndex(QStringLiteral("idxColour")), row) != QLatin1String("Colour")) {
        scan.setCell(monoTotal, row, scan.cell(ColumnIndex(QStringLiteral("idxDeviceTotal")), row));
        scan.setCell(colourTotal, row, QStringLiteral("0"));
        return;
    }
    const qint64 mono = sumOf(scan, row,
                              {"idxBWCopyCount", "idxBWPrintCount", "idxOtherBW", "idxTotalFax",
                               "idxBWDocFilingCount"});
    const qint64 colour = sumOf(scan, row,
                                {"idxColourDocFilingCount", "idxFullColourCopyCount",
                                 "idxFullColourPrintCount", "idxSingleColourCopyCount",
                                 "idxSingleColourDocFilingCount", "idxSingleColourPrintCount",
                                 "idxTwoColourCopyCount", "idxTwoColourDocFilingCount",
                                 "idxTwoColourPrintCount"});
    scan.setCell(monoTotal, row, QString::number(mono));
    scan.setCell(colourTotal, row, QString::number(colour));
}

QStringList ScanTrailerLines(const ScanRangeState& state)
{
    const QString domainPart = QStringLiteral(", Domain - ") + state.domain;
    QStringList lines;
    if (state.advancedScan) {
        for (const QString& range : state.ranges.lines()) {
            const auto [from, to] = SeparateIntoFromAndTo(range);
            lines.append(kAdvancedScanKeyword + QLatin1Char(',') + from + QLatin1Char(',') + to + domainPart);
        }
    } else {
        lines.append(kQuickScanKeyword + QLatin1Char(',') + state.quick.startText() + QLatin1Char(',') +
                     state.quick.maskText() + domainPart);
    }
    return lines;
}

FileResult SaveCurrentScan(const Grid& currentScan, const QString& path, const ScanRangeState& state)
{
    QByteArray bytes = GridToCsv(currentScan);
    for (const QString& line : ScanTrailerLines(state))
        bytes += line.toUtf8() + "\r\n";
    return WriteFileAtomically(path, bytes);
}

FileResult LoadCurrentScan(Grid& currentScan, const QString& path, ScanRangeState& state)
{
    currentScan.clearToCaptionRow();
    if (FileResult loaded = LoadCurrentCSVFile(currentScan, path); !loaded)
        return loaded;
    GridBulkUpdate bulk(currentScan);
    state.ranges.clear();
    for (int row = 1; row < currentScan.rowCount();) {
        const QString keyword = currentScan.cell(0, row);
        if (keyword == kAdvancedScanKeyword) {
            state.ranges.append(currentScan.cell(1, row) + QStringLiteral(" - ") + currentScan.cell(2, row));
            currentScan.removeRow(row);
        } else if (keyword == kQuickScanKeyword) {
            state.quick.setTexts(currentScan.cell(1, row), currentScan.cell(2, row));
            currentScan.removeRow(row);
        } else {
            ++row;
        }
    }
    for (int row = 1; row < currentScan.rowCount(); ++row)
        ApplyMissingTotals(currentScan, row);
    return FileResult::success();
}

FileResult LoadPreviousScan(Grid& previousScan, const QString& path, ScanRangeState& state)
{
    previousScan.clearToCaptionRow();
    if (FileResult loaded = LoadPreviousCSVFile(previousScan, path); !loaded)
        return loaded;
    GridBulkUpdate bulk(previousScan);
    state.ranges.clear();
    for (int row = 1; row < previousScan.rowCount();) {
        const QString keyword = previousScan.cell(0, row);
        if (keyword == kAdvancedScanKeyword) {
            state.ranges.append(previousScan.cell(1, row) + QStringLiteral(" - ") + previousScan.cell(2, row));
            previousScan.removeRow(row);
            state.advancedScan = true;
        } else if (keyword == kQuickScanKeyword) {
            state.quick.setQuickScanRange(previousScan.cell(1, row), previousScan.cell(2, row));
            previousScan.removeRow(row);
            state.advancedScan = false;
        } else {
            ApplyMissingTotals(previousScan, row);
            ++row;
        }
    }
    return FileResult::success();
}
