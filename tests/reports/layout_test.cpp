// The renderer's layout pass: pages, bands, groups, sums and charts, checked
// on the finished pages before anything is painted.
#include "ReportTestSupport.h"

#include "layouts/ReportFrame.h"
#include "layouts/ScanLayouts.h"
#include "render/LayOut.h"
#include "render/ReportLogo.h"
#include "render/TextMetrics.h"
#include "scan/SummaryReport.h"
#include "scan/UsageCharts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace reporttest;

namespace {

// Registering during static initialisation makes gtest run ReportEnvironment::SetUp before any
// test in this file. gtest takes ownership of the object.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new reporttest::ReportEnvironment);

// The lowest bottom edge, in mm, that a data line may reach without running into the page footer.
constexpr double kFooterTop = 210 - 10 - 8;

// Texts are returned in the order the layout placed them; the record-order checks depend on this.
QStringList textsOf(const ReportPage& page)
{
    QStringList texts;
    for (const PageText& t : page.texts)
        texts << t.text;
    return texts;
}

// Returns a pointer to the first exact match, or null. The pointer is valid only while the page
// lives.
const PageText* findText(const ReportPage& page, const QString& text)
{
    for (const PageText& t : page.texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

PreparedReport summaryOf(int devices, bool priced = true)
{
    Grid current = ScanGrid();
    for (int i = 0; i < devices; ++i)
        AddRow(current, {{"idxIP", QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1)},
                         {"idxSerialNumber", QStringLiteral("SN%1").arg(i)},
                         {"idxDeviceDescription", QStringLiteral("Printer %1").arg(i)},
                         {"idxDeviceTotal", QString::number(1000 + i)}, {"idxColour", "Mono"},
                         {"idxBWCost", "0.01"}});
    const Grid empty = ScanGrid();
    const Grid comparison = ComparisonGrid();
    return *PrepareSummaryReport(Context(current, empty, comparison, 0), {priced, false});
}

TEST(ReportLayout, TableRowsFlowOverPagesInsideTheFrame)
{
    const int devices = 100;
    const PreparedReport report = summaryOf(devices);
    const ReportDocument doc = LayOutReport(report);
    // A hundred rows need at least three pages, so the table must break more than once.
    ASSERT_GE(doc.pages.size(), 3u);

    QStringList addresses;
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        SCOPED_TRACE(p);
        const ReportPage& page = doc.pages[p];
        const QStringList texts = textsOf(page);
        EXPECT_EQ(texts.contains("Tarnwell Quillon"), p == 0) << "the title prints on page 1 only";
        EXPECT_TRUE(texts.contains("IP Address")) << "captions repeat on every page";
        EXPECT_TRUE(texts.contains(QStringLiteral("Page %1").arg(p + 1)));
        EXPECT_TRUE(texts.contains("Printed on Tuesday 2 June 2026 10:05"));
        for (const PageText& t : page.texts) {
            // Every text must stay between x = 10 and x = 287 mm. The 1e-9 allows for
            // floating-point rounding in the layout.
            EXPECT_GE(t.rect.left(), 10 - 1e-9) << t.text.toStdString();
            EXPECT_LE(t.rect.right(), 287 + 1e-9) << t.text.toStdString();
            // Only data lines start with "10.0.", so only they are checked against the footer's
            // top.
            if (t.text.startsWith(QLatin1String("10.0."))) {
                EXPECT_LE(t.rect.bottom(), kFooterTop + 1e-9) << "a line over the page footer";
            }
        }
        for (const QString& t : texts)
            if (t.startsWith(QLatin1String("10.0.")))
                addresses << t;
    }
    // Every record once, in order, none lost at a page break.
    ASSERT_EQ(addresses.size(), devices);
    // Addresses are rebuilt with summaryOf's formula, so a row skipped or repeated at a page break
    // shifts every later comparison.
    for (int i = 0; i < devices; ++i)
        EXPECT_EQ(addresses.at(i), QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1));
}

