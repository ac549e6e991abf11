/*
 * Turns a prepared report into positioned page content, measured in millimetres. A Pager walks the
 * records once and stacks bands downward from the top margin. It starts a new page whenever the
 * next band would not fit above the page footer's space. Records feed either data bands,
 * optionally grouped by a key field with a header and footer per run of equal keys, or bar charts
 * built from runs of records when a chart band exists. Two Aggregates collect the sums and counts
 * that Sum and Count items print: one covers the whole report and one is reset for each group.
 * Page footers and page numbers are added only after the last page exists.
 */
#include "LayOut.h"

#include "ChartLayout.h"
#include "TextMetrics.h"
#include "ValueText.h"

#include <QLocale>

#include <algorithm>

namespace {

// Stands for the page number until the page count is known.
constexpr char16_t kPageNumberMark = 0xE000;
// Slack for floating-point millimetre sums, so a band that ends exactly on the body bottom still
// counts as fitting.
constexpr double kFitTolerance = 1e-6;

// Running per-field sums, indexed like the table's fields, plus a record count.
struct Aggregates {
    std::vector<double> sums;
    int count = 0;

    void reset(int fields)
    {
        // Sizes the sums to the field count so every field index read later is in range.
        sums.assign(fields, 0.0);
        count = 0;
    }
    // Every record raises the count; the sums skip Text fields and values never set, so a text or
    // missing cell adds nothing.
    void add(const RecordTable& table, int record)
    {
        ++count;
        const auto& fields = table.fields();
        for (int f = 0; f < fields.size(); ++f) {
            if (fields.at(f).type == FieldType::Text)
                continue;
            const QVariant v = table.value(record, f);
            if (v.isValid())
                sums[f] += v.toDouble();
        }
    }
};

// y_ is the next free position in mm from the page top; pageIndex_ picks the page that placed
// items go to.
class Pager {
public:
    Pager(const PreparedReport& report, const WorkProgress& progress)
        : r_(report), layout_(report.layout), metrics_(report.layout.fontFamily), progress_(progress)
    {
        doc_.pageWidth = layout_.pageWidth;
        doc_.pageHeight = layout_.pageHeight;
        doc_.fontFamily = layout_.fontFamily;
        title_ = layout_.band(BandKind::ReportTitle);
        pageHeader_ = layout_.band(BandKind::PageHeader);
        data_ = layout_.band(BandKind::Data);
        chart_ = layout_.band(BandKind::Chart);
        reportFooter_ = layout_.band(BandKind::ReportFooter);
        pageFooter_ = layout_.band(BandKind::PageFooter);
        // Body content must end above the page footer: a page 297 high with margin 10 and footer
        // 15 gives bodyBottom_ 272.
        bodyBottom_ = layout_.pageHeight - layout_.margin - (pageFooter_ ? pageFooter_->height : 0);
        const int fields = static_cast<int>(r_.records.fields().size());
        reportTotals_.reset(fields);
        groupTotals_.reset(fields);
    }

    std::optional<ReportDocument> run()
    {
        // The first page must exist before anything is placed, and newPage also puts the title on
        // it.
        newPage();
        const int count = r_.records.count();
        if (chart_)
            placeCharts();
        else
            placeRecords(count);
        // A cancelled run yields no document at all rather than the pages done so far.
        if (cancelled_)
            return std::nullopt;
        if (reportFooter_) {
            // The report footer gets the last record (-1 on an empty table, which resolve treats
            // as no record) and the complete report totals.
            ensureRoom(reportFooter_->height);
            placeBand(*reportFooter_, count - 1, reportTotals_);
        }
        // Runs last, so every page exists before footers and numbers go in.
        finishPages();
        return std::move(doc_);
    }

private:
    void newPage()
    {
        // pageIndex_ moves to the new page, so bands placed from here on land on it.
        doc_.pages.emplace_back();
        pageIndex_ = static_cast<int>(doc_.pages.size()) - 1;
        y_ = layout_.margin;
        // Only the first page gets the title; bodyTop_ is taken after the headers, so ensureRoom
        // can tell that the body is still empty.
        if (doc_.pages.size() == 1 && title_)
            placeBand(*title_, -1, reportTotals_);
        if (pageHeader_)
            placeBand(*pageHeader_, -1, reportTotals_);
        bodyTop_ = y_;
    }

