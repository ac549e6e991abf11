#include "PriceText.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A value as 0.d1d2d3... x 10^exponent; no digits is zero.
struct DecimalDigits {
    bool negative = false;
    QByteArray digits;
    int exponent = 0;
};

constexpr int kSignificantDigits = 2;
constexpr int kMaxDecimals = 5;

DecimalDigits roundedDigits(double value)
{
    DecimalDigits result;
    if (!std::isfinite(value) || value == 0)
        return result;
    result.negative = value < 0;

    // 18 significant digits: "d.ddddddddddddddddde+XX".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17e", std::fabs(value));
    const char* e = std::strchr(buffer, 'e');
    if (!e)
        return result;
    QByteArray digits(buffer, 1);
    digits.append(buffer + 2, e - buffer - 2);
    int exponent = std::atoi(e + 1) + 1;

    const int keep = std::min(kSignificantDigits, exponent + kMaxDecimals);
    if (keep < 0)
        return result;
    if (digits.size() > keep) {
        const bool roundUp = digits[keep] >= '5';
        digits.truncate(keep);
        if (roundUp) {
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (digits[i] != '9') {
                    ++digits[i];
                    break;
                }
                digits[i] = '0';
            }
            if (i < 0) {
                // Carried past the first digit: 0.99... becomes 0.1 x 10 more.
                digits = "1";
                ++exponent;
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

double valueOf(const DecimalDigits& d)
{
    if (d.digits.isEmpty())
        return 0;
    const QByteArray text = (d.negative ? "-0." : "0.") + d.digits + 'e' + QByteArray::number(d.exponent);
    return std::strtod(text.constData(), nullptr);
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
