#pragma once

#include <QLocale>
#include <QString>

// A price per page typed into the pricing dialog, as the text its price cells get.

// The value rounded to two significant digits and at most five decimals: the
// value's first 18 significant decimal digits are cut at the smaller of two
// digits and (decimal exponent + 5) digits, rounding half up (0.0125 gives
// 0.013, 0.000004 gives 0, 99.5 gives 100). Not finite: 0. A value that
// rounding up would carry past the largest double is cut (1.79e308 gives
// 1.7e308): every finite value stays finite.
double RoundPrice(double value);

// The rounded value as the price cell's text. Below 100 in magnitude: the
// locale's currency format with exactly five decimals (0.013 in en_GB is
// "£0.01300"). From 100 on: a scientific form without currency, the first
// digit, the locale's decimal separator and the second digit only when it is
// not 0, "E" and the exponent (150 gives "1.5E2", 100 gives "1E2").
QString PriceText(double value, const QLocale& locale);
