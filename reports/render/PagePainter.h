#pragma once

#include "ReportPage.h"
#include "WorkProgress.h"

#include <QImage>

class QPagedPaintDevice;
class QPainter;

// The renderer's only drawing code: one finished page onto any painter, with
// millimetres converted by the painter's device resolution at paint time.
void PaintReportPage(const ReportDocument& document, int pageIndex, QPainter& painter);

// Gives the device the report's paper (A4 landscape) without margins: the
// pages carry their own. A printer is also put in full-page mode.
void SetReportPaper(QPagedPaintDevice& device, const ReportDocument& document);

// Pages `first` to `last` (1-based, inclusive; 0 for the last page) onto a
// paged device already given its paper, telling `progress` the pages painted.
// False when the painter cannot start or `progress` cancelled.
bool PaintReportPages(const ReportDocument& document, QPagedPaintDevice& device, int first = 1, int last = 0,
                      const WorkProgress& progress = {});

// One page as a picture at `dpi`, white behind it.
QImage RenderReportPageImage(const ReportDocument& document, int pageIndex, int dpi);
