// The report menu, the Reports button and the report preview, driven
// headless: the preview is answered by the test in place of its modal run.
#include "helpers/GuiTestApp.h"
#include "helpers/RecordingServices.h"

#include "ColumnIndex.h"
#include "FileDialogs.h"
#include "Language.h"
#include "MainWindow.h"
#include "RunSettings.h"
#include "pricing/PricingApply.h"
#include "reports/ReportPreview.h"
#include "render/ReportLogo.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <optional>
#include <vector>

namespace {

using Cells = std::vector<std::pair<const char*, QString>>;

// Appends one row to the grid and fills only the listed columns by name; columns left out keep
// whatever the grid gives a new row.
void addRow(Grid& grid, const Cells& cells)
{
    const int row = grid.addRow();
    for (const auto& [key, value] : cells)
        grid.setCell(ColumnIndex(QLatin1String(key)), row, value);
}

// Builds a dialog answer that picks one file, set both as the single path and as a one-entry list,
// so the code under test finds the choice whichever field it reads.
FileDialogChoice chosen(const QString& path)
{
    FileDialogChoice choice;
    choice.path = path;
    choice.paths = {path};
    return choice;
}

// Runs an outside program and returns only its standard output; a program that cannot start, or is
// still running after 60 s, gives empty or partial text, and the content checks that follow then
// fail.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What the preview showed when the main window ran it.
struct PreviewSeen {
    // Page count the preview reports for itself, checked against previewPages, the count its print
    // preview widget holds.
    int pages = 0;
    int previewPages = 0;
    int records = 0;
    QString layout;
    QString reportType;
    bool wholePage = false;
    double zoom = 0;
    bool logoVisible = false;
    QImage logo;
};

// Each test gets a fresh program, a client named in the settings, a temporary client folder and a
// main window whose outside services record every dialog, error and notice instead of showing
// them.
class Reports : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        guitest::app();
        // The expected texts use a point as decimal mark and a pound sign for money, so the
        // default locale is fixed for the whole suite.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(guitest::freshProgram());
        RunSettings& s = AppSettings();
        s.clientName = "Acme";
        s.clientFolder = dir.path();
        s.programName = "Tarnwell Quillon";
        s.preparedFor = "Acme";
        s.preparedBy = "Quendrik Ltd";

