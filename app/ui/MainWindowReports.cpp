// The report menu of the Reports button, the button itself, and the handlers
// of the scan reports: each prepares its report from the page in front and
// shows it in the preview.
#include "MainWindow.h"

#include "BusyProgress.h"
#include "Language.h"
#include "RunSettings.h"
#include "SaveFileTypes.h"
#include "StartupSettings.h"
#include "layouts/ReportFrame.h"
#include "render/ReportLogo.h"
#include "reports/ReportPreview.h"
#include "scan/SplitReport.h"
#include "scan/SummaryReport.h"
#include "scan/UsageCharts.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace {
// "Report Preview"
constexpr int kTextReportPreview = 1321;
// "These prices per page could not be read for sure and are charged as 0 in this report:"
constexpr int kTextUnreadablePrices = 1330;
// The notice names this many cells, each on one line of at most this many
// characters, so that it always fits on the screen: a cell loaded from a
// file may hold any text, line breaks included, of any length.
constexpr int kUnreadablePricesNamed = 10;
// Caps the length of each named cell in the unreadable-prices notice.
constexpr int kUnreadablePriceLength = 60;

// simplified() turns line breaks and runs of whitespace into single spaces; a longer line keeps 59
// characters plus an ellipsis, so a 100-character cell becomes 60 characters. If the 59th unit is
// a high surrogate, it is cut as well, so a surrogate pair is never split.
QString shortened(const QString& cell)
{
    const QString line = cell.simplified();
    if (line.size() <= kUnreadablePriceLength)
        return line;
    qsizetype cut = kUnreadablePriceLength - 1;
    if (line[cut - 1].isHighSurrogate())
        --cut;
    return line.left(cut) + QChar(0x2026);
}
} // namespace

// Connects the Reports button, the menu's popup and every report entry.
void TfrmMain::connectReports()
{
    connect(btnReports, &QToolButton::clicked, this, &TfrmMain::btnReportsClick);
    connect(PopReports, &QMenu::aboutToShow, this, &TfrmMain::PopReportsPopup);
    // Pairs each report action with its handler, so every entry passes through the same guard
    // below.
    const std::pair<QAction*, void (TfrmMain::*)()> handlers[] = {
        {mnuSummaryReport, &TfrmMain::mnuSummaryReportClick},
        {mnuSummaryReportBothScans, &TfrmMain::mnuSummaryReportBothScansClick},
        {mnuSummaryReportNoPricing, &TfrmMain::mnuSummaryReportNoPricingClick},
        {mnuSummaryReportBothScansNoPricing, &TfrmMain::mnuSummaryReportBothScansNoPricingClick},
        {mnuBWColour, &TfrmMain::mnuBWColourClick},
        {mnuBWColourBothScans, &TfrmMain::mnuBWColourBothScansClick},
        {mnuBWColourSplitAllDevicesNoPricing, &TfrmMain::mnuBWColourSplitAllDevicesNoPricingClick},
        {mnuBWColourBothScansNoPricing, &TfrmMain::mnuBWColourBothScansNoPricingClick},
        {mnuDeviceUsage, &TfrmMain::mnuDeviceUsageClick},
        {mnuDeviceUsageTotalCost, &TfrmMain::mnuDeviceUsageTotalCostClick},
        {mnuDeviceComparisonCopiesOnly, &TfrmMain::mnuDeviceComparisonCopiesOnlyClick},
        {mnuDeviceComparisonPrintsOnly, &TfrmMain::mnuDeviceComparisonPrintsOnlyClick},
        {mnuDeviceUsageColourCopies, &TfrmMain::mnuDeviceUsageColourCopiesClick},
        {mnuDeviceUsageColourPrints, &TfrmMain::mnuDeviceUsageColourPrintsClick},
        {mnuDeviceUsageBWCopies, &TfrmMain::mnuDeviceUsageBWCopiesClick},
        {mnuDeviceUsageBWPrints, &TfrmMain::mnuDeviceUsageBWPrintsClick},
        {mnuLocalPrinterScan, &TfrmMain::mnuLocalPrinterScanClick},
        {mnuLocalPrinterUsage, &TfrmMain::mnuLocalPrinterUsageClick},
    };
    // Each report reads the grids a scan fills: none while a scan writes them
    // or after it failed (also from a shortcut or a menu opened before).
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, [this, handler = handler] {
            // The session is checked when the entry fires, not when the menu opened, so a shortcut
            // or a menu left open cannot start a report once the session is unusable.
            if (scanSession_->usable())
                (this->*handler)();
        });
}

