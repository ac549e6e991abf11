#include "PriceText.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// A value as 0.d1d2d3... x 10^exponent; no digits is zero.
struct DecimalDigits {
    bool negative = false;
    QByteArray digits;
    int exponent = 0;
};

constexpr int kSignificantDigits = 2;
constexpr int kMaxDecimals = 5;

double valueOf(const DecimalDigits& d)
{
    if (d.digits.isEmpty())
        return 0;
    // from_chars, not strtod: the C library's decimal point follows the
    // process's locale, which a Qt program takes from the system.
    const QByteArray text = (d.negative ? "-0." : "0.") + d.digits + 'e' + QByteArray::number(d.exponent);
    double value = 0;
    const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(), value);
    if (error == std::errc::result_out_of_range && d.exponent > 0)
        return d.negative ? -HUGE_VAL : HUGE_VAL;
    return value;
}

// Adds one in the last place of the digits; a carry past the first digit
// makes 0.99... into 0.1 x 10 more.
void roundUp(QByteArray& digits, int& exponent)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits = "1";
    ++exponent;
}

DecimalDigits roundedDigits(double value)
{
    DecimalDigits result;
    if (!std::isfinite(value) || value == 0)
        return result;
    result.negative = value < 0;

    // 18 significant digits: "d.ddddddddddddddddde+XX", whatever the locale.
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 17);
    const char* e = error == std::errc() ? std::find(buffer, end, 'e') : end;
    if (e == end)
        return result;
    QByteArray digits(buffer, 1);
    digits.append(buffer + 2, e - buffer - 2);
    int exponent = std::atoi(QByteArray(e + 1, end - e - 1).constData()) + 1;

    const int keep = std::min(kSignificantDigits, exponent + kMaxDecimals);
    if (keep < 0)
        return result;
    if (digits.size() > keep) {
        const bool up = digits[keep] >= '5';
        digits.truncate(keep);
        if (up) {
            DecimalDigits rounded{false, digits, exponent};
            roundUp(rounded.digits, rounded.exponent);
            // Next to the largest double, rounding up would leave the doubles
            // (1.79e308 would become 1.8e308): such a value is cut instead.
            if (std::isfinite(valueOf(rounded))) {
                digits = rounded.digits;
                exponent = rounded.exponent;
            }
        }
    }
    while (!digits.isEmpty() && digits.endsWith('0'))
        digits.chop(1);
    if (digits.isEmpty())
        return {};
    result.digits = digits;
    result.exponent = exponent;
    return result;
}

} // namespace

double RoundPrice(double value)
{
    return valueOf(roundedDigits(value));
}

QString PriceText(double value, const QLocale& locale)
{
    const DecimalDigits d = roundedDigits(value);
    const double rounded = valueOf(d);
    if (std::fabs(rounded) < 100)
        return locale.toCurrencyString(rounded, QString(), kMaxDecimals);

    QString text;
    if (d.negative)
        text += QLatin1Char('-');
    text += QLatin1Char(d.digits[0]);
    if (d.digits.size() > 1 && d.digits[1] != '0')
        text += locale.decimalPoint() + QLatin1Char(d.digits[1]);
    text += QLatin1Char('E') + QString::number(d.exponent - 1);
    return text;
}
