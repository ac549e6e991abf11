#include "ScanFiles.h"

#include "ColumnIndex.h"
#include "GridCaptions.h"
#include "Language.h"
#include "Conversions.h"
#include "CsvParser.h"
#include "GridBulkUpdate.h"
#include "GridCsv.h"
#include "TextFiles.h"

#include <QDir>
#include <QHash>
#include <QVector>

#include <algorithm>
#include <optional>

namespace {

// "This file ends inside the quoted cell that begins on line %1: it is cut off. It was not loaded:"
constexpr int kTextCutOffInQuotes = 1430;
// "This file ends in line %1 without its line end: it is cut off and was not loaded:"
constexpr int kTextCutOffInLine = 1431;
// "This scan file does not end with its scanned address ranges: it may be cut off after line %1 and devices may
// be missing. It was loaded:"
constexpr int kTextMayBeCutOff = 1432;

// Column of every header text by one caption list: the first caption equal
// to it, letter case aside; -1 when none is. Returns how many matched.
int matchHeaders(const QStringList& captions, const QStringList& headers, QVector<int>& columns, bool onlyUnmatched)
{
    QHash<QString, int> byCaption;
    for (int col = static_cast<int>(captions.size()) - 1; col >= 0; --col)
        if (!captions[col].isEmpty())
            byCaption.insert(captions[col].toCaseFolded(), col);
    int matched = 0;
    for (qsizetype i = 0; i < headers.size(); ++i) {
        if (onlyUnmatched && columns[i] >= 0)
            continue;
        const auto it = byCaption.constFind(headers[i].toCaseFolded());
        if (it == byCaption.cend())
            continue;
        columns[i] = it.value();
        ++matched;
    }
    return matched;
}

QVector<int> columnsOfHeaders(const Grid& grid, const QStringList& headers, const CaptionSets& others)
{
    QVector<int> columns(headers.size(), -1);
    const int matched = matchHeaders(grid.captions(), headers, columns, false);
    if (matched == headers.size() || others.isEmpty())
        return columns;
    // The headers left: the language that knows most of them names them.
    int best = -1;
    int bestCount = 0;
    for (qsizetype set = 0; set < others.size(); ++set) {
        QVector<int> trial = columns;
        const int count = matchHeaders(others[set], headers, trial, true);
        if (count > bestCount) {
            best = static_cast<int>(set);
            bestCount = count;
        }
    }
    if (best >= 0)
        matchHeaders(others[best], headers, columns, true);
    return columns;
}

qint64 sumOf(const Grid& scan, int row, std::initializer_list<const char*> keys)
{
    qint64 sum = 0;
    for (const char* key : keys)
        sum += SafeStrToInt(scan.cell(ColumnIndex(QLatin1String(key)), row));
    return sum;
}

// Sees every record after the header (its cells by column, and its fields as
// read) and decides whether it becomes a row; one that fills no cell never does.
using RecordFilter = std::function<bool(const QStringList& cells, const QStringList& fields)>;

// Where a file read by headers ends.
struct FileEnd {
    qint64 lastLine = 0;
    bool lineEnded = true;  // its last line has its line end
};

// Reads the file into `fresh`, an empty grid with the target's captions.
FileResult readByHeaders(Grid& fresh, const QString& path, const CaptionSets& others, const LoadProgress& progress,
                         const RecordFilter& keep, FileEnd& end)
{
    const QString name = QDir::toNativeSeparators(path);
    TCsvParser parser;
    if (FileResult opened = parser.Open(path); !opened)
        return opened;
    if (!parser.ReadRecord()) {
        if (!parser.error().isEmpty())
            return FileResult::failure(parser.error());
        return FileResult::failure(QStringLiteral("%1 is empty.").arg(name));
    }
    const QStringList headers = parser.Fields();
    const QVector<int> columns = columnsOfHeaders(fresh, headers, others);
    if (std::all_of(columns.cbegin(), columns.cend(), [](int col) { return col < 0; }))
        return FileResult::failure(
            QStringLiteral("%1 is not a file of this page: its first line names none of its columns.").arg(name));

    QStringList cells;
    for (int col = 0; col < fresh.columnCount(); ++col)
        cells.append(QString());
    qint64 records = 1;
    while (parser.ReadRecord()) {
        ++records;
        if (progress && records % 1024 == 0 && !progress(parser.position(), parser.size()))
            return FileResult::cancellation(QStringLiteral("Loading %1 was cancelled.").arg(name));
        const QStringList& fields = parser.Fields();
        if (fields.size() > columns.size())
            return FileResult::failure(
                QStringLiteral("Line %1 of %2 has %3 fields, more than the %4 of its header line.")
                    .arg(parser.recordLine())
                    .arg(name)
                    .arg(fields.size())
                    .arg(headers.size()));
        bool any = false;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (columns[i] >= 0 && !fields[i].isEmpty()) {
                cells[columns[i]] = fields[i];
                any = true;
            }
        }
        const bool kept = !keep || keep(cells, fields);
        if (any) {
            if (kept)
                fresh.setRowCells(fresh.addRow(), cells);
            for (int col : columns)
                if (col >= 0)
                    cells[col] = QString();
        }
    }
    if (!parser.error().isEmpty())
        return FileResult::failure(parser.error());
    // A file that stops inside a quoted cell was cut off while it was written
    // or copied: its last record is not whole, and records may be missing.
    if (const qint64 opened = parser.openQuoteLine(); opened > 0)
        return FileResult::failure(UiText(kTextCutOffInQuotes).arg(opened) + QLatin1Char('\n') + name);
    end.lastLine = parser.lineNumber();
    end.lineEnded = parser.lineEnded();
    if (progress)
        progress(parser.size(), parser.size());
    return FileResult::success();
}

