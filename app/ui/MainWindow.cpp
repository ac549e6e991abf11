// The main window's controls, pages and menus.
#include "MainWindow.h"

#include "ColumnComboBox.h"
#include "GridCaptions.h"
#include "GridModel.h"
#include "GridView.h"
#include "RunSettings.h"
#include "SmallDialogs.h"
#include "WebEdition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Adds a menu item and gives its action the object name, so it can be found with
// QObject::findChild by that name.
QAction* addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Wraps a grid view in a plain widget with no margins to serve as a tab page; the page has no
// parent until addTab takes it.
QWidget* page(GridView* view, const char* name)
{
    auto* widget = new QWidget;
    widget->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return widget;
}

} // namespace

// The grids are members, built before any widget. Each gets its column count and fixed-column
// count: the three scan grids take kScanGridFixedColumns and the others 0. A null services pointer
// falls back to a DesktopServices object, so services_ holds an object after construction.
TfrmMain::TfrmMain(bool startTimer, std::unique_ptr<TWindowServices> services, QWidget* parent)
    : QMainWindow(parent),
      asgCurrentScan(kScanGridColumns, kScanGridFixedColumns),
      asgPreviousScan(kScanGridColumns, kScanGridFixedColumns),
      asgComparison(kComparisonGridColumns, kScanGridFixedColumns),
      asgLocalPrinters(kLocalPrinterGridColumns, 0),
      asgLocalPrinterUsage(kUsageGridColumns, 0),
      asgDocuAudit(19, 0),
      asgXOPA(12, 0),
      services_(services ? std::move(services) : std::make_unique<DesktopServices>())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(AppSettings().applicationTitle);
    // Captions are set before buildPages builds the views on these grids.
    asgCurrentScan.setCaptions(ScanGridDesignCaptions(false));
    asgPreviousScan.setCaptions(ScanGridDesignCaptions(true));
    asgComparison.setCaptions(ComparisonGridDesignCaptions());
    asgLocalPrinters.setCaptions(LocalPrinterGridDesignCaptions());
    asgLocalPrinterUsage.setCaptions(UsageGridDesignCaptions());

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildPanel();
    buildPages();
    // The panel sits above the tabs, with no margin or spacing between them or around them.
    layout->addWidget(Panel2);
    layout->addWidget(PageControl1);
    setCentralWidget(central);
    buildMenus();
    // buildPopups needs the grid views from buildPages and btnReports from buildPanel, so it runs
    // after both.
    buildPopups();
    // connectCommands and connectLocalPrinters run once the menus and pop-up menus exist.
    connectCommands();
    connectLocalPrinters();

    frmAboutBox = new TfrmAboutBox(this);
    frmGetStuff = new TfrmGetStuff(this);
    frmScanSaveLocation = new TfrmScanSaveLocation(this);
    // webEdition takes a reference to this window.
    webEdition = new TWebEdition(*this);
    // connectPricing through connectTools run once the dialogs and webEdition have been built.
    connectPricing();
    connectScanning();
    connectReports();
    connectExports();
    connectTools();

    // Centres the window on its screen's free area; rect() already has the new size here.
    resize(1100, 720);
    // screen() may be null, and then the window keeps the position it was given.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    tmStartup = new QTimer(this);
    tmStartup->setObjectName(QStringLiteral("tmStartup"));
    // Fires once, 100 ms after it starts. With startTimer false the timer is built but not
    // started, so tmStartupTimer runs only if something else starts it.
    tmStartup->setSingleShot(true);
    tmStartup->setInterval(100);
    connect(tmStartup, &QTimer::timeout, this, &TfrmMain::tmStartupTimer);
    if (startTimer)
        tmStartup->start();
}

TfrmMain::~TfrmMain()
{
    // The grids are members and die before the child widgets would: take the
    // views (and the models observing the grids) down while the grids live.
    hide();
    // Deleting a GridView deletes its GridModel child, whose destructor clears the grid's
    // observer. Done here, this happens while the grid members still exist: members are destroyed
    // after this body ends, and QObject children only after that.
    for (GridView* view : gridViews())
        delete view;
}

QList<GridView*> TfrmMain::gridViews() const
{
    // The five views in tab order; asgDocuAudit and asgXOPA have no view here.
    return {currentScanView, previousScanView, comparisonView, localPrintersView, localPrinterUsageView};
}

