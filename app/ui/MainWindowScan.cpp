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
#include "SaveFileTypes.h"
#include "ScanDate.h"
#include "ScanFileDialogs.h"
#include "ScanSaves.h"
#include "StatusWindow.h"
#include "WebEdition.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <exception>

namespace {

// The grid side of the scan, with the status window shown for each range.
class ScanSink : public TScanResults {
public:
    using TScanResults::TScanResults;
    std::function<void()> onRangeStarted;
    std::function<void()> onRangeFinished;

    void RangeStarted() override
    {
        if (onRangeStarted)
            onRangeStarted();
    }
    void RangeFinished() override
    {
        TScanResults::RangeFinished();
        if (onRangeFinished)
            onRangeFinished();
    }
};

// Closing the window (also through Exit) ends a running scan first, so that
// its worker never outlives the grids it reports into.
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
        if (watched == window_ && event->type() == QEvent::Close)
            window_->StopScanAndWait();
        return false;
    }

private:
    TfrmMain* window_;
};

QString text(int number)
{
    return LanguageText(AppSettings().languageColumn, number);
}

const QString kScanFileFilter = QStringLiteral("Printer Information (*.csv)|*.csv");

} // namespace

void TfrmMain::connectScanning()
{
    frmRange = new TfrmRange(scanRanges.ranges, this);
    frmStatus = new TfrmStatus(this);
    frmStatus->onStop = [this] {
        AppSettings().scanStop = true;
        if (scanDriver_)
            scanDriver_->Stop();
    };
    new ScanCloseGuard(this);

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
    btnScan->setEnabled(true);
}

void TfrmMain::ccbAddressesChange()
{
    const int entry = ccbAddresses->currentIndex();
    if (entry >= 0) {
        const QStringList columns = addressColumns(entry);
        if (columns.at(0) != text(kTextAdvancedEntry)) {
            SetQuickScanRange(columns.at(2), columns.at(4));
            scanRanges.advancedScan = false;
        } else {
            scanRanges.advancedScan = true;
        }
    }
    btnScan->setEnabled(true);
}

void TfrmMain::btnAdvScanClick()
{
    btnScan->setEnabled(false);
    if (runDialog(*frmRange) == QDialog::Accepted)
        SetAdvancedScan();
    btnScan->setEnabled(!scanRunning());
}

void TfrmMain::SetAdvancedScan()
{
    const QString caption = text(kTextAdvancedEntry);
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
    return scanDriver_ && (scanDriver_->IsRunning() || scanFinished_ || scanCursorDepth_ > 0);
}

void TfrmMain::btnScanClick()
{
    if (scanRunning())
        return;
    btnAdvScan->setEnabled(false);
    btnScan->setEnabled(false);
    Scan([this] { AppSettings().comparisonFromFile = false; });
}

void TfrmMain::Scan(std::function<void()> finished)
{
    if (scanDriver_ && scanDriver_->IsRunning())
        return;
    RunSettings& s = AppSettings();

    if (!scanDriver_) {
        auto sink = std::make_unique<ScanSink>(asgCurrentScan, asgLocalPrinters, asgLocalPrinterUsage,
                                               DeviceRowTexts{text(332), text(925)});
        sink->onRangeStarted = [this] { scanRangeStarted(); };
        sink->onRangeFinished = [this] { scanRangeFinished(); };
        sink->onStarted = [](const QDateTime& when) {
            AppSettings().currentScanDate = when;
            AppSettings().printerListDate = when;
        };
        sink->onStatus = [this](const QString& line, int position, int maximum) { scanStatus(line, position, maximum); };
        sink->onNotice = [this](const QString& message) { scanNotice(message); };
        sink->onFinished = [this](bool) { scanEnded(true); };
        sink->onFailed = [this](const QString& message) {
            scanEnded(false);
            showError(message);
        };
        TScanDriver::Post post = [this](std::function<void()> call) {
            QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
        };
        TScanDriver::Log log = [](const QString& line) {
            try {
                Log(line);
            } catch (const std::exception&) {
                // A debug log that cannot be written must not end the scan.
            }
        };
        scanDriver_ = std::make_unique<TScanDriver>(*sink, std::move(post), std::move(log));
        scanSink_ = std::move(sink);
    }

    TScanSettings settings;
    settings.community = s.community;
    settings.timeOut = s.defaultTimeOut;
    settings.debug = s.debug;
    settings.steppingText = text(870);
    settings.queryingText = text(871);
    settings.searchingText = text(873);
    settings.searchHost = hostSearchForScan();
    // The Windows printer search on hosts arrives with its own command; until
    // then the check box searches nothing.

    // The scan walks, and its file records, the ranges as they were when it started.
    scanRangesAtStart_ = scanRanges;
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

    scanFinished_ = finished ? std::move(finished) : [] {};
    popScanLoadFile->setEnabled(false);
    s.scanStop = false;
    scanDriver_->Start(std::move(settings));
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
    frmStatus->close();
}

