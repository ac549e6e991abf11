#pragma once

#include "ReportPage.h"
#include "TextMetrics.h"

#include <QRectF>
#include <QString>

#include <vector>

struct ChartBar {
    QString label;
    double value = 0;
};

// One bar chart inside `area` (mm on the page): a bar per entry in its own
// colour with its value over it, the left axis from 0 to `axisMax` shared by
// every chart of the report, and the bar labels in a legend under the bars.
// A negative value is drawn below the axis; the bottom axis has no labels.
void LayOutBarChart(ReportPage& page, TextMetrics& metrics, const QRectF& area, const std::vector<ChartBar>& bars,
                    double axisMax);

// A chart value as its mark and the axis print it: grouped digits and up to
// three decimals.
QString ChartValueText(double value);