void TfrmMain::buildPanel()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // The panel's height is fixed, and its controls are placed at fixed pixel positions with no
    // layout; their captions are plain strings, not tr() strings.
    Panel2->setFixedHeight(129);

    btnScan = new QPushButton(QStringLiteral("Scan"), Panel2);
    btnScan->setObjectName(QStringLiteral("btnScan"));
    btnScan->setGeometry(8, 8, 120, 32);
    btnAdvScan = new QPushButton(QStringLiteral("Advanced Scan Settings"), Panel2);
    btnAdvScan->setObjectName(QStringLiteral("btnAdvScan"));
    btnAdvScan->setGeometry(8, 48, 180, 32);
    lblIPRange = new QLabel(QStringLiteral("IP Address Range "), Panel2);
    lblIPRange->setObjectName(QStringLiteral("lblIPRange"));
    lblIPRange->setGeometry(140, 8, 150, 16);
    ccbAddresses = new ColumnComboBox(Panel2);
    ccbAddresses->setObjectName(QStringLiteral("ccbAddresses"));
    ccbAddresses->setGeometry(140, 24, 300, 24);
    btnComparison = new QPushButton(QStringLiteral("Run Comparison"), Panel2);
    btnComparison->setObjectName(QStringLiteral("btnComparison"));
    btnComparison->setGeometry(200, 56, 150, 32);
    btnReports = new QToolButton(Panel2);
    btnReports->setObjectName(QStringLiteral("btnReports"));
    btnReports->setText(QStringLiteral("Reports"));
    // MenuButtonPopup splits the button: the arrow opens the menu set in buildPopups, and the main
    // part clicks as a button.
    btnReports->setPopupMode(QToolButton::MenuButtonPopup);
    btnReports->setGeometry(360, 56, 120, 32);
    btnPricing = new QPushButton(QStringLiteral("Add Pricing Information"), Panel2);
    btnPricing->setObjectName(QStringLiteral("btnPricing"));
    btnPricing->setGeometry(490, 56, 190, 32);
    btnPricing->setEnabled(false);
    cbLocalPrinters = new QCheckBox(QStringLiteral("Include local printer search in scan"), Panel2);
    cbLocalPrinters->setObjectName(QStringLiteral("cbLocalPrinters"));
    cbLocalPrinters->setGeometry(8, 96, 300, 24);
    lblAdminUser = new QLabel(QStringLiteral("Admin User (ncluding domain)"), Panel2);
    lblAdminUser->setObjectName(QStringLiteral("lblAdminUser"));
    lblAdminUser->setGeometry(460, 8, 200, 16);
    ebUser = new QLineEdit(Panel2);
    ebUser->setObjectName(QStringLiteral("ebUser"));
    ebUser->setGeometry(460, 24, 200, 24);
    lblPassword = new QLabel(QStringLiteral("Admin Password"), Panel2);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    lblPassword->setGeometry(670, 8, 160, 16);
    ebPassword = new QLineEdit(Panel2);
    ebPassword->setObjectName(QStringLiteral("ebPassword"));
    ebPassword->setEchoMode(QLineEdit::Password);
    ebPassword->setGeometry(670, 24, 160, 24);
    // The admin user and password fields and their labels start disabled; the static_casts give
    // the initializer list one element type.
    for (QWidget* w : {static_cast<QWidget*>(lblAdminUser), static_cast<QWidget*>(ebUser),
                       static_cast<QWidget*>(lblPassword), static_cast<QWidget*>(ebPassword)})
        w->setEnabled(false);

    AdvPicture_Kesk = new QLabel(Panel2);
    AdvPicture_Kesk->setObjectName(QStringLiteral("AdvPicture_Kesk"));
    AdvPicture_Morlo = new QLabel(Panel2);
    AdvPicture_Morlo->setObjectName(QStringLiteral("AdvPicture_Morlo"));
    for (QLabel* picture : {AdvPicture_Kesk, AdvPicture_Morlo}) {
        // Both pictures take the same rectangle at the panel's right end and start hidden.
        picture->setGeometry(850, 4, 240, 120);
        picture->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        picture->hide();
    }
}

