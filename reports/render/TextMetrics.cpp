/*
 * Measures and fits report text in millimetres against a 1×1 image set to 1200 dpi, caching one
 * QFontMetricsF per size and weight. Fit cuts text to a width and wrap builds lines from widthMm
 * and fit, so every result follows the same metrics.
 */
#include "TextMetrics.h"

#include <cmath>

namespace {
constexpr double kMeasureDpi = 1200.0;
constexpr double kMmPerPixel = 25.4 / kMeasureDpi;
} // namespace

QFont ReportFont(const QString& family, double pointSize, bool bold)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // Unhinted glyphs keep the same widths at screen and printer resolutions.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

TextMetrics::TextMetrics(QString family) : family_(std::move(family)), device_(1, 1, QImage::Format_RGB32)
{
    // 1200 / 0.0254 rounds to 47244 dots per metre, so font pixel sizes are taken at 1200 dpi.
    const int dotsPerMeter = static_cast<int>(std::lround(kMeasureDpi / 0.0254));
    device_.setDotsPerMeterX(dotsPerMeter);
    device_.setDotsPerMeterY(dotsPerMeter);
}

QFontMetricsF& TextMetrics::metrics(double pointSize, bool bold)
{
    // The size is keyed in hundredths of a point: 9 and 9.004 share an entry, while 9.01 gets its
    // own.
    const auto key = std::make_pair(static_cast<int>(std::lround(pointSize * 100)), bold);
    auto it = metrics_.find(key);
    if (it == metrics_.end())
        it = metrics_.emplace(key, std::make_unique<QFontMetricsF>(ReportFont(family_, pointSize, bold), &device_))
                 .first;
    return *it->second;
}

double TextMetrics::widthMm(const QString& text, double pointSize, bool bold)
{
    // Pixel advance at 1200 dpi times 25.4/1200, so 1200 pixels make 25.4 mm.
    return metrics(pointSize, bold).horizontalAdvance(text) * kMmPerPixel;
}

double TextMetrics::lineHeightMm(double pointSize, bool bold)
{
    return metrics(pointSize, bold).height() * kMmPerPixel;
}

QString TextMetrics::fit(const QString& text, double limitMm, double pointSize, bool bold)
{
    QFontMetricsF& m = metrics(pointSize, bold);
    const double limit = limitMm / kMmPerPixel;
    if (m.horizontalAdvance(text) <= limit)
        return text;
    // Longest fitting prefix by bisection on the length.
    int lo = 0;
    int hi = static_cast<int>(text.size());
    while (lo < hi) {
        // Rounding mid up keeps the loop moving when lo is hi - 1. Throughout, lo is a length that
        // fits and hi an upper bound.
        const int mid = (lo + hi + 1) / 2;
        if (m.horizontalAdvance(text.left(mid)) <= limit)
            lo = mid;
        else
            hi = mid - 1;
    }
    // Never ends on the first half of a surrogate pair, which would split a character.
    if (lo > 0 && text.at(lo - 1).isHighSurrogate())
        --lo;
    return text.left(lo);
}

QStringList TextMetrics::wrap(const QString& text, double limitMm, double pointSize, bool bold, int maxLines)
{
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    auto restFrom = [&words](int first) { return words.mid(first).join(QLatin1Char(' ')); };
    for (int i = 0; i < words.size(); ++i) {
        QString word = words.at(i);
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (widthMm(candidate, pointSize, bold) <= limitMm) {
            line = candidate;
            continue;
        }
        if (!line.isEmpty()) {
            lines << line;
            line.clear();
        }
        // A word wider than a whole line is broken where the line ends.
        while (static_cast<int>(lines.size()) < maxLines - 1 && widthMm(word, pointSize, bold) > limitMm) {
            QString head = fit(word, limitMm, pointSize, bold);
            // A single character wider than the limit is still taken, so each pass shortens the
            // word and the loop ends.
            if (head.isEmpty())
                head = word.left(1);
            lines << head;
            word = word.mid(head.size());
        }
        // Example: with maxLines 2 and one line filled, the current word and all later words go
        // onto the last line and the loop stops.
        if (static_cast<int>(lines.size()) >= maxLines - 1) {
            // The last line takes the rest of the text, cut to the width below.
            line = i + 1 < words.size() ? word + QLatin1Char(' ') + restFrom(i + 1) : word;
            break;
        }
        line = word;
    }
    if (!line.isEmpty())
        lines << line;
    // Only a maxLines of 0 or less can leave too many lines here, and then none are kept.
    while (static_cast<int>(lines.size()) > maxLines)
        lines.removeLast();
    for (QString& l : lines)
        l = fit(l, limitMm, pointSize, bold);
    return lines;
}
