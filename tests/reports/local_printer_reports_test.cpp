// The printers report and the printer usage report: records from small
// grids, and the rendered PDFs read back with pdftotext.
#include "ReportTestSupport.h"

#include "GridCaptions.h"
#include "local/LocalPrinterReports.h"
#include "render/LayOut.h"
#include "render/ReportExport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace reporttest;

namespace {

// Registers the shared report environment once for this test binary; gtest takes ownership of the
// pointer.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new reporttest::ReportEnvironment);

class LocalPrinterReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts from a context built over three empty scan grids.
        context = Context(empty, empty, empty, 3);
    }

    // Appends one printer row and fills its columns in order; a shorter list leaves the later
    // columns unset.
    void addPrinter(const QStringList& cells)
    {
        const int row = printers.addRow();
        for (int col = 0; col < cells.size(); ++col)
            printers.setCell(col, row, cells[col]);
    }
    // Columns are computer, printer, user, document, date, time and pages. The document name
    // carries the page count, so a single job, such as "doc7", can be found in the PDF.
    void addJob(const QString& computer, const QString& pages, const QString& printer = QStringLiteral("Laser"),
                const QString& date = QStringLiteral("01/03/2012"), const QString& time = QStringLiteral("10:15:00"))
    {
        const int row = usage.addRow();
        const QStringList cells = {computer, printer, QStringLiteral("ann"), QStringLiteral("doc") + pages,
                                   date,     time,    pages};
        for (int col = 0; col < cells.size(); ++col)
            usage.setCell(col, row, cells[col]);
    }

    // The PDF is named after the layout, so reports with the same layout overwrite each other in
    // the temporary directory. A failed export fails the test, and the text is still read back.
    QString pdfText(const PreparedReport& report)
    {
        const QString path = dir.filePath(report.layout.name + QStringLiteral(".pdf"));
        const FileResult result = ExportReportPdf(LayOutReport(report), path);
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        return PdfText(path);
    }

    // Collects one field of every record as text, in record order.
    static QStringList column(const RecordTable& records, const char* field)
    {
        QStringList values;
        for (int r = 0; r < records.count(); ++r)
            values << records.value(r, QString::fromLatin1(field)).toString();
        return values;
    }

    Grid empty = ScanGrid();
    // Seven columns and no rows; addPrinter adds the rows.
    Grid printers{7, 0};
    Grid usage{kUsageGridColumns, 0};
    ScanReportContext context;
    QTemporaryDir dir;
};

TEST_F(LocalPrinterReports, PrintersReportListsTheLastPrinterFirstWithFieldsCut)
{
    addPrinter({"10.0.0.1", "PC-A", "Alpha", "short", "Driver A", "USB001", "alpha"});
    addPrinter({"10.0.0.2", "PC-B", "Beta", "Front desk printer on floor 2",
                "HP Universal Printing PCL 6 (v7.0.1) with the colour and finisher extras", "LPT1", "beta"});
    addPrinter({"10.0.0.3", "PC-C", "Gamma", "", "", "", ""});
    const QDateTime listDate(QDate(2012, 3, 1), QTime(10, 15));
    const PreparedReport report = PrepareLocalPrintersReport(printers, context, listDate);

    // The last printer added comes first.
    EXPECT_EQ(column(report.records, "PrinterName"), (QStringList{"Gamma", "Beta", "Alpha"}));
    // The description is cut to 20 characters.
    EXPECT_EQ(column(report.records, "Description")[1], "Front desk printer o");
    // The driver is cut to 50 characters.
    EXPECT_EQ(column(report.records, "PrinterDriver")[1], "HP Universal Printing PCL 6 (v7.0.1) with the colo");
    EXPECT_EQ(report.variables.text("ReportType"), "Local Printer Scan");
    // The leading space checks that the day is written without a leading zero.
    EXPECT_TRUE(report.variables.text("ScanDate").contains(" 1 of March 2012"))
        << report.variables.text("ScanDate").toStdString();

    const QString text = pdfText(report);
    const qsizetype gamma = text.indexOf("Gamma"), beta = text.indexOf("Beta"), alpha = text.indexOf("Alpha");
    EXPECT_TRUE(gamma >= 0 && gamma < beta && beta < alpha) << text.toStdString();
    EXPECT_TRUE(text.contains("Local Printer Scan"));
    EXPECT_TRUE(text.contains("of March 2012"));
    EXPECT_TRUE(text.contains("Printer Name"));
    // The trailing space checks that the cut text ends there in the PDF instead of running on.
    EXPECT_TRUE(text.contains("Front desk printer o ")) << text.toStdString();
    EXPECT_TRUE(text.contains("with the colo ")) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Page\\s+1\\b")));
}

