#pragma once

#include "ReportLayout.h"

#include <QString>
#include <QVariant>

// A record value as a report prints it; a null value prints as nothing.
QString FormatReportValue(const QVariant& value, ValueFormat format);

// Money in the locale's currency format with `decimals` decimals.
QString MoneyText(double value, int decimals = 5);