        // The window takes ownership of the services; `outside` keeps a raw pointer that stays
        // valid only until TearDown resets the window.
        auto services = std::make_unique<RecordingServices>();
        outside = services.get();
        window = std::make_unique<TfrmMain>(false, std::move(services));
        window->Localize();
        // Every modal dialog the window asks to run comes here: its class name is logged, and a
        // report preview is shown and read in place of its modal run.
        outside->onDialog = [this](QDialog& d) {
            dialogs << d.metaObject()->className();
            if (auto* preview = qobject_cast<TfrmReportPreview*>(&d)) {
                // The preview is shown non-modally, then its page counts, records, layout name,
                // report type, zoom and first picture are stored before onPreview gets a chance to
                // act on it.
                preview->show();
                PreviewSeen seen;
                seen.pages = preview->pageCount();
                seen.previewPages = preview->previewWidget()->pageCount();
                seen.records = preview->report().records.count();
                seen.layout = preview->report().layout.name;
                seen.reportType = preview->report().variables.text("ReportType");
                seen.wholePage = preview->previewWidget()->zoomMode() == QPrintPreviewWidget::FitInView;
                seen.zoom = preview->previewWidget()->zoomFactor();
                const auto logo = preview->report().pictures.value("Picture1");
                seen.logoVisible = logo.visible;
                seen.logo = logo.image;
                previews.push_back(seen);
                if (onPreview)
                    onPreview(*preview);
            }
            // Each dialog, preview or not, is answered as Rejected, so the window goes on as if
            // the user had closed it.
            return int(QDialog::Rejected);
        };
    }

    void TearDown() override
    {
        // The window is destroyed before the program is forgotten, and `outside` is left dangling
        // from this point on.
        window.reset();
        guitest::forgetProgram();
    }

    // A comparison as loaded from a file, so that showing its page keeps it.
    void fillComparison()
    {
        // Row one is marked present in both scans, row two in the current scan only and row three
        // in the previous scan only; the both-scans reports later count only row one.
        AppSettings().comparisonFromFile = true;
        addRow(window->asgComparison, {{"idxIP", "10.6.0.1"}, {"idxdifDeviceTotal", "300"}, {"idxDifColour", "Mono"},
                                       {"idxdifBWCost", "0.01"}, {"idxdifInBothScan", "Both Scans"}});
        addRow(window->asgComparison, {{"idxIP", "10.6.0.2"}, {"idxdifDeviceTotal", "50"},
                                       {"idxdifInBothScan", "Current Scan Only"}});
        addRow(window->asgComparison, {{"idxIP", "10.6.0.3"}, {"idxdifDeviceTotal", "70"},
                                       {"idxdifInBothScan", "Previous Scan Only"}});
    }

    void fillCurrent(int devices)
    {
        // Device i gets address 10.7.0.(i+1) and device total 100+i, so with 60 devices the totals
        // run from 100 to 159.
        for (int i = 0; i < devices; ++i)
            addRow(window->asgCurrentScan, {{"idxIP", QStringLiteral("10.7.0.%1").arg(i + 1)},
                                            {"idxDeviceTotal", QString::number(100 + i)},
                                            {"idxColour", "Mono"}, {"idxBWCost", "0.01"}});
    }

    QList<QAction*> enabledEntries()
    {
        // Opening the popup recomputes which entries are enabled, so entries are read only after
        // this call; separators are skipped.
        window->PopReportsPopup();
        QList<QAction*> enabled;
        for (QAction* a : window->PopReports->actions())
            if (!a->isSeparator() && a->isEnabled())
                enabled << a;
        return enabled;
    }

    QTemporaryDir dir;
    std::unique_ptr<TfrmMain> window;
    std::vector<PreviewSeen> previews;
    std::function<void(TfrmReportPreview&)> onPreview;
    QStringList dialogs;
    RecordingServices* outside = nullptr;  // owned by the window
};

TEST_F(Reports, MenuHoldsEighteenEntriesInItsGroups)
{
    QStringList layout;
    for (QAction* a : window->PopReports->actions())
        layout << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    // Object names joined with spaces, and a dash for each separator, make the order and grouping
    // of all eighteen entries one string to compare.
    EXPECT_EQ(layout.join(' '),
              "mnuSummaryReport mnuSummaryReportBothScans - mnuSummaryReportNoPricing "
              "mnuSummaryReportBothScansNoPricing - mnuBWColour mnuBWColourBothScans - "
              "mnuBWColourSplitAllDevicesNoPricing mnuBWColourBothScansNoPricing - mnuDeviceUsage - "
              "mnuDeviceUsageTotalCost - mnuDeviceComparisonCopiesOnly mnuDeviceComparisonPrintsOnly - "
              "mnuDeviceUsageColourCopies mnuDeviceUsageColourPrints mnuDeviceUsageBWCopies mnuDeviceUsageBWPrints - "
              "mnuLocalPrinterScan - mnuLocalPrinterUsage");
    // The doubled ampersand is how a literal & is written in a Qt action text, since a single one
    // marks a shortcut key.
    EXPECT_EQ(window->mnuBWColour->text(), "B && W / Colour Split - All Devices");
    EXPECT_EQ(window->mnuDeviceUsageBWPrints->text(), "Device Usage - B&&W Prints");
}

