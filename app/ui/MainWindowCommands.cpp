// Load, save and clear commands of the pages' popup menus, the page guard and
// the comparison of the current scan with a previous one.
#include "MainWindow.h"

#include "BusyProgress.h"
#include "ColumnIndex.h"
#include "Comparison.h"
#include "GridCsv.h"
#include "Language.h"
#include "MessageForm.h"
#include "PageGuard.h"
#include "PrinterListFile.h"
#include "RunSettings.h"
#include "SaveFileTypes.h"
#include "ScanDate.h"
#include "TextFiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace {

const QString kPrinterInformationFilter = QStringLiteral("Printer Information (*.csv)");
// The first type of the comparison's save dialog: the comparison grid itself.
constexpr int kComparisonFileType = 0;
// "The file holds no device:"
constexpr int kTextNoDeviceInFile = 1201;
// "The scan date in this file could not be read; the file's last modification time is taken ..."
constexpr int kTextScanDateFromFileTime = 1326;
// "This file is not a printer list:"
constexpr int kTextNotAPrinterList = 1390;
// "The scan date in this file reads in more than one way ... as this computer's regional settings read it:"
constexpr int kTextScanDateAsRegionalSettings = 1370;
// "The file holds the scan date as %1; it can also be read as:"
constexpr int kTextScanDateAlsoReadsAs = 1372;
// "The scan date in this file reads in more than one way ... as the file's last modification time settles it ..."
constexpr int kTextScanDateSettledByFileTime = 1373;
// "The scan date in this file can be read in more than one way; neither ... settle which reading is right ..."
constexpr int kTextScanDateUnsettled = 1374;
// "A scan is running. Files built from the scan results ..."
constexpr int kTextScanStillRunning = 1350;
// "This comparison would have %1 rows: more than the %2 rows one comparison can hold ..."
constexpr int kTextComparisonOverBound = 1351;

} // namespace

void TfrmMain::connectCommands()
{
    // Only the types whose writers exist are offered; the export writers add theirs.
    comparisonSaveTypes = {{kPrinterInformationFilter,
                            [this](const QString& path) { return SaveGridCsv(asgComparison, path); }}};

    connect(popScanClear, &QAction::triggered, this, &TfrmMain::popScanClearClick);
    connect(popLoadPreviousScan, &QAction::triggered, this, &TfrmMain::popLoadPreviousScanClick);
    connect(popPreviousClear, &QAction::triggered, this, &TfrmMain::popPreviousClearClick);
    connect(popLoadPreviousComparison, &QAction::triggered, this, &TfrmMain::popLoadPreviousComparisonClick);
    connect(popComparisonSaveAs, &QAction::triggered, this, &TfrmMain::popComparisonSaveAsClick);
    connect(popComparisonClear, &QAction::triggered, this, &TfrmMain::popComparisonClearClick);
    connect(popLocalPrinterLoad, &QAction::triggered, this, &TfrmMain::LoadLocalPrinters);
    connect(popLocalPrinterSave, &QAction::triggered, this, &TfrmMain::popLocalPrinterSaveClick);
    connect(popLocalPrinterClear, &QAction::triggered, this, &TfrmMain::popLocalPrinterClearClick);
    connect(btnComparison, &QPushButton::clicked, this, &TfrmMain::btnComparisonClick);

    shownPage_ = PageControl1->currentIndex();
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmMain::pageControlCurrentChanged);
}

// --- dialogs -----------------------------------------------------------------

FileDialogChoice TfrmMain::openFileDialog(const FileDialogRequest& request)
{
    return fileDialogs.ask(request,
                           [this](const FileDialogRequest& opened) { return services_->fileDialog(opened, this); });
}

// The client folder when one is set; otherwise the dialog keeps its folder.
FileDialogRequest TfrmMain::loadRequest(const QString& nameMask, int titleText)
{
    const RunSettings& s = AppSettings();
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.dialog = QStringLiteral("ODLoadFile");
    request.folder = s.clientFolder;
    request.fileName = s.clientName + nameMask;
    request.title = UiText(titleText);
    request.filters = {kPrinterInformationFilter};
    return request;
}

FileDialogRequest TfrmMain::saveRequest(const QString& suffix, int titleText)
{
    const RunSettings& s = AppSettings();
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.dialog = QStringLiteral("odSaveFile");
    request.folder = s.clientFolder;
    request.fileName = ProposedSaveName(s.clientName, QDateTime::currentDateTime(), suffix);
    request.title = UiText(titleText);
    request.swapExtensionOnTypeChange = true;
    return request;
}

// --- clear -------------------------------------------------------------------

namespace {
// Clear keeps the caption row; a grid that has only that is left alone.
void ClearToCaptions(Grid& grid)
{
    if (grid.hasDataRows())
        grid.clearToCaptionRow();
}
} // namespace

