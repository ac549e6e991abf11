// Reports rendered to PDF and read back with the poppler tools.
#include "ReportTestSupport.h"

#include "render/LayOut.h"
#include "render/PagePainter.h"
#include "render/ReportExport.h"
#include "render/ReportLogo.h"
#include "render/TextMetrics.h"
#include "scan/SplitReport.h"
#include "scan/SummaryReport.h"
#include "scan/UsageCharts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace reporttest;

namespace {

// Registering at static initialisation puts the shared report environment in place before any test
// in this file runs; Google Test takes ownership of the object, and the pointer is kept only so
// the call has a place to go.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new reporttest::ReportEnvironment);

// The comparison grid's marker for a device found in both scans; rows carrying exactly this text
// in idxdifInBothScan are the paired ones.
const QString kBoth = QStringLiteral("Both Scans");

// Fixture giving each test three fresh grids and a temporary directory that is deleted with the
// fixture, so PDFs from one test never reach the next.
class ReportPdf : public ::testing::Test {
protected:
    // Lays the prepared report out and exports it as a PDF under the given name; an export failure
    // is recorded with its error text, but the path is still returned, so the later read-back
    // fails on its own too.
    QString write(const PreparedReport& report, const QString& name)
    {
        const QString path = dir_.filePath(name);
        const FileResult result = ExportReportPdf(LayOutReport(report), path);
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        return path;
    }
    // Only names a file in the temporary directory, for output written by something other than
    // write, such as a printer.
    QString pathOf(const QString& name) const { return dir_.filePath(name); }

    // Current and previous scans start from the same empty scan grid; each test adds rows to
    // whichever grid its report page reads.
    Grid current = ScanGrid();
    Grid previous = ScanGrid();
    Grid comparison = ComparisonGrid();

private:
    QTemporaryDir dir_;
};

// Lines of -layout text whose words match, in order, with any spacing between.
bool hasLine(const QString& text, const QStringList& words)
{
    // Each word is escaped so that currency signs, dots, commas and parentheses match literally.
    QStringList escaped;
    for (const QString& w : words)
        escaped << QRegularExpression::escape(w);
    // The pattern starts at the start of the text or after a newline and lets any text on that
    // line come before the first word, then needs one or more whitespace characters between words,
    // so however many spaces pad the columns the cells still match.
    return QRegularExpression(QStringLiteral("(^|\\n)[^\\n]*") + escaped.join(QStringLiteral("\\s+")))
        .match(text)
        .hasMatch();
}

// Traces a priced comparison summary from end to end: two rows and the logo in, one A4 landscape
// page and its read-back text out.
TEST_F(ReportPdf, PricedSummaryOfAComparisonReadsBack)
{
    // A colour device with no split counters is charged its whole total at the colour price: 1000
    // × 0.05 = 50.
    AddRow(comparison, {{"idxIP", "10.2.0.1"}, {"idxSerialNumber", "JPBF123"}, {"idxDeviceDescription", "Laser A"},
                        {"idxdifDeviceTotal", "1000"}, {"idxDifColour", "Colour"}, {"idxdifColourCost", "0.05"},
                        {"idxdifBWCost", "0.01"}, {"idxdifInBothScan", kBoth}});
    // A colour device with split counters is charged per kind of page: 10 × 0.1 + 20 × 0.1 + 30 ×
    // 0.01 + 40 × 0.01 = 3.7, and its total of 500 is not priced.
    AddRow(comparison, {{"idxIP", "10.2.0.2"}, {"idxSerialNumber", "CNX77"}, {"idxDeviceDescription", "Copier B"},
                        {"idxdifDeviceTotal", "500"}, {"idxdifFullColourCopyCount", "10"},
                        {"idxdifFullColourPrintCount", "20"}, {"idxdifBWCopyCount", "30"},
                        {"idxdifBWPrintCount", "40"}, {"idxDifColour", "Colour"}, {"idxdifColourCost", "0.1"},
                        {"idxdifBWCost", "0.01"}, {"idxdifInBothScan", kBoth}});
    // Page 2 is the comparison page; the first option prices the report and the second, left
    // false, keeps unpaired rows too.
    PreparedReport report = *PrepareSummaryReport(Context(current, previous, comparison, 2), {true, false});
    // Picture1 takes the built-in logo with its flag set, so the page holds exactly one image.
    report.pictures.insert("Picture1", ReportPicture{BuiltInReportLogo(), true});
    const QString pdf = write(report, "summary.pdf");

    // 842 × 595 points is A4 turned to landscape.
    EXPECT_TRUE(PdfInfo(pdf).contains("842 x 595 pts (A4)")) << PdfInfo(pdf).toStdString();
    ASSERT_EQ(PdfPageCount(pdf), 1);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("Tarnwell Quillon"));
    EXPECT_TRUE(text.contains("Summary Report - All Devices - Scan Comparison"));
    EXPECT_TRUE(text.contains("Prepared for Harbour Clinic by Quendrik Ltd"));
    EXPECT_TRUE(text.contains("Comparison between Monday 2 March 2026 09:15 and Monday 1 June 2026 14:30"));
    EXPECT_TRUE(hasLine(text, {"IP Address", "Serial Number", "Description", "Device Total"}));
    EXPECT_TRUE(text.contains("Cost per Page"));
    EXPECT_TRUE(hasLine(text, {"10.2.0.1", "JPBF123", "Laser A", "1000", "0", "0", "0", "0", "£0.05000", "£0.01000",
                               "£50.00000"}));
    EXPECT_TRUE(hasLine(text, {"10.2.0.2", "CNX77", "Copier B", "500", "10", "20", "30", "40", "£0.10000",
                               "£0.01000", "£3.70000"}));
    // The totals add both rows: 1000 + 500 = 1500 pages and 50 + 3.7 = 53.7 in cost.
    EXPECT_TRUE(hasLine(text, {"Totals", "1500", "10", "20", "30", "40", "£53.70000"}));
    EXPECT_TRUE(hasLine(text, {"Printed on Tuesday 2 June 2026 10:05", "Page 1"}));

