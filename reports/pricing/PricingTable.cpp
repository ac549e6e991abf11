/*
 * Loads a pricing file into a rectangular table of text cells for the editor and writes such a
 * table back as comma-separated text. LoadPricingTable pulls lines through PricingLineReader,
 * splits each at commas, pads every row to the widest line and hands the result over only after
 * the whole file has been read without error. PricingTableToCsv is the way back, and
 * SavePricingTable passes its bytes to an atomic write.
 */
#include "PricingTable.h"

#include "GridCsv.h"
#include "PricingFile.h"
#include "TextFiles.h"

#include <QFile>

#include <algorithm>
#include <optional>

FileResult LoadPricingTable(const QString& path, PricingTable& table)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileResult::failure(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));

    // The table is built apart so that any failure leaves the caller's `table` as it was.
    PricingTable loaded;
    PricingLineReader reader(file, path);
    while (const std::optional<QString> line = reader.next()) {
        // The file is comma-separated by definition; a delimiter guessed from
        // its first lines could split it at another character, and saving
        // would then rewrite every rule wrongly.
        QStringList fields = SplitDelimitedLine(*line, QLatin1Char(','));
        if (fields.size() > PricingTable::kMaxColumns)
            return FileResult::failure(QStringLiteral("%1 is not a pricing file: line %2 has more than %3 fields.")
                                           .arg(path)
                                           .arg(reader.lineNumber())
                                           .arg(PricingTable::kMaxColumns));
        // Width starts at kRuleColumns, so a file whose lines have only two fields still gives
        // four columns.
        loaded.columns = std::max(loaded.columns, static_cast<int>(fields.size()));
        loaded.rows.append(std::move(fields));
    }
    // next() gives nothing both at the end and on an error; only the status tells the two apart.
    if (!reader.status())
        return reader.status();
    for (QStringList& row : loaded.rows) {
        while (row.size() < loaded.columns)
            row.append(QString());
    }
    table = std::move(loaded);
    return FileResult::success();
}

QByteArray PricingTableToCsv(const PricingTable& table)
{
    QByteArray out;
    QString line;
    for (const QStringList& row : table.rows) {
        line.clear();
        for (int col = 0; col < table.columns; ++col) {
            if (col > 0)
                line += QLatin1Char(',');
            // value() yields an empty string past a short row's end, so every column still gets
            // its comma: with four columns, the row {"A","B"} gives "A,B,,".
            const QString cell = row.value(col);
            if (!cell.isEmpty())
                line += EncodeCsvCell(cell);
        }
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

FileResult SavePricingTable(const PricingTable& table, const QString& path)
{
    return WriteFileAtomically(path, PricingTableToCsv(table));
}
