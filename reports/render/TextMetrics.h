#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>

// Text measured as a 1200-dpi PDF measures it, so that what fits a column in
// the layout fits it on every device (screen metrics differ by a few per cent).
class TextMetrics {
public:
    explicit TextMetrics(QString family);

    double widthMm(const QString& text, double pointSize, bool bold);
    double lineHeightMm(double pointSize, bool bold);
    // The longest prefix of `text` that fits `limitMm`: no wrap, no ellipsis.
    QString fit(const QString& text, double limitMm, double pointSize, bool bold);
    // Words wrapped onto at most `maxLines` lines of `limitMm`; a word wider
    // than a line is broken; what does not fit on the last line is cut.
    QStringList wrap(const QString& text, double limitMm, double pointSize, bool bold, int maxLines);

private:
    QFontMetricsF& metrics(double pointSize, bool bold);

    QString family_;
    QImage device_;
    std::map<std::pair<int, bool>, std::unique_ptr<QFontMetricsF>> metrics_;
};

// The report font at a size; painting and measuring use the same settings.
QFont ReportFont(const QString& family, double pointSize, bool bold);
