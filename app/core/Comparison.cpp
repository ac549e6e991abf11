#include "Comparison.h"

#include "Conversions.h"

#include "ColumnIndex.h"
#include "DevicePairing.h"
#include "SaveFileTypes.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

int requireColumn(const char* key)
{
    const int col = ColumnIndex(QLatin1String(key));
    if (col < 0)
        throw std::logic_error(std::string("column-index table has no key ") + key);
    return col;
}

// Columns of the scan and comparison grids that the comparison reads and writes.
struct Layout {
    int ip, serial, description, mac, colourCost, bwCost, colour;
    int deviceTotal, totalPrint, bwPrintCount;
    int difInBothScan, difColourCost, difBWCost, difColour;
    int difTotalScan, difSingleColourPrintCount;
    struct Counter {
        int scanCol;
        int difCol;
    };
    std::vector<Counter> counters;  // in scan column order

    Layout()
    {
        ip = requireColumn("idxIP");
        serial = requireColumn("idxSerialNumber");
        description = requireColumn("idxDeviceDescription");
        mac = requireColumn("idxMACAddress");
        colourCost = requireColumn("idxColourCost");
        bwCost = requireColumn("idxBWCost");
        colour = requireColumn("idxColour");
        deviceTotal = requireColumn("idxDeviceTotal");
        totalPrint = requireColumn("idxTotalPrint");
        bwPrintCount = requireColumn("idxBWPrintCount");
        difInBothScan = requireColumn("idxdifInBothScan");
        difColourCost = requireColumn("idxdifColourCost");
        difBWCost = requireColumn("idxdifBWCost");
        difColour = requireColumn("idxDifColour");
        difTotalScan = requireColumn("idxdifTotalScan");
        difSingleColourPrintCount = requireColumn("idxdifSingleColourPrintCount");

        // The counters are the scan columns from Device Total to the last Kyocera
        // total; each has a comparison column named "idxdif" + its own name.
        const int first = deviceTotal;
        const int last = requireColumn("idxKyoceraColourLevel3Total");
        const QLatin1String difPrefix("idxdif");
        for (const QString& line : ColumnIndexLines()) {
            if (!line.startsWith(difPrefix))  // case counts: idxDifColour is no counter
                continue;
            const QString name = line.mid(difPrefix.size()).section(QLatin1Char('='), 0, 0);
            const int scanCol = ColumnIndex(QLatin1String("idx") + name);
            const int difCol = ColumnIndex(difPrefix + name);
            const bool seen = std::any_of(counters.begin(), counters.end(),
                                          [&](const Counter& c) { return c.scanCol == scanCol; });
            if (scanCol >= first && scanCol <= last && difCol >= 0 && !seen)
                counters.push_back({scanCol, difCol});
        }
        std::sort(counters.begin(), counters.end(),
                  [](const Counter& a, const Counter& b) { return a.scanCol < b.scanCol; });
        if (static_cast<int>(counters.size()) != last - first + 1)
            throw std::logic_error("column-index table lacks comparison counter columns");
    }
};

// Counts work in units and tells `progress` now and then how far it has come;
// once it cancels, every tick is false.
class WorkTicker {
public:
    WorkTicker(WorkProgress progress, qint64 total)
        : progress_(std::move(progress))
        , total_(total)
    {
    }
    bool tick()
    {
        ++done_;
        return done_ % kUnitsPerTell != 0 || tell();
    }
    // Tells where the work stands now.
    bool tell()
    {
        if (progress_ && !cancelled_)
            cancelled_ = !progress_(done_, total_);
        return !cancelled_;
    }
    bool cancelled() const { return cancelled_; }

private:
    static constexpr qint64 kUnitsPerTell = 512;
    WorkProgress progress_;
    qint64 total_;
    qint64 done_ = 0;
    bool cancelled_ = false;
};

struct ScanRowKeys : PairingKeys {
    bool hasAddress;  // a row without an address gives no comparison row
};