void TfrmMain::buildPages()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The three scan grids select whole rows; the two local printer grids select single cells.
    currentScanView = new GridView(asgCurrentScan, true);
    previousScanView = new GridView(asgPreviousScan, true);
    comparisonView = new GridView(asgComparison, true);
    localPrintersView = new GridView(asgLocalPrinters, false);
    localPrinterUsageView = new GridView(asgLocalPrinterUsage, false);
    currentScanView->setObjectName(QStringLiteral("asgCurrentScan"));
    previousScanView->setObjectName(QStringLiteral("asgPreviousScan"));
    comparisonView->setObjectName(QStringLiteral("asgComparison"));
    localPrintersView->setObjectName(QStringLiteral("asgLocalPrinters"));
    localPrinterUsageView->setObjectName(QStringLiteral("asgLocalPrinterUsage"));
    // Only the scan grids widen the sorted column.
    for (GridView* view : {currentScanView, previousScanView, comparisonView})
        view->enableSortWidening();

    // Each page gets the object name of its tab.
    tbsCurrentScan = page(currentScanView, "tbsCurrentScan");
    tbsPreviousScan = page(previousScanView, "tbsPreviousScan");
    tbsScanComparison = page(comparisonView, "tbsScanComparison");
    TbsLocalPrinterSearch = page(localPrintersView, "TbsLocalPrinterSearch");
    tbsLocalPrinters = page(localPrinterUsageView, "tbsLocalPrinters");
    // The tabs follow the same order as gridViews.
    PageControl1->addTab(tbsCurrentScan, QStringLiteral("Current Scan"));
    PageControl1->addTab(tbsPreviousScan, QStringLiteral("Previous Scan"));
    PageControl1->addTab(tbsScanComparison, QStringLiteral("Scan Comparison"));
    PageControl1->addTab(TbsLocalPrinterSearch, QStringLiteral("Local Printer Search"));
    PageControl1->addTab(tbsLocalPrinters, QStringLiteral("Local Printer Usage"));

    // The caption row height is set after the views exist; setCaptionRowHeight also places each
    // view's frozen part again at the new height.
    for (GridView* view : {currentScanView, previousScanView, comparisonView})
        view->setCaptionRowHeight(kScanGridCaptionHeight);
    // The local printer grid takes its design widths, keyed by column.
    localPrintersView->applyColumnWidths(LocalPrinterGridDesignWidths());
    // The usage grid's copies and job id columns have no design width.
    localPrinterUsageView->table()->setColumnWidth(9, 0);
    localPrinterUsageView->table()->setColumnWidth(10, 0);

    // A double click passes only the grid row on; the column is dropped.
    connect(currentScanView, &GridView::cellDoubleClicked, this,
            [this](int, int row) { gridDblClickCell(asgCurrentScan, row); });
    connect(previousScanView, &GridView::cellDoubleClicked, this,
            [this](int, int row) { gridDblClickCell(asgPreviousScan, row); });
    connect(comparisonView, &GridView::cellDoubleClicked, this,
            [this](int, int row) { gridDblClickCell(asgComparison, row); });
    // Scrolling hands the watermark to the grid again once start-up has run.
    for (GridView* view : gridViews()) {
        // Each view gets its own lambda; before startupTimerFired_ is set, scrolling repaints
        // nothing extra.
        auto refresh = [this, view] {
            if (startupTimerFired_)
                view->table()->viewport()->update();
        };
        // Both scroll directions repaint the table's cell area.
        connect(view->table()->horizontalScrollBar(), &QScrollBar::valueChanged, this, refresh);
        connect(view->table()->verticalScrollBar(), &QScrollBar::valueChanged, this, refresh);
    }
}