    // The built-in logo is the page's one picture.
    QProcess images;
    // pdfimages -list prints a line of column names and a rule, then one line for each image.
    images.start("pdfimages", {"-list", pdf});
    images.waitForFinished();
    const QStringList rows = QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3) << "a heading, a rule and one image";
    // The third line is the logo, whose width and height columns read 540 and 384.
    EXPECT_TRUE(rows.at(2).contains(QRegularExpression("\\s540\\s+384\\s"))) << rows.at(2).toStdString();
}

// 120 rows are more than one page holds, so this checks the headings, footers and title across
// page breaks and that the sums come only after the last row.
TEST_F(ReportPdf, EveryPageHasItsFooterAndTheSumsCloseTheLastPage)
{
    for (int i = 0; i < 120; ++i)
        AddRow(current, {{"idxIP", QStringLiteral("10.3.0.%1").arg(i + 1)}, {"idxDeviceTotal", "10"},
                         {"idxMonoTotal", "4"}, {"idxColourTotal", "6"}, {"idxColour", "Colour"}});
    // Page 0 is the current scan, unpriced, so no currency sign may appear anywhere.
    const QString pdf = write(*PrepareSplitReport(Context(current, previous, comparison, 0), {false, false}), "split.pdf");
    const QStringList pages = PdfPages(pdf);
    ASSERT_GE(pages.size(), 3);
    // The two ways of counting pages must agree, so that no page is lost or merged when the text
    // is read back.
    EXPECT_EQ(PdfPageCount(pdf), pages.size());
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(hasLine(pages.at(p), {"Printed on Tuesday 2 June 2026 10:05", QStringLiteral("Page %1").arg(p + 1)}));
        EXPECT_TRUE(hasLine(pages.at(p), {"IP Address", "Serial Number"}));
        // Only the first page carries the report type line; later pages repeat just the column
        // headings and the footer.
        EXPECT_EQ(pages.at(p).contains("B & W / Colour Split - All Devices - No Pricing - Current Scan"), p == 0);
    }
    // Each row has 4 mono and 6 colour pages out of 10, so its shares read 40 % and 60 %.
    EXPECT_TRUE(hasLine(pages.last(), {"10.3.0.120", "10", "4", "6", "40 %", "60 %"}));
    // The sums are 120 × 10 = 1200, 120 × 4 = 480 and 120 × 6 = 720.
    EXPECT_TRUE(hasLine(pages.last(), {"Totals", "1200", "480", "720"}));
    EXPECT_FALSE(pages.last().contains("£"));
    // Counting the address pattern over all pages checks that each row is printed exactly once,
    // with none dropped or repeated at a page break.
    int lines = 0;
    for (const QString& page : pages)
        lines += page.count(QRegularExpression("\\b10\\.3\\.0\\.\\d+\\b"));
    EXPECT_EQ(lines, 120);
}