void TfrmMain::scanNotice(const QString& message)
{
    if (showScanNotice)
        showScanNotice(message);
    else
        ShowLocalizedNotice(message, AppSettings().messageBoxLanguage);
}

void TfrmMain::scanEnded(bool finished)
{
    while (scanCursorDepth_ > 0) {
        --scanCursorDepth_;
        QApplication::restoreOverrideCursor();
    }
    frmStatus->close();

    if (finished) {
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
        const ScanSaveResult saved =
            SaveScanOutputs(asgCurrentScan, asgLocalPrinterUsage, asgLocalPrinters, s.scanSaveFolder, s.clientName,
                            scanRangesAtStart_, &QDateTime::currentDateTime, webEdition->scanUploads());
        if (!saved.result.ok)
            showError(saved.result.error);
    }

    btnScan->setEnabled(true);
    btnAdvScan->setEnabled(true);
    popScanLoadFile->setEnabled(true);
    std::function<void()> then = std::move(scanFinished_);
    scanFinished_ = nullptr;
    if (then)
        then();
}

void TfrmMain::StopScanAndWait()
{
    AppSettings().scanStop = true;
    if (!scanDriver_)
        return;
    // The window is going: the remaining ranges and the batch's wait would only freeze it.
    scanDriver_->Cancel();
    scanDriver_->Wait();
    // Rows and saves the worker sent before it ended are applied now, not lost.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// ---- Scan files from the scan page's menu --------------------------------------

void TfrmMain::popScanLoadFileClick()
{
    if (scanRunning())
        return;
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
    if (!s.clientFolder.isEmpty())
        odLoadFileFolder = s.clientFolder;
    QFileDialog dialog(this);
    SetUpFileDialog(dialog, QFileDialog::AcceptOpen, text(751), odLoadFileFolder, kScanFileFilter,
                    s.clientName + QStringLiteral("*.csv"), QStringLiteral("csv"));
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    const QString path = ChosenFile(dialog);
    if (path.isEmpty())
        return;
    odLoadFileFolder = dialog.directory().absolutePath();
    FileResult result;
    {
        BusyProgress busy(this, text(751), true);
        result = LoadCurrentScan(asgCurrentScan, path, scanRanges, busy.loadCallback());
    }
    frmRange->refresh();
    if (!result.ok) {
        showError(result.error);
        return;
    }
    s.currentScanDate = ScanDateOfLoadedFile(asgCurrentScan, path);
    if (!asgCurrentScan.hasDataRows())
        noticeNoDevice(path);
}

void TfrmMain::SaveScanResults()
{
    const RunSettings& s = AppSettings();
    QFileDialog dialog(this);
    const QString proposed = s.clientName + QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMdd_HHmmss"));
    QStringList filters;
    for (const SaveFileType& type : scanSaveTypes)
        filters << type.filter << QLatin1Char('*') + FilterExtension(type.filter);
    SetUpFileDialog(dialog, QFileDialog::AcceptSave, text(834), s.clientFolder, filters.join(QLatin1Char('|')),
                    proposed, QString());
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    QString path = ChosenFile(dialog);
    const int type = ChosenFileType(dialog) - 1;
    if (path.isEmpty() || type < 0 || type >= scanSaveTypes.size())
        return;
    // A name typed without an extension takes the chosen type's.
    if (QFileInfo(path).suffix().isEmpty())
        path += FilterExtension(scanSaveTypes[type].filter);
    if (const FileResult result = scanSaveTypes[type].write(path); !result.ok)
        showError(result.error);
}
