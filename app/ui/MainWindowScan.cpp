// Scanning from the main window: the address combo, the range dialog, the Scan
// button with its status window, the end-of-scan saves and the scan page's
// load and save items.
#include "MainWindow.h"

#include "BusyProgress.h"
#include "DebugLog.h"
#include "IPInfo.h"
#include "Language.h"
#include "MessageForm.h"
#include "RangeDialog.h"
#include "RunSettings.h"
#include "ScanDate.h"
#include "ScanSaves.h"
#include "ScanSession.h"
#include "StatusWindow.h"
#include "WebEdition.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <exception>

namespace {

// The first type of the scan's save dialog: the scan file itself.
constexpr int kScanFileType = 0;

// Closing the window (also through Exit) ends a running scan or host-name
// lookup first, so that no worker outlives the grids it reports into and the
// saves of both are made.
class ScanCloseGuard : public QObject {
public:
    ScanCloseGuard(TfrmMain* window)
        : QObject(window)
        , window_(window)
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Close) {
            window_->StopScanAndWait();
            window_->StopHostNameLookupAndSave();
        }
        return false;
    }

private:
    TfrmMain* window_;
};


} // namespace

void TfrmMain::connectScanning()
{
    frmRange = new TfrmRange(scanRanges.ranges, *services_, this);
    frmStatus = new TfrmStatus(this);
    frmStatus->onStop = [this] {
        AppSettings().scanStop = true;
        scanSession_->stop();
    };
    new ScanCloseGuard(this);

    TScanDriver::Log log = [](const QString& line) {
        try {
            Log(line);
        } catch (const std::exception&) {
            // A debug log that cannot be written must not end the scan.
        }
    };
    scanSession_ = std::make_unique<ScanSession>(asgCurrentScan, asgLocalPrinters, asgLocalPrinterUsage, log);
    connect(scanSession_.get(), &ScanSession::stateChanged, this, &TfrmMain::scanStateChanged);
    connect(scanSession_.get(), &ScanSession::started, this, [](const QDateTime& when) {
        AppSettings().currentScanDate = when;
        AppSettings().printerListDate = when;
    });
    connect(scanSession_.get(), &ScanSession::rangeStarted, this, &TfrmMain::scanRangeStarted);
    connect(scanSession_.get(), &ScanSession::rangeFinished, this, &TfrmMain::scanRangeFinished);
    connect(scanSession_.get(), &ScanSession::status, this, &TfrmMain::scanStatus);
    connect(scanSession_.get(), &ScanSession::notice, this, [this](const QString& text) { services_->notice(text); });

    if (!hooks.setDefaultRange)
        hooks.setDefaultRange = [this] { SetDefaultRange(); };
    if (!hooks.loadClientRanges)
        hooks.loadClientRanges = [this](const QString& path) { LoadClientRanges(path); };

    // Only the user's choice counts, not the entries added by the program.
    connect(ccbAddresses, &QComboBox::activated, this, [this](int) { ccbAddressesChange(); });
    connect(btnAdvScan, &QPushButton::clicked, this, &TfrmMain::btnAdvScanClick);
    connect(btnScan, &QPushButton::clicked, this, &TfrmMain::btnScanClick);
    connect(popScanLoadFile, &QAction::triggered, this, &TfrmMain::popScanLoadFileClick);
    connect(popScanSaveAs, &QAction::triggered, this, &TfrmMain::popScanSaveAsClick);
}

// ---- Address ranges ---------------------------------------------------------

QStringList TfrmMain::addressColumns(int entry) const
{
    QStringList columns = ccbAddresses->itemData(entry).toStringList();
    while (columns.size() < 5)
        columns << QString();
    return columns;
}

void TfrmMain::SetQuickScanRange(const QString& start, const QString& mask)
{
    scanRanges.quick.setQuickScanRange(start, mask);
}

void TfrmMain::SetDefaultRange()
{
    const TIPInfo adapters;  // an error here ends the start-up sequence
    SetDefaultRange(adapters);
}

