#include "PricingFile.h"

#include "PriceReader.h"
#include "TextFiles.h"

#include <utility>

QString GetField(QStringView line, int index)
{
    QString result;
    if (line.size() < 2 || index < 0)
        return result;
    int field = 0;
    bool quoted = false;
    for (const QChar ch : line) {
        if (ch == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (ch == QLatin1Char(',') && !quoted) {
            // Fields past the one asked for are never read.
            if (++field > index)
                break;
        } else if (field == index) {
            result += ch;
        }
    }
    return result;
}

namespace {

QString PriceWithDecimalSeparator(const QString& price, const QString& decimalSeparator)
{
    QString written = price;
    if (written.count(QLatin1Char(',')) == 1 && !written.contains(QLatin1Char('.')))
        written.replace(QLatin1Char(','), decimalSeparator);
    else
        written.replace(QLatin1Char('.'), decimalSeparator);
    // Where the new mark leaves the amount unsure, the file's text stands: the
    // report then names the price as the file holds it ("1.000", not
    // "1,000"), and a text the file gave for sure ("1,234.5") is not spoilt.
    return ReadPriceText(written) ? written : price;
}

} // namespace

PriceRule PriceRuleFromLine(QStringView line, const QString& decimalSeparator)
{
    PriceRule rule;
    rule.manufacturer = GetField(line, 0);
    rule.model = GetField(line, 1);
    rule.colourCost = PriceWithDecimalSeparator(GetField(line, 2), decimalSeparator);
    rule.bwCost = PriceWithDecimalSeparator(GetField(line, 3), decimalSeparator);
    return rule;
}

PricingLineReader::PricingLineReader(QIODevice& device, QString name)
    : device_(device)
    , lines_(device, kMaxPricingLineBytes)
    , name_(std::move(name))
{
}

std::optional<QString> PricingLineReader::next()
{
    if (!status_)
        return std::nullopt;
    // CR LF, LF and a lone CR end a line; a line longer than a line may hold
    // comes back one byte too long, and the rest of it is never read.
    QByteArray raw;
    if (!lines_.readLine(raw)) {
        if (lines_.failed())
            status_ = FileResult::failure(
                QStringLiteral("Cannot read %1: %2").arg(name_, device_.errorString()));
        return std::nullopt;
    }
    ++lineNumber_;
    if (raw.size() > kMaxPricingLineBytes) {
        status_ = FileResult::failure(
            QStringLiteral("%1 is not a pricing file: line %2 is longer than %3 KB.")
                .arg(name_)
                .arg(lineNumber_)
                .arg(kMaxPricingLineBytes / 1024));
        return std::nullopt;
    }
    if (raw.contains('\0')) {
        status_ = FileResult::failure(
            QStringLiteral("%1 is not a pricing file: line %2 holds binary data.").arg(name_).arg(lineNumber_));
        return std::nullopt;
    }
    return DecodeFileText(raw);
}