// Checks the printer path apart from PDF export: a page range of the laid-out document, painted on
// a printer whose own margins differ from the report's.
TEST_F(ReportPdf, APrinterGetsThePagesOfItsRangeOnTheFullPage)
{
    for (int i = 0; i < 120; ++i)
        AddRow(current, {{"idxIP", QStringLiteral("10.3.1.%1").arg(i + 1)}, {"idxDeviceTotal", "10"}});
    const ReportDocument document =
        LayOutReport(*PrepareSummaryReport(Context(current, previous, comparison, 0), {false, false}));
    ASSERT_GE(document.pages.size(), 3u);

    // The printer as the print dialog leaves it, printing to a file here.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = pathOf("printed.pdf");
    printer.setOutputFileName(pdf);
    // The 15 mm printer margins differ from the report's 10 mm margin, so the position check below
    // can tell which one was used.
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    // Sets the printer's paper from the document, which the A4 landscape check below relies on.
    SetReportPaper(printer, document);
    // Pages 2 to 3, counted from 1 and both included, so two pages come out.
    ASSERT_TRUE(PaintReportPages(document, printer, 2, 3));

    EXPECT_EQ(PdfPageCount(pdf), 2);
    EXPECT_TRUE(PdfInfo(pdf).contains("842 x 595 pts (A4)"));
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);
    // The footer ends each page's text, so its page number must be the last thing on the page.
    EXPECT_TRUE(pages[0].contains(QRegularExpression("Page 2\\s*$")));
    EXPECT_TRUE(pages[1].contains(QRegularExpression("Page 3\\s*$")));

    // The first column starts at the 10 mm margin (28.3 pt), not at the printer's own margin.
    QProcess bbox;
    // -bbox writes each word with its box in points; the first address word it finds is a cell of
    // the first column.
    bbox.start("pdftotext", {"-bbox", pdf, "-"});
    bbox.waitForFinished();
    const QRegularExpressionMatch word =
        QRegularExpression("xMin=\"([0-9.]+)\"[^>]*>10\\.3\\.1\\.\\d+<").match(QString::fromUtf8(bbox.readAllStandardOutput()));
    ASSERT_TRUE(word.hasMatch());
    // 10 mm is 28.35 pt and 0.75 mm is 2.13 pt, so the word must start near 30.48 pt, within 0.6
    // pt.
    EXPECT_NEAR(word.captured(1).toDouble(), 10 / 25.4 * 72 + 0.75 / 25.4 * 72, 0.6);
}