void TfrmMain::SetDefaultRange(const TIPInfo& adapters)
{
    scanRanges.domain = QString::fromStdString(adapters.DomainName());
    QuickRange arithmetic;  // octets a text leaves out keep the previous adapter's values
    for (int i = 0; i < adapters.AdapterCount(); ++i) {
        const TAdapter& adapter = adapters.Adapters(i);
        if (adapter.IpAddressList.empty())
            continue;
        const TInfoIPAddress& address = adapter.IpAddresses(0);
        const auto ends = QuickRangeOfAdapter(arithmetic, QString::fromStdString(address.AsString()));
        if (!ends)
            continue;
        const QStringList columns{ends->start + QStringLiteral(" - ") + ends->end,
                                  QString::fromStdString(adapter.Description), ends->start, ends->end,
                                  QString::fromStdString(address.IpMask)};
        ccbAddresses->addItem(columns.first(), columns);
    }
    // Without a usable adapter the combo stays empty and only advanced ranges can be scanned.
    if (ccbAddresses->count() > 0) {
        ccbAddresses->setCurrentIndex(0);
        const QStringList first = addressColumns(0);
        SetQuickScanRange(first.at(2), first.at(4));
    }
    btnScan->setEnabled(scanPossible());
}

void TfrmMain::ccbAddressesChange()
{
    const int entry = ccbAddresses->currentIndex();
    if (entry >= 0) {
        const QStringList columns = addressColumns(entry);
        if (columns.at(0) != UiText(kTextAdvancedEntry)) {
            SetQuickScanRange(columns.at(2), columns.at(4));
            scanRanges.advancedScan = false;
        } else {
            scanRanges.advancedScan = true;
        }
    }
    btnScan->setEnabled(scanPossible());
}

void TfrmMain::btnAdvScanClick()
{
    btnScan->setEnabled(false);
    if (runDialog(*frmRange) == QDialog::Accepted)
        SetAdvancedScan();
    btnScan->setEnabled(!currentScanHeld() && scanPossible());
}

void TfrmMain::SetAdvancedScan()
{
    const QString caption = UiText(kTextAdvancedEntry);
    int entry = -1;
    for (int i = 0; i < ccbAddresses->count(); ++i)
        if (addressColumns(i).at(0) == caption)
            entry = i;

    if (scanRanges.ranges.isEmpty()) {
        if (entry >= 0)
            ccbAddresses->removeItem(entry);
        ccbAddresses->setCurrentIndex(ccbAddresses->count() > 0 ? 0 : -1);
        scanRanges.advancedScan = false;
        return;
    }
    const QString joined = scanRanges.ranges.joined();
    if (entry < 0) {
        ccbAddresses->addItem(caption, QStringList{caption, joined, QString(), QString(), QString()});
        entry = ccbAddresses->count() - 1;
    } else {
        QStringList columns = addressColumns(entry);
        columns[1] = joined;
        ccbAddresses->setItemData(entry, columns);
    }
    ccbAddresses->setCurrentIndex(entry);
    scanRanges.advancedScan = true;
}

void TfrmMain::LoadClientRanges(const QString& path)
{
    if (const FileResult loaded = scanRanges.ranges.load(path); !loaded.ok) {
        showError(loaded.error);  // the client stays chosen without its ranges
        return;
    }
    frmRange->refresh();
    SetAdvancedScan();
}

// ---- The scan ---------------------------------------------------------------

bool TfrmMain::scanRunning() const
{
    return scanSession_->busy();
}

bool TfrmMain::currentScanHeld() const
{
    return scanRunning() || hostNameLookupBusy();
}

bool TfrmMain::scanPossible() const
{
    return !webEdition->startRefused();
}

QList<QAction*> TfrmMain::scanLockedCommands() const
{
    return {popLoadPreviousScan,      popPreviousClear,    popLoadPreviousComparison, popComparisonClear,
            popLocalPrinterLoad,      popLocalPrinterClear, popLocalPrinterUsageLoad, popLocalPrinterUsageClear};
}