void TfrmMain::ClearCurrentScan() { ClearToCaptions(asgCurrentScan); }
void TfrmMain::ClearPreviousScan() { ClearToCaptions(asgPreviousScan); }
void TfrmMain::ClearComparison() { ClearToCaptions(asgComparison); }
void TfrmMain::ClearLocalPrinters() { ClearToCaptions(asgLocalPrinters); }

// The commands below are disabled while a scan runs; each refuses as well,
// for a shortcut or a menu that was open when the scan started.
void TfrmMain::popScanClearClick()
{
    if (currentScanHeld())
        return;
    ClearCurrentScan();
    scanSession_->discardFailure();
}
void TfrmMain::popPreviousClearClick()
{
    if (!scanRunning())
        ClearPreviousScan();
}
void TfrmMain::popComparisonClearClick()
{
    if (!scanRunning())
        ClearComparison();
}
void TfrmMain::popLocalPrinterClearClick()
{
    if (!scanRunning())
        ClearLocalPrinters();
}

// --- load --------------------------------------------------------------------

void TfrmMain::noticeAboutFile(int text, const QString& path)
{
    showNotice(UiText(text) + QLatin1Char('\n') + QDir::toNativeSeparators(path));
}

void TfrmMain::showNotice(const QString& text)
{
    const std::unique_ptr<MessageForm> notice(
        CreateLocalizedMessageForm(text, MsgType::Custom, kOkOnly, AppSettings().messageBoxLanguage));
    runDialog(*notice);
}

void TfrmMain::noticeNoDevice(const QString& path) { noticeAboutFile(kTextNoDeviceInFile, path); }

void TfrmMain::noticeOfLoad(const FileResult& result)
{
    if (result.ok && !result.notice.isEmpty())
        showNotice(result.notice);
}

namespace {
// What the user is told of a loaded scan's date that its text did not give
// for sure; empty when there is nothing to tell. The dates of a text that
// reads two ways are named with their month names, which cannot.
QString ScanDateNotice(const ScanTimeChoice& date, const QString& scanTimeText, const QString& path)
{
    const QChar newLine = QLatin1Char('\n');
    const QString file = QDir::toNativeSeparators(path);
    if (date.otherReadings.empty())
        return date.fromReference
                   ? UiText(kTextScanDateFromFileTime) + newLine + file + newLine + ScanTimeText(date.when)
                   : QString();
    const int heading = date.overrulesOwnReading                    ? kTextScanDateSettledByFileTime
                        : ScanTimeFromText(scanTimeText) == date.when ? kTextScanDateAsRegionalSettings
                                                                      : kTextScanDateUnsettled;
    QStringList lines = {UiText(heading), file, ScanTimeLongText(date.when), QString(),
                         UiText(kTextScanDateAlsoReadsAs).arg(scanTimeText)};
    for (const QDateTime& other : date.otherReadings)
        lines << ScanTimeLongText(other);
    return lines.join(newLine);
}
} // namespace

QDateTime TfrmMain::scanDateOfLoadedFile(const Grid& loaded, const QString& path)
{
    const ScanTimeChoice date = ScanDateOfLoadedFile(loaded, path);
    // Without devices the file has its own notice, and its date serves nothing.
    const QString text =
        ScanDateNotice(date, loaded.cell(ColumnIndex(QStringLiteral("idxScanTime")), 1), path);
    if (loaded.hasDataRows() && !text.isEmpty()) {
        const std::unique_ptr<MessageForm> notice(
            CreateLocalizedMessageForm(text, MsgType::Custom, kOkOnly, AppSettings().messageBoxLanguage));
        runDialog(*notice);
    }
    return date.when;
}

bool TfrmMain::loadPreviousScanFile(const QString& path)
{
    FileResult result;
    {
        BusyProgress busy(this, UiText(753), true);
        result = LoadPreviousScan(asgPreviousScan, path, scanRangeState(), busy.progress());
    }
    if (!result) {
        showFailure(result);
        return false;
    }
    noticeOfLoad(result);
    AppSettings().previousScanDate = scanDateOfLoadedFile(asgPreviousScan, path);
    if (!asgPreviousScan.hasDataRows())
        noticeNoDevice(path);
    return true;
}

bool TfrmMain::loadComparisonFile(const QString& path)
{
    FileResult result;
    {
        BusyProgress busy(this, UiText(754), true);
        result = LoadComparisonCSVFile(asgComparison, path, busy.progress());
    }
    if (!result) {
        showFailure(result);
        return false;
    }
    if (!asgComparison.hasDataRows())
        noticeNoDevice(path);
    return true;
}

void TfrmMain::popLoadPreviousScanClick()
{
    if (!scanRunning())
        LoadPreviousScanResults();
}