std::vector<ScanRowKeys> rowKeys(const Grid& grid, const Layout& layout, WorkTicker& ticker)
{
    std::vector<ScanRowKeys> keys;
    keys.reserve(static_cast<size_t>(std::max(0, grid.rowCount() - 1)));
    for (int row = 1; row < grid.rowCount() && ticker.tick(); ++row) {
        const QString ip = grid.cell(layout.ip, row);
        keys.push_back({{ip + grid.cell(layout.serial, row), grid.cell(layout.mac, row)}, !ip.isEmpty()});
    }
    return keys;
}

struct OutputRow {
    QStringList cells;
    RowColour colour;
};

class ComparisonBuilder {
public:
    ComparisonBuilder(const Layout& layout, int columnCount)
        : layout_(layout)
        , columnCount_(columnCount)
        , built_(columnCount)
    {
    }

    // The counters of a scan row as whole numbers, in the layout's order. The
    // row is read in one pass rather than searched once per column, and a
    // current row is read once for all of its pairs.
    using CounterValues = std::vector<std::optional<qint64>>;
    CounterValues counterValues(const Grid& scan, int row) const
    {
        const QStringList cells = scan.rowCells(row);
        CounterValues values;
        values.reserve(layout_.counters.size());
        for (const Layout::Counter& counter : layout_.counters)
            values.push_back(WholeNumber(cells.value(counter.scanCol)));
        return values;
    }

    void addPair(const Grid& current, int c, const CounterValues& now, const CounterValues& before,
                 const QString& kindText)
    {
        OutputRow& out = startRow(current, c, kRowBlack);
        if (!out.cells.isEmpty())
            writeDifferences(out, now, before);
        finishRow(out, current, c, kindText);
    }

    void addSingle(const Grid& scan, int row, RowColour colour, const QString& kindText)
    {
        OutputRow& out = startRow(scan, row, colour);
        if (!out.cells.isEmpty()) {
            const QStringList cells = scan.rowCells(row);
            for (const Layout::Counter& counter : layout_.counters) {
                if (counter.difCol == layout_.difTotalScan || counter.difCol == layout_.difSingleColourPrintCount)
                    continue;
                set(out, counter.difCol, cells.value(counter.scanCol));
            }
        }
        finishRow(out, scan, row, kindText);
    }

    // The finished rows, packed as a grid stores them, in the order built.
    // Rows whose address is empty were never kept, which is the same as
    // appending them and removing them afterwards.
    Grid& rows() { return built_; }

private:
    OutputRow& startRow(const Grid& source, int row, RowColour colour)
    {
        // One row is built at a time and packed when it is finished.
        scratch_ = {};
        OutputRow& out = scratch_;
        if (source.cell(layout_.ip, row).isEmpty())
            return out;  // left empty: never kept
        out.colour = colour;
        out.cells.resize(columnCount_);
        set(out, 0, source.cell(layout_.ip, row));
        set(out, 1, source.cell(layout_.serial, row));
        set(out, 2, source.cell(layout_.description, row));
        return out;
    }

    void finishRow(OutputRow& out, const Grid& source, int row, const QString& kindText)
    {
        if (out.cells.isEmpty())
            return;
        set(out, layout_.difInBothScan, kindText);
        set(out, layout_.difColourCost, source.cell(layout_.colourCost, row));
        set(out, layout_.difBWCost, source.cell(layout_.bwCost, row));
        set(out, layout_.difColour, source.cell(layout_.colour, row));
        const int kept = built_.addRow();
        built_.setRowCells(kept, out.cells);
        built_.setRowColour(kept, out.colour);
    }

