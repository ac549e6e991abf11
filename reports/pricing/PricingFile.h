#pragma once

#include "FileResult.h"
#include "TextFiles.h"

#include <QIODevice>
#include <QString>
#include <QStringView>

#include <optional>

// Pricing files (".prc"): plain text, one price rule per line, no header line:
//   manufacturer, model, colour cost per page, black-and-white cost per page.

// Field `index` (from 0) of one pricing-file line. Fields are split at commas
// outside double quotes; every double quote flips the inside-quotes state and
// is dropped, so a comma between quotes belongs to the field and no quote ever
// reaches a value. Missing fields are empty, and so is every field of a line
// shorter than two characters.
QString GetField(QStringView line, int index);

// One rule as it is written into the price cells.
struct PriceRule {
    QString manufacturer;
    QString model;
    QString colourCost;
    QString bwCost;
};

// The rule of one line; every "." of the two prices becomes `decimalSeparator`
// (the prices are not checked otherwise: any text is written as it stands). A
// per-page price is never grouped, so a price whose one mark is a "," (typed
// on a machine that writes it so) has that "," for its decimal mark too. A
// price whose amount is not known for sure with the new mark (ReadPriceText)
// keeps the file's text, so that it is named as the file holds it.
PriceRule PriceRuleFromLine(QStringView line, const QString& decimalSeparator);

// No pricing file has lines this long; a longer one means the file is not one.
inline constexpr qsizetype kMaxPricingLineBytes = 64 * 1024;

// Reads a pricing file line by line (a line ends at LF; CR LF is one line end;
// a last line without an end is still a line). Stops with an error on a read
// failure, on a line longer than kMaxPricingLineBytes and on binary data (a
// NUL byte), which no text file holds. Lines that are not UTF-8 are taken as
// Windows-1252.
class PricingLineReader {
public:
    // `name` names the file in error texts.
    PricingLineReader(QIODevice& device, QString name);

    // The next line; nothing at the end of the file or after an error.
    std::optional<QString> next();
    // Failure once next() stopped on an error; success otherwise.
    const FileResult& status() const { return status_; }
    // Number of the line last read, from 1.
    int lineNumber() const { return lineNumber_; }

private:
    QIODevice& device_;
    TextLineReader lines_;
    QString name_;
    FileResult status_;
    int lineNumber_ = 0;
};