FileResult cutInLine(qint64 line, const QString& path)
{
    return FileResult::failure(UiText(kTextCutOffInLine).arg(line) + QLatin1Char('\n') +
                               QDir::toNativeSeparators(path));
}

Grid freshLike(const Grid& grid)
{
    Grid fresh(grid.columnCount(), grid.fixedColumns());
    fresh.setCaptions(grid.captions());
    return fresh;
}

// What a scan file's trailer records restore, gathered while it is read and
// taken over only when the whole file loaded.
struct TrailerRecords {
    QStringList ranges;
    bool quickSeen = false;
    QString quickStart;
    QString quickMask;
    std::optional<bool> advanced;  // the mode the last trailer record gives
    bool endsWithRanges = false;    // no device follows the last trailer record
    bool endsWithWhole = false;     // the file ends with a trailer record that reaches its domain part

    RecordFilter filter()
    {
        return [this](const QStringList& cells, const QStringList& fields) {
            const QString& keyword = cells.value(0);
            const bool quick = keyword == kQuickScanKeyword;
            if (!quick && keyword != kAdvancedScanKeyword) {
                endsWithWhole = false;
                // A blank line after the trailer records leaves them at the end.
                if (std::any_of(cells.cbegin(), cells.cend(), [](const QString& cell) { return !cell.isEmpty(); }))
                    endsWithRanges = false;
                return true;
            }
            if (quick) {
                quickSeen = true;
                quickStart = cells.value(1);
                quickMask = cells.value(2);
            } else {
                ranges.append(cells.value(1) + QStringLiteral(" - ") + cells.value(2));
            }
            advanced = !quick;
            endsWithRanges = true;
            endsWithWhole = fields.size() >= 4 && fields[3].startsWith(QLatin1String(" Domain - "));
            return false;
        };
    }
};

