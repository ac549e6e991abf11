/*
 * Lays out a bar chart on a ReportPage as filled rectangles and text boxes measured in
 * millimetres: a value axis with grid lines and labels, one bar per value with its value written
 * beside it, and a legend along the bottom of the area. The area is split from top to bottom into
 * room for the marks, the plot, room below the axis for negative bars, and the legend rows. The
 * scale maps axisMax onto the plot's height. TextMetrics is used to shrink the value marks and to
 * shorten the legend labels so that they fit.
 */
#include "ChartLayout.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kAxisLabelWidth = 22;  // mm
constexpr double kMarkRoom = 7;         // above the tallest bar
constexpr double kBelowAxis = 9;        // room for negative bars
constexpr double kLegendLine = 4.2;
constexpr double kMaxBarWidth = 16;
constexpr double kMarkPoint = 7;
constexpr double kMinMarkPoint = 5;
constexpr double kLegendPoint = 8;
constexpr double kAxisPoint = 7;

QColor barColour(int index)
{
    static const std::array<QRgb, 20> palette = {
        0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd, 0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf,
        0x393b79, 0xe6550d, 0x31a354, 0xad494a, 0x756bb1, 0x843c39, 0xd6616b, 0x636363, 0x8ca252, 0x3182bd,
    };
    // Colours repeat after twenty bars, since the index is taken modulo the palette size.
    return QColor(palette[static_cast<size_t>(index) % palette.size()]);
}

// A step of 1, 2 or 5 times a power of ten giving at most about five intervals.
double axisStep(double axisMax)
{
    const double raw = axisMax / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double normal = raw / magnitude;
    // Worked example: axisMax 37 gives raw 7.4, magnitude 1 and factor 10, so the step is 10 and
    // the labels are 0 to 30. axisMax 100 gives raw 20, magnitude 10 and normal 2, so the step is
    // 20.
    const double factor = normal <= 1 ? 1 : normal <= 2 ? 2 : normal <= 5 ? 5 : 10;
    return factor * magnitude;
}

} // namespace

QString ChartValueText(double value)
{
    QString text = QLocale().toString(value, 'f', 3);
    const QString point = QLocale().decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

void LayOutBarChart(ReportPage& page, TextMetrics& metrics, const QRectF& area, const std::vector<ChartBar>& bars,
                    double axisMax)
{
    const int count = static_cast<int>(bars.size());
    // One bar takes one legend column; more bars are split over two columns with the rows rounded
    // up, so five bars take three rows.
    const int legendColumns = count > 1 ? 2 : 1;
    const int legendRows = (count + legendColumns - 1) / legendColumns;
    const double legendTop = area.bottom() - legendRows * kLegendLine;
    // The plot leaves the axis-label width on the left, mark room above, 4 mm on the right, and
    // below the baseline the negative-bar room plus 2 mm above the legend.
    const QRectF plot(QPointF(area.left() + kAxisLabelWidth, area.top() + kMarkRoom),
                      QPointF(area.right() - 4, legendTop - kBelowAxis - 2));
    const double baseline = plot.bottom();
    // A scale of zero for a non-positive maximum gives every bar a height of zero.
    const double scale = axisMax > 0 ? plot.height() / axisMax : 0;
    const QColor gridColour(0xd0, 0xd0, 0xd0);

    // Axis with its grid lines and labels.
    const double axisLine = 0.3;
    // axisStep is only reached with a positive maximum, since the logarithm of zero or less yields
    // no step; otherwise the axis shows only a 0 label.
    if (axisMax > 0) {
        const double step = axisStep(axisMax);
        for (int i = 0;; ++i) {
            const double value = i * step;
            // The small tolerance keeps a last step that equals axisMax only up to rounding, such
            // as 3 × 0.1 against 0.3.
            if (value > axisMax * (1 + 1e-9))
                break;
            const double y = baseline - value * scale;
            // Zero gets no grid line because the axis rectangle drawn below lies on the baseline.
            if (i > 0)
                page.rects.push_back({QRectF(plot.left(), y - 0.075, plot.width(), 0.15), gridColour, QColor()});
            page.texts.push_back({QRectF(area.left(), y - 2, kAxisLabelWidth - 2, 4), ChartValueText(value),
                                  kAxisPoint, false, Qt::AlignRight | Qt::AlignVCenter, Qt::black});
        }
    } else {
        page.texts.push_back({QRectF(area.left(), baseline - 2, kAxisLabelWidth - 2, 4), ChartValueText(0),
                              kAxisPoint, false, Qt::AlignRight | Qt::AlignVCenter, Qt::black});
    }
    page.rects.push_back({QRectF(plot.left() - axisLine, plot.top(), axisLine, plot.height()), Qt::black, QColor()});
    page.rects.push_back({QRectF(plot.left(), baseline, plot.width(), axisLine), Qt::black, QColor()});

    if (count == 0)
        return;
    const double slot = plot.width() / count;
    // Bars fill 60% of their slot, capped at 16 mm.
    const double barWidth = std::min(slot * 0.6, kMaxBarWidth);
    for (int i = 0; i < count; ++i) {
        const double value = bars[i].value;
        double height = std::abs(value) * scale;
        // Values above axisMax are clipped to the plot's height, and negative bars to 1 mm less
        // than the room below the axis.
        if (value >= 0)
            height = std::min(height, plot.height());
        else
            height = std::min(height, kBelowAxis - 1);
        const double x = plot.left() + slot * i + (slot - barWidth) / 2;
        // Negative bars start just under the axis line's thickness and grow downward.
        const QRectF bar = value >= 0 ? QRectF(x, baseline - height, barWidth, height)
                                      : QRectF(x, baseline + axisLine, barWidth, height);
        const QColor colour = barColour(i);
        // A zero-height bar draws no rectangle, but its value mark is still written.
        if (height > 0)
            page.rects.push_back({bar, colour, colour.lighter(135)});

        // The value over the bar (under it when negative), smaller when the slot is narrow.
        const QString mark = ChartValueText(value);
        double point = kMarkPoint;
        // The mark shrinks by half a point while it is wider than its slot, stopping at 5 points
        // even if it still overflows.
        while (point > kMinMarkPoint && metrics.widthMm(mark, point, false) > slot)
            point -= 0.5;
        const double markHeight = 3.5;
        const double markTop = value >= 0 ? bar.top() - markHeight - 0.5 : bar.bottom() + 0.3;
        page.texts.push_back({QRectF(plot.left() + slot * i, markTop, slot, markHeight), mark, point, false,
                              Qt::AlignHCenter | Qt::AlignVCenter, Qt::black});
    }

    // Legend: a colour square and the bar's label, down the first column then the second.
    const double columnWidth = (area.width() - kAxisLabelWidth) / legendColumns;
    for (int i = 0; i < count; ++i) {
        // The legend fills down the first column before the second: with three rows, bar 3 goes in
        // column 1, row 0.
        const int column = i / legendRows;
        const int row = i % legendRows;
        const double x = area.left() + kAxisLabelWidth + column * columnWidth;
        const double y = legendTop + row * kLegendLine;
        page.rects.push_back({QRectF(x, y + 0.6, 3, 3), barColour(i), QColor()});
        const QRectF textRect(x + 4.5, y, columnWidth - 6, kLegendLine);
        // The label is shortened to the text box's width at the legend point size.
        page.texts.push_back({textRect, metrics.fit(bars[i].label, textRect.width(), kLegendPoint, false),
                              kLegendPoint, false, Qt::AlignLeft | Qt::AlignVCenter, Qt::black});
    }
}
