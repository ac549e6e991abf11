#pragma once

#include "FileResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A pricing file as the pricing-file editor shows it: one row per line, one
// cell per field, at least the four columns of a rule.
struct PricingTable {
    static constexpr int kRuleColumns = 4;
    // A line with more fields than this is no price rule: the editor refuses
    // the file rather than build a table of that width.
    static constexpr int kMaxColumns = 64;
    int columns = kRuleColumns;
    QList<QStringList> rows;
};

// Reads the file with the grid's reader (fields split at commas; a quoted
// field loses its enclosing double quotes, a doubled double quote gives one,
// the character 11 gives CR LF again). Rows are padded to the widest line, so
// that fields past the fourth survive an edit. Refuses what PricingLineReader
// refuses, and a line of more than kMaxColumns fields.
FileResult LoadPricingTable(const QString& path, PricingTable& table);

// The table in the grid's CSV dialect without a caption row: one line per
// row, empty rows included, one field per column, lines ended by CR LF, and
// empty cells written as nothing rather than as two double quotes.
QByteArray PricingTableToCsv(const PricingTable& table);

// Writes the table to `path`, replacing the file only once the write succeeded.
FileResult SavePricingTable(const PricingTable& table, const QString& path);
