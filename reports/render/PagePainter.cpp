/*
 * Draws finished pages, whose geometry is in millimetres, onto Qt paint devices. PaintReportPage
 * converts each page to device units and paints it, and SetReportPaper sizes a device's paper to
 * the report. PaintReportPages drives PaintReportPage across a paged device such as a printer or
 * PDF writer, and RenderReportPageImage drives it onto an in-memory image. A paged device is
 * expected to receive SetReportPaper before PaintReportPages.
 */
#include "PagePainter.h"

#include "TextMetrics.h"

#include <QLinearGradient>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

void PaintReportPage(const ReportDocument& document, int pageIndex, QPainter& painter)
{
    // An index outside the document paints nothing.
    if (pageIndex < 0 || pageIndex >= static_cast<int>(document.pages.size()))
        return;
    const ReportPage& page = document.pages[static_cast<size_t>(pageIndex)];
    // Device units per mm, taken separately for each axis: at 300 dpi k is about 11.81, so a 10 mm
    // edge becomes about 118 units.
    const double k = painter.device()->logicalDpiX() / 25.4;
    const double ky = painter.device()->logicalDpiY() / 25.4;
    auto toDevice = [k, ky](const QRectF& mm) {
        return QRectF(mm.x() * k, mm.y() * ky, mm.width() * k, mm.height() * ky);
    };

    // Rectangles, then images, then texts: later items paint over earlier ones, so text stays on
    // top of fills.
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const PageRect& r : page.rects) {
        const QRectF target = toDevice(r.rect);
        if (r.gradientTop.isValid()) {
            // Shades from gradientTop at the rectangle's top to colour at its bottom.
            QLinearGradient gradient(target.topLeft(), target.bottomLeft());
            gradient.setColorAt(0, r.gradientTop);
            gradient.setColorAt(1, r.colour);
            painter.fillRect(target, gradient);
        } else {
            painter.fillRect(target, r.colour);
        }
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PageImage& image : page.images)
        painter.drawImage(toDevice(image.rect), image.image);

    // The font is rebuilt only when size or weight differs from the previous text; -1 forces it
    // for the first.
    double fontPoint = -1;
    bool fontBold = false;
    for (const PageText& t : page.texts) {
        if (t.pointSize != fontPoint || t.bold != fontBold) {
            fontPoint = t.pointSize;
            fontBold = t.bold;
            painter.setFont(ReportFont(document.fontFamily, fontPoint, fontBold));
        }
        painter.setPen(t.colour);
        // TextDontClip lets numbers the layout left uncut reach past their rectangle.
        painter.drawText(toDevice(t.rect), static_cast<int>(t.align) | Qt::TextSingleLine | Qt::TextDontClip, t.text);
    }
    painter.restore();
}

void SetReportPaper(QPagedPaintDevice& device, const ReportDocument& document)
{
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
    // QPageSize takes the portrait dimensions and the orientation turns them: a 297 x 210 page
    // becomes a 210 x 297 size in landscape.
    const double shortSide = std::min(document.pageWidth, document.pageHeight);
    const double longSide = std::max(document.pageWidth, document.pageHeight);
    const QPageSize size(QSizeF(shortSide, longSide), QPageSize::Millimeter);
    const auto orientation =
        document.pageWidth > document.pageHeight ? QPageLayout::Landscape : QPageLayout::Portrait;
    device.setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

bool PaintReportPages(const ReportDocument& document, QPagedPaintDevice& device, int first, int last,
                      const WorkProgress& progress)
{
    const int pages = static_cast<int>(document.pages.size());
    // A last page outside 1..pages means the final page, and a first page below 1 means page 1; if
    // first then exceeds last, nothing is painted.
    if (last <= 0 || last > pages)
        last = pages;
    first = std::max(first, 1);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int p = first; p <= last; ++p) {
        // Progress receives pages done and the range size: pages 2 to 4 report (0, 3), (1, 3) and
        // (2, 3).
        if (progress && !progress(p - first, last - first + 1)) {
            painter.end();
            return false;
        }
        // The device is already on a page after begin, so only the later pages call newPage.
        if (p > first)
            device.newPage();
        PaintReportPage(document, p - 1, painter);
    }
    return painter.end();
}

QImage RenderReportPageImage(const ReportDocument& document, int pageIndex, int dpi)
{
    // 297 mm at 150 dpi is 297 / 25.4 * 150 = 1753.9, rounded to 1754 pixels.
    const int width = static_cast<int>(std::lround(document.pageWidth / 25.4 * dpi));
    const int height = static_cast<int>(std::lround(document.pageHeight / 25.4 * dpi));
    QImage image(width, height, QImage::Format_RGB32);
    // Gives the image a logical resolution equal to dpi, so PaintReportPage's mm conversion
    // matches the pixel size; 150 dpi gives 5906 dots per metre.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintReportPage(document, pageIndex, painter);
    painter.end();
    return image;
}
