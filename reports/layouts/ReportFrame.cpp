/*
 * Builds the parts every report layout shares, in millimetres on a content area 277 mm wide: the
 * title block, rules, the page footer and the table bands. FitColumnsToValues should run before
 * AddTable, because AddTable places captions, fields and sums by adding up the column widths from
 * left to right. Fitting measures the widest formatted value of each right-aligned column and
 * takes the missing width from the text columns. AddTable also fills the layout's exported column
 * list, one entry per table column, joining a span caption to the column's own caption.
 */
#include "ReportFrame.h"

#include "render/TextMetrics.h"
#include "render/ValueText.h"

#include <algorithm>
#include <limits>

namespace {

constexpr double kContentWidth = 277;  // 297 mm less two margins
constexpr double kRuleThickness = 0.79;  // the layouts' 3-pixel rule
constexpr double kCellPadding = 0.75;
// Three caption lines of 3.7 mm give the 11.1 mm caption area at the top of the page header.
constexpr double kCaptionLine = 3.7;   // one 9 pt line
constexpr int kCaptionLines = 3;
constexpr double kRowHeight = 4.5;
constexpr double kFooterHeight = 8;
constexpr double kTotalsHeight = 7;
constexpr double kValuePoint = 9;    // the records' values
constexpr double kSumPoint = 10;     // the sums, in bold
constexpr double kValueGap = 1.5;    // beyond the two cell paddings
// While making room, a text column is never narrowed below this width.
constexpr double kNarrowestText = 20;

ReportItem textItem(const QRectF& rect, const QString& text, double point, bool bold, Qt::Alignment align)
{
    ReportItem item;
    item.kind = ReportItem::Kind::Text;
    item.rect = rect;
    item.text = text;
    item.pointSize = point;
    item.bold = bold;
    item.align = align;
    return item;
}

Qt::Alignment horizontal(const TableColumn& c)
{
    return c.rightAligned ? Qt::AlignRight : Qt::AlignLeft;
}

} // namespace

ReportLayout FrameLayout(const QString& name)
{
    ReportLayout layout;
    layout.name = name;
    layout.fontFamily = ReportFontFamily();
    return layout;
}

std::vector<ReportItem> TitleBlockItems(bool withScanDate)
{
    std::vector<ReportItem> items;
    items.push_back(textItem(QRectF(0, 0, kContentWidth, 8), QStringLiteral("[ReportTitle]"), 14, true,
                             Qt::AlignHCenter | Qt::AlignVCenter));
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // The text lines end at 227 mm, which leaves 5 mm clear before the 45 mm logo starting at 232
    // mm.
    const double lineWidth = kContentWidth - 50;
    items.push_back(textItem(QRectF(0, 10, lineWidth, 6), QStringLiteral("[ReportType]"), 12, true, left));
    items.push_back(textItem(QRectF(0, 16.5, lineWidth, 6), QStringLiteral("[Prepared]"), 12, true, left));
    if (withScanDate)
        items.push_back(textItem(QRectF(0, 23, lineWidth, 6), QStringLiteral("[ScanDate]"), 12, true, left));
    ReportItem logo;
    logo.kind = ReportItem::Kind::Picture;
    logo.rect = QRectF(kContentWidth - 45, 0, 45, 32);
    logo.text = kLogoPicture;
    items.push_back(logo);
    return items;
}

ReportItem RuleItem(double top)
{
    ReportItem rule;
    rule.kind = ReportItem::Kind::Rule;
    rule.rect = QRectF(0, top, kContentWidth, kRuleThickness);
    return rule;
}

ReportBand PageFooterBand(const QString& pageTemplate)
{
    ReportBand band;
    band.kind = BandKind::PageFooter;
    band.height = kFooterHeight;
    band.items.push_back(RuleItem(0));
    // The text sits 1.8 mm down, below the 0.79 mm rule at the band's top. The date takes the
    // first 180 mm and the page template takes the remaining 97 mm.
    band.items.push_back(textItem(QRectF(0, 1.8, 180, 5), QStringLiteral("[DateTime]"), 9, false,
                                  Qt::AlignLeft | Qt::AlignVCenter));
    band.items.push_back(
        textItem(QRectF(180, 1.8, kContentWidth - 180, 5), pageTemplate, 9, false, Qt::AlignRight | Qt::AlignVCenter));
    return band;
}