TEST_F(Reports, MenuEnablesTheEntriesOfThePageInFront)
{
    // Empty grids: nothing on any page.
    for (int page = 0; page < 5; ++page) {
        // Pages 0 to 4 are, going by the checks below, the current scan, the previous scan, the
        // comparison, the local printers and local printer usage.
        window->showPageUnguarded(page);
        EXPECT_TRUE(enabledEntries().isEmpty()) << page;
    }
    fillCurrent(2);
    fillComparison();
    window->asgLocalPrinters.addRow();
    window->asgLocalPrinterUsage.addRow();

    window->showPageUnguarded(0);
    const QList<QAction*> scan = enabledEntries();
    // Sixteen of the eighteen entries: all but the two local-printer entries.
    EXPECT_EQ(scan.size(), 16);
    EXPECT_TRUE(scan.contains(window->mnuSummaryReportBothScans)) << "both-scans entries too, though they do nothing";
    EXPECT_FALSE(scan.contains(window->mnuLocalPrinterScan));
    window->showPageUnguarded(1);
    EXPECT_TRUE(enabledEntries().isEmpty()) << "no previous scan loaded";
    window->showPageUnguarded(2);
    EXPECT_EQ(enabledEntries().size(), 16);
    window->showPageUnguarded(3);
    EXPECT_EQ(enabledEntries(), QList<QAction*>{window->mnuLocalPrinterScan});
    window->showPageUnguarded(4);
    EXPECT_EQ(enabledEntries(), QList<QAction*>{window->mnuLocalPrinterUsage});

    // With the web edition set, no entry is enabled on any page, even though the grids still hold
    // rows.
    AppSettings().webEdition = true;
    for (int page = 0; page < 5; ++page) {
        window->showPageUnguarded(page);
        EXPECT_TRUE(enabledEntries().isEmpty()) << page;
    }
}

TEST_F(Reports, SummaryOpensOnTheWholePageWithItsPagesAndRecords)
{
    fillCurrent(120);
    window->showPageUnguarded(0);
    window->mnuSummaryReport->trigger();
    ASSERT_EQ(previews.size(), 1u);
    const PreviewSeen& seen = previews.front();
    EXPECT_EQ(seen.layout, "frxSummary");
    EXPECT_EQ(seen.records, 120);
    // A preview that fits the whole page in view counts as "whole page"; the charts below instead
    // open at zoom factor 1.0.
    EXPECT_GE(seen.pages, 3);
    EXPECT_EQ(seen.previewPages, seen.pages);
    EXPECT_TRUE(seen.wholePage);
    EXPECT_EQ(seen.reportType, "Summary Report - All Devices - Current Scan");
    EXPECT_TRUE(seen.logoVisible);
    // With no report logo set, the preview's Picture1 holds the built-in image and is visible.
    EXPECT_EQ(seen.logo, BuiltInReportLogo()) << "no ReportLogo: the built-in picture";
}

TEST_F(Reports, BothScansEntriesWorkOnlyOnTheComparisonPage)
{
    fillCurrent(3);
    fillComparison();
    window->showPageUnguarded(0);
    // Off the comparison page the four both-scans entries are enabled but open no dialog and no
    // preview.
    for (QAction* a : {window->mnuSummaryReportBothScans, window->mnuSummaryReportBothScansNoPricing,
                       window->mnuBWColourBothScans, window->mnuBWColourBothScansNoPricing})
        a->trigger();
    EXPECT_TRUE(previews.empty());
    EXPECT_TRUE(dialogs.isEmpty());

    window->showPageUnguarded(2);
    window->mnuSummaryReportBothScans->trigger();
    window->mnuBWColourBothScansNoPricing->trigger();
    window->mnuSummaryReport->trigger();
    ASSERT_EQ(previews.size(), 3u);
    // Only the first comparison row is present in both scans, so both-scans reports hold one
    // record while the plain summary holds all three.
    EXPECT_EQ(previews[0].records, 1);
    EXPECT_EQ(previews[0].reportType, "Summary Report - Devices Present in Both Scans");
    EXPECT_EQ(previews[1].records, 1);
    EXPECT_EQ(previews[1].layout, "frxReportBWColourNoPricing");
    EXPECT_EQ(previews[2].records, 3);
}