// Disables every entry first and then enables only those fitting the page in front; in the web
// edition, or with an unusable session, all of them stay disabled.
void TfrmMain::PopReportsPopup()
{
    const QList<QAction*> scanReports = {
        mnuSummaryReport,           mnuSummaryReportBothScans,     mnuSummaryReportNoPricing,
        mnuSummaryReportBothScansNoPricing, mnuBWColour,           mnuBWColourBothScans,
        mnuBWColourSplitAllDevicesNoPricing, mnuBWColourBothScansNoPricing, mnuDeviceUsage,
        mnuDeviceUsageTotalCost,    mnuDeviceComparisonCopiesOnly, mnuDeviceComparisonPrintsOnly,
        mnuDeviceUsageColourCopies, mnuDeviceUsageColourPrints,    mnuDeviceUsageBWCopies,
        mnuDeviceUsageBWPrints,
    };
    for (QAction* action : scanReports)
        action->setEnabled(false);
    mnuLocalPrinterScan->setEnabled(false);
    mnuLocalPrinterUsage->setEnabled(false);
    if (AppSettings().webEdition || !scanSession_->usable())
        return;

    // Pages 0 to 2 show the current scan, previous scan and comparison grids, and any of them with
    // more than one row enables all scan reports.
    const int page = PageControl1->currentIndex();
    if ((page == 0 && asgCurrentScan.rowCount() > 1) || (page == 1 && asgPreviousScan.rowCount() > 1) ||
        (page == 2 && asgComparison.rowCount() > 1)) {
        for (QAction* action : scanReports)
            action->setEnabled(true);
        return;
    }
    // Page 3 enables only the local-printers entry, and page 4 only the usage entry.
    if (page == 3 && asgLocalPrinters.rowCount() > 1) {
        mnuLocalPrinterScan->setEnabled(true);
        return;
    }
    if (page == 4 && asgLocalPrinterUsage.rowCount() > 1)
        mnuLocalPrinterUsage->setEnabled(true);
}

// Ignored while a scan runs. A current-scan grid with just one row is first filled by
// LoadScanResults; once it has more rows, both buttons are enabled. The previous scan is then
// loaded the same way.
void TfrmMain::btnReportsClick()
{
    if (scanRunning())
        return;
    if (asgCurrentScan.rowCount() == 1)
        LoadScanResults();
    if (asgCurrentScan.rowCount() > 1) {
        btnReports->setEnabled(true);
        btnPricing->setEnabled(true);
    }
    if (asgPreviousScan.rowCount() == 1)
        LoadPreviousScanResults();
}

// The context holds pointers to the window's grids, not copies, and takes its time stamp when it
// is built.
ScanReportContext TfrmMain::scanReportContext() const
{
    const RunSettings& s = AppSettings();
    ScanReportContext context;
    context.current = &asgCurrentScan;
    context.previous = &asgPreviousScan;
    context.comparison = &asgComparison;
    context.activePage = PageControl1->currentIndex();
    context.currentScanDate = s.currentScanDate;
    context.previousScanDate = s.previousScanDate;
    context.preparedFor = s.preparedFor;
    context.preparedBy = s.preparedBy;
    context.programName = s.programName;
    context.text = [](int number) { return UiText(number); };
    context.now = QDateTime::currentDateTime();
    return context;
}