    void writeDifferences(OutputRow& out, const CounterValues& now, const CounterValues& before)
    {
        const auto difference = [&](size_t i) -> std::optional<qint64> {
            if (!now[i] || !before[i])
                return std::nullopt;
            return *now[i] - *before[i];  // 64-bit: two 32-bit counters never overflow it
        };
        // Device Total first: the two print columns are capped by it. When it
        // cannot be computed there is nothing to cap against, and the print
        // differences are written as they come.
        std::optional<qint64> deviceTotal;
        for (size_t i = 0; i < layout_.counters.size(); ++i) {
            if (layout_.counters[i].scanCol == layout_.deviceTotal)
                deviceTotal = difference(i);
        }
        for (size_t i = 0; i < layout_.counters.size(); ++i) {
            const Layout::Counter& counter = layout_.counters[i];
            std::optional<qint64> d = difference(i);
            if (!d)
                continue;
            if ((counter.scanCol == layout_.totalPrint || counter.scanCol == layout_.bwPrintCount) &&
                deviceTotal && *d > *deviceTotal)
                d = 0;
            set(out, counter.difCol, QString::number(*d));
        }
    }

    void set(OutputRow& out, int col, const QString& text)
    {
        if (col >= 0 && col < out.cells.size())
            out.cells[col] = text;
    }

    const Layout& layout_;
    int columnCount_;
    Grid built_;
    OutputRow scratch_;
};

// The previous rows by the values they can pair on, rows counted from 0.
struct PreviousIndex : PairingIndex {
    PreviousIndex(const std::vector<ScanRowKeys>& previous, WorkTicker& ticker)
    {
        for (int i = 0; i < static_cast<int>(previous.size()) && ticker.tick(); ++i)
            add(i, previous[static_cast<size_t>(i)]);
    }
};

// What the comparison will hold, found from the keys alone, before a row is
// built: its rows, the work in rows to build or examine, and which previous
// rows no pair claims.
struct ComparisonPlan {
    qint64 rows = 0;
    qint64 steps = 0;
    std::vector<bool> previousOnly;

    ComparisonPlan(const std::vector<ScanRowKeys>& current, const std::vector<ScanRowKeys>& previous,
                   const PreviousIndex& index, WorkTicker& ticker)
        : previousOnly(previous.size(), false)
    {
        // Keys of every pair found, compared without regard to letter case.
        QSet<QString> matchKeys;
        for (const ScanRowKeys& cur : current) {
            if (!ticker.tick())
                return;
            const PreviousIndex::Partners partners = index.partnersOf(cur);
            if (!partners.byMac.empty())
                matchKeys.insert(cur.mac.toCaseFolded());
            if (!partners.byJoined.empty())
                matchKeys.insert(cur.joined.toCaseFolded());
            // Its pair rows, or its current-only row.
            const qint64 written = std::max<qint64>(partners.count(), 1);
            steps += written;
            if (cur.hasAddress)
                rows += written;
        }
        for (size_t p = 0; p < previous.size(); ++p) {
            if (!ticker.tick())
                return;
            const ScanRowKeys& prev = previous[p];
            ++steps;
            // An empty MAC is no key: it would hide the row behind a pair of
            // two rows without address and serial number.
            const bool matched = matchKeys.contains(prev.joined.toCaseFolded()) ||
                                 (!prev.mac.isEmpty() && matchKeys.contains(prev.mac.toCaseFolded()));
            if (matched)
                continue;
            previousOnly[p] = true;
            if (prev.hasAddress)
                ++rows;
        }
    }
};

} // namespace

ComparisonTexts ComparisonTexts::fromLanguage(const std::function<QString(int)>& languageText)
{
    return {languageText(141), languageText(923), languageText(924)};
}

bool SameDevice(const Grid& current, int currentRow, const Grid& previous, int previousRow)
{
    static const auto col = [](const char* key) { return ColumnIndex(QLatin1String(key)); };
    const QString currentMac = current.cell(col("idxMACAddress"), currentRow);
    const QString previousMac = previous.cell(col("idxMACAddress"), previousRow);
    if (!currentMac.isEmpty() && !previousMac.isEmpty())
        return currentMac == previousMac;
    const int ip = col("idxIP");
    const int serial = col("idxSerialNumber");
    return current.cell(ip, currentRow) + current.cell(serial, currentRow) ==
           previous.cell(ip, previousRow) + previous.cell(serial, previousRow);
}