TEST(ReportLayout, FooterSumsFollowTheLastLineAndPrintEvenWithoutRecords)
{
    // Three devices fit on one page, so the totals must follow the last data row on that page.
    const ReportDocument doc = LayOutReport(summaryOf(3));
    ASSERT_EQ(doc.pages.size(), 1u);
    const ReportPage& page = doc.pages[0];
    const PageText* totals = findText(page, "Totals");
    const PageText* sum = findText(page, "3003");  // 1000 + 1001 + 1002
    // This matches 3003 pages at 0.01 each, shown with the five decimals of the locale set by
    // ReportEnvironment.
    const PageText* cost = findText(page, QStringLiteral("£30.03000"));
    ASSERT_TRUE(totals && sum && cost);
    EXPECT_TRUE(sum->bold);
    EXPECT_DOUBLE_EQ(sum->pointSize, 10);
    // Comparing tops shows the sums row lies below the last record.
    EXPECT_GT(sum->rect.top(), findText(page, "10.0.0.3")->rect.top());
    EXPECT_LT(totals->rect.right(), sum->rect.left() + 1e-9) << "the caption stands in front of the sums";

    // With no records and no pricing the footer still prints: zero sums, and no cost caption.
    const ReportDocument empty = LayOutReport(summaryOf(0, false));
    ASSERT_EQ(empty.pages.size(), 1u);
    const QStringList texts = textsOf(empty.pages[0]);
    EXPECT_TRUE(texts.contains("Totals"));
    EXPECT_EQ(texts.count("0"), 5) << "five zero counter sums";
    EXPECT_FALSE(texts.contains("Cost per Page"));
}

TEST(ReportLayout, LongTextsAreCutToTheirColumnAndCaptionsWrap)
{
    PreparedReport report = summaryOf(1);
    // The 49 trailing "x" characters push the description past its column, so it must be cut.
    const QString longText = QStringLiteral("Colour laser multifunction printer with finisher, ") + QString(49, 'x');
    report.records.setText(0, "Description", longText);
    const ReportDocument doc = LayOutReport(report);
    TextMetrics metrics(report.layout.fontFamily);
    bool found = false;
    for (const PageText& t : doc.pages[0].texts) {
        if (!t.text.startsWith(QLatin1String("Colour laser")))
            continue;
        found = true;
        EXPECT_LT(t.text.size(), longText.size());
        EXPECT_TRUE(longText.startsWith(t.text));
        // The cut text must fit its rect as measured with the report's own font. The 1e-6 allows
        // for rounding.
        EXPECT_LE(metrics.widthMm(t.text, t.pointSize, t.bold), t.rect.width() + 1e-6);
    }
    EXPECT_TRUE(found);
    // "Colour Copy Count" is wider than its column: it wraps, nothing is lost.
    const QStringList texts = textsOf(doc.pages[0]);
    EXPECT_TRUE(texts.join(' ').contains("Colour Copy Count"));
    EXPECT_FALSE(texts.contains("Colour Copy Count")) << "expected the caption on two lines";
}

// Amounts too wide for any room the text columns can give: the table still
// keeps between the margins, the text columns no narrower than 20 mm.
TEST(ReportLayout, AmountsBeyondAllRoomKeepTheTableOnThePage)
{
    Grid current = ScanGrid();
    // A two-billion counter and 1E12 costs make the sum columns ask for more width than the page
    // has.
    AddRow(current, {{"idxIP", "10.7.0.1"}, {"idxDeviceDescription", "Mono printer"}, {"idxColour", "Mono"},
                     {"idxDeviceTotal", "2000000000"}, {"idxColourCost", "1E12"}, {"idxBWCost", "1E12"}});
    const Grid empty = ScanGrid();
    const Grid comparison = ComparisonGrid();
    const PreparedReport report = *PrepareSummaryReport(Context(current, empty, comparison, 0), {true, false});
    const ReportDocument doc = LayOutReport(report);
    ASSERT_EQ(doc.pages.size(), 1u);
    for (const PageText& t : doc.pages[0].texts) {
        EXPECT_GE(t.rect.left(), 10 - 1e-6) << t.text.toStdString();
        EXPECT_LE(t.rect.right(), 287 + 1e-6) << t.text.toStdString();
    }
    const PageText* description = findText(doc.pages[0], "Mono printer");
    ASSERT_TRUE(description);
    // The description's rect is 1.5 mm narrower than the 20 mm minimum column, which shows the
    // text columns were squeezed to their floor.
    EXPECT_NEAR(description->rect.width(), 20 - 1.5, 1e-6);
}

