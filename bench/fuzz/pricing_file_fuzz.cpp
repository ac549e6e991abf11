// Feeds arbitrary bytes to the pricing-file reader as a pricing file applied
// to two small scan grids, and checks the result against a plain row-by-row
// reading of the same rules. The first byte picks the decimal separator; the
// first eight bytes also go to the price text as a number, which must read
// back as the rounded price.
#include "ColumnIndex.h"
#include "GridCaptions.h"
#include "PriceReader.h"
#include "pricing/PriceText.h"
#include "pricing/PricingApply.h"
#include "pricing/PricingFile.h"

#include <QBuffer>
#include <QLocale>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

int col(const char* key)
{
    return ColumnIndex(QLatin1String(key));
}

Grid buildScanGrid(bool previous)
{
    static const char* const devices[][2] = {
        {"HP", "LaserJet 4"}, {"hp inc", ""}, {"", "LaserJet 4"}, {"Canon, Inc.", "iR-ADV C5535"},
        {"\xc3\x89PSON", "x"}, {"Kyocera", "FS"},
    };
    Grid grid(kScanGridColumns, kScanGridFixedColumns);
    grid.setCaptions(ScanGridDesignCaptions(previous));
    for (const auto& device : devices) {
        const int row = grid.addRow();
        grid.setCell(col("idxManufacturer"), row, QString::fromUtf8(device[0]));
        grid.setCell(col("idxModel"), row, QString::fromUtf8(device[1]));
        grid.setCell(col("idxColourCost"), row, QStringLiteral("old"));
        grid.setCell(col("idxBWCost"), row, QStringLiteral("old"));
    }
    return grid;
}

// Built once; each input works on copies.
Grid scanGrid(bool previous)
{
    static const Grid current = buildScanGrid(false);
    static const Grid previousScan = buildScanGrid(true);
    return previous ? previousScan : current;
}

QString asciiUpper(QString text)
{
    for (QChar& ch : text)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - 32);
    return text;
}

// The rules as the pricing file's definition reads: every line, every row.
void applyPlainly(Grid& grid, const PriceRule& rule)
{
    if (rule.manufacturer.isEmpty())
        return;
    for (int row = 1; row < grid.rowCount(); ++row) {
        const QString maker = asciiUpper(grid.cell(col("idxManufacturer"), row));
        if (maker.isEmpty() || !maker.contains(asciiUpper(rule.manufacturer)))
            continue;
        if (!rule.model.isEmpty() && !asciiUpper(grid.cell(col("idxModel"), row)).contains(asciiUpper(rule.model)))
            continue;
        grid.setCell(col("idxColourCost"), row, rule.colourCost);
        grid.setCell(col("idxBWCost"), row, rule.bwCost);
    }
}

bool sameCells(const Grid& a, const Grid& b)
{
    if (a.rowCount() != b.rowCount())
        return false;
    for (int row = 0; row < a.rowCount(); ++row)
        if (a.rowCells(row) != b.rowCells(row))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool columnsBuilt = (BuildColumnIndexTable(), true);
    (void)columnsBuilt;
    if (size == 0)
        return 0;

    const QString separator = (data[0] & 1) ? QStringLiteral(",") : QStringLiteral(".");
    const QByteArray file(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    Grid current = scanGrid(false);
    Grid previous = scanGrid(true);
    QBuffer device;
    device.setData(file);
    device.open(QIODevice::ReadOnly);
    const FileResult result = ApplyPricingFile({&current, &previous}, device, QStringLiteral("fuzz.prc"), separator);
    if (!result.ok && result.error.isEmpty())
        std::abort();

    Grid expectedCurrent = scanGrid(false);
    Grid expectedPrevious = scanGrid(true);
    QBuffer again;
    again.setData(file);
    again.open(QIODevice::ReadOnly);
    PricingLineReader reader(again, QStringLiteral("fuzz.prc"));
    while (const std::optional<QString> line = reader.next()) {
        for (int index = 0; index < 6; ++index)
            if (GetField(*line, index).contains(QLatin1Char('"')))
                std::abort();
        const PriceRule rule = PriceRuleFromLine(*line, separator);
        applyPlainly(expectedCurrent, rule);
        applyPlainly(expectedPrevious, rule);
    }
    if (reader.status().ok != result.ok || !sameCells(current, expectedCurrent) ||
        !sameCells(previous, expectedPrevious))
        std::abort();

    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        const QLocale locale = (data[0] & 2) ? QLocale(QLocale::German, QLocale::Germany)
                                             : QLocale(QLocale::English, QLocale::UnitedKingdom);
        const double rounded = RoundPrice(value);
        const QString text = PriceText(value, locale);
        if (!std::isfinite(rounded) || text.isEmpty())
            std::abort();
        // From 100 on the text is scientific; below it, currency with five decimals.
        if ((std::fabs(rounded) >= 100) != text.contains(QLatin1Char('E')))
            std::abort();
        // The reports charge what the cell says, in any locale.
        if (ReadPriceText(text) != rounded)
            std::abort();
    }
    return 0;
}