void TfrmMain::LoadPreviousScanResults()
{
    const FileDialogChoice choice = openFileDialog(loadRequest(QStringLiteral("*.csv"), 753));
    if (!choice.cancelled())
        loadPreviousScanFile(choice.path);
}

void TfrmMain::popLoadPreviousComparisonClick()
{
    if (!scanRunning())
        LoadComparisonResults();
}

void TfrmMain::LoadComparisonResults()
{
    // Emptied before the dialog opens, so Cancel also leaves it empty.
    ClearComparison();
    const FileDialogChoice choice = openFileDialog(loadRequest(QStringLiteral("*.csv"), 754));
    if (!choice.cancelled())
        loadComparisonFile(choice.path);
}

void TfrmMain::LoadLocalPrinters()
{
    if (scanRunning())
        return;  // the scan is writing this grid
    const FileDialogChoice choice = openFileDialog(loadRequest(QStringLiteral("*_printers.csv"), 753));
    if (choice.cancelled())
        return;
    // The dialog lists every .csv: a scan file picked there is refused, and the
    // page keeps its list and its captions.
    const PrinterListLoad load = LoadPrinterList(asgLocalPrinters, choice.path);
    if (load.notAPrinterList) {
        noticeAboutFile(kTextNotAPrinterList, choice.path);
        return;
    }
    if (!load.result) {
        showFailure(load.result);
        return;
    }
    AppSettings().printerListDate = QFileInfo(choice.path).lastModified();
}

// --- save --------------------------------------------------------------------

void TfrmMain::popComparisonSaveAsClick() { SaveComparisonResults(); }
void TfrmMain::popLocalPrinterSaveClick() { SaveLocalPrinters(); }

void TfrmMain::SaveComparisonResults()
{
    // The comparison file holds the comparison grid; the other types are built
    // from the two scan grids, so never while a scan writes them nor from what
    // a failed scan left. A comparison loaded from a file stands on its own and
    // may be saved as a comparison file meanwhile.
    if (!AppSettings().comparisonFromFile && refuseUnusableScan())
        return;
    FileDialogRequest request = saveRequest(kComparisonFileSuffix, 835);
    for (const SaveFileType& type : comparisonSaveTypes)
        request.filters << type.filter;

    const FileDialogChoice choice = openFileDialog(request);
    if (choice.cancelled())
        return;
    const int type = choice.fileType - 1;
    if (type < 0 || type >= comparisonSaveTypes.size() || !comparisonSaveTypes[type].write) {
        showError(QStringLiteral("Unknown file type %1").arg(choice.fileType));
        return;
    }
    if (type != kComparisonFileType && refuseUnusableScan())
        return;
    showFailure(comparisonSaveTypes[type].write(choice.path));
}

bool TfrmMain::refuseUnusableScan()
{
    if (scanSession_->usable())
        return false;
    if (scanSession_->state() == ScanSession::State::Failed) {
        showError(scanSession_->lastError());
    } else {
        const std::unique_ptr<MessageForm> notice(CreateLocalizedMessageForm(
            UiText(kTextScanStillRunning), MsgType::Custom, kOkOnly, AppSettings().messageBoxLanguage));
        runDialog(*notice);
    }
    return true;
}

void TfrmMain::SaveLocalPrinters()
{
    FileDialogRequest request = saveRequest(kPrinterListSaveSuffix, 836);
    request.filters = {kPrinterInformationFilter};

    const FileDialogChoice choice = openFileDialog(request);
    if (choice.cancelled())
        return;
    showFailure(SaveGridCsv(asgLocalPrinters, choice.path));
}

// --- page guard ----------------------------------------------------------------

bool TfrmMain::PageControl1CanChange(int /*fromPage*/, int toPage)
{
    PageGuardState state;
    state.currentScanEmpty = !asgCurrentScan.hasDataRows();
    state.previousScanEmpty = !asgPreviousScan.hasDataRows();
    state.comparisonEmpty = !asgComparison.hasDataRows();
    const PageGuardDecision decision = DecidePageChange(toPage, state);

    switch (decision.action) {
    case PageGuardAction::Allow:
        // The page would compare what a failed scan left: the failure is told again instead.
        if (toPage == PageControl1->indexOf(tbsScanComparison) && !AppSettings().comparisonFromFile &&
            scanSession_->state() == ScanSession::State::Failed) {
            showError(scanSession_->lastError());
            return false;
        }
        return true;
    case PageGuardAction::RefuseWithNotice: {
        const std::unique_ptr<MessageForm> notice(CreateLocalizedMessageForm(
            UiText(decision.languageText), MsgType::Custom, kOkOnly, AppSettings().messageBoxLanguage));
        runDialog(*notice);
        return false;
    }
    case PageGuardAction::OfferComparisonFile: {
        ClearComparison();
        const FileDialogChoice choice =
            openFileDialog(loadRequest(decision.proposedNameSuffix, decision.languageText));
        // A file that does not load keeps the page that was showing.
        const bool loaded = !choice.cancelled() && loadComparisonFile(choice.path);
        if (loaded)
            AppSettings().comparisonFromFile = true;
        return PageChangeAllowed(decision.action, loaded);
    }
    case PageGuardAction::OfferPreviousScan: {
        const FileDialogChoice choice =
            openFileDialog(loadRequest(decision.proposedNameSuffix, decision.languageText));
        const bool loaded = !choice.cancelled() && loadPreviousScanFile(choice.path);
        return PageChangeAllowed(decision.action, loaded);
    }
    }
    return false;
}

