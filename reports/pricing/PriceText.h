#pragma once

#include <QLocale>
#include <QString>

// A price per page typed into the pricing dialog, as the text its price cells get.

// The value to the five decimals the pricing dialog's fields show: its
// shortest decimal form (the digits that were typed) rounded half away from
// zero at the fifth decimal, so that 0.0125 stays 0.0125, 1.2345 stays
// 1.2345, 0.000015 gives 0.00002 and 0.000004 gives 0. Not finite: 0.
double RoundPrice(double value);

// The rounded value as the price cell's text. Below 100 in magnitude: the
// locale's currency format with exactly five decimals (0.0125 in en_GB is
// "£0.01250"). From 100 on: a scientific form without currency, the first
// digit, then the locale's decimal separator and the further digits when
// there are any, "E" and the exponent (150 gives "1.5E2", 100 gives "1E2",
// 1234.5 gives "1.2345E3").
QString PriceText(double value, const QLocale& locale);