TEST_F(Reports, ChartsOpenAtFullSizeAndStopOnACounterThatIsNoNumber)
{
    fillCurrent(45);
    window->showPageUnguarded(0);
    window->mnuDeviceUsage->trigger();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].layout, "frxUsage");
    EXPECT_EQ(previews[0].pages, 3);
    EXPECT_EQ(previews[0].previewPages, 3);
    EXPECT_FALSE(previews[0].wholePage);
    EXPECT_DOUBLE_EQ(previews[0].zoom, 1.0);

    window->mnuDeviceUsageTotalCost->trigger();
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[1].reportType, "Device Usage - Total Cost - Current Scan");

    window->asgCurrentScan.setCell(ColumnIndex("idxBWPrintCount"), 7, "n/a");
    window->mnuDeviceUsageBWPrints->trigger();
    EXPECT_EQ(previews.size(), 2u) << "no chart is shown";
    ASSERT_EQ(outside->errors.size(), 1);
    EXPECT_TRUE(outside->errors.first().contains("'n/a'"));
}

TEST_F(Reports, AReportLogoThatCannotBeReadLeavesTheBuiltInPicture)
{
    fillCurrent(1);
    // A 30 × 20 picture is saved as the good logo, so its size later tells it apart from the
    // built-in one.
    QImage own(30, 20, QImage::Format_RGB32);
    own.fill(Qt::darkGreen);
    const QString good = dir.filePath("logo.png");
    ASSERT_TRUE(own.save(good));
    const QString broken = dir.filePath("broken.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    window->showPageUnguarded(0);
    // A path to a file that does not exist and a file that is not a picture both fall back to the
    // built-in logo, and the report still has pages.
    for (const QString& path : {dir.filePath("missing.png"), broken}) {
        AppSettings().reportLogo = path;
        window->mnuSummaryReportNoPricing->trigger();
        ASSERT_FALSE(previews.empty());
        EXPECT_EQ(previews.back().logo, BuiltInReportLogo()) << path.toStdString();
        EXPECT_GT(previews.back().pages, 0);
    }
    AppSettings().reportLogo = good;
    window->mnuBWColour->trigger();
    EXPECT_EQ(previews.back().logo.size(), QSize(30, 20));
}

TEST_F(Reports, ExportMenuWritesReadableFiles)
{
    fillCurrent(60);
    window->showPageUnguarded(0);
    std::vector<FileDialogRequest> requests;
    // Answers are taken in the order the exports run: PDF, ODT, then PNG; the fourth request, for
    // CSV, finds the list empty and gets an empty choice, which counts as a cancel.
    QStringList answers = {dir.filePath("out.pdf"), dir.filePath("out.odt"), dir.filePath("page.png")};
    outside->onFileDialog = [&](const FileDialogRequest& request) {
        requests.push_back(request);
        return answers.isEmpty() ? FileDialogChoice{} : chosen(answers.takeFirst());
    };
    int pages = 0;
    onPreview = [&](TfrmReportPreview& preview) {
        pages = preview.pageCount();
        QStringList entries;
        for (QAction* action : preview.exportMenu()->actions())
            entries << action->text();
        EXPECT_EQ(entries.join('|'), "PDF Document|PNG Pictures|JPEG Pictures|TIFF Pictures|HTML Page|"
                                     "OpenDocument Text|CSV File|Plain Text");
        // Entries are picked by their position in the export menu, whose order the check just
        // above pins.
        preview.exportMenu()->actions().at(0)->trigger();  // PDF
        preview.exportMenu()->actions().at(5)->trigger();  // ODT
        preview.exportMenu()->actions().at(1)->trigger();  // PNG
        preview.exportMenu()->actions().at(6)->trigger();  // CSV, cancelled
    };
    window->mnuSummaryReportNoPricing->trigger();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].filters, QStringList{"PDF Document (*.pdf)"});
    EXPECT_EQ(requests[0].title, "Export Report");
    // The suggested name starts with the client name from SetUp, and the folder offered is the
    // client folder.
    EXPECT_TRUE(requests[0].fileName.startsWith("Acme_")) << requests[0].fileName.toStdString();
    EXPECT_TRUE(requests[0].fileName.endsWith(".pdf"));
    EXPECT_EQ(requests[0].folder, dir.path());
    EXPECT_TRUE(outside->errors.isEmpty()) << outside->errors.join('\n').toStdString();

    const QString pdf = run("pdftotext", {"-layout", dir.filePath("out.pdf"), "-"});
    EXPECT_TRUE(pdf.contains("Summary Report - All Devices - Current Scan"));
    EXPECT_TRUE(pdf.contains("10.7.0.60"));
    // pdftotext ends each page with a form feed, so the number of form feeds must equal the
    // preview's page count.
    EXPECT_EQ(pdf.count(QChar(0x0C)), pages);

    // An OpenDocument file is a zip archive; Python's zipfile module prints its mimetype entry and
    // then content.xml.
    const QString odt = run("/usr/bin/python3", {"-c",
                                                 "import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                                                 "print(z.read('mimetype').decode()); "
                                                 "print(z.read('content.xml').decode())",
                                                 dir.filePath("out.odt")});
    EXPECT_TRUE(odt.startsWith("application/vnd.oasis.opendocument.text")) << odt.left(200).toStdString();
    EXPECT_TRUE(odt.contains("Summary Report - All Devices - Current Scan"));
    EXPECT_TRUE(odt.contains("10.7.0.1<") && odt.contains("10.7.0.60<"));
    // The device totals 100 to 159 add up to 60 × 100 + (0 + … + 59) = 6000 + 1770 = 7770.
    EXPECT_TRUE(odt.contains(">7770<")) << "the device-total sum";

    // A picture export of several pages writes page_1.png, page_2.png and so on beside the chosen
    // name, and each is expected at 1754 × 1240 pixels.
    for (int p = 1; p <= pages; ++p) {
        const QImage image(dir.filePath(QStringLiteral("page_%1.png").arg(p)));
        EXPECT_EQ(image.size(), QSize(1754, 1240)) << p;
    }
    // The chosen name page.png itself is never written; only the numbered files are.
    EXPECT_FALSE(QFile::exists(dir.filePath("page.png")));
}