FileResult loadScan(Grid& scan, const QString& path, TrailerRecords& trailer, const LoadProgress& progress)
{
    Grid fresh = freshLike(scan);
    FileEnd end;
    if (FileResult read = readByHeaders(fresh, path, ScanCaptionSets(), progress, trailer.filter(), end); !read)
        return read;
    // We end every line and close a scan file with its range lines. A last
    // line without its line end was cut off inside it ("333" read as "3"),
    // unless it is a whole range line (a file edited by hand); a file without
    // range lines at its end may have lost devices after its last line.
    if (!end.lineEnded && !trailer.endsWithWhole)
        return cutInLine(end.lastLine, path);
    FileResult loaded = FileResult::success();
    if (!trailer.endsWithRanges)
        loaded.notice = UiText(kTextMayBeCutOff).arg(end.lastLine) + QLatin1Char('\n') + QDir::toNativeSeparators(path);
    for (int row = 1; row < fresh.rowCount(); ++row)
        ApplyMissingTotals(fresh, row);
    GridBulkUpdate bulk(scan);
    scan.clearToCaptionRow();
    scan.appendRowsFrom(fresh);
    return loaded;
}

} // namespace

CaptionSets ScanCaptionSets()
{
    CaptionSets sets{ScanGridDesignCaptions(false), ScanGridDesignCaptions(true)};
    if (LanguageTableLoaded())
        for (int column = 1; column <= 6; ++column)
            sets.append(ScanGridCaptions(column));
    return sets;
}

CaptionSets ComparisonCaptionSets()
{
    CaptionSets sets{ComparisonGridDesignCaptions()};
    if (LanguageTableLoaded())
        for (int column = 1; column <= 6; ++column)
            sets.append(ComparisonGridCaptions(column));
    return sets;
}

FileResult LoadCsvFileByHeaders(Grid& grid, const QString& path, const CaptionSets& otherCaptions,
                                const LoadProgress& progress)
{
    Grid fresh = freshLike(grid);
    FileEnd end;
    if (FileResult read = readByHeaders(fresh, path, otherCaptions, progress, {}, end); !read)
        return read;
    // We end every line we write, and spreadsheet programs do too: a last
    // line without its line end was cut off inside it ("102293" read as "102").
    if (!end.lineEnded)
        return cutInLine(end.lastLine, path);
    GridBulkUpdate bulk(grid);
    grid.appendRowsFrom(fresh);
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
    // Advanced mode keeps an empty list after a quick-range file was loaded
    // as the current scan: its quick range is then the one the file carries,
    // and every scan file ends with a range line.
    if (state.advancedScan && !state.ranges.isEmpty()) {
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

FileResult SaveCurrentScan(const Grid& currentScan, const QString& path, const ScanRangeState& state,
                           const WorkProgress& progress)
{
    QByteArray trailer;
    for (const QString& line : ScanTrailerLines(state))
        trailer += line.toUtf8() + "\r\n";
    return SaveGridCsv(currentScan, path, progress, trailer);
}

FileResult LoadCurrentScan(Grid& currentScan, const QString& path, ScanRangeState& state,
                           const LoadProgress& progress)
{
    TrailerRecords trailer;
    FileResult loaded = loadScan(currentScan, path, trailer, progress);
    if (!loaded)
        return loaded;
    state.ranges.setLines(trailer.ranges);
    if (trailer.quickSeen)
        state.quick.setTexts(trailer.quickStart, trailer.quickMask);
    return loaded;
}

FileResult LoadPreviousScan(Grid& previousScan, const QString& path, ScanRangeState& state,
                            const LoadProgress& progress)
{
    TrailerRecords trailer;
    FileResult loaded = loadScan(previousScan, path, trailer, progress);
    if (!loaded)
        return loaded;
    state.ranges.setLines(trailer.ranges);
    if (trailer.quickSeen)
        state.quick.setQuickScanRange(trailer.quickStart, trailer.quickMask);
    if (trailer.advanced)
        state.advancedScan = *trailer.advanced;
    return loaded;
}