ComparisonOutcome DoComparison(const Grid& current, const Grid& previous, Grid& comparison,
                               const ComparisonTexts& texts, const WorkProgress& progress, qint64 maxRows)
{
    const Layout layout;
    comparison.clearToCaptionRow();
    const ComparisonOutcome cancelled{ComparisonOutcome::Status::Cancelled, 0};

    // First the rows are counted from the keys alone, a part of the work that
    // grows with the scans' rows only; then they are built, which grows with
    // the pairs. Both tell the progress, so the window answers throughout.
    constexpr double kCountingShare = 0.2;
    const qint64 currentRows = std::max(0, current.rowCount() - 1);
    const qint64 previousRows = std::max(0, previous.rowCount() - 1);
    // Keys of both scans, the index of the previous rows, the plan of both.
    WorkTicker counting(ProgressPart(progress, 0, kCountingShare), 2 * currentRows + 3 * previousRows);
    if (!counting.tell())
        return cancelled;
    const std::vector<ScanRowKeys> currentKeys = rowKeys(current, layout, counting);
    const std::vector<ScanRowKeys> previousKeys = rowKeys(previous, layout, counting);
    const PreviousIndex index(previousKeys, counting);
    const ComparisonPlan plan(currentKeys, previousKeys, index, counting);
    if (counting.cancelled())
        return cancelled;
    if (plan.rows > maxRows)
        return {ComparisonOutcome::Status::OverBound, plan.rows};

    // One step per row built or examined, so that the bar moves, and Cancel
    // is heard, also among the many pair rows of one current row.
    WorkTicker building(ProgressPart(progress, kCountingShare, 1), plan.steps);
    ComparisonBuilder builder(layout, comparison.columnCount());
    // The counters of previous rows that pair with more than one current row
    // (rows sharing a MAC), read once; a row of a single pair is not kept.
    std::vector<ComparisonBuilder::CounterValues> sharedPrevious(previousKeys.size());
    for (int c = 0; c < static_cast<int>(currentKeys.size()); ++c) {
        const std::vector<int> partners = index.partners(currentKeys[static_cast<size_t>(c)]);
        const ComparisonBuilder::CounterValues now =
            partners.empty() ? ComparisonBuilder::CounterValues() : builder.counterValues(current, c + 1);
        const bool shared = partners.size() > 1;
        for (int p : partners) {
            ComparisonBuilder::CounterValues& kept = sharedPrevious[static_cast<size_t>(p)];
            ComparisonBuilder::CounterValues read;
            if (kept.empty()) {
                read = builder.counterValues(previous, p + 1);
                if (shared)
                    kept = std::move(read);
            }
            builder.addPair(current, c + 1, now, kept.empty() ? read : kept, texts.inBothScans);
            if (!building.tick())
                return cancelled;
        }
        if (partners.empty()) {
            builder.addSingle(current, c + 1, kRowGreen, texts.currentOnly);
            if (!building.tick())
                return cancelled;
        }
    }
    for (int p = 0; p < static_cast<int>(previousKeys.size()); ++p) {
        if (plan.previousOnly[static_cast<size_t>(p)])
            builder.addSingle(previous, p + 1, kRowRed, texts.previousOnly);
        if (!building.tick())
            return cancelled;
    }

    comparison.appendRowsFrom(builder.rows());
    building.tell();  // the whole: a Cancel now comes too late to matter
    return {ComparisonOutcome::Status::Done, comparison.rowCount() - 1};
}

QString ComparisonFilePath(const QString& saveFolder, const QString& clientName, const QDateTime& now)
{
    return saveFolder + QLatin1Char('/') + clientName + now.toString(kSaveTimeFormat) + kComparisonFileSuffix;
}

std::optional<QString> SaveComparisonFile(const Grid& comparison, const QString& saveFolder,
                                          const QString& clientName, const QDateTime& now,
                                          const GridFileWriter& write)
{
    if (!comparison.hasDataRows())
        return std::nullopt;
    const QString path = ComparisonFilePath(saveFolder, clientName, now);
    write(comparison, path);
    return path;
}