// A small grouped layout of our own: jobs by computer with a count and a page sum.
PreparedReport jobsReport(const std::vector<std::pair<QString, int>>& jobs, bool keepTogether)
{
    // The layout is built by hand: a page footer, one 10 mm data band showing Pages at x = 100,
    // and one group on ComputerName. The group header names the computer; the footer holds a count
    // at x = 0 and a Pages sum at x = 50. Records keep the order given, so groups follow key
    // changes, not sorted keys.
    PreparedReport report;
    report.layout = FrameLayout("test jobs");
    report.layout.bands.push_back(PageFooterBand("Page [Page#]"));
    ReportBand data;
    data.kind = BandKind::Data;
    data.height = 10;
    ReportItem pages;
    pages.kind = ReportItem::Kind::Field;
    pages.rect = QRectF(100, 0, 30, 10);
    pages.text = "Pages";
    pages.format = ValueFormat::Integer;
    data.items.push_back(pages);
    report.layout.bands.push_back(data);
    ReportGroup group;
    group.keyField = "ComputerName";
    group.keepTogether = keepTogether;
    group.header.kind = BandKind::GroupHeader;
    group.header.height = 10;
    ReportItem name;
    name.rect = QRectF(0, 0, 80, 10);
    name.text = "Computer [ComputerName]";
    group.header.items.push_back(name);
    group.footer.kind = BandKind::GroupFooter;
    group.footer.height = 10;
    ReportItem count;
    count.kind = ReportItem::Kind::Count;
    count.rect = QRectF(0, 0, 40, 10);
    ReportItem sum;
    sum.kind = ReportItem::Kind::Sum;
    sum.rect = QRectF(50, 0, 40, 10);
    sum.text = "Pages";
    sum.format = ValueFormat::Integer;
    group.footer.items = {count, sum};
    report.layout.group = group;
    // The record table uses the job-table field list; ComputerName and Pages are then set by name
    // for each job.
    report.records = RecordTable(JobTableFields());
    for (const auto& [computer, n] : jobs) {
        const int r = report.records.append();
        report.records.setText(r, "ComputerName", computer);
        report.records.setInteger(r, "Pages", n);
    }
    return report;
}

// One group as read back from the pages. Count and sum stay empty if no text fell in their
// position bands.
struct GroupLine {
    QString header;
    QString count;
    QString sum;
};

// Groups are rebuilt by position. A text starting with "Computer " opens a group; a text whose
// left edge is below 11 mm becomes its count; one whose left edge is between 59 and 61 mm becomes
// its sum. These bands match the footer's count at x = 0 and sum at x = 50, shifted by the 10 mm
// left margin.
std::vector<GroupLine> groupLines(const ReportDocument& doc)
{
    std::vector<GroupLine> lines;
    for (const ReportPage& page : doc.pages)
        for (const PageText& t : page.texts) {
            // A later text in the same band overwrites an earlier one, so the last one on the
            // pages wins.
            if (t.text.startsWith(QLatin1String("Computer ")))
                lines.push_back({t.text, {}, {}});
            else if (!lines.empty() && t.rect.left() < 11 && !t.text.startsWith(QLatin1String("Computer")))
                lines.back().count = t.text;
            else if (!lines.empty() && t.rect.left() > 59 && t.rect.left() < 61)
                lines.back().sum = t.text;
        }
    return lines;
}