TEST_F(LocalPrinterReports, UsageReportGroupsJobsByComputerInReverseOrder)
{
    addJob("\\\\PC01", "3");
    addJob("\\\\PC01", "2");
    addJob("\\\\PC02", "4");
    addJob("", "7");  // no computer: not in the report, not counted
    const PreparedReport report = PreparePrinterUsageReport(usage, context);
    // Jobs come out last first, and the job without a computer is left out.
    EXPECT_EQ(column(report.records, "ComputerName"), (QStringList{"\\\\PC02", "\\\\PC01", "\\\\PC01"}));
    EXPECT_EQ(column(report.records, "Pages"), (QStringList{"4", "2", "3"}));
    // Date and time are joined by one space.
    EXPECT_EQ(column(report.records, "Date")[0], "01/03/2012 10:15:00");

    const QString text = pdfText(report);
    // Each eight-backslash run in the C++ source becomes a regex that matches the two literal
    // backslashes of the computer name. The lazy gaps tie each total to the nearest group before
    // it: PC02 with 1 job and 4 pages, then PC01 listing doc2 before doc3 with 2 jobs and 3 + 2 =
    // 5 pages.
    const QRegularExpression groups(
        "\\\\\\\\PC02.*?Total Jobs Printed\\s+1\\s.*?Total Pages Printed\\s+4\\b.*?"
        "\\\\\\\\PC01.*?doc2.*?doc3.*?Total Jobs Printed\\s+2\\s.*?Total Pages Printed\\s+5\\b",
        QRegularExpression::DotMatchesEverythingOption);
    EXPECT_TRUE(groups.match(text).hasMatch()) << text.toStdString();
    EXPECT_FALSE(text.contains("doc7"));
}

TEST_F(LocalPrinterReports, UsageReportStartsAGroupWheneverTheComputerChanges)
{
    addJob("\\\\PC01", "1");
    addJob("\\\\PC02", "2");
    addJob("\\\\PC01", "12a");  // not a number: 0 pages
    addJob("\\\\PC03", "1", "Laser", "2012-03-01 Thursday", "10:15:00");
    const PreparedReport report = PreparePrinterUsageReport(usage, context);
    // Records come out in reverse, so record 1 is the "12a" job.
    EXPECT_EQ(column(report.records, "Pages")[1], "0");
    // "2012-03-01 Thursday" is 19 characters, and with the joining space the cut leaves the time
    // off entirely.
    EXPECT_EQ(column(report.records, "Date")[0], "2012-03-01 Thursday ");  // cut at 20 characters

    const QString text = pdfText(report);
    // The reversed order PC03, PC01, PC02, PC01 changes computer at every step, so there are four
    // groups and PC01 heads two of them.
    EXPECT_EQ(text.count("Total Jobs Printed"), 4) << text.toStdString();
    EXPECT_EQ(text.count(QRegularExpression("\\\\\\\\PC01")), 2);
}

TEST_F(LocalPrinterReports, PageFooterReadsPageInEveryLanguage)
{
    addJob("\\\\PC01", "3");
    addPrinter({"10.0.0.1", "PC-A", "Alpha", "", "", "", ""});
    // The texts of all six languages, numbered 1 to 6, are tried in turn.
    for (int language = 1; language <= 6; ++language) {
        SCOPED_TRACE(language);
        context.text = Texts(language);
        for (const PreparedReport& report : {PreparePrinterUsageReport(usage, context),
                                             PrepareLocalPrintersReport(printers, context, QDateTime())}) {
            const QString text = pdfText(report);
            // The footer is expected to read "Page 1" under every language.
            EXPECT_TRUE(text.contains(QRegularExpression("Page\\s+1\\b"))) << text.toStdString();
            EXPECT_TRUE(text.contains(context.text(766))) << text.toStdString();  // the report type
        }
    }
}

}  // namespace