// Eight-digit costs in the locales' currency formats: every amount of the
// priced summary and split reports keeps its own column, apart from the
// amount before it, also in the bold sums.
TEST_F(ReportPdf, EightDigitCostsStandApartFromThePricesInEveryLocale)
{
    // Two identical mono rows, each costing 121104 × 150 = 18,165,600 and together 36,331,200,
    // wide enough to crowd the price columns beside them.
    for (const char* address : {"10.6.0.1", "10.6.0.2"})
        AddRow(current, {{"idxIP", address}, {"idxSerialNumber", "SN8"}, {"idxDeviceDescription", "Mono printer"},
                         {"idxColour", "Mono"}, {"idxDeviceTotal", "121104"}, {"idxMonoTotal", "121104"},
                         {"idxColourTotal", "0"}, {"idxColourCost", "150"}, {"idxBWCost", "150"}});
    // Each locale's expected text for the price, one row's cost and the sum, with that locale's
    // digit grouping, decimal mark and symbol placement.
    const struct {
        QLocale locale;
        const char* price;
        const char* cost;  // 121104 pages at 150
        const char* sum;
    } locales[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "$150.00000", "$18,165,600.00000", "$36,331,200.00000"},
        {QLocale(QLocale::German, QLocale::Germany), "150,00000 €", "18.165.600,00000 €", "36.331.200,00000 €"},
    };
    // On the laid-out page: each right-aligned amount fits its cell with room
    // to spare, and the table stays between the margins.
    const auto expectRoom = [](const PreparedReport& report) {
        // Measures text in the report's own font, so the widths compare with the layout's cell
        // rectangles in millimetres.
        TextMetrics metrics(report.layout.fontFamily);
        const ReportDocument document = LayOutReport(report);
        for (const PageText& t : document.pages.at(0).texts) {
            // 10 and 287 mm are the inner edges of a 297 mm wide page with 10 mm margins; the 1e-6
            // allows for rounding.
            EXPECT_GE(t.rect.left(), 10 - 1e-6) << t.text.toStdString();
            EXPECT_LE(t.rect.right(), 287 + 1e-6) << t.text.toStdString();
            // Only right-aligned cells holding a digit are treated as amounts; each must fit with
            // 1.5 mm to spare, so it cannot run into the amount on its left.
            if (t.align & Qt::AlignRight && t.text.contains(QRegularExpression("\\d")))
                EXPECT_LE(metrics.widthMm(t.text, t.pointSize, t.bold) + 1.5, t.rect.width() + 1e-6)
                    << t.text.toStdString();
        }
    };
    // A default-constructed QLocale copies the current default, which is put back after the loop
    // so that later tests do not run under the last locale set here.
    const QLocale saved;
    for (const auto& l : locales) {
        SCOPED_TRACE(l.locale.name().toStdString());
        // Reports format amounts with the default locale, so it must be set before the context and
        // the reports are built.
        QLocale::setDefault(l.locale);
        const ScanReportContext context = Context(current, previous, comparison, 0);
        expectRoom(*PrepareSummaryReport(context, {true, false}));
        expectRoom(*PrepareSplitReport(context, {true, false}));
        const QString summary = PdfText(write(*PrepareSummaryReport(context, {true, false}), "summary8.pdf"));
        for (const char* address : {"10.6.0.1", "10.6.0.2"})
            EXPECT_TRUE(hasLine(summary, {address, "SN8", "Mono printer", "121104", "0", "0", "0", "0", l.price,
                                          l.price, l.cost}))
                << summary.toStdString();
        EXPECT_TRUE(hasLine(summary, {"Totals", "242208", "0", "0", "0", "0", l.sum})) << summary.toStdString();

        const QString split = PdfText(write(*PrepareSplitReport(context, {true, false}), "split8.pdf"));
        // pdftotext joins the "0 %" of the colour share into one word.
        for (const char* address : {"10.6.0.1", "10.6.0.2"})
            EXPECT_TRUE(hasLine(split, {address, "SN8", "Mono printer", "121104", "121104", "0", "100 %"}))
                << split.toStdString();
        // Matches the colour share's 0 % followed by both prices and the cost; exactly 2 matches
        // means each row's amounts come out as separate words in order.
        EXPECT_EQ(split.count(QRegularExpression(QStringLiteral("0\\s*%\\s+%1\\s+%1\\s+%2")
                                                     .arg(QRegularExpression::escape(l.price),
                                                          QRegularExpression::escape(l.cost)))),
                  2)
            << split.toStdString();
        EXPECT_TRUE(hasLine(split, {"Totals", "242208", "242208", "0", l.sum})) << split.toStdString();
    }
    QLocale::setDefault(saved);
}