    double freshPageRoom() const
    {
        // Body height on any page after the first, which has no title: with the numbers above and
        // a 20 mm header, 272 - 10 - 20 = 242.
        return bodyBottom_ - layout_.margin - (pageHeader_ ? pageHeader_->height : 0);
    }

    // Starts a new page unless `height` fits below; a page with nothing in
    // its body yet takes the band whatever its height.
    void ensureRoom(double height)
    {
        if (y_ + height > bodyBottom_ + kFitTolerance && y_ > bodyTop_ + kFitTolerance)
            newPage();
    }

    void placeRecords(int count)
    {
        // Data bands get groupTotals_, so their Sum items show the group's running sums, before
        // the current record is added.
        const ReportGroup* group = layout_.group ? &*layout_.group : nullptr;
        const int keyField = group ? r_.records.fieldIndex(group->keyField) : -1;
        const double rowHeight = data_ ? data_->height : 0;
        QString previousKey;
        for (int i = 0; i < count; ++i) {
            if (!carryOn(i, count))
                return;
            if (group) {
                const QString key = r_.records.value(i, keyField).toString();
                // The previous run's footer is placed while groupTotals_ still holds that run's
                // sums, which is why the reset follows it.
                if (i == 0 || key != previousKey) {
                    if (i > 0)
                        placeGroupFooter(*group, i - 1);
                    groupTotals_.reset(static_cast<int>(r_.records.fields().size()));
                    // Counts the run ahead so the whole group's height is known before any of it
                    // is placed; equal keys that are not adjacent start separate groups.
                    int rows = 1;
                    while (i + rows < count && r_.records.value(i + rows, keyField).toString() == key)
                        ++rows;
                    const double whole = group->header.height + rows * rowHeight + group->footer.height;
                    // A kept-together group that fits on a fresh page moves as a whole, for
                    // example header 8 + 10 rows of 5 + footer 6 = 64 mm. A taller group only
                    // keeps its header with the first row.
                    if (group->keepTogether && whole <= freshPageRoom())
                        ensureRoom(whole);
                    else
                        ensureRoom(group->header.height + rowHeight);  // no header alone at a page's foot
                    placeBand(group->header, i, groupTotals_);
                    previousKey = key;
                }
            }
            if (data_) {
                ensureRoom(rowHeight);
                placeBand(*data_, i, groupTotals_);
            }
            // Sums count a record only once it is placed for good.
            reportTotals_.add(r_.records, i);
            groupTotals_.add(r_.records, i);
        }
        // Places the last run's footer; an empty table gets no group footer.
        if (group && count > 0)
            placeGroupFooter(*group, count - 1);
    }

    void placeGroupFooter(const ReportGroup& group, int lastRecord)
    {
        ensureRoom(group.footer.height);
        placeBand(group.footer, lastRecord, groupTotals_);
    }

