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

constexpr int kDecimals = 5;

double valueOf(const DecimalDigits& d)
{
    if (d.digits.isEmpty())
        return 0;
    // from_chars, not strtod: the C library's decimal point follows the
    // process's locale, which a Qt program takes from the system.
    const QByteArray text = (d.negative ? "-0." : "0.") + d.digits + 'e' + QByteArray::number(d.exponent);
    double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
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

    // The shortest digits that read back as the value: those typed into the
    // field, not the binary value's long tail (0.0125 is 0.01250000000000000069).
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const char* e = error == std::errc() ? std::find(buffer, end, 'e') : end;
    if (e == end)
        return result;
    QByteArray digits(buffer, 1);
    if (e - buffer > 2)
        digits.append(buffer + 2, e - buffer - 2);
    int exponent = std::atoi(QByteArray(e + 1, end - e - 1).constData()) + 1;

    // Digits past the fifth decimal are rounded away; a value this short
    // (below 10^12) never carries out of the doubles.
    const int keep = exponent + kDecimals;
    if (keep < 0)
        return result;
    if (digits.size() > keep) {
        const bool up = digits[keep] >= '5';
        digits.truncate(keep);
        if (up)
            roundUp(digits, exponent);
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
        return locale.toCurrencyString(rounded, QString(), kDecimals);

    QString text;
    if (d.negative)
        text += QLatin1Char('-');
    text += QLatin1Char(d.digits[0]);
    if (d.digits.size() > 1)
        text += locale.decimalPoint() + QString::fromLatin1(d.digits.mid(1));
    text += QLatin1Char('E') + QString::number(d.exponent - 1);
    return text;
}