namespace {

// The width a right-aligned column needs for its values. The widest text of
// a number in one format is that of its largest or its smallest value (the
// digits are all as wide), so only those two and the sum are measured.
double neededWidth(const TableColumn& column, const RecordTable& records, TextMetrics& metrics)
{
    const int field = records.fieldIndex(column.field);
    // A column whose field the records lack asks for no width, so it is never widened.
    if (field < 0)
        return 0;
    // The bounds start inverted, so `lowest <= highest` afterwards only if some record held a
    // valid value. With no values, only the sum (0) is measured, and only when the column is
    // summed.
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    double sum = 0;
    for (int r = 0; r < records.count(); ++r) {
        const QVariant value = records.value(r, field);
        if (!value.isValid())
            continue;
        const double v = value.toDouble();
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        sum += v;
    }
    double widest = 0;
    if (lowest <= highest)
        for (const double v : {lowest, highest})
            widest = std::max(widest, metrics.widthMm(FormatReportValue(v, column.format), kValuePoint, false));
    if (column.summed)
        widest = std::max(widest, metrics.widthMm(FormatReportValue(sum, column.format), kSumPoint, true));
    // Example: a widest text of 15 mm needs 15 + 2 × 0.75 + 1.5 = 18 mm.
    return widest + 2 * kCellPadding + kValueGap;
}

} // namespace

void FitColumnsToValues(std::vector<TableColumn>& columns, const RecordTable& records, const QString& fontFamily)
{
    TextMetrics metrics(fontFamily);
    std::vector<double> wanted(columns.size(), 0);
    double extra = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i].rightAligned)
            continue;
        // Only the shortfall is wanted. A column already wide enough wants 0 and keeps its width.
        wanted[i] = std::max(0.0, neededWidth(columns[i], records, metrics) - columns[i].width);
        extra += wanted[i];
    }
    // When no column falls short, every width is left as it was.
    if (extra <= 0)
        return;

    // The text columns give the room, the widest first.
    std::vector<size_t> texts;
    for (size_t i = 0; i < columns.size(); ++i)
        if (!columns[i].rightAligned && columns[i].width > kNarrowestText)
            texts.push_back(i);
    // stable_sort keeps text columns of equal width in their left-to-right order.
    std::stable_sort(texts.begin(), texts.end(),
                     [&columns](size_t a, size_t b) { return columns[a].width > columns[b].width; });
    double room = 0;
    for (size_t i : texts) {
        // Example: 12 mm needed and text columns of 50 and 30 mm; the 50 mm column gives min(12,
        // 30) = 12 and ends at 38 mm. If 40 mm were needed, it would give 30 and the 30 mm column
        // would give its last 10.
        const double taken = std::min(extra - room, columns[i].width - kNarrowestText);
        columns[i].width -= taken;
        room += taken;
        if (room >= extra)
            break;
    }
    // Example: 20 mm found for 40 mm wanted gives a share of 0.5, so each short column gets half
    // its shortfall. The widening adds up to exactly the room taken, so the total width is
    // unchanged.
    const double share = std::min(1.0, room / extra);
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i].width += wanted[i] * share;
}