    void placeCharts()
    {
        const ChartSpec& spec = chart_->chart;
        // A cost variable of YES switches the bars from the value field to the cost field.
        const bool cost = r_.variables.text(spec.costVariable) == QLatin1String("YES");
        const int labelField = r_.records.fieldIndex(spec.labelField);
        const int valueField = r_.records.fieldIndex(cost ? spec.costField : spec.valueField);
        bool ok = false;
        // An axis maximum that does not parse as a number in the current locale becomes 0.
        double axisMax = QLocale().toDouble(r_.variables.text(spec.axisMaxVariable), &ok);
        if (!ok)
            axisMax = 0;
        // Bars are gathered into runs of perChart, with zero or negative sizes taken as 1. With 5
        // per chart and 12 records, charts are drawn after records 4, 9 and 11, and the last holds
        // 2 bars.
        const int perChart = std::max(1, spec.barsPerChart);
        std::vector<ChartBar> bars;
        const int count = r_.records.count();
        for (int i = 0; i < count; ++i) {
            if (!carryOn(i, count))
                return;
            ChartBar bar;
            bar.label = r_.records.value(i, labelField).toString();
            bar.value = r_.records.value(i, valueField).toDouble();
            bars.push_back(bar);
            if ((i + 1) % perChart == 0 || i + 1 == count) {
                ensureRoom(chart_->height);
                // Each chart is a fixed-height block spanning the width between the margins, and
                // it moves y_ like a band.
                const QRectF area(layout_.margin, y_, layout_.pageWidth - 2 * layout_.margin, chart_->height);
                LayOutBarChart(page(), metrics_, area, bars, axisMax);
                y_ += chart_->height;
                bars.clear();
            }
            reportTotals_.add(r_.records, i);
        }
    }

    // Tells the progress now and then; false once it cancelled.
    bool carryOn(int record, int count)
    {
        // Asks at records 0, 256, 512 and so on; callers stop at the first false, and cancelled_
        // stays set.
        if (progress_ && record % 256 == 0 && !progress_(record, count))
            cancelled_ = true;
        return !cancelled_;
    }

    void placeBand(const ReportBand& band, int record, const Aggregates& totals)
    {
        // Items are positioned from the band's top at y_; y_ then moves past the band's full
        // height whatever the items drew.
        for (const ReportItem& item : band.items)
            placeItem(item, record, totals);
        y_ += band.height;
    }