// The notice about unreadable prices comes first, then the logo is added, the preview is laid out
// and painted under a progress box, and finally it runs as a dialog.
void TfrmMain::ShowReportPreview(PreparedReport report)
{
    if (!report.unreadablePrices.isEmpty()) {
        QStringList lines;
        // With 15 unreadable cells, the notice names the first 10 and adds an eleventh line
        // holding only an ellipsis.
        for (const QString& line : report.unreadablePrices.mid(0, kUnreadablePricesNamed))
            lines << shortened(line);
        if (report.unreadablePrices.size() > kUnreadablePricesNamed)
            lines << QStringLiteral("\u2026");
        services_->notice(UiText(kTextUnreadablePrices) + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
    }
    const RunSettings& s = AppSettings();
    // The picture store is created at the first preview and reused by every later one.
    if (!reportPictures_)
        reportPictures_ = std::make_shared<ReportPictureStore>(IsPartnerEdition(s.executablePath));
    report.pictures.insert(kLogoPicture,
                           reportPictures_->load(report.layout.name, s.reportLogo, report.loadedLogoShows));

    // The preview is built inside the progress box's scope but outlives it, so the box closes
    // before the dialog runs; a quarter of the progress covers layout and the rest covers
    // painting.
    std::unique_ptr<TfrmReportPreview> shown;
    {
        BusyProgress busy(this, UiText(kTextReportPreview), true);
        // Painting the pages takes about three times as long as laying them out.
        shown = std::make_unique<TfrmReportPreview>(std::move(report), [](int number) { return UiText(number); },
                                                    this, busy.progress(0, 0.25), busy.progress(0.25, 1));
    }
    // Cancelled while it was laid out or painted: nothing opens.
    if (!shown->ready())
        return;
    // The file dialog, error box, export folder and proposed name are set only on a preview that
    // finished building.
    TfrmReportPreview& preview = *shown;
    preview.fileDialog = [this](const FileDialogRequest& request) { return openFileDialog(request); };
    preview.errorBox = [this](const QString& message) { showError(message); };
    preview.exportFolder = s.clientFolder;
    preview.exportBaseName = ProposedSaveName(s.clientName, QDateTime::currentDateTime(), QString());
    runDialog(preview);
}

namespace {
// When prepare returns no report, nothing is shown.
template <typename Prepare>
void showIfPrepared(TfrmMain& window, Prepare&& prepare)
{
    if (std::optional<PreparedReport> report = prepare())
        window.ShowReportPreview(std::move(*report));
}
} // namespace

// The four summary entries and the four split entries differ only in the two flags they pass.
void TfrmMain::mnuSummaryReportClick()
{
    showIfPrepared(*this, [this] { return PrepareSummaryReport(scanReportContext(), {true, false}); });
}

void TfrmMain::mnuSummaryReportBothScansClick()
{
    showIfPrepared(*this, [this] { return PrepareSummaryReport(scanReportContext(), {true, true}); });
}

void TfrmMain::mnuSummaryReportNoPricingClick()
{
    showIfPrepared(*this, [this] { return PrepareSummaryReport(scanReportContext(), {false, false}); });
}

void TfrmMain::mnuSummaryReportBothScansNoPricingClick()
{
    showIfPrepared(*this, [this] { return PrepareSummaryReport(scanReportContext(), {false, true}); });
}

void TfrmMain::mnuBWColourClick()
{
    showIfPrepared(*this, [this] { return PrepareSplitReport(scanReportContext(), {true, false}); });
}

void TfrmMain::mnuBWColourBothScansClick()
{
    showIfPrepared(*this, [this] { return PrepareSplitReport(scanReportContext(), {true, true}); });
}

void TfrmMain::mnuBWColourSplitAllDevicesNoPricingClick()
{
    showIfPrepared(*this, [this] { return PrepareSplitReport(scanReportContext(), {false, false}); });
}

void TfrmMain::mnuBWColourBothScansNoPricingClick()
{
    showIfPrepared(*this, [this] { return PrepareSplitReport(scanReportContext(), {false, true}); });
}

// Kinds outside 1 to 8 are ignored. An error is shown instead of a preview, and an outcome with
// neither an error nor a report shows nothing.
void TfrmMain::PrintCharts(int kind)
{
    if (kind < 1 || kind > 8)
        return;
    ChartOutcome outcome = PrepareUsageCharts(scanReportContext(), static_cast<ChartKind>(kind));
    if (!outcome.error.isEmpty())
        showError(outcome.error);
    else if (outcome.report)
        ShowReportPreview(std::move(*outcome.report));
}

// Each chart entry passes a fixed kind; Total Cost is kind 8, even though it is the second chart
// entry in the menu's table.
void TfrmMain::mnuDeviceUsageClick() { PrintCharts(1); }
void TfrmMain::mnuDeviceComparisonCopiesOnlyClick() { PrintCharts(2); }
void TfrmMain::mnuDeviceComparisonPrintsOnlyClick() { PrintCharts(3); }
void TfrmMain::mnuDeviceUsageColourCopiesClick() { PrintCharts(4); }
void TfrmMain::mnuDeviceUsageColourPrintsClick() { PrintCharts(5); }
void TfrmMain::mnuDeviceUsageBWCopiesClick() { PrintCharts(6); }
void TfrmMain::mnuDeviceUsageBWPrintsClick() { PrintCharts(7); }
void TfrmMain::mnuDeviceUsageTotalCostClick() { PrintCharts(8); }