TEST(ReportLayout, GroupsFollowKeyChangesWithTheirOwnCountsAndSums)
{
    // Records in table order: PC02 (4 pages), then PC01 twice (3 and 2), then PC02 again.
    const ReportDocument doc = LayOutReport(jobsReport({{"PC02", 4}, {"PC01", 3}, {"PC01", 2}, {"PC02", 1}}, false));
    // PC02 comes back after PC01, so it opens a third group instead of joining the first, and PC01
    // sums to 3 + 2 = 5.
    const std::vector<GroupLine> lines = groupLines(doc);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].header, "Computer PC02");
    EXPECT_EQ(lines[0].count, "1");
    EXPECT_EQ(lines[0].sum, "4");
    EXPECT_EQ(lines[1].header, "Computer PC01");
    EXPECT_EQ(lines[1].count, "2");
    EXPECT_EQ(lines[1].sum, "5");
    EXPECT_EQ(lines[2].header, "Computer PC02");
    EXPECT_EQ(lines[2].sum, "1");
}

TEST(ReportLayout, AGroupCrossesPagesOrMovesWholeWhenKeptTogether)
{
    // 12 bands of 10 mm fit a page body of 182 mm less the header and footer rows.
    std::vector<std::pair<QString, int>> jobs;
    // Ten PC01 jobs and six PC02 jobs, plus both groups' header and footer bands, are more than
    // one page holds, so PC02 must either break across the page or move to the next one.
    for (int i = 0; i < 10; ++i)
        jobs.push_back({"PC01", 1});
    for (int i = 0; i < 6; ++i)
        jobs.push_back({"PC02", 2});

    const ReportDocument split = LayOutReport(jobsReport(jobs, false));
    ASSERT_EQ(split.pages.size(), 2u);
    std::vector<GroupLine> lines = groupLines(split);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].count, "6");
    // Six jobs of 2 pages each make 12.
    EXPECT_EQ(lines[1].sum, "12") << "rows on both pages are summed once each";
    EXPECT_TRUE(findText(split.pages[0], "Computer PC02")) << "PC02 starts on page 1";

    // With keepTogether the whole PC02 group moves to page 2, where the page footer still numbers
    // it.
    const ReportDocument together = LayOutReport(jobsReport(jobs, true));
    ASSERT_EQ(together.pages.size(), 2u);
    EXPECT_FALSE(findText(together.pages[0], "Computer PC02"));
    EXPECT_TRUE(findText(together.pages[1], "Computer PC02"));
    EXPECT_TRUE(findText(together.pages[1], "Page 2"));
}

// Counts legend lines by their " pages - 10." pattern: one per bar, because every chartsOf device
// has a 10.1.0.x address.
int legendEntries(const ReportPage& page)
{
    int n = 0;
    for (const PageText& t : page.texts)
        if (t.text.contains(QLatin1String(" pages - 10.")))
            ++n;
    return n;
}

// Builds total-reading chart data in which device i reads 100 × (i + 1), except device `maxPages`,
// which reads 98765. This lets the caller place the peak; the default of 0 puts it first.
PreparedReport chartsOf(int devices, int maxPages = 0)
{
    Grid current = ScanGrid();
    for (int i = 0; i < devices; ++i)
        AddRow(current, {{"idxIP", QStringLiteral("10.1.0.%1").arg(i + 1)},
                         {"idxDeviceTotal", QString::number(i == maxPages ? 98765 : 100 * (i + 1))}});
    const Grid empty = ScanGrid();
    const Grid comparison = ComparisonGrid();
    return *PrepareUsageCharts(Context(current, empty, comparison, 0), ChartKind::TotalReading).report;
}