    void placeItem(const ReportItem& item, int record, const Aggregates& totals)
    {
        // Item rectangles are band-relative; the left margin and y_ turn them into page positions.
        const QRectF rect = item.rect.translated(layout_.margin, y_);
        ReportPage& target = page();
        switch (item.kind) {
        case ReportItem::Kind::Text:
            placeText(item, rect, resolve(item.text, record));
            break;
        case ReportItem::Kind::Field:
            // Only fields formatted as text are cut to the rectangle; numbers are never shortened.
            placeText(item, rect, FormatReportValue(r_.records.value(record, item.text), item.format),
                      item.format == ValueFormat::Text);
            break;
        case ReportItem::Kind::Sum: {
            const int f = r_.records.fieldIndex(item.text);
            // A name not in the table gives -1 and prints a sum of 0.
            const double sum = f >= 0 && f < static_cast<int>(totals.sums.size()) ? totals.sums[f] : 0.0;
            placeText(item, rect, FormatReportValue(QVariant(sum), item.format), false);
            break;
        }
        case ReportItem::Kind::Count:
            placeText(item, rect, QString::number(totals.count), false);
            break;
        case ReportItem::Kind::Rule:
            // A rule is a filled black rectangle; the invalid gradient colour means a plain fill.
            target.rects.push_back({rect, Qt::black, QColor()});
            break;
        case ReportItem::Kind::Picture: {
            const auto it = r_.pictures.constFind(item.text);
            if (it == r_.pictures.constEnd() || !it->visible || it->image.isNull())
                break;
            // The picture keeps its aspect ratio and is centred: a 200 x 100 image in a 50 x 50
            // rectangle becomes 50 x 25, 12.5 mm down from the top.
            const QSizeF size = QSizeF(it->image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            const QRectF placed(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2,
                                size.width(), size.height());
            target.images.push_back({placed, it->image});
            break;
        }
        }
    }

    // Texts are cut to their rectangle; numbers (`cut` false) stay whole and
    // may reach past a right-aligned rectangle's left edge.
    void placeText(const ReportItem& item, const QRectF& rect, const QString& text, bool cut = true)
    {
        // An empty text adds nothing, not even an empty entry.
        if (text.isEmpty())
            return;
        std::vector<PageText>& texts = page().texts;
        if (item.maxLines <= 1) {
            texts.push_back({rect, cut ? metrics_.fit(text, rect.width(), item.pointSize, item.bold) : text,
                             item.pointSize, item.bold, item.align, Qt::black});
            return;
        }
        // With 3 lines of 4 mm in a 20 mm rectangle centred vertically, the block starts (20 - 12)
        // / 2 = 4 mm below the top.
        const QStringList lines = metrics_.wrap(text, rect.width(), item.pointSize, item.bold, item.maxLines);
        const double lineHeight = metrics_.lineHeightMm(item.pointSize, item.bold);
        const double block = lineHeight * lines.size();
        double top = rect.top();
        if (item.align & Qt::AlignBottom)
            top = rect.bottom() - block;
        else if (item.align & Qt::AlignVCenter)
            top = rect.top() + (rect.height() - block) / 2;
        // Each line's strip is exactly one line tall, so only the horizontal alignment is kept and
        // each line is centred in its strip.
        const Qt::Alignment horizontal = (item.align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        for (int i = 0; i < lines.size(); ++i)
            texts.push_back({QRectF(rect.left(), top + i * lineHeight, rect.width(), lineHeight), lines.at(i),
                                  item.pointSize, item.bold, horizontal, Qt::black});
    }

    // Replaces each [Name] of a template: the page number, a variable, or a
    // field of the current record; an unknown name prints as nothing.
    QString resolve(const QString& templ, int record) const
    {
        // Page# is matched without regard to case. Variables win over fields of the same name;
        // with record -1 (title, headers, footers) field names print as nothing.
        return ExpandTemplate(templ, [this, record](const QString& name) -> QString {
            if (name.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0)
                return QString(QChar(kPageNumberMark));
            if (r_.variables.contains(name))
                return r_.variables.text(name);
            return record >= 0 ? r_.records.value(record, name).toString() : QString();
        });
    }

    void finishPages()
    {
        const int pages = static_cast<int>(doc_.pages.size());
        for (int p = 0; p < pages; ++p) {
            // Footers are placed after layout, with reportTotals_ complete, so a Sum in a page
            // footer shows the report total on every page; pageIndex_ points placeBand at each
            // page in turn.
            if (pageFooter_) {
                y_ = layout_.pageHeight - layout_.margin - pageFooter_->height;
                pageIndex_ = p;
                placeBand(*pageFooter_, -1, reportTotals_);
            }
            const QString number = QString::number(p + 1);
            // The marks are replaced over the whole page, including those in the footer just
            // placed.
            for (PageText& text : doc_.pages[p].texts)
                text.text.replace(QChar(kPageNumberMark), number);
        }
    }

    ReportPage& page() { return doc_.pages[pageIndex_]; }

    const PreparedReport& r_;
    const ReportLayout& layout_;
    int pageIndex_ = 0;
    TextMetrics metrics_;
    ReportDocument doc_;
    const ReportBand* title_ = nullptr;
    const ReportBand* pageHeader_ = nullptr;
    const ReportBand* data_ = nullptr;
    const ReportBand* chart_ = nullptr;
    const ReportBand* reportFooter_ = nullptr;
    const ReportBand* pageFooter_ = nullptr;
    double y_ = 0;
    double bodyTop_ = 0;
    double bodyBottom_ = 0;
    Aggregates reportTotals_;
    Aggregates groupTotals_;
    // Refers to the caller's callback; in the one-argument LayOutReport it is a temporary that
    // lives until run returns.
    const WorkProgress& progress_;
    bool cancelled_ = false;
};

} // namespace

ReportDocument LayOutReport(const PreparedReport& report)
{
    // An empty progress never cancels, so run always yields a document here.
    return *Pager(report, {}).run();
}

std::optional<ReportDocument> LayOutReport(const PreparedReport& report, const WorkProgress& progress)
{
    return Pager(report, progress).run();
}