// The export dialog of a picture export of several pages asks about the
// numbered files it would replace, not about the name chosen.
TEST_F(Reports, PictureExportDialogAsksAboutThePagesItReplaces)
{
    fillCurrent(60);
    window->showPageUnguarded(0);
    // page.png and page_2.png are created beforehand; no page_1.png exists, so page_2.png is the
    // only file the export would replace.
    for (const char* name : {"page.png", "page_2.png"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's");
    }
    QString question;
    bool accepted = true;
    outside->onFileDialog = [&](const FileDialogRequest& request) {
        // A real file dialog is built from the request and has "page.png" typed into it with the
        // first filter; the replace question it raises is answered with Cancel, so the dialog is
        // not accepted.
        std::unique_ptr<QFileDialog> dialog(CreateFileDialog(request, nullptr));
        const guitest::FileDialogAnswer answered =
            guitest::answerNextFileDialog([&] { dialog->exec(); }, "page.png", 0, [&](QMessageBox& box) {
                question = box.text();
                box.findChild<QPushButton*>("cancel")->click();
            });
        EXPECT_TRUE(answered.typed);
        accepted = answered.accepted;
        return FileDialogChoice{};
    };
    int pages = 0;
    onPreview = [&](TfrmReportPreview& preview) {
        pages = preview.pageCount();
        EXPECT_TRUE(preview.exportReport(ReportExportFormat::Png).ok);
    };
    window->mnuSummaryReportNoPricing->trigger();
    ASSERT_GE(pages, 2);
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(question.startsWith(LanguageText(1, 1340))) << question.toStdString();
    EXPECT_TRUE(question.contains(QDir::toNativeSeparators(dir.filePath("page_2.png")))) << question.toStdString();
    EXPECT_FALSE(question.contains(QDir::toNativeSeparators(dir.filePath("page.png")))) << question.toStdString();
    // Both files the user already had keep their content, because the cancelled question stopped
    // the export.
    for (const char* name : {"page.png", "page_2.png"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "the user's") << name;
    }
}

TEST_F(Reports, CancelInTheProgressWindowOpensNoPreviewAndExportsNoFile)
{
    // The test expects a summary of 1500 devices to open one progress window, which the helper
    // cancels while it is in scope.
    fillCurrent(1500);
    window->showPageUnguarded(0);
    {
        guitest::CancelProgressWindows cancel;
        window->mnuSummaryReport->trigger();
        EXPECT_EQ(cancel.cancelled, 1);
        // A build cancelled in the progress window opens no preview and no other dialog.
        EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(", ").toStdString();
    }

    // The file dialog always answers out.pdf, so the missing file afterwards shows that the
    // cancelled export wrote nothing, not that no name was given.
    outside->onFileDialog = [this](const FileDialogRequest&) { return chosen(dir.filePath("out.pdf")); };
    onPreview = [](TfrmReportPreview& preview) {
        guitest::CancelProgressWindows cancel;
        EXPECT_FALSE(preview.exportReport(ReportExportFormat::Pdf).ok);
        EXPECT_EQ(cancel.cancelled, 1);
    };
    window->mnuSummaryReport->trigger();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_FALSE(QFile::exists(dir.filePath("out.pdf")));
    // The user's own Cancel is no error.
    EXPECT_TRUE(outside->errors.isEmpty()) << outside->errors.join("; ").toStdString();
}

TEST_F(Reports, EveryScanEntryOpensOnEachPageOfAPricedComparison)
{
    // Scans are saved to the temporary folder, so computing the comparison on page 2 writes
    // nowhere else.
    AppSettings().scanSaveFolder = dir.path();
    addRow(window->asgPreviousScan, {{"idxIP", "10.9.0.1"}, {"idxSerialNumber", "A"}, {"idxMACAddress", "00 01 "},
                                     {"idxManufacturer", "HP"}, {"idxDeviceTotal", "1000"}, {"idxColour", "Mono"}});
    addRow(window->asgPreviousScan, {{"idxIP", "10.9.0.2"}, {"idxSerialNumber", "B"}, {"idxMACAddress", "00 02 "},
                                     {"idxManufacturer", "Canon"}, {"idxDeviceTotal", "7000"}, {"idxColour", "Colour"}});
    addRow(window->asgCurrentScan, {{"idxIP", "10.9.0.1"}, {"idxSerialNumber", "A"}, {"idxMACAddress", "00 01 "},
                                    {"idxManufacturer", "HP"}, {"idxDeviceTotal", "1500"}, {"idxColour", "Mono"}});
    addRow(window->asgCurrentScan, {{"idxIP", "10.9.0.3"}, {"idxSerialNumber", "C"}, {"idxManufacturer", "Canon"},
                                    {"idxDeviceTotal", "250"}, {"idxFullColourCopyCount", "10"},
                                    {"idxFullColourPrintCount", "20"}, {"idxBWCopyCount", "30"},
                                    {"idxBWPrintCount", "40"}, {"idxColour", "Colour"}});
    // Both scans are priced: 0.1 per colour page and 0.02 per B&W page for every device, then 0.05
    // and 0.01 for the first row's maker, which overrides the general price.
    const PricingTargets targets = {&window->asgCurrentScan, &window->asgPreviousScan};
    // Price cells as the pricing dialog writes them, in the system's locale.
    const QLocale system = QLocale::system();
    // Prices are passed as text in the system locale; a decimal-comma system writes 0.1 as "0,1".
    ApplyPriceToAll(targets, system.toString(0.1), system.toString(0.02));
    ApplyPriceToModel(targets, "HP", "", system.toString(0.05), system.toString(0.01));

    const QList<QAction*> bothScans = {window->mnuSummaryReportBothScans, window->mnuSummaryReportBothScansNoPricing,
                                       window->mnuBWColourBothScans, window->mnuBWColourBothScansNoPricing};
    QList<QAction*> entries;
    for (QAction* a : window->PopReports->actions())
        if (!a->isSeparator() && a != window->mnuLocalPrinterScan && a != window->mnuLocalPrinterUsage)
            entries << a;
    // Sixteen entries: the eighteen menu entries without the two local-printer ones.
    ASSERT_EQ(entries.size(), 16);

    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        window->showPageUnguarded(page);  // page 2 computes the comparison as it shows
        previews.clear();
        for (QAction* a : entries)
            a->trigger();
        // On pages 0 and 1 the four both-scans entries do nothing, so 16 − 4 = 12 previews open;
        // on the comparison page all 16 do.
        ASSERT_EQ(previews.size(), page == 2 ? 16u : 12u);
        for (const PreviewSeen& seen : previews) {
            SCOPED_TRACE(seen.reportType.toStdString());
            EXPECT_GE(seen.pages, 1);
            EXPECT_EQ(seen.previewPages, seen.pages);
            const bool pairedOnly = seen.reportType.contains("Both Scans") || seen.layout == "frxUsage";
            EXPECT_EQ(seen.records, page == 2 ? (pairedOnly ? 1 : 3) : 2);
        }
    }
    EXPECT_TRUE(outside->errors.isEmpty());

    // The priced summary of the comparison: what the period cost, read back from its PDF.
    outside->onFileDialog = [this](const FileDialogRequest&) { return chosen(dir.filePath("period.pdf")); };
    // The first export entry is PDF, which writes period.pdf through the file dialog answer above.
    onPreview = [](TfrmReportPreview& preview) { preview.exportMenu()->actions().at(0)->trigger(); };
    window->mnuSummaryReport->trigger();
    const QString pdf = run("pdftotext", {"-layout", dir.filePath("period.pdf"), "-"});
    // A: 500 mono pages at 0.01; C: 10 + 20 colour at 0.1 and 30 + 40 B&W at 0.02;
    // B (previous scan only): 7000 pages without split counters at 0.1.
    EXPECT_TRUE(QRegularExpression("10\\.9\\.0\\.1\\s.*\\s500\\s.*£5\\.0000").match(pdf).hasMatch()) << pdf.toStdString();
    // Totals: 500 + 250 + 7000 = 7750 pages; cost 5 + (30 × 0.1 + 70 × 0.02 = 4.4) + 7000 × 0.1 =
    // 709.4.
    EXPECT_TRUE(QRegularExpression("Totals\\s+7750\\s+10\\s+20\\s+30\\s+40\\s+£709\\.400").match(pdf).hasMatch());
}