// An apostrophe in the program name must reach the PDF as one apostrophe, not in the doubled form
// that the quoted title expression uses.
TEST_F(ReportPdf, AnApostropheInTheTitlePrintsOnce)
{
    ScanReportContext context = Context(current, previous, comparison, 0);
    context.programName = QStringLiteral("O'Neill's Audit");
    const QString text = PdfText(write(*PrepareSummaryReport(context, {false, false}), "title.pdf"));
    EXPECT_TRUE(text.contains("O'Neill's Audit")) << text.toStdString();
    EXPECT_FALSE(text.contains("''"));
}

TEST_F(ReportPdf, ChartPagesHoldTwentyBarsEachOnTheSameAxis)
{
    // 45 devices fill pages of 20, 20 and 5 bars, so 3 pages; 40 fill exactly 2, with no empty
    // third page.
    for (const auto& [devices, pages] : {std::pair{45, 3}, std::pair{40, 2}}) {
        SCOPED_TRACE(devices);
        Grid grid = ScanGrid();
        // The first device counts 4000, far above the others (20, 30 and so on up to 10 ×
        // devices), so it alone sets the top of the axis.
        for (int i = 0; i < devices; ++i)
            AddRow(grid, {{"idxIP", QStringLiteral("10.4.0.%1").arg(i + 1)},
                          {"idxDeviceDescription", QStringLiteral("Device %1").arg(i + 1)},
                          {"idxTotalPrint", QString::number(i == 0 ? 4000 : 10 * (i + 1))}});
        const ChartOutcome charts = PrepareUsageCharts(Context(grid, previous, comparison, 0), ChartKind::PrintsOnly);
        ASSERT_TRUE(charts.report);
        const QString pdf = write(*charts.report, QStringLiteral("charts%1.pdf").arg(devices));
        const QStringList text = PdfPages(pdf);
        ASSERT_EQ(text.size(), pages);
        for (int p = 0; p < pages; ++p) {
            SCOPED_TRACE(p);
            // Bars left for page p: with 45 devices, page 2 gets 45 − 40 = 5.
            const int bars = std::min(20, devices - 20 * p);
            EXPECT_EQ(text.at(p).count(QRegularExpression("\\b\\d+ pages - 10\\.4\\.0\\.\\d+ - Device \\d+")), bars);
            EXPECT_TRUE(text.at(p).contains("Device Usage - Prints Only - Current Scan"));
            EXPECT_TRUE(hasLine(text.at(p), {"Printed on Tuesday 2 June 2026 10:05", QStringLiteral("Page %1").arg(p + 1)}));
            // The axis of every chart reaches the largest value of all (4000, on page 1).
            EXPECT_TRUE(text.at(p).contains(QRegularExpression("(^|\\n)\\s*4,000\\s*(\\n|$)")))
                << text.at(p).toStdString();
        }
        // The last bar belongs to the last device, at 10 × devices pages: 450 for 45 devices, 400
        // for 40.
        EXPECT_TRUE(text.at(pages - 1).contains(QStringLiteral("%1 pages - 10.4.0.%2 - Device %2")
                                                    .arg(10 * devices)
                                                    .arg(devices)));
    }
}

// A cost bar's label carries the formatted amount: 1000 mono pages at 0.012 give £12.000, with
// three decimals here against five in the summary table.
TEST_F(ReportPdf, CostChartLabelsCarryTheCurrency)
{
    AddRow(current, {{"idxIP", "10.5.0.1"}, {"idxDeviceDescription", "Mono box"}, {"idxColour", "Mono"},
                     {"idxDeviceTotal", "1000"}, {"idxBWCost", "0.012"}});
    const ChartOutcome charts = PrepareUsageCharts(Context(current, previous, comparison, 0), ChartKind::TotalCost);
    ASSERT_TRUE(charts.report);
    const QString text = PdfText(write(*charts.report, "cost.pdf"));
    EXPECT_TRUE(text.contains("Cost : £12.000 - 10.5.0.1 - Mono box"));
    EXPECT_TRUE(text.contains("Device Usage - Total Cost - Current Scan"));
}

} // namespace