void TfrmMain::btnScanClick()
{
    if (currentScanHeld())
        return;
    Scan();
}

void TfrmMain::Scan(std::function<void()> finished)
{
    if (currentScanHeld() || !scanPossible() || localPrinterAccountMissing())
        return;
    RunSettings& s = AppSettings();

    TScanSettings settings;
    settings.community = s.community;
    settings.timeOut = s.defaultTimeOut;
    settings.debug = s.debug;
    settings.steppingText = UiText(870);
    settings.queryingText = UiText(871);
    settings.searchingText = UiText(873);
    settings.searchHost = hostSearchForScan();

    if (scanRanges.advancedScan) {
        for (const QString& line : scanRanges.ranges.lines()) {
            const auto [from, to] = SeparateIntoFromAndTo(line);
            settings.ranges.push_back(
                {from, to, true, [from = from, to = to] { return MakeAdvancedRangeStepper(from, to); }});
        }
    } else if (!scanRanges.quick.startText().isEmpty()) {
        auto quick = std::make_shared<QuickRange>(scanRanges.quick);
        settings.ranges.push_back({QString(), QString(), false, [quick] { return MakeQuickRangeStepper(*quick); }});
    }
    services_->prepareScan(settings);

    // The scan walks, and its file records, the ranges as they were when it started.
    ScanSession::Save save = [this, ranges = scanRanges]() -> FileResult {
        const RunSettings& s = AppSettings();
        if (asgCurrentScan.rowCount() > 1 && !s.webEdition) {
            btnReports->setEnabled(true);
            btnPricing->setEnabled(true);
        }
        if (asgLocalPrinters.rowCount() > 1 && !s.webEdition) {
            btnReports->setEnabled(true);
            mnuLocalPrinterScan->setEnabled(true);
        }
        // The web edition sends the scan file and the printer list to its server.
        return SaveScanOutputs(asgCurrentScan, asgLocalPrinterUsage, asgLocalPrinters, s.scanSaveFolder,
                               s.clientName, ranges, &QDateTime::currentDateTime, webEdition->scanUploads())
            .result;
    };

    afterScan_ = std::move(finished);
    refusedHosts_.clear();
    unreadableHosts_.clear();
    partlyReadableHosts_.clear();
    reportUnsearchedHosts_ = true;
    s.scanStop = false;
    scanSession_->start(std::move(settings), DeviceRowTexts{UiText(332), UiText(925)}, std::move(save));
}

void TfrmMain::updateScanCommands()
{
    const bool scanning = scanRunning();
    const bool held = currentScanHeld();
    btnScan->setEnabled(!held && scanPossible());
    btnAdvScan->setEnabled(!scanning && scanPossible());
    // The web edition has no previous scan to compare with.
    btnComparison->setEnabled(!held && !AppSettings().webEdition);
    for (QAction* command : scanLockedCommands())
        command->setEnabled(!scanning);
    for (QAction* command : {popScanLoadFile, popScanClear})
        command->setEnabled(!held);
    mnuLookupHostNames->setEnabled(scanSession_->usable());
}

void TfrmMain::scanStateChanged()
{
    const ScanSession::State state = scanSession_->state();
    updateScanCommands();
    if (state == ScanSession::State::Stopping)
        frmStatus->closeByProgram();
    // Idle after a start is a failure that was discarded: nothing follows it.
    if (state != ScanSession::State::Finished && state != ScanSession::State::Failed)
        return;

    restoreScanCursor();
    frmStatus->closeByProgram();
    reportUnsearchedHosts();
    std::function<void()> then = std::exchange(afterScan_, nullptr);
    // However the scan ended, a comparison loaded from a file no longer stands
    // apart from the scan grids: the comparison follows them again.
    AppSettings().comparisonFromFile = false;
    if (state == ScanSession::State::Failed) {
        // Nothing that builds on the scan runs after it failed, and the
        // comparison page does not stay in front with a comparison of another scan.
        comparisonWaiting_ = false;
        if (PageControl1->currentWidget() == tbsScanComparison)
            showPageUnguarded(PageControl1->indexOf(tbsCurrentScan));
        showError(scanSession_->lastError());
        return;
    }
    // A comparison page in front would otherwise keep, for its report and its
    // Save As, the comparison of the scan before: it follows the new scan as
    // showing it does. Run Comparison's own showing (below) compares once.
    if (PageControl1->currentWidget() == tbsScanComparison)
        comparisonWaiting_ = true;
    if (then)
        then();
    if (comparisonWaiting_)
        DoComparison();
}