TEST_F(Reports, PricesThatCannotBeReadAreNamedInOneNoticeAndChargedZero)
{
    fillCurrent(14);
    const int bwCost = ColumnIndex("idxBWCost");
    const int colourCost = ColumnIndex("idxColourCost");
    // Two decimal commas, as a scan file may hold them, and a word, on one device each.
    window->asgCurrentScan.setCell(bwCost, 2, "1,234,5");
    window->asgCurrentScan.setCell(colourCost, 3, "ask");
    window->asgCurrentScan.setCell(bwCost, 3, "ask");
    window->showPageUnguarded(0);
    // These two settings switch message texts to the language in which the expected notice below
    // is written.
    AppSettings().languageColumn = 3;
    AppSettings().messageBoxLanguage = 1;

    double cost = -1;
    onPreview = [&](TfrmReportPreview& preview) {
        // Record 1 is the second device, whose only price is unreadable, so its cost is read as 0
        // instead of failing the report.
        cost = preview.report().records.value(1, "Cost").toDouble();
    };
    window->mnuSummaryReport->trigger();
    ASSERT_EQ(previews.size(), 1u) << "the report is still shown";
    EXPECT_EQ(cost, 0);
    ASSERT_EQ(outside->notices.size(), 1);
    EXPECT_EQ(outside->notices[0].toStdString(),
              "Diese Preise pro Seite konnten nicht sicher gelesen werden und werden in diesem Bericht mit 0 "
              "berechnet:\n10.7.0.2: 1,234,5\n10.7.0.3: ask");

    // The split report and the cost chart read the prices too; the unpriced report reads none.
    window->mnuBWColour->trigger();
    window->mnuDeviceUsageTotalCost->trigger();
    window->mnuSummaryReportNoPricing->trigger();
    EXPECT_EQ(previews.size(), 4u);
    ASSERT_EQ(outside->notices.size(), 3);
    EXPECT_EQ(outside->notices[1], outside->notices[0]);
    EXPECT_EQ(outside->notices[2], outside->notices[0]);

    // However many cells there are, the notice names ten of them.
    window->asgCurrentScan.setCell(colourCost, 3, "");
    for (int row = 1; row <= 14; ++row)
        window->asgCurrentScan.setCell(bwCost, row, QStringLiteral("%1 p").arg(row));
    window->mnuSummaryReport->trigger();
    ASSERT_EQ(outside->notices.size(), 4);
    const QStringList lines = outside->notices[3].split('\n');
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[10].toStdString(), "10.7.0.10: 10 p");
    EXPECT_EQ(lines[11], QString(QChar(0x2026)));
}

