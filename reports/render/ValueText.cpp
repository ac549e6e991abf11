/*
 * Turns record values into the strings reports print, by the layout's value format.
 */
#include "ValueText.h"

#include <QLocale>

#include <cmath>

QString MoneyText(double value, int decimals)
{
    // The empty symbol argument lets QLocale use the locale's own currency symbol.
    return QLocale().toCurrencyString(value, QString(), decimals);
}

QString FormatReportValue(const QVariant& value, ValueFormat format)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (format) {
    case ValueFormat::Text:
        return value.toString();
    case ValueFormat::Integer:
        // Rounds half away from zero: 2.5 prints 3, and 12.4 as Percent prints "12 %".
        return QString::number(std::llround(value.toDouble()));
    case ValueFormat::Percent:
        return QString::number(std::llround(value.toDouble())) + QStringLiteral(" %");
    case ValueFormat::Money:
        return MoneyText(value.toDouble());
    }
    return value.toString();
}