void TfrmMain::scanRangeStarted()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++scanCursorDepth_;
    frmStatus->ProgressBar->setRange(0, 0);
    frmStatus->ProgressBar->setValue(0);
    frmStatus->showCentred();
}

void TfrmMain::scanStatus(const QString& line, int position, int maximum)
{
    frmStatus->lblIPAddress->setText(line);
    if (maximum >= 0) {
        // A range of one address has a maximum of 0; a busy bar would mislead.
        frmStatus->ProgressBar->setRange(0, qMax(maximum, 1));
        frmStatus->ProgressBar->setValue(qBound(0, position, qMax(maximum, 1)));
    }
}

void TfrmMain::scanRangeFinished()
{
    if (scanCursorDepth_ > 0) {
        --scanCursorDepth_;
        QApplication::restoreOverrideCursor();
    }
    frmStatus->closeByProgram();
}

void TfrmMain::restoreScanCursor()
{
    while (scanCursorDepth_ > 0) {
        --scanCursorDepth_;
        QApplication::restoreOverrideCursor();
    }
}

void TfrmMain::StopScanAndWait()
{
    AppSettings().scanStop = true;
    // The window is going: nothing is to follow the scan but its saves.
    afterScan_ = nullptr;
    comparisonWaiting_ = false;
    reportUnsearchedHosts_ = false;
    scanSession_->cancelAndWait();
}

// ---- Scan files from the scan page's menu --------------------------------------

void TfrmMain::popScanLoadFileClick()
{
    if (currentScanHeld())
        return;  // a scan or a lookup's save is writing this grid
    LoadScanResults();
    if (asgCurrentScan.rowCount() > 1) {
        btnReports->setEnabled(true);
        btnPricing->setEnabled(true);
    }
}

void TfrmMain::popScanSaveAsClick()
{
    SaveScanResults();
}

void TfrmMain::LoadScanResults()
{
    RunSettings& s = AppSettings();
    const FileDialogChoice choice = openFileDialog(loadRequest(QStringLiteral("*.csv"), 751));
    if (choice.cancelled())
        return;
    const QString path = choice.path;
    FileResult result;
    {
        BusyProgress busy(this, UiText(751), true);
        result = LoadCurrentScan(asgCurrentScan, path, scanRanges, busy.progress());
    }
    frmRange->refresh();
    if (!result.ok) {
        showFailure(result);
        return;
    }
    scanSession_->discardFailure();
    noticeOfLoad(result);
    s.currentScanDate = scanDateOfLoadedFile(asgCurrentScan, path);
    if (!asgCurrentScan.hasDataRows())
        noticeNoDevice(path);
}

void TfrmMain::SaveScanResults()
{
    FileDialogRequest request = saveRequest(QString(), 834);
    request.dialog = QStringLiteral("ScanSaveDialog");
    request.swapExtensionOnTypeChange = false;
    for (const SaveFileType& type : scanSaveTypes)
        request.filters << type.filter;
    const FileDialogChoice choice = openFileDialog(request);
    if (choice.cancelled())
        return;
    const int type = choice.fileType - 1;
    if (type < 0 || type >= scanSaveTypes.size())
        return;
    // The dialog has given a name without an extension the chosen type's:
    // the file it asked about is the one written.
    const FileResult written = scanSaveTypes[type].write(choice.path);
    showFailure(written);
    // The scan file saved by hand stands in for an automatic save that failed;
    // the exports hold no scan to load again.
    if (written.ok && type == kScanFileType)
        scanSession_->savedByHand();
}
