#pragma once

#include "FileDialogs.h"
#include "FileResult.h"
#include "Grid.h"
#include "HostNameLookup.h"
#include "MessageBoxLogic.h"
#include "ScanFiles.h"
#include "ScanSession.h"
#include "WindowServices.h"
#include "net/UpdateJob.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class GridView;
class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class ReportPictureStore;
class TfrmAboutBox;
struct PreparedReport;
struct ScanReportContext;
class TfrmGetStuff;
class TfrmScanSaveLocation;
class TfrmPricing;
class TfrmRange;
class TfrmStatus;
class TfrmResolving;
class TfrmUpdateStatus;
class TfrmWalkMib;
class TIPInfo;
struct LocalPrinterRow;
class TWebEdition;

// The main window: top panel, five pages with their grids, menus, the start-up
// sequence and the settings commands. Commands of other parts of the program
// are connected to the public actions and buttons by their own code. All that
// the window asks of the world outside (boxes, dialogs, file dialogs, the
// browser, the probes of a scan) goes through the services it is given.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // `startTimer` false leaves tmStartup stopped (tests run the sequence
    // themselves); no `services`: the real ones (DesktopServices).
    explicit TfrmMain(bool startTimer = true, std::unique_ptr<TWindowServices> services = nullptr,
                      QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Steps that belong to other parts of the program; empty ones do nothing.
    struct Hooks {
        std::function<bool()> readWebEditionRecord;           // start-up step 3
        std::function<void()> applyWebEditionRestrictions;    // start-up step 14
        std::function<void()> deleteWebEditionFiles;          // close, web edition
        std::function<void()> setDefaultRange;                // start-up step 11
        std::function<void(const QString&)> loadClientRanges; // start-up step 17: the range file
    } hooks;

    // Grids: the data store of every scan.
    Grid asgCurrentScan;
    Grid asgPreviousScan;
    Grid asgComparison;
    Grid asgLocalPrinters;
    Grid asgLocalPrinterUsage;
    Grid asgDocuAudit;
    Grid asgXOPA;
    GridView* currentScanView;
    GridView* previousScanView;
    GridView* comparisonView;
    GridView* localPrintersView;
    GridView* localPrinterUsageView;
    QList<GridView*> gridViews() const;

    // Top panel.
    QWidget* Panel2;
    QPushButton* btnScan;
    QPushButton* btnAdvScan;
    QLabel* lblIPRange;
    QComboBox* ccbAddresses;
    QPushButton* btnComparison;
    QToolButton* btnReports;
    QPushButton* btnPricing;
    QCheckBox* cbLocalPrinters;
    QLabel* lblAdminUser;
    QLineEdit* ebUser;
    QLabel* lblPassword;
    QLineEdit* ebPassword;
    QLabel* AdvPicture_Kesk;
    QLabel* AdvPicture_Morlo;

    // Pages.
    QTabWidget* PageControl1;
    QWidget* tbsCurrentScan;
    QWidget* tbsPreviousScan;
    QWidget* tbsScanComparison;
    QWidget* TbsLocalPrinterSearch;
    QWidget* tbsLocalPrinters;

    // Main menu.
    QMenu* mnuFile;
    QAction* mnuEnterClientsName;
    QAction* mnuChangeDefaultSaveLocation;
    QAction* mnuLookupHostNames;
    QAction* mnuChangeDefaultTimeout;
    QAction* mnuChangeDefaultCommunity;
    QAction* mnuExit;
    QMenu* mnuTools;
    QAction* mnuWalkDeviceMIB;
    QMenu* mnuHelp;
    QAction* mnuContents;
    QAction* mnuIndex;
    QAction* mnuCheckForUpdates;
    QAction* mnuAbout;

    // Popup menus of the pages.
    QMenu* popScan;
    QAction* popWalkDeviceMIB;
    QAction* popScanLoadFile;
    QAction* popScanSaveAs;
    QAction* popScanClear;
    QMenu* popPrevious;
    QAction* popLoadPreviousScan;
    QAction* popPreviousClear;
    QMenu* popComparison;
    QAction* popLoadPreviousComparison;
    QAction* popComparisonSaveAs;
    QAction* popComparisonClear;
    QMenu* popLocalPrinters;
    QAction* popLocalPrinterLoad;
    QAction* popLocalPrinterSave;
    QAction* popLocalPrinterClear;
    QMenu* popLocalPrinterUsage;
    QAction* popLocalPrinterUsageLoad;
    QAction* popLocalPrinterUsageSave;
    QAction* popLocalPrinterUsageClear;

    // Report menu of the Reports button.
    QMenu* PopReports;
    QAction* mnuSummaryReport;
    QAction* mnuSummaryReportBothScans;
    QAction* mnuSummaryReportNoPricing;
    QAction* mnuSummaryReportBothScansNoPricing;
    QAction* mnuBWColour;
    QAction* mnuBWColourBothScans;
    QAction* mnuBWColourSplitAllDevicesNoPricing;
    QAction* mnuBWColourBothScansNoPricing;
    QAction* mnuDeviceUsage;
    QAction* mnuDeviceUsageTotalCost;
    QAction* mnuDeviceComparisonCopiesOnly;
    QAction* mnuDeviceComparisonPrintsOnly;
    QAction* mnuDeviceUsageColourCopies;
    QAction* mnuDeviceUsageColourPrints;
    QAction* mnuDeviceUsageBWCopies;
    QAction* mnuDeviceUsageBWPrints;
    QAction* mnuLocalPrinterScanSeparator;
    QAction* mnuLocalPrinterScan;
    QAction* mnuLocalPrinterUsageSeparator;
    QAction* mnuLocalPrinterUsage;

    QTimer* tmStartup;
    // The first click of cbLocalPrinters shows a notice (printer search).
    bool localPrintersNoticeShown = false;

    // Dialogs that live for the whole run.
    TfrmAboutBox* frmAboutBox;
    TfrmGetStuff* frmGetStuff;
    TfrmScanSaveLocation* frmScanSaveLocation;
    // The web edition's record, transfers and restrictions (its own start-up and close hooks).
    TWebEdition* webEdition;

    // Event handlers.
    void tmStartupTimer();
    void Localize();
    void SetColumnWidths();
    void ShowWaterMark();
    void ResizeSearchButtons();
    void mnuExitClick();
    void mnuEnterClientsNameClick();
    void mnuChangeDefaultTimeoutClick();
    void mnuChangeDefaultCommunityClick();
    void mnuChangeDefaultSaveLocationClick();
    void mnuAboutClick();
    void mnuContentsClick();
    void mnuIndexClick();
    void gridDblClickCell(const Grid& grid, int row);
    // Runs the closing steps (also called by the window's close event).
    void FormClose();
    // Closes the window for a termination signal (a log-out, a shutdown, a
    // kill): as by its close box, a running scan is stopped and saved and the
    // web edition's files go. Nobody may be there to answer, so open dialogs
    // are cancelled and the close asks nothing: changed settings stay unstored.
    void closeForSignal();

    bool startupTimerFired() const { return startupTimerFired_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<TWindowServices> services_;

    void buildPanel();
    void buildPages();
    void buildMenus();
    void buildPopups();
    void runStartupSequence();
    void applyEditionBranding(bool partner);
    void loadPrintDialogTranslations(int column);
    int runDialog(QDialog& dialog);
    void showError(const QString& message);
    // The error box of a failed load or save; a cancel the user pressed shows nothing.
    void showFailure(const FileResult& result);
    // The notice of language text `text` followed by the file's path.
    void noticeAboutFile(int text, const QString& path);
    // Tells that a file loaded without a single device.
    void noticeNoDevice(const QString& path);
    // Shows `text` in a notice with OK, in the message box language.
    void showNotice(const QString& text);
    // Shows what a load that succeeded still has to tell of its file, if anything.
    void noticeOfLoad(const FileResult& result);
    // True, having told why, when the scan grids hold a scan in progress or
    // what a failed scan left, so that nothing may be built on them.
    bool refuseUnusableScan();
    // The scan date of a file just loaded into `loaded`; tells when the file's time stands in.
    QDateTime scanDateOfLoadedFile(const Grid& loaded, const QString& path);
    void openHelpPage(const QString& page);
    void openInBrowser(const QString& address);

    bool startupTimerFired_ = false;
    bool closed_ = false;
    bool closingForSignal_ = false;

    // Load, save and clear commands; comparison
public:
    // The folder each file dialog was last left in; the dialogs themselves go
    // through the window's services.
    FileDialogs fileDialogs;
    // One file type of a save dialog: its filter and the writer it selects.
    struct SaveFileType {
        QString filter;
        std::function<FileResult(const QString& path)> write;
    };
    // Types offered by Save Comparison Results, in order; writers of other
    // formats append theirs.
    QList<SaveFileType> comparisonSaveTypes;

    void popScanClearClick();
    void popLoadPreviousScanClick();
    void popPreviousClearClick();
    void popLoadPreviousComparisonClick();
    void popComparisonSaveAsClick();
    void popComparisonClearClick();
    void LoadLocalPrinters();
    void popLocalPrinterSaveClick();
    void popLocalPrinterClearClick();
    // The page guard: whether the page control may go from `fromPage` to `toPage`.
    bool PageControl1CanChange(int fromPage, int toPage);
    void PageControl1Change();
    void tbsScanComparisonShow();
    void btnComparisonClick();

    void LoadPreviousScanResults();
    void LoadComparisonResults();
    void SaveComparisonResults();
    void SaveLocalPrinters();
    void ClearCurrentScan();
    void ClearPreviousScan();
    void ClearComparison();
    void ClearLocalPrinters();
    // Rebuilds the comparison grid from the two scan grids and saves the comparison file.
    void DoComparison();
    // Brings a page to the front without asking the page guard (the program's own changes).
    void showPageUnguarded(int page);
    ScanRangeState& scanRangeState() { return scanRanges; }

private:
    void connectCommands();
    FileDialogChoice openFileDialog(const FileDialogRequest& request);
    FileDialogRequest loadRequest(const QString& nameMask, int titleText);
    FileDialogRequest saveRequest(const QString& suffix, int titleText);
    // Loads a previous scan file and takes its scan date; false (error shown) when it fails.
    bool loadPreviousScanFile(const QString& path);
    bool loadComparisonFile(const QString& path);
    void pageControlCurrentChanged(int page);

    int shownPage_ = 0;
    bool pageGuardBypassed_ = false;

    // Reports ----------------------------------------------------------------
public:
    void btnReportsClick();
    void PopReportsPopup();
    void mnuSummaryReportClick();
    void mnuSummaryReportBothScansClick();
    void mnuSummaryReportNoPricingClick();
    void mnuSummaryReportBothScansNoPricingClick();
    void mnuBWColourClick();
    void mnuBWColourBothScansClick();
    void mnuBWColourSplitAllDevicesNoPricingClick();
    void mnuBWColourBothScansNoPricingClick();
    void mnuDeviceUsageClick();
    void mnuDeviceUsageTotalCostClick();
    void mnuDeviceComparisonCopiesOnlyClick();
    void mnuDeviceComparisonPrintsOnlyClick();
    void mnuDeviceUsageColourCopiesClick();
    void mnuDeviceUsageColourPrintsClick();
    void mnuDeviceUsageBWCopiesClick();
    void mnuDeviceUsageBWPrintsClick();
    // Charts of one kind (1 to 8) of the page in front.
    void PrintCharts(int kind);
    // The two local-printers reports (their own code fills these in).
    void mnuLocalPrinterScanClick();
    void mnuLocalPrinterUsageClick();
    // Shows a prepared report in the preview and returns when it closes.
    void ShowReportPreview(PreparedReport report);

private:
    void connectReports();
    ScanReportContext scanReportContext() const;
    std::shared_ptr<ReportPictureStore> reportPictures_;
    // Export files ------------------------------------------------------------
public:
    // Types offered by the current scan's Save As, in order.
    QList<SaveFileType> scanSaveTypes;
    FileResult CreateDocuAuditFile(const QString& path);
    FileResult CreateXOPAFile(const QString& path);
    FileResult CreateCompassFile(const QString& path);
    FileResult CreateAssetDBFile(const QString& path);
    FileResult CreateCSTFile(const QString& path);

private:
    void connectExports();

    // Scanning ---------------------------------------------------------------
public:
    // The process-wide range state: quick range, the range dialog's list, the
    // mode (advanced or quick) and the domain of the scan files' trailer lines.
    ScanRangeState scanRanges;
    TfrmRange* frmRange = nullptr;
    TfrmStatus* frmStatus = nullptr;

    // Address combo: the five columns of entry `entry`.
    QStringList addressColumns(int entry) const;
    void SetDefaultRange();
    void SetDefaultRange(const TIPInfo& adapters);
    void SetQuickScanRange(const QString& start, const QString& mask);
    void ccbAddressesChange();
    void btnAdvScanClick();
    void SetAdvancedScan();
    // The client's range file into the range list, then the advanced entry.
    void LoadClientRanges(const QString& path);

    void btnScanClick();
    // Starts a scan of the chosen ranges and returns; the rows arrive while
    // the window goes on answering. `finished` runs after the end-of-scan
    // saves, only when the scan finished (not when it failed). Nothing happens
    // while a scan is running.
    void Scan(std::function<void()> finished = {});
    // The owner of the scan: what every command asks before it touches a scan grid.
    const ScanSession& scanSession() const { return *scanSession_; }
    // The session is scanning or stopping.
    bool scanRunning() const;
    // The current-scan grid is being written: by a scan, or by a host-name
    // lookup until its save has ended. Commands that replace or empty it wait.
    bool currentScanHeld() const;
    // Ends the scan at the next request boundary, for a closing window, and applies what it sent.
    void StopScanAndWait();

    void popScanLoadFileClick();
    void popScanSaveAsClick();
    void LoadScanResults();
    void SaveScanResults();

private:
    void connectScanning();
    void scanRangeStarted();
    void scanRangeFinished();
    void scanStatus(const QString& line, int position, int maximum);
    void scanStateChanged();
    // False when a scan could lead nowhere: a web edition whose start-up was
    // refused has no server for the scan's file.
    bool scanPossible() const;
    // Enables the commands that wait for a scan or a host-name lookup.
    void updateScanCommands();
    // The commands that empty or replace a grid other than the current scan:
    // disabled while a scan runs.
    QList<QAction*> scanLockedCommands() const;
    void restoreScanCursor();

    int scanCursorDepth_ = 0;
    // Runs once the scan has finished (dropped when it fails).
    std::function<void()> afterScan_;
    // A comparison asked for during a scan, computed once the scan has finished.
    bool comparisonWaiting_ = false;
    // Local printers: the printer search on hosts and the usage page ---------
public:
    void cbLocalPrintersClick();
    // The scan's search of hosts that did not answer as printers; empty when
    // the check box is cleared.
    TScanSettings::HostSearch hostSearchForScan();
    void LocalPrintUsageLoad();
    void popLocalPrinterUsageSaveClick();
    void SaveLocalPrinterUsage();
    void popLocalPrinterUsageClearClick();
    void ClearLocalPrinterUsage();

private:
    void connectLocalPrinters();
    void addLocalPrinterRows(const std::vector<LocalPrinterRow>& rows);
    void showLocalizedBox(const QString& message, MsgType type);
    // With the search ticked and no user name, tells the user so; true: the
    // scan must not start.
    bool localPrinterAccountMissing();
    // Hosts of the running scan whose printers are unknown or known in part
    // (the account was refused, the registry or some of its printer keys
    // could not be read), told in one message once the scan has ended; `why`
    // goes to the debug log.
    void noteHostNotFullySearched(const QString& host, const QString& why, QStringList& hosts);
    void reportUnsearchedHosts();
    bool localPrinterNoticeShown_ = false;
    QStringList refusedHosts_;
    QStringList unreadableHosts_;
    QStringList partlyReadableHosts_;  // some of their printers' keys could not be read
    bool reportUnsearchedHosts_ = false;

    // Pricing ------------------------------------------------------------------
public:
    TfrmPricing* frmPricing = nullptr;
    // Shows the pricing dialog; once it has closed, the comparison is computed
    // again so that it takes the new prices.
    void btnPricingClick();

private:
    void connectPricing();

    // MIB walk, host-name lookup and update check (MainWindowTools.cpp) ----
public:
    TfrmWalkMib* frmWalkMib = nullptr;
    TfrmResolving* frmResolving = nullptr;
    TfrmUpdateStatus* frmUpdateStatus = nullptr;
    void mnuWalkDeviceMIBClick();
    void popScanPopup();
    void popWalkDeviceMIBClick();
    void mnuLookupHostNamesClick();
    void mnuCheckForUpdatesClick();
    // An update check or install, or a host-name lookup, is still running.
    bool toolsBusy() const;
    // A host-name lookup runs, or its save has yet to end.
    bool hostNameLookupBusy() const { return hostNameLookupBusy_; }
    // Stops a host-name lookup at the end of its current name and saves the
    // scan with the names found, for a closing window.
    void StopHostNameLookupAndSave();

private:
    void connectTools();
    void lookupHostNamesTimer();
    void updateCheckDone(const UpdateCheckResult& result);

    std::unique_ptr<THostNameLookupJob> hostNameLookup_;
    // Receives the lookup's calls, so that a closing window can apply them alone.
    QObject* hostNameLookupCalls_ = nullptr;
    bool hostNameLookupBusy_ = false;
    std::unique_ptr<TUpdateJob> updateJob_;

    // Scan session ---------------------------------------------------------------
private:
    // Declared last so that it goes first: it waits for its worker while the grids still exist.
    std::unique_ptr<ScanSession> scanSession_;
};
