#pragma once

#include "render/RecordTable.h"
#include "render/ReportLayout.h"

#include <QString>

#include <vector>

// The frame every layout shares: A4 landscape, 10 mm margins, the report
// font; the title block (title, report type, prepared and scan-date lines,
// the logo), the table of columns with its captions, lines and sums, and the
// page footer. A layout is one of these frames with its own columns.

inline const QString kLogoPicture = QStringLiteral("Picture1");

// One column of a table layout. Columns that share a `spanCaption` print it
// once across them, above their own captions.
struct TableColumn {
    QString caption;  // template, usually one caption variable: "[IPAddress]"
    QString field;
    double width = 20;  // mm
    ValueFormat format = ValueFormat::Text;
    bool rightAligned = false;
    bool summed = false;
    QString spanCaption;
};

// An empty layout with the frame's paper, margins and font.
ReportLayout FrameLayout(const QString& name);

// "[ReportTitle]" centred in bold 14 pt; at the left, bold 12 pt,
// "[ReportType]", "[Prepared]" and (when asked) "[ScanDate]"; the logo at the right.
std::vector<ReportItem> TitleBlockItems(bool withScanDate);
inline constexpr double kTitleBlockHeight = 34;

// A thick rule across the page `top` mm into a band.
ReportItem RuleItem(double top);

// The page footer: a rule, "[DateTime]" at the left and `pageTemplate`
// ("[PageText] [Page#]" or "Page [Page#]") at the right.
ReportBand PageFooterBand(const QString& pageTemplate);

// Widens each right-aligned column that its widest value would overfill, a
// record's or its sum in the footer's bold, so that it holds that value with a
// gap before it: amounts that reach past their column run into the one before
// ("150,00000 €18.165.600,00000 €"). The room comes from the text columns,
// the widest first, none made narrower than 20 mm; should that not be room
// enough, each widened column gets its share of what there is.
void FitColumnsToValues(std::vector<TableColumn>& columns, const RecordTable& records, const QString& fontFamily);

// Page header with the captions over a rule, the data band with one line per
// record, and, when a column is summed, the report footer with
// `totalsCaption` at the right end of the column before the first summed one
// and the sums under their columns, bold 10 pt. The widths should add up to
// the width between the margins (277 mm).
void AddTable(ReportLayout& layout, const std::vector<TableColumn>& columns, const QString& totalsCaption);