void TfrmMain::buildMenus()
{
    // The ampersand marks the menu's keyboard mnemonic.
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuEnterClientsName = addItem(mnuFile, "mnuEnterClientsName", QStringLiteral("Enter Client's Name..."));
    mnuChangeDefaultSaveLocation =
        addItem(mnuFile, "mnuChangeDefaultSaveLocation", QStringLiteral("Change Default Save Location"));
    mnuLookupHostNames = addItem(mnuFile, "mnuLookupHostNames", QStringLiteral("Lookup Host Names"));
    mnuFile->addSeparator();
    mnuChangeDefaultTimeout = addItem(mnuFile, "mnuChangeDefaultTimeout", QStringLiteral("Change Default Timeout"));
    mnuChangeDefaultCommunity =
        addItem(mnuFile, "mnuChangeDefaultCommunity", QStringLiteral("Change Default Community"));
    mnuFile->addSeparator();
    mnuExit = addItem(mnuFile, "mnuExit", QStringLiteral("Exit"));

    mnuTools = menuBar()->addMenu(QStringLiteral("Tools"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    mnuWalkDeviceMIB = addItem(mnuTools, "mnuWalkDeviceMIB", QStringLiteral("Walk Device MIB"));

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuContents = addItem(mnuHelp, "mnuContents", QStringLiteral("Contents"));
    mnuIndex = addItem(mnuHelp, "mnuIndex", QStringLiteral("Index"));
    mnuHelp->addSeparator();
    mnuCheckForUpdates = addItem(mnuHelp, "mnuCheckForUpdates", QStringLiteral("Check For Updates"));
    mnuHelp->addSeparator();
    mnuAbout = addItem(mnuHelp, "mnuAbout", QStringLiteral("&About"));

    // Each of these menu actions is tied to its click handler here; the other menu items get no
    // handler in this method.
    connect(mnuEnterClientsName, &QAction::triggered, this, &TfrmMain::mnuEnterClientsNameClick);
    connect(mnuChangeDefaultSaveLocation, &QAction::triggered, this, &TfrmMain::mnuChangeDefaultSaveLocationClick);
    connect(mnuChangeDefaultTimeout, &QAction::triggered, this, &TfrmMain::mnuChangeDefaultTimeoutClick);
    connect(mnuChangeDefaultCommunity, &QAction::triggered, this, &TfrmMain::mnuChangeDefaultCommunityClick);
    connect(mnuExit, &QAction::triggered, this, &TfrmMain::mnuExitClick);
    connect(mnuContents, &QAction::triggered, this, &TfrmMain::mnuContentsClick);
    connect(mnuIndex, &QAction::triggered, this, &TfrmMain::mnuIndexClick);
    connect(mnuAbout, &QAction::triggered, this, &TfrmMain::mnuAboutClick);
}

void TfrmMain::buildPopups()
{
    popScan = new QMenu(this);
    popScan->setObjectName(QStringLiteral("popScan"));
    popWalkDeviceMIB = addItem(popScan, "popWalkDeviceMIB", QStringLiteral("Walk Device MIB"));
    popScan->addSeparator();
    popScanLoadFile = addItem(popScan, "popScanLoadFile", QStringLiteral("Load Scan Results..."));
    popScanSaveAs = addItem(popScan, "popScanSaveAs", QStringLiteral("Save As..."));
    popScanClear = addItem(popScan, "popScanClear", QStringLiteral("Clear"));

    popPrevious = new QMenu(this);
    popPrevious->setObjectName(QStringLiteral("popPrevious"));
    popLoadPreviousScan = addItem(popPrevious, "popLoadPreviousScan", QStringLiteral("Load Previous Scan..."));
    popPreviousClear = addItem(popPrevious, "popPreviousClear", QStringLiteral("Clear"));

    popComparison = new QMenu(this);
    popComparison->setObjectName(QStringLiteral("popComparison"));
    popLoadPreviousComparison =
        addItem(popComparison, "popLoadPreviousComparison", QStringLiteral("Load Previous Comparison..."));
    popComparisonSaveAs = addItem(popComparison, "popComparisonSaveAs", QStringLiteral("Save Comparison Results..."));
    popComparisonClear = addItem(popComparison, "popComparisonClear", QStringLiteral("Clear"));

    popLocalPrinters = new QMenu(this);
    popLocalPrinters->setObjectName(QStringLiteral("popLocalPrinters"));
    popLocalPrinterLoad = addItem(popLocalPrinters, "popLocalPrinterLoad", QStringLiteral("Load Scan Results..."));
    popLocalPrinterSave = addItem(popLocalPrinters, "popLocalPrinterSave", QStringLiteral("Save As..."));
    popLocalPrinterClear = addItem(popLocalPrinters, "popLocalPrinterClear", QStringLiteral("Clear"));

    popLocalPrinterUsage = new QMenu(this);
    popLocalPrinterUsage->setObjectName(QStringLiteral("popLocalPrinterUsage"));
    popLocalPrinterUsageLoad =
        addItem(popLocalPrinterUsage, "popLocalPrinterUsageLoad", QStringLiteral("Load Scan Results..."));
    popLocalPrinterUsageSave = addItem(popLocalPrinterUsage, "popLocalPrinterUsageSave", QStringLiteral("Save As..."));
    popLocalPrinterUsageClear = addItem(popLocalPrinterUsage, "popLocalPrinterUsageClear", QStringLiteral("Clear"));

    // Pairs each grid view with the pop-up menu that its table shows on a right click.
    const QList<QPair<GridView*, QMenu*>> popups = {{currentScanView, popScan},
                                                    {previousScanView, popPrevious},
                                                    {comparisonView, popComparison},
                                                    {localPrintersView, popLocalPrinters},
                                                    {localPrinterUsageView, popLocalPrinterUsage}};
    for (const auto& [view, menu] : popups) {
        QTableView* table = view->table();
        // With CustomContextMenu the table emits customContextMenuRequested with the point in
        // viewport coordinates. The frozen part forwards its own requests in the same coordinates,
        // so right clicks on fixed columns open the same menu.
        table->setContextMenuPolicy(Qt::CustomContextMenu);
        // menu is copied into the capture because a lambda cannot capture a structured binding
        // before C++20; popup takes screen coordinates, hence mapToGlobal.
        connect(table, &QWidget::customContextMenuRequested, this,
                [table, menu = menu](const QPoint& pos) { menu->popup(table->viewport()->mapToGlobal(pos)); });
    }

    PopReports = new QMenu(this);
    PopReports->setObjectName(QStringLiteral("PopReports"));
    mnuSummaryReport = addItem(PopReports, "mnuSummaryReport", QStringLiteral("Summary Report - All Devices"));
    mnuSummaryReportBothScans =
        addItem(PopReports, "mnuSummaryReportBothScans", QStringLiteral("Summary Report - Present in Both Scans"));
    PopReports->addSeparator();
    mnuSummaryReportNoPricing =
        addItem(PopReports, "mnuSummaryReportNoPricing", QStringLiteral("Summary Report - All Devices - No Pricing"));
    mnuSummaryReportBothScansNoPricing =
        addItem(PopReports, "mnuSummaryReportBothScansNoPricing",
                QStringLiteral("Summary Report - Present in Both Scans - No Pricing"));
    PopReports->addSeparator();
    // A doubled ampersand shows one literal ampersand instead of marking a mnemonic.
    mnuBWColour = addItem(PopReports, "mnuBWColour", QStringLiteral("B && W / Colour Split - All Devices"));
    mnuBWColourBothScans =
        addItem(PopReports, "mnuBWColourBothScans", QStringLiteral("B && W / Colour Split - Present in Both Scans"));
    PopReports->addSeparator();
    mnuBWColourSplitAllDevicesNoPricing =
        addItem(PopReports, "mnuBWColourSplitAllDevicesNoPricing",
                QStringLiteral("B && W / Colour Split - All Devices - No Pricing"));
    mnuBWColourBothScansNoPricing =
        addItem(PopReports, "mnuBWColourBothScansNoPricing",
                QStringLiteral("B && W / Colour Split - Present in Both Scans - No Pricing"));
    PopReports->addSeparator();
    mnuDeviceUsage = addItem(PopReports, "mnuDeviceUsage", QStringLiteral("Device Usage - Total Reading"));
    PopReports->addSeparator();
    mnuDeviceUsageTotalCost = addItem(PopReports, "mnuDeviceUsageTotalCost", QStringLiteral("Device Usage - Total Cost"));
    PopReports->addSeparator();
    mnuDeviceComparisonCopiesOnly =
        addItem(PopReports, "mnuDeviceComparisonCopiesOnly", QStringLiteral("Device Usage - Copies Only"));
    mnuDeviceComparisonPrintsOnly =
        addItem(PopReports, "mnuDeviceComparisonPrintsOnly", QStringLiteral("Device Usage - Prints Only"));
    PopReports->addSeparator();
    mnuDeviceUsageColourCopies =
        addItem(PopReports, "mnuDeviceUsageColourCopies", QStringLiteral("Device Usage - Colour Copies"));
    mnuDeviceUsageColourPrints =
        addItem(PopReports, "mnuDeviceUsageColourPrints", QStringLiteral("Device Usage - Colour Prints"));
    mnuDeviceUsageBWCopies = addItem(PopReports, "mnuDeviceUsageBWCopies", QStringLiteral("Device Usage - B&&W Copies"));
    mnuDeviceUsageBWPrints = addItem(PopReports, "mnuDeviceUsageBWPrints", QStringLiteral("Device Usage - B&&W Prints"));
    // This separator and the one before Local Printer Usage are kept in members, so they can be
    // handled along with the local printer items after them.
    mnuLocalPrinterScanSeparator = PopReports->addSeparator();
    mnuLocalPrinterScan = addItem(PopReports, "mnuLocalPrinterScan", QStringLiteral("Local Printer Scan"));
    // Both local printer reports start disabled.
    mnuLocalPrinterScan->setEnabled(false);
    mnuLocalPrinterUsageSeparator = PopReports->addSeparator();
    mnuLocalPrinterUsage = addItem(PopReports, "mnuLocalPrinterUsage", QStringLiteral("Local Printer Usage"));
    mnuLocalPrinterUsage->setEnabled(false);
    // The Reports button opens this menu.
    btnReports->setMenu(PopReports);
}