void AddTable(ReportLayout& layout, const std::vector<TableColumn>& columns, const QString& totalsCaption)
{
    ReportBand header;
    header.kind = BandKind::PageHeader;
    const double captionHeight = kCaptionLine * kCaptionLines;
    // 11.1 mm of captions, a 0.5 mm gap, the 0.79 mm rule and 1 mm below it: 13.39 mm.
    header.height = captionHeight + 0.5 + kRuleThickness + 1;

    ReportBand data;
    data.kind = BandKind::Data;
    data.height = kRowHeight;

    ReportBand totals;
    totals.kind = BandKind::ReportFooter;
    totals.height = kTotalsHeight;

    double x = 0;
    bool summedSeen = false;
    for (size_t i = 0; i < columns.size(); ++i) {
        const TableColumn& c = columns[i];
        // The cell is inset by the padding on both sides. A 20 mm column at x = 0 gives an 18.5 mm
        // cell starting at 0.75 mm.
        const QRectF cell(x + kCellPadding, 0, c.width - 2 * kCellPadding, kRowHeight);

        // Captions: a span caption over its run of columns, then each column's own.
        ReportItem caption = textItem(QRectF(cell.x(), 0, cell.width(), captionHeight), c.caption, 9, true,
                                      horizontal(c) | Qt::AlignBottom);
        caption.maxLines = kCaptionLines;
        if (!c.spanCaption.isEmpty()) {
            // The shared caption takes the line above the columns' own.
            caption.rect.setTop(captionHeight - kCaptionLine);
            caption.maxLines = 1;
            // The span caption is placed only at the first column of a run of adjacent columns
            // with equal span captions. Its width is the sum of that run's widths, so two separate
            // runs with the same caption each get their own.
            if (i == 0 || columns[i - 1].spanCaption != c.spanCaption) {
                double spanWidth = 0;
                for (size_t j = i; j < columns.size() && columns[j].spanCaption == c.spanCaption; ++j)
                    spanWidth += columns[j].width;
                ReportItem span = textItem(QRectF(x + kCellPadding, 0, spanWidth - 2 * kCellPadding,
                                                  captionHeight - kCaptionLine),
                                           c.spanCaption, 9, true, Qt::AlignHCenter | Qt::AlignBottom);
                span.maxLines = kCaptionLines - 1;
                header.items.push_back(span);
            }
        }
        header.items.push_back(caption);

        ReportItem field;
        field.kind = ReportItem::Kind::Field;
        field.rect = cell;
        field.text = c.field;
        field.format = c.format;
        field.pointSize = kValuePoint;
        field.align = horizontal(c) | Qt::AlignVCenter;
        data.items.push_back(field);

        if (c.summed) {
            // The totals caption goes into the column just before the first summed one. If the
            // first column is summed, there is no such column and no caption is placed.
            if (!summedSeen && i > 0) {
                const TableColumn& before = columns[i - 1];
                // x minus the previous column's width is where that column starts.
                totals.items.push_back(textItem(QRectF(x - before.width + kCellPadding, 1, before.width - 2 * kCellPadding,
                                                       kTotalsHeight - 2),
                                                totalsCaption, 10, true, Qt::AlignRight | Qt::AlignVCenter));
            }
            summedSeen = true;
            ReportItem sum;
            sum.kind = ReportItem::Kind::Sum;
            sum.rect = QRectF(cell.x(), 1, cell.width(), kTotalsHeight - 2);
            sum.text = c.field;
            sum.format = c.format;
            sum.pointSize = kSumPoint;
            sum.bold = true;
            sum.align = Qt::AlignRight | Qt::AlignVCenter;
            totals.items.push_back(sum);
        }

        ReportColumn exported;
        // Example: span "[CostPerPage]" and caption "[Colour]" export as "[CostPerPage] [Colour]".
        exported.caption = c.spanCaption.isEmpty() ? c.caption : c.spanCaption + QLatin1Char(' ') + c.caption;
        exported.field = c.field;
        exported.format = c.format;
        exported.rightAligned = c.rightAligned;
        exported.summed = c.summed;
        layout.columns.push_back(exported);
        x += c.width;
    }
    // The rule lies 0.5 mm under the caption area, at 11.6 mm.
    header.items.push_back(RuleItem(captionHeight + 0.5));

    layout.bands.push_back(header);
    layout.bands.push_back(data);
    // The totals band and its caption are added only when at least one column is summed.
    if (summedSeen) {
        layout.bands.push_back(totals);
        layout.totalsCaption = totalsCaption;
    }
}
