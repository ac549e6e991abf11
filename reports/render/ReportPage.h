#pragma once

#include "ReportLayout.h"
#include "RecordTable.h"
#include "ReportVariables.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

// A picture object of a layout ("Picture1"): its picture and whether it shows.
struct ReportPicture {
    QImage image;
    bool visible = true;
};

// Everything a report needs before it is laid out: the layout, its records,
// its variables and its pictures.
struct PreparedReport {
    ReportLayout layout;
    RecordTable records;
    ReportVariables variables;
    QHash<QString, ReportPicture> pictures;
    // The preview opens at whole-page zoom, or at 100 % when false.
    bool wholePageAtOpening = true;
    // Whether a logo loaded for this report shows a picture that was hidden.
    bool loadedLogoShows = true;
    // Price cells charged 0 because their amount is not known for sure, as
    // "address: text"; the window names them before it shows the report.
    QStringList unreadablePrices;
};

// Finished pages: resolved strings, filled rectangles and pictures in mm
// rectangles of the page. Painting them needs no record or layout.
struct PageText {
    QRectF rect;
    QString text;
    double pointSize = 9;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor colour = Qt::black;
};

struct PageRect {
    QRectF rect;
    QColor colour = Qt::black;
    QColor gradientTop;  // invalid: a plain fill; else a vertical gradient to `colour`
};

struct PageImage {
    QRectF rect;
    QImage image;
};

struct ReportPage {
    std::vector<PageRect> rects;
    std::vector<PageImage> images;
    std::vector<PageText> texts;
};

struct ReportDocument {
    double pageWidth = 297;
    double pageHeight = 210;
    QString fontFamily;
    std::vector<ReportPage> pages;
};
