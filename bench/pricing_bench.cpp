// A pricing file of 1,000 rules applied to a current and a previous scan of
// 10,000 devices each, the file read from disk every time.
#include "ColumnIndex.h"
#include "GridCaptions.h"
#include "pricing/PricingApply.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Each scan grid gets this many device rows, below a caption row.
constexpr int kRows = 10000;
// Number of rule lines written to the pricing file.
constexpr int kRules = 1000;

// Names are used as written, so a name and a longer form of it count as two different
// manufacturers in the grid and in the rules.
const char* const kMakers[] = {"HP", "Hewlett-Packard", "Canon", "Ricoh", "Kyocera", "Xerox", "Brother",
                               "Lexmark", "Konica Minolta", "Sharp", "Toshiba", "Samsung", "OKI", "Epson"};
// Derived from the array, so 14 now; adding a name changes both the fleet and the rule cycle.
constexpr int kMakerCount = sizeof kMakers / sizeof kMakers[0];

// A fleet: 14 manufacturers with 60 models each, or (`distinct`) a different
// manufacturer on every row, the worst case for the rule matching.
Grid scan(int firstDevice, bool distinct)
{
    Grid grid(kScanGridColumns, kScanGridFixedColumns);
    grid.setCaptions(ScanGridDesignCaptions(false));
    const int maker = ColumnIndex("idxManufacturer"), model = ColumnIndex("idxModel");
    // Row 0 holds the captions, so devices fill rows 1 to kRows.
    grid.setRowCount(kRows + 1);
    for (int i = 0; i < kRows; ++i) {
        const int device = firstDevice + i;
        // Without `distinct`, the maker cycles through the table: device 15 gives kMakers[15 %
        // 14], "Hewlett-Packard".
        const QString name = distinct ? QStringLiteral("Maker %1 Inc.").arg(device)
                                      : QString::fromLatin1(kMakers[device % kMakerCount]);
        // The device number is split into the last two octets: device 300 gives 10.0.1.44.
        grid.setCell(ColumnIndex("idxIP"), i + 1, QStringLiteral("10.0.%1.%2").arg(device >> 8).arg(device & 255));
        grid.setCell(maker, i + 1, name);
        // Model numbers repeat every 60 devices, and every seventh device is an MFP: device 7
        // gives "Model 7-MFP", device 8 gives "Model 8-PS".
        grid.setCell(model, i + 1, QStringLiteral("Model %1-%2").arg(device % 60).arg(device % 7 ? "PS" : "MFP"));
    }
    return grid;
}

// Rules for every manufacturer: one without a model, then models, all priced.
QString rulesFile(const QTemporaryDir& dir, bool distinct)
{
    QByteArray text;
    for (int rule = 0; rule < kRules; ++rule) {
        // Distinct makers step by ten with a trailing space: rule 3 gives "Maker 30 ".
        const QByteArray maker = distinct ? "Maker " + QByteArray::number(rule * 10) + " "
                                          : QByteArray(kMakers[rule % kMakerCount]);
        // Every fifth rule (rule % 5 == 0) has an empty model field.
        const QByteArray model = rule % 5 == 0 ? QByteArray() : "model " + QByteArray::number(rule % 60);
        // Rule 7 writes "\"Lexmark\",model 7,0.017,0.008\r\n". Colour prices run from 0.010 to
        // 0.099 and mono prices from 0.001 to 0.009.
        text += "\"" + maker + "\"," + model + ",0.0" + QByteArray::number(rule % 90 + 10) + ",0.00" +
                QByteArray::number(rule % 9 + 1) + "\r\n";
    }
    const QString path = dir.filePath(distinct ? "distinct.prc" : "fleet.prc");
    QFile file(path);
    // An empty path is returned when the file cannot be opened or is written short.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QString();
    return path;
}

void BM_ApplyPricingFile(benchmark::State& state)
{
    // The function-local static builds the column table once per process, before any grid is made.
    static const bool tableBuilt = (BuildColumnIndexTable(), true);
    benchmark::DoNotOptimize(tableBuilt);
    // Set by the two Arg values registered below: 0 for the fleet and 1 for distinct makers.
    const bool distinct = state.range(0) != 0;
    QTemporaryDir dir;
    const QString path = rulesFile(dir, distinct);
    Grid current = scan(0, distinct);
    // The previous scan starts at device 5000, so its first half repeats the devices of the
    // current scan's second half.
    Grid previous = scan(kRows / 2, distinct);
    for (auto _ : state) {
        // The path is passed each iteration, so the rules are read from disk in every timed run.
        const FileResult result = ApplyPricingFile({&current, &previous}, path, QStringLiteral("."));
        if (!result.ok) {
            state.SkipWithError(result.error.toStdString().c_str());
            break;
        }
    }
    // Rows with a colour cost are counted after the loop, across both grids, skipping each caption
    // row.
    int priced = 0;
    for (const Grid* grid : {&current, &previous})
        for (int row = 1; row < grid->rowCount(); ++row)
            priced += !grid->cell(ColumnIndex("idxColourCost"), row).isEmpty();
    state.counters["priced_rows"] = priced;
}
BENCHMARK(BM_ApplyPricingFile)->ArgName("distinct_makers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
