#include "Comparison.h"

#include "Conversions.h"

#include "ColumnIndex.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <stdexcept>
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

struct ScanRowKeys {
    QString joined;  // address followed directly by serial number
    QString mac;
};

std::vector<ScanRowKeys> rowKeys(const Grid& grid, const Layout& layout)
{
    std::vector<ScanRowKeys> keys;
    keys.reserve(static_cast<size_t>(std::max(0, grid.rowCount() - 1)));
    for (int row = 1; row < grid.rowCount(); ++row)
        keys.push_back({grid.cell(layout.ip, row) + grid.cell(layout.serial, row),
                        grid.cell(layout.mac, row)});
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

    void addPair(const Grid& current, int c, const Grid& previous, int p, const QString& kindText)
    {
        OutputRow& out = startRow(current, c, kRowBlack);
        if (!out.cells.isEmpty())
            writeDifferences(out, current, c, previous, p);
        finishRow(out, current, c, kindText);
    }

    void addSingle(const Grid& scan, int row, RowColour colour, const QString& kindText)
    {
        OutputRow& out = startRow(scan, row, colour);
        if (!out.cells.isEmpty()) {
            for (const Layout::Counter& counter : layout_.counters) {
                if (counter.difCol == layout_.difTotalScan || counter.difCol == layout_.difSingleColourPrintCount)
                    continue;
                set(out, counter.difCol, scan.cell(counter.scanCol, row));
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

    void writeDifferences(OutputRow& out, const Grid& current, int c, const Grid& previous, int p)
    {
        const auto difference = [&](int scanCol) -> std::optional<qint64> {
            const auto now = WholeNumber(current.cell(scanCol, c));
            const auto before = WholeNumber(previous.cell(scanCol, p));
            if (!now || !before)
                return std::nullopt;
            return *now - *before;  // 64-bit: two 32-bit counters never overflow it
        };
        // Device Total first: the two print columns are capped by it. When it
        // cannot be computed there is nothing to cap against, and the print
        // differences are written as they come.
        const std::optional<qint64> deviceTotal = difference(layout_.deviceTotal);
        for (const Layout::Counter& counter : layout_.counters) {
            std::optional<qint64> d =
                counter.scanCol == layout_.deviceTotal ? deviceTotal : difference(counter.scanCol);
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

// Previous rows by the values they can pair on, each list in grid order.
struct PreviousIndex {
    QHash<QString, std::vector<int>> byMac;            // rows with a MAC
    QHash<QString, std::vector<int>> byJoined;         // every row
    QHash<QString, std::vector<int>> byJoinedNoMac;    // rows without a MAC

    explicit PreviousIndex(const std::vector<ScanRowKeys>& previous)
    {
        for (int i = 0; i < static_cast<int>(previous.size()); ++i) {
            const ScanRowKeys& keys = previous[static_cast<size_t>(i)];
            byJoined[keys.joined].push_back(i);
            if (keys.mac.isEmpty())
                byJoinedNoMac[keys.joined].push_back(i);
            else
                byMac[keys.mac].push_back(i);
        }
    }

    // The previous rows (0-based, ascending) that pair with a current row: the
    // same result as testing the pairing rule against every previous row.
    std::vector<int> partners(const ScanRowKeys& current) const
    {
        static const std::vector<int> none;
        const auto lookup = [](const QHash<QString, std::vector<int>>& hash, const QString& key)
            -> const std::vector<int>& {
            const auto it = hash.constFind(key);
            return it == hash.constEnd() ? none : it.value();
        };
        if (current.mac.isEmpty())
            return lookup(byJoined, current.joined);
        // With a MAC: previous rows of the same MAC, and previous rows without
        // a MAC whose joined text matches. The two sets are disjoint.
        const std::vector<int>& sameMac = lookup(byMac, current.mac);
        const std::vector<int>& sameJoined = lookup(byJoinedNoMac, current.joined);
        std::vector<int> merged;
        merged.reserve(sameMac.size() + sameJoined.size());
        std::merge(sameMac.begin(), sameMac.end(), sameJoined.begin(), sameJoined.end(),
                   std::back_inserter(merged));
        return merged;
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

bool DoComparison(const Grid& current, const Grid& previous, Grid& comparison, const ComparisonTexts& texts,
                  const WorkProgress& progress)
{
    const Layout layout;
    comparison.clearToCaptionRow();

    const std::vector<ScanRowKeys> currentKeys = rowKeys(current, layout);
    const std::vector<ScanRowKeys> previousKeys = rowKeys(previous, layout);
    const PreviousIndex index(previousKeys);

    // Keys of every pair found, compared without regard to letter case.
    QSet<QString> matchKeys;
    ComparisonBuilder builder(layout, comparison.columnCount());

    const int steps = static_cast<int>(currentKeys.size() + previousKeys.size());
    // False once cancelled.
    auto tell = [&progress, steps](int done) { return !progress || done % 512 != 0 || progress(done, steps); };
    for (int c = 0; c < static_cast<int>(currentKeys.size()); ++c) {
        if (!tell(c))
            return false;
        const ScanRowKeys& cur = currentKeys[static_cast<size_t>(c)];
        const std::vector<int> partners = index.partners(cur);
        for (int p : partners) {
            const ScanRowKeys& prev = previousKeys[static_cast<size_t>(p)];
            const bool byMac = !cur.mac.isEmpty() && !prev.mac.isEmpty();
            matchKeys.insert((byMac ? cur.mac : prev.joined).toCaseFolded());
            builder.addPair(current, c + 1, previous, p + 1, texts.inBothScans);
        }
        if (partners.empty())
            builder.addSingle(current, c + 1, kRowGreen, texts.currentOnly);
    }

    for (int p = 0; p < static_cast<int>(previousKeys.size()); ++p) {
        if (!tell(static_cast<int>(currentKeys.size()) + p))
            return false;
        const ScanRowKeys& prev = previousKeys[static_cast<size_t>(p)];
        // An empty MAC is no key: it would hide the row behind a pair of two
        // rows without address and serial number.
        const bool matched = matchKeys.contains(prev.joined.toCaseFolded()) ||
                             (!prev.mac.isEmpty() && matchKeys.contains(prev.mac.toCaseFolded()));
        if (!matched)
            builder.addSingle(previous, p + 1, kRowRed, texts.previousOnly);
    }

    comparison.appendRowsFrom(builder.rows());
    if (progress)
        progress(steps, steps);
    return true;
}

QString ComparisonFilePath(const QString& saveFolder, const QString& clientName, const QDateTime& now)
{
    return saveFolder + QLatin1Char('/') + clientName + now.toString(QStringLiteral("_yyyyMMdd_HHmmss")) +
           QStringLiteral("_comparison.csv");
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