TEST(ReportLayout, ChartsHoldTwentyBarsAPageOnOneSharedAxis)
{
    struct Case {
        int devices;
        std::vector<int> bars;
    };
    // 45 devices split into 20 + 20 + 5 bars, 40 fill exactly two pages with no empty third, and 1
    // device gives a single bar.
    for (const Case& k : {Case{45, {20, 20, 5}}, Case{40, {20, 20}}, Case{1, {1}}}) {
        SCOPED_TRACE(k.devices);
        const ReportDocument doc = LayOutReport(chartsOf(k.devices));
        ASSERT_EQ(doc.pages.size(), k.bars.size());
        for (size_t p = 0; p < doc.pages.size(); ++p) {
            EXPECT_EQ(legendEntries(doc.pages[p]), k.bars[p]);
            const QStringList texts = textsOf(doc.pages[p]);
            EXPECT_TRUE(texts.contains("Tarnwell Quillon")) << "the title block repeats on every chart page";
            EXPECT_TRUE(texts.contains(QStringLiteral("Page %1").arg(p + 1)));
        }
    }
    // The largest value sits on the first page; every page's axis reaches it.
    const ReportDocument doc = LayOutReport(chartsOf(45, 0));
    for (const ReportPage& page : doc.pages) {
        const QStringList texts = textsOf(page);
        EXPECT_TRUE(texts.contains("80,000")) << texts.join('|').toStdString();
        EXPECT_FALSE(texts.contains("100,000"));
    }
    EXPECT_TRUE(textsOf(doc.pages[0]).contains("98,765")) << "the value over its bar";
}

TEST(ReportLayout, PicturesShowOnlyWhenVisibleAndVariablesPrintAsSet)
{
    PreparedReport report = summaryOf(1);
    // The value holds an apostrophe and a literal [Page#], which checks both quoting and that no
    // placeholder is expanded twice.
    report.variables.set("ReportTitle", "O'Neill's [Page#] audit");
    // The built-in logo is added as visible, so exactly one image is expected on page 1.
    report.pictures.insert(kLogoPicture, ReportPicture{BuiltInReportLogo(), true});
    ReportDocument doc = LayOutReport(report);
    EXPECT_TRUE(findText(doc.pages[0], "O'Neill's [Page#] audit")) << "values are not expanded again";
    ASSERT_EQ(doc.pages[0].images.size(), 1u);
    const QRectF logo = doc.pages[0].images[0].rect;
    EXPECT_NEAR(logo.right(), 287, 1e-6) << "the logo fills its box's width at the right edge";
    EXPECT_LE(logo.height(), 32 + 1e-6);

    // Hiding the picture removes the image entirely rather than leaving an empty box.
    report.pictures[kLogoPicture].visible = false;
    EXPECT_TRUE(LayOutReport(report).pages[0].images.empty());
}

TEST(ReportPictures, AMissingOrUnreadableLogoLeavesTheBuiltInOne)
{
    ASSERT_FALSE(BuiltInReportLogo().isNull());
    // An existing file that is not an image covers the unreadable case.
    const QString bad = QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv");
    ReportPictureStore store;
    // A missing path and an unreadable file both fall back to the built-in logo.
    EXPECT_EQ(store.load("frxSummary", "/no/such/logo.png", true).image, BuiltInReportLogo());
    EXPECT_EQ(store.load("frxSummary", bad, true).image, BuiltInReportLogo());

    // A 12 × 8 image saved to the temp directory shows that a readable file replaces the built-in
    // logo.
    QImage own(12, 8, QImage::Format_RGB32);
    own.fill(Qt::red);
    const QString path = QDir::temp().filePath("quillon_logo_test.png");
    ASSERT_TRUE(own.save(path));
    EXPECT_EQ(store.load("frxSummary", path, true).image.size(), QSize(12, 8));
    // A later failure keeps the picture loaded before.
    EXPECT_EQ(store.load("frxSummary", "/no/such/logo.png", true).image.size(), QSize(12, 8));
    // Pictures are kept per report name, so an empty path under another name still gives the
    // built-in logo.
    EXPECT_EQ(store.load("frxUsage", "", true).image, BuiltInReportLogo());

    // The partner edition starts hidden; a loaded logo shows only where the report asks.
    ReportPictureStore partner(true);
    // A store built with true starts hidden. A failed load stays hidden, and so does a good load
    // with the last argument false; only a good load with true shows.
    EXPECT_FALSE(partner.load("frxReportBWColour", "/no/such/logo.png", true).visible);
    EXPECT_FALSE(partner.load("frxReportBWColour", path, false).visible);
    EXPECT_TRUE(partner.load("frxSummary", path, true).visible);
    QFile::remove(path);
}

} // namespace