void TfrmMain::PageControl1Change() {}

void TfrmMain::showPageUnguarded(int page)
{
    pageGuardBypassed_ = true;
    PageControl1->setCurrentIndex(page);
    pageGuardBypassed_ = false;
}

// QTabWidget changes first and tells afterwards: the change is taken back at
// once, the guard is asked, and the page is shown again only when it agrees.
void TfrmMain::pageControlCurrentChanged(int page)
{
    if (page < 0)
        return;
    if (!pageGuardBypassed_ && page != shownPage_) {
        const int from = shownPage_;
        {
            const QSignalBlocker blocker(PageControl1);
            PageControl1->setCurrentIndex(from);
        }
        if (PageControl1CanChange(from, page))
            showPageUnguarded(page);
        return;
    }
    shownPage_ = page;
    PageControl1Change();
    if (PageControl1->widget(page) == tbsScanComparison)
        tbsScanComparisonShow();
}

// --- comparison ----------------------------------------------------------------

void TfrmMain::tbsScanComparisonShow()
{
    if (AppSettings().comparisonFromFile)
        return;
    if (scanRunning()) {
        comparisonWaiting_ = true;  // a scan half done would show present devices as gone
        return;
    }
    if (!scanSession_->usable())
        return;  // what a failed scan left is not compared
    ClearComparison();
    DoComparison();
}

void TfrmMain::DoComparison()
{
    // Only a finished scan is compared, and only then is a comparison file
    // written; never what a failed scan left (until a load or Clear replaces it).
    if (scanRunning()) {
        comparisonWaiting_ = true;
        return;
    }
    comparisonWaiting_ = false;
    if (!scanSession_->usable())
        return;
    const RunSettings& s = AppSettings();
    const ComparisonTexts texts = ComparisonTexts::fromLanguage(&UiText);
    bool cancelled = false;
    ComparisonOutcome outcome;
    FileResult written;
    {
        // Writing the comparison file takes about a third of the time of the comparison.
        BusyProgress busy(this, UiText(742), true);
        outcome = ::DoComparison(asgCurrentScan, asgPreviousScan, asgComparison, texts, busy.progress(0, 0.75));
        cancelled = outcome.status == ComparisonOutcome::Status::Cancelled;
        if (outcome.status == ComparisonOutcome::Status::Done)
            SaveComparisonFile(asgComparison, s.scanSaveFolder, s.clientName, QDateTime::currentDateTime(),
                               [&](const Grid& grid, const QString& path) {
                                   const std::optional<QByteArray> csv = GridToCsv(grid, busy.progress(0.75, 1));
                                   cancelled = !csv;
                                   if (csv)
                                       written = WriteFileAtomically(path, *csv);
                               });
    }
    // A cancelled comparison leaves the page empty and writes no file.
    if (cancelled) {
        ClearComparison();
        return;
    }
    if (outcome.status == ComparisonOutcome::Status::OverBound) {
        const QLocale locale = QLocale::system();
        showError(UiText(kTextComparisonOverBound)
                      .arg(locale.toString(outcome.rows), locale.toString(kMaxComparisonRows)));
        return;
    }
    if (!written)
        showError(written.error);
}

void TfrmMain::btnComparisonClick()
{
    // A comparison needs a scan of its own; one already running would be left
    // half done, and a lookup's save would write the new scan's grid.
    if (currentScanHeld() || localPrinterAccountMissing())
        return;
    AppSettings().comparisonFromFile = false;
    const FileDialogChoice choice = openFileDialog(loadRequest(QStringLiteral("*.csv"), 753));
    if (choice.cancelled())
        return;
    if (!loadPreviousScanFile(choice.path))
        return;
    auto showComparison = [this] {
        // The page's show computes the comparison; when the page is already in
        // front there is no show, and the grid would keep the comparison of the
        // scans before.
        if (PageControl1->currentWidget() == tbsScanComparison)
            tbsScanComparisonShow();
        else
            showPageUnguarded(PageControl1->indexOf(tbsScanComparison));
    };
    // Shown only once the scan has finished; a failed scan shows nothing.
    Scan(showComparison);
}