// A pricing file's price that may be a grouped thousand is named as the file
// holds it, not as the decimal comma of the session would write it.
TEST_F(Reports, AnUnreadablePriceOfAPricingFileIsNamedAsTheFileHoldsIt)
{
    fillCurrent(2);
    const int maker = ColumnIndex("idxManufacturer");
    window->asgCurrentScan.setCell(maker, 1, "HP");
    window->asgCurrentScan.setCell(maker, 2, "Canon");
    const QString rules = dir.filePath("rules.prc");
    {
        QFile file(rules);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The first device's maker is priced "1.000" and the second's "1,000"; with a comma as the
        // session's decimal mark, each is expected back in the notice exactly as the file holds
        // it.
        file.write("HP,,0.05,1.000\r\nCanon,,0.05,\"1,000\"\r\n");
    }
    ASSERT_TRUE(ApplyPricingFile({&window->asgCurrentScan}, rules, QStringLiteral(",")).ok);
    window->showPageUnguarded(0);
    window->mnuSummaryReport->trigger();
    ASSERT_EQ(outside->notices.size(), 1);
    EXPECT_EQ(outside->notices[0].toStdString(),
              (LanguageText(1, 1330) + "\n10.7.0.1: 1.000\n10.7.0.2: 1,000").toStdString());
}

TEST_F(Reports, TheUnreadablePricesNoticeKeepsEachCellToOneShortLine)
{
    fillCurrent(3);
    const int bwCost = ColumnIndex("idxBWCost");
    // Each cell is far longer than a line: 200 repeats of a sentence, and 5000 nines followed by
    // two decimal commas.
    const QString words = QStringLiteral("ask the account manager about this device ").repeated(200);
    const QString digits = QStringLiteral("9").repeated(5000) + QStringLiteral(",5,5");
    window->asgCurrentScan.setCell(bwCost, 1, words);
    window->asgCurrentScan.setCell(bwCost, 2, QStringLiteral("ask\nthe\r\nmanager"));
    window->asgCurrentScan.setCell(bwCost, 3, digits);
    window->showPageUnguarded(0);
    window->mnuSummaryReport->trigger();
    ASSERT_EQ(outside->notices.size(), 1);
    const QStringList lines = outside->notices[0].split('\n');
    ASSERT_EQ(lines.size(), 4) << outside->notices[0].toStdString();
    // A long cell keeps its first 49 characters plus an ellipsis; the line breaks inside the
    // second cell become single spaces.
    EXPECT_EQ(lines[1], "10.7.0.1: " + words.left(49) + QChar(0x2026));
    EXPECT_EQ(lines[2], "10.7.0.2: ask the manager");
    EXPECT_EQ(lines[3], "10.7.0.3: " + digits.left(49) + QChar(0x2026));
}

TEST_F(Reports, ReportsButtonAsksForTheScansThatAreMissing)
{
    std::vector<FileDialogRequest> requests;
    outside->onFileDialog = [&](const FileDialogRequest& request) {
        requests.push_back(request);
        return FileDialogChoice{};
    };
    window->btnReportsClick();
    // With both grids empty, the button asks first for the current scan and then for the previous
    // one; each empty answer is taken as a cancel.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].title, "Load Scan Results...") << "the current scan is asked for first";
    EXPECT_EQ(requests[1].title, "Load Previous Scan...");

    dialogs.clear();
    requests.clear();
    fillCurrent(1);
    addRow(window->asgPreviousScan, {{"idxIP", "10.7.0.1"}});
    // The pricing button is disabled by hand so the test can see that pressing Reports with both
    // scans loaded enables it again, without asking for any file.
    window->btnPricing->setEnabled(false);
    window->btnReportsClick();
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(window->btnPricing->isEnabled());
}

} // namespace
