// Scanning from the main window, offscreen: a loopback fleet served by real
// SNMP agents, scanned through the Scan button while the window keeps answering.
#include "helpers/GuiTestApp.h"
#include "helpers/HeldScan.h"
#include "helpers/RecordingServices.h"

#include "ColumnIndex.h"
#include "DeviceInfo.h"
#include "GridCsv.h"
#include "GridView.h"
#include "IPInfo.h"
#include "Language.h"
#include "Loopback.h"
#include "MainWindow.h"
#include "MessageForm.h"
#include "Paths.h"
#include "ProbeThread.h"
#include "RangeDialog.h"
#include "RunSettings.h"
#include "ScanDate.h"
#include "ScanFiles.h"
#include "ScanSession.h"
#include "ScriptedSnmpAgent.h"
#include "SnmpAgent.h"
#include "StatusWindow.h"
#include "TerminationSignals.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

using namespace testsupport;

namespace {

QString address(int host)
{
    return QString::fromStdString(processBlock().address(host));
}

QString cell(const Grid& grid, const char* key, int row)
{
    return grid.cell(ColumnIndex(QLatin1String(key)), row);
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

class ScanWindow : public ::testing::Test {
protected:
    // One agent for the file: a Ricoh at .10, a Brother at .12 and another at .60.
    static void SetUpTestSuite()
    {
        guitest::app();
        if (walksDir().empty())
            return;
        const Snmprec ricoh = Snmprec::fromFile(walkPath("librenms__ricoh_mpc3002.snmprec"));
        const Snmprec brother = Snmprec::fromFile(walkPath("librenms__brother_hl5370dw.snmprec"));
        agent = new SnmpAgent({
            {processBlock().address(10), Snmprec(ricoh).withOwnAddress(processBlock().address(10))},
            {processBlock().address(12), Snmprec(brother).withOwnAddress(processBlock().address(12))},
            {processBlock().address(60), Snmprec(brother).withOwnAddress(processBlock().address(60))},
        });
    }
    static void TearDownTestSuite()
    {
        delete agent;
        agent = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(saves.isValid());
        ASSERT_TRUE(guitest::freshProgram());
        RunSettings& s = AppSettings();
        s.defaultTimeOut = 300;
        s.clientName = QStringLiteral("Client");
        s.scanSaveFolder = saves.path();
        openWindow();
    }
    // A new main window, shown, with services of its own.
    void openWindow()
    {
        auto recording = std::make_unique<RecordingServices>();
        services = recording.get();
        window = std::make_unique<TfrmMain>(false, std::move(recording));
        window->show();
    }
    // Closes the window as the program does before its window goes, and opens another.
    void reopenWindow()
    {
        window->close();
        window.reset();
        openWindow();
    }
    void TearDown() override
    {
        window->close();  // as the program does before its window goes
        window.reset();
        guitest::forgetProgram();
    }

    void setRanges(const QStringList& lines)
    {
        window->scanRanges.ranges.setLines(lines);
        window->SetAdvancedScan();
    }

    ::testing::AssertionResult waitForScan() { return guitest::waitForScan(*window, 120000); }

    QStringList savedFiles() const { return QDir(saves.path()).entryList({"*.csv"}, QDir::Files, QDir::Name); }

    static SnmpAgent* agent;
    QTemporaryDir saves;
    std::unique_ptr<TfrmMain> window;
    RecordingServices* services = nullptr;
};

SnmpAgent* ScanWindow::agent = nullptr;

TEST_F(ScanWindow, ScanButtonFillsTheGridWhileTheWindowAnswersAndSavesTheScanFile)
{
    REQUIRE_WALKS();
    const QString range = address(10) + " - " + address(14);
    setRanges({range});
    EXPECT_EQ(window->ccbAddresses->currentText(), LanguageText(1, 740));
    EXPECT_EQ(window->addressColumns(window->ccbAddresses->currentIndex()).at(1), range);

    // A timer of the window keeps firing while the scan runs; the status
    // window shows the stepping line meanwhile.
    int ticksWhileScanning = 0;
    QStringList statusLines;
    bool statusShown = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!window->scanRunning())
            return;
        ++ticksWhileScanning;
        statusShown = statusShown || window->frmStatus->isVisible();
        statusLines << window->frmStatus->lblIPAddress->text();
    });
    ticker.start(25);

    window->btnScan->click();
    EXPECT_TRUE(window->scanRunning());
    EXPECT_FALSE(window->btnScan->isEnabled());
    EXPECT_FALSE(window->btnAdvScan->isEnabled());
    ASSERT_TRUE(waitForScan());
    ticker.stop();

    EXPECT_GT(ticksWhileScanning, 10);
    EXPECT_TRUE(statusShown);
    // The window may be sampled before its first line is set.
    statusLines.removeAll(QString());
    ASSERT_FALSE(statusLines.isEmpty());
    EXPECT_TRUE(statusLines.first().startsWith(QString("Scanning - ") + processBlock().prefix().c_str()))
        << statusLines.join(" | ").toStdString();
    EXPECT_TRUE(statusLines.contains("Querying device - " + address(10)));
    EXPECT_FALSE(window->frmStatus->isVisible());
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();

    const Grid& grid = window->asgCurrentScan;
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(cell(grid, "idxIP", 1), address(10));
    EXPECT_EQ(cell(grid, "idxDeviceDescription", 1), "RICOH Aficio MP C3002");
    EXPECT_EQ(cell(grid, "idxIP", 2), address(12));
    EXPECT_EQ(cell(grid, "idxColour", 2), "Mono");
    EXPECT_EQ(window->currentScanView->table()->model()->rowCount(), 2);

    EXPECT_TRUE(window->btnScan->isEnabled());
    EXPECT_TRUE(window->btnAdvScan->isEnabled());
    EXPECT_TRUE(window->btnReports->isEnabled());
    EXPECT_TRUE(window->btnPricing->isEnabled());
    EXPECT_TRUE(AppSettings().currentScanDate.isValid());

    // The scan file: rows, then the trailer line of the advanced range.
    const QStringList files = savedFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith("Client_"));
    const QStringList lines = readLines(saves.filePath(files.first()));
    ASSERT_EQ(lines.size(), 4) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.at(1).startsWith(address(10) + ",")) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(3).startsWith("AdvancedScan," + address(10) + "," + address(14) + ", Domain - "))
        << lines.at(3).toStdString();

    // Save As, then Load Scan Results of that file, through the scan page's menu.
    const QString copy = saves.filePath("copy.csv");
    services->onFileDialog = [copy](const FileDialogRequest&) { return FileDialogChoice{copy, 1, {}}; };
    window->popScanSaveAs->trigger();
    ASSERT_TRUE(QFile::exists(copy));
    window->btnPricing->setEnabled(false);
    window->scanRanges.ranges.clear();
    window->popScanLoadFile->trigger();
    ASSERT_EQ(window->asgCurrentScan.rowCount(), 3);
    for (int row = 1; row < 3; ++row)
        EXPECT_EQ(window->asgCurrentScan.rowCells(row), grid.rowCells(row));
    EXPECT_EQ(window->scanRanges.ranges.lines(), QStringList{address(10) + " - " + address(14)});
    EXPECT_TRUE(window->btnPricing->isEnabled());
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
}

TEST_F(ScanWindow, StopEndsTheRangeInProgressAndTheNextRangeStillRuns)
{
    REQUIRE_WALKS();
    // The Brother at .60 lies beyond the first batch of the first range.
    setRanges({address(20) + " - " + address(60), address(10) + " - " + address(10)});
    bool stopped = false;
    // The status window is shown once per range (the Stop ends one quickly, so
    // its showings are counted as they happen, not sampled).
    struct ShowCounter : QObject {
        int shows = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
                ++shows;
            return false;
        }
    } counter;
    window->frmStatus->installEventFilter(&counter);
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const bool visible = window->frmStatus->isVisible();
        if (!stopped && visible && window->frmStatus->lblIPAddress->text().startsWith("Scanning - ")) {
            stopped = true;
            window->frmStatus->Button1->click();
        }
    });
    watcher.start(10);
    window->btnScanClick();
    ASSERT_TRUE(waitForScan());
    watcher.stop();

    ASSERT_TRUE(stopped);
    window->frmStatus->removeEventFilter(&counter);
    EXPECT_EQ(counter.shows, 2);
    const Grid& grid = window->asgCurrentScan;
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(cell(grid, "idxIP", 1), address(10));
    EXPECT_EQ(savedFiles().size(), 1u);
}

TEST_F(ScanWindow, ClosingTheWindowEndsARunningScan)
{
    setRanges({address(100) + " - " + address(140)});
    window->btnScanClick();
    ASSERT_TRUE(window->scanRunning());
    // A call queued for another receiver (another job's save or transfer) is
    // not run inside the close; the scan's own calls are.
    QObject other;
    bool otherRan = false;
    QMetaObject::invokeMethod(&other, [&otherRan] { otherRan = true; }, Qt::QueuedConnection);
    window->close();
    EXPECT_FALSE(window->scanRunning());
    EXPECT_TRUE(AppSettings().scanStop);
    EXPECT_FALSE(otherRan) << "the close ran another receiver's queued call";
    QCoreApplication::sendPostedEvents(&other, QEvent::MetaCall);
    EXPECT_TRUE(otherRan);
}

// A log-out, a shutdown or a kill closes the window as its close box does:
// the running scan stops and is saved with the devices it found. Nobody may
// be there to answer, so the question about changed settings is not asked.
TEST_F(ScanWindow, ATerminationSignalClosesTheWindowAndSavesTheRunningScan)
{
    REQUIRE_WALKS();
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        if (number != SIGTERM) {
            reopenWindow();
        }
        TerminationSignals termination;
        QObject::connect(&termination, &TerminationSignals::received, window.get(), [this] {
            window->closeForSignal();
        });
        AppSettings().settingsChanged = true;
        // A folder for each: the saves of one second have the same name.
        const QString folder = saves.filePath(QString::number(number));
        ASSERT_TRUE(QDir().mkpath(folder));
        AppSettings().scanSaveFolder = folder;
        // Far more silent addresses than the scan gets through before the signal.
        setRanges({address(10) + " - " + address(140)});
        window->btnScanClick();
        ASSERT_TRUE(guitest::waitUntil("two rows in the grid", [&] { return window->asgCurrentScan.rowCount() >= 2; }, 60000));
        ASSERT_TRUE(window->scanRunning());

        ASSERT_EQ(std::raise(number), 0);
        ASSERT_TRUE(guitest::waitUntil("the window to close", [&] { return !window->isVisible(); }, 20000));
        EXPECT_FALSE(window->scanRunning());
        EXPECT_TRUE(AppSettings().scanStop);
        EXPECT_TRUE(services->questions.isEmpty()) << services->questions.join("; ").toStdString();
        EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();

        const QStringList saved = QDir(folder).entryList({"*.csv"}, QDir::Files);
        ASSERT_EQ(saved.size(), 1) << saved.join(", ").toStdString();
        const QStringList lines = readLines(folder + "/" + saved.first());
        const int rows = window->asgCurrentScan.rowCount();
        ASSERT_GE(rows, 2);
        // The header, one line per device, the trailer of the range.
        ASSERT_EQ(lines.size(), rows + 1) << lines.join("\n").toStdString();
        EXPECT_TRUE(lines.at(1).startsWith(address(10) + ",")) << lines.at(1).toStdString();
    }
}

TEST_F(ScanWindow, RangeDialogRefusesBadEntriesAndAddsGoodOnes)
{
    struct Case {
        const char* from;
        const char* to;
        int refusal;  // 0: added
    };
    const Case cases[] = {
        {"10.0.0", "10.0.0.5", 804},        {"10.0.0.1", "10.0.0.0.5", 804}, {"10.0.0.9", "10.0.0.3", 805},
        {"10.0.0.1", "10.0.0.300", 805},    {"10.0.x.1", "10.0.0.3", 805},   {"10.0.0.1", "10.0.0.1", 0},
        {"10.0.0.250", "10.0.1.3", 0},
    };
    TfrmRange& dialog = *window->frmRange;
    dialog.show();
    EXPECT_EQ(dialog.focusWidget(), dialog.ebFrom);  // where a range is typed first
    EXPECT_FALSE(dialog.btnSave->isEnabled());
    EXPECT_FALSE(dialog.btnDelete->isEnabled());
    QStringList expected;
    for (const Case& c : cases) {
        services->notices.clear();
        dialog.ebFrom->setText(c.from);
        dialog.ebTo->setText(c.to);
        dialog.btnAdd->click();
        if (c.refusal) {
            EXPECT_EQ(services->notices, QStringList{LanguageText(1, c.refusal)}) << c.from << " " << c.to;
            EXPECT_EQ(dialog.ebFrom->text(), c.from);
        } else {
            EXPECT_TRUE(services->notices.isEmpty()) << c.from << " " << c.to;
            expected << QString(c.from) + " - " + c.to;
            EXPECT_TRUE(dialog.ebFrom->text().isEmpty());
            EXPECT_EQ(dialog.focusWidget(), dialog.ebFrom) << c.from << " " << c.to;
        }
    }
    EXPECT_EQ(window->scanRanges.ranges.lines(), expected);
    ASSERT_EQ(dialog.lbDisplay->count(), 2);
    EXPECT_TRUE(dialog.btnSave->isEnabled());
    EXPECT_TRUE(dialog.btnClear->isEnabled());

    // Closing with its button counts as OK: the advanced entry takes the list.
    services->onDialog = [](QDialog& d) {
        static_cast<TfrmRange&>(d).btnClose->click();
        return d.result();
    };
    window->btnAdvScanClick();
    EXPECT_TRUE(window->scanRanges.advancedScan);
    EXPECT_EQ(window->addressColumns(window->ccbAddresses->currentIndex()).at(1), expected.join(" ; "));

    // Delete empties the list; the advanced entry then goes.
    dialog.lbDisplay->setCurrentRow(0);
    dialog.btnDeleteClick();
    dialog.lbDisplay->setCurrentRow(0);
    dialog.btnDeleteClick();
    EXPECT_FALSE(dialog.btnDelete->isEnabled());
    window->btnAdvScanClick();
    EXPECT_FALSE(window->scanRanges.advancedScan);
    for (int i = 0; i < window->ccbAddresses->count(); ++i)
        EXPECT_NE(window->ccbAddresses->itemText(i), LanguageText(1, 740));
}

TEST_F(ScanWindow, DefaultRangeOffersOneEntryPerAdapterOfThisMachine)
{
    const TIPInfo adapters;
    window->SetDefaultRange(adapters);
    QStringList expected;
    for (int i = 0; i < adapters.AdapterCount(); ++i) {
        const TInfoIPAddress& a = adapters.Adapters(i).IpAddresses(0);
        if (a.IpMask != "255.255.255.0")
            continue;  // the /24 arithmetic is easy to state independently
        const QString prefix = QString::fromStdString(a.IpAddress).section('.', 0, 2) + '.';
        expected << prefix + "1 - " + prefix + "255";
    }
    if (window->ccbAddresses->count() == 0)
        GTEST_SKIP() << "this machine has no adapter with an IPv4 address";
    QStringList entries;
    for (int i = 0; i < window->ccbAddresses->count(); ++i)
        entries << window->ccbAddresses->itemText(i);
    for (const QString& e : expected)
        EXPECT_TRUE(entries.contains(e)) << e.toStdString();
    const QStringList first = window->addressColumns(0);
    EXPECT_EQ(window->ccbAddresses->currentIndex(), 0);
    EXPECT_EQ(window->scanRanges.quick.startText(), first.at(2));
    EXPECT_EQ(window->scanRanges.quick.maskText(), first.at(4));
    EXPECT_EQ(window->scanRanges.domain.toStdString(), adapters.DomainName());
}

TEST_F(ScanWindow, AddressComboChoosesTheModeAndSkipsUnusableAdapters)
{
    TAdapter none;
    none.Description = "down";
    none.IpAddressList = {TInfoIPAddress("0.0.0.0", "0.0.0.0")};
    TAdapter wide;
    wide.Description = "eth1";
    wide.IpAddressList = {TInfoIPAddress("10.1.2.3", "255.255.0.0")};
    TAdapter narrow;
    narrow.Description = "eth2";
    narrow.IpAddressList = {TInfoIPAddress("192.168.1.10", "255.255.255.128")};
    window->SetDefaultRange(TIPInfo({none, wide, narrow}));

    ASSERT_EQ(window->ccbAddresses->count(), 2);
    EXPECT_EQ(window->addressColumns(0),
              (QStringList{"10.1.0.1 - 10.1.255.255", "eth1", "10.1.0.1", "10.1.255.255", "255.255.0.0"}));
    EXPECT_EQ(window->addressColumns(1).at(0), "192.168.1.1 - 192.168.1.126");
    EXPECT_EQ(window->scanRanges.quick.startText(), "10.1.0.1");

    setRanges({"10.0.0.1 - 10.0.0.5"});
    EXPECT_TRUE(window->scanRanges.advancedScan);
    window->ccbAddresses->setCurrentIndex(1);
    window->ccbAddressesChange();
    EXPECT_FALSE(window->scanRanges.advancedScan);
    EXPECT_EQ(window->scanRanges.quick.startText(), "192.168.1.1");
    EXPECT_EQ(window->scanRanges.quick.maskText(), "255.255.255.128");
    window->ccbAddresses->setCurrentIndex(2);
    window->ccbAddressesChange();
    EXPECT_TRUE(window->scanRanges.advancedScan);
}

// ---- The scan's state in the window -------------------------------------------

TEST_F(ScanWindow, CommandsThatEmptyAGridWaitForTheScanAndTheStatusWindowStays)
{
    const QStringList found{address(201), address(202), address(203)};
    HeldScan held(*services, found, address(202));
    setRanges({address(201) + " - " + address(203)});
    window->btnScanClick();
    ASSERT_TRUE(guitest::waitUntil("the scan held with two rows in the grid",
                                   [&] { return held.holding() && window->asgCurrentScan.rowCount() == 2; }, 60000));

    const QList<QAction*> locked{window->popScanLoadFile,         window->popScanClear,
                                 window->popLoadPreviousScan,     window->popPreviousClear,
                                 window->popLoadPreviousComparison, window->popComparisonClear,
                                 window->popLocalPrinterLoad,     window->popLocalPrinterClear,
                                 window->popLocalPrinterUsageLoad, window->popLocalPrinterUsageClear};
    for (QAction* command : locked)
        EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
    EXPECT_FALSE(window->btnComparison->isEnabled());
    // The handlers refuse as well (a shortcut, a menu opened before the scan).
    window->popScanClearClick();
    window->LoadLocalPrinters();
    EXPECT_EQ(window->asgCurrentScan.rowCount(), 2);
    EXPECT_TRUE(services->fileRequests.empty());

    // The status window has no border icons, and a close from the window
    // system leaves the progress in view.
    const Qt::WindowFlags flags = window->frmStatus->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    for (Qt::WindowType icon : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
        EXPECT_FALSE(flags.testFlag(icon)) << icon;
    ASSERT_TRUE(window->frmStatus->isVisible());
    EXPECT_FALSE(window->frmStatus->close());
    EXPECT_TRUE(window->frmStatus->isVisible());

    held.release();
    ASSERT_TRUE(waitForScan());
    EXPECT_FALSE(window->frmStatus->isVisible());
    for (QAction* command : locked)
        EXPECT_TRUE(command->isEnabled()) << command->objectName().toStdString();
    EXPECT_TRUE(window->btnComparison->isEnabled());

    // Every device has its row, in the grid and in the scan file.
    const Grid& grid = window->asgCurrentScan;
    ASSERT_EQ(grid.rowCount(), 4);
    for (int row = 1; row < 4; ++row)
        EXPECT_EQ(cell(grid, "idxIP", row), found.at(row - 1));
    const QStringList files = savedFiles();
    ASSERT_EQ(files.size(), 1);
    const QStringList lines = readLines(saves.filePath(files.first()));
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();  // captions, three rows, the trailer
    for (int row = 1; row < 4; ++row)
        EXPECT_TRUE(lines.at(row).startsWith(found.at(row - 1) + ",")) << lines.at(row).toStdString();
}

TEST_F(ScanWindow, TheComparisonPageDuringAScanComparesOnceTheScanHasFinished)
{
    // The previous scan holds the three devices the new scan will find.
    const QStringList found{address(211), address(212), address(213)};
    for (const QString& ip : found) {
        const int row = window->asgPreviousScan.addRow();
        window->asgPreviousScan.setCell(ColumnIndex("idxIP"), row, ip);
        window->asgPreviousScan.setCell(ColumnIndex("idxSerialNumber"), row, "S" + ip);
        window->asgPreviousScan.setCell(ColumnIndex("idxMacAddress"), row,
                                        "00 00 00 00 00 " + ip.section('.', 3) + " ");
        window->asgPreviousScan.setCell(ColumnIndex("idxDeviceTotal"), row, "40");
    }
    HeldScan held(*services, found, address(212));
    setRanges({address(211) + " - " + address(213)});
    window->btnScanClick();
    ASSERT_TRUE(guitest::waitUntil("the scan held with two rows in the grid",
                                   [&] { return held.holding() && window->asgCurrentScan.rowCount() == 2; }, 60000));

    window->PageControl1->setCurrentWidget(window->tbsScanComparison);
    ASSERT_EQ(window->PageControl1->currentWidget(), window->tbsScanComparison);
    EXPECT_EQ(window->asgComparison.rowCount(), 1) << "a half-done scan was compared";
    EXPECT_TRUE(QDir(saves.path()).entryList({"*_comparison.csv"}, QDir::Files).isEmpty());

    held.release();
    ASSERT_TRUE(waitForScan());
    // One comparison of the finished scan: every device in both scans.
    const Grid& c = window->asgComparison;
    ASSERT_EQ(c.rowCount(), 4);
    for (int row = 1; row < 4; ++row) {
        EXPECT_EQ(c.cell(ColumnIndex("idxIP"), row), found.at(row - 1));
        EXPECT_EQ(c.cell(ColumnIndex("idxdifInBothScan"), row), LanguageText(1, 141));
        EXPECT_EQ(c.cell(ColumnIndex("idxdifDeviceTotal"), row), "60");
    }
    EXPECT_EQ(QDir(saves.path()).entryList({"*_comparison.csv"}, QDir::Files).size(), 1);
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
}

TEST_F(ScanWindow, AFailedScanRunsNothingThatBuildsOnIt)
{
    // A previous scan file whose trailer holds a good range, then one that is
    // not an address: the scan finds the device of the first and then fails.
    Grid previous(window->asgPreviousScan.columnCount(), 3);
    previous.setCaptions(window->asgPreviousScan.captions());
    const int row = previous.addRow();
    previous.setCell(ColumnIndex("idxIP"), row, address(221));
    previous.setCell(ColumnIndex("idxDeviceTotal"), row, "5");
    const QDateTime scanned(QDate(2026, 3, 2), QTime(9, 15));
    previous.setCell(ColumnIndex("idxScanTime"), row, ScanTimeText(scanned));
    ScanRangeState ranges;
    ranges.advancedScan = true;
    ranges.ranges.append(address(221) + " - " + address(221));
    ranges.ranges.append("127.0.x.1 - 127.0.0.5");
    const QString file = saves.filePath("previous.csv");
    ASSERT_TRUE(SaveCurrentScan(previous, file, ranges).ok);
    {
        // Written when its scan ended, so that its date reads one way in any locale.
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadWrite));
        ASSERT_TRUE(written.setFileTime(scanned.addSecs(300), QFileDevice::FileModificationTime));
    }
    const QStringList before = QDir(saves.path()).entryList(QDir::Files);
    HeldScan scan(*services, {address(221)}, QString());
    QStringList dialogs;
    services->onDialog = [&dialogs](QDialog& dialog) {
        dialogs << dialog.metaObject()->className();
        return int(QDialog::Rejected);
    };
    // A report item enabled before the scan (a menu left open, a shortcut).
    window->mnuSummaryReport->setEnabled(true);

    FileDialogChoice choice;
    choice.path = file;
    services->fileAnswers.push_back(choice);
    window->btnComparison->click();
    ASSERT_TRUE(waitForScan());

    EXPECT_EQ(window->scanSession().state(), ScanSession::State::Failed);
    ASSERT_EQ(window->asgCurrentScan.rowCount(), 2);  // what the scan found before it failed
    EXPECT_EQ(services->errors.size(), 1) << services->errors.join("; ").toStdString();
    EXPECT_EQ(window->PageControl1->currentWidget(), window->tbsCurrentScan);
    EXPECT_FALSE(window->frmStatus->isVisible());
    EXPECT_TRUE(window->btnScan->isEnabled());
    EXPECT_TRUE(window->btnComparison->isEnabled());

    // Nothing builds on it: the comparison page (its tab) tells the failure
    // again and stays behind, the pricing button compares nothing, the
    // reports neither open nor are offered.
    window->PageControl1->setCurrentWidget(window->tbsScanComparison);
    EXPECT_EQ(window->PageControl1->currentWidget(), window->tbsCurrentScan);
    EXPECT_EQ(services->errors.size(), 2);
    window->btnPricingClick();
    window->mnuSummaryReport->trigger();
    EXPECT_EQ(dialogs, QStringList{"TfrmPricing"}) << dialogs.join(", ").toStdString();
    window->PopReportsPopup();
    EXPECT_FALSE(window->mnuSummaryReport->isEnabled());
    EXPECT_EQ(window->asgComparison.rowCount(), 1);
    // Nor do the comparison's files, nor the host-name lookup, which would save it as a scan.
    const size_t fileDialogs = services->fileRequests.size();
    window->popComparisonSaveAs->trigger();
    EXPECT_EQ(services->fileRequests.size(), fileDialogs);
    EXPECT_EQ(services->errors.size(), 3);
    EXPECT_FALSE(window->mnuLookupHostNames->isEnabled());
    window->mnuLookupHostNamesClick();
    EXPECT_EQ(dialogs, QStringList{"TfrmPricing"}) << dialogs.join(", ").toStdString();
    EXPECT_EQ(QDir(saves.path()).entryList(QDir::Files), before) << "a file was saved after the failure";

    // Clear empties what the scan left; the comparison runs again.
    window->popScanClearClick();
    EXPECT_TRUE(window->scanSession().usable());
    window->btnPricingClick();
    EXPECT_EQ(window->asgComparison.rowCount(), 2);
    EXPECT_EQ(QDir(saves.path()).entryList({"*_comparison.csv"}, QDir::Files).size(), 1);
}

// A scan whose automatic save failed and that the user then saved by hand is
// a saved scan: the reports and the comparison build on it. A scan that
// failed while scanning stays failed however it is saved.
TEST_F(ScanWindow, AScanSavedByHandAfterItsAutomaticSaveFailedIsBuiltOn)
{
    REQUIRE_WALKS();
    AppSettings().scanSaveFolder = saves.filePath("missing");
    setRanges({address(10) + " - " + address(10)});
    window->btnScan->click();
    ASSERT_TRUE(waitForScan());
    ASSERT_EQ(window->scanSession().state(), ScanSession::State::Failed);
    ASSERT_EQ(services->errors.size(), 1);
    EXPECT_TRUE(services->errors.first().contains("missing")) << services->errors.first().toStdString();
    ASSERT_EQ(window->asgCurrentScan.rowCount(), 2);
    window->PopReportsPopup();
    EXPECT_FALSE(window->mnuSummaryReport->isEnabled());

    const QString byHand = saves.filePath("by_hand.csv");
    services->onFileDialog = [byHand](const FileDialogRequest&) { return FileDialogChoice{byHand, 1, {}}; };
    window->popScanSaveAs->trigger();
    ASSERT_TRUE(QFile::exists(byHand));
    services->onFileDialog = nullptr;
    EXPECT_TRUE(window->scanSession().usable());
    window->PopReportsPopup();
    EXPECT_TRUE(window->mnuSummaryReport->isEnabled());
    EXPECT_TRUE(window->btnReports->isEnabled());
    EXPECT_TRUE(window->mnuLookupHostNames->isEnabled());

    // The comparison page takes the saved scan as previous scan and compares.
    AppSettings().scanSaveFolder = saves.path();
    FileDialogChoice previous;
    previous.path = byHand;
    services->fileAnswers.push_back(previous);
    window->PageControl1->setCurrentWidget(window->tbsScanComparison);
    ASSERT_EQ(window->PageControl1->currentWidget(), window->tbsScanComparison);
    const Grid& c = window->asgComparison;
    ASSERT_EQ(c.rowCount(), 2);
    EXPECT_EQ(cell(c, "idxIP", 1).toStdString(), address(10).toStdString());
    EXPECT_EQ(cell(c, "idxdifInBothScan", 1).toStdString(), LanguageText(1, 141).toStdString());
    EXPECT_EQ(cell(c, "idxdifDeviceTotal", 1).toStdString(), "0");
    EXPECT_EQ(services->errors.size(), 1) << services->errors.join("; ").toStdString();
    window->PageControl1->setCurrentWidget(window->tbsCurrentScan);

    // A scan that fails at a range that is no range: its hand save builds nothing.
    setRanges({address(10) + " - " + address(10), "127.0.x.1 - 127.0.0.5"});
    window->btnScan->click();
    ASSERT_TRUE(waitForScan());
    ASSERT_EQ(window->scanSession().state(), ScanSession::State::Failed);
    const QString failed = saves.filePath("failed_by_hand.csv");
    services->onFileDialog = [failed](const FileDialogRequest&) { return FileDialogChoice{failed, 1, {}}; };
    window->popScanSaveAs->trigger();
    ASSERT_TRUE(QFile::exists(failed));
    EXPECT_EQ(window->scanSession().state(), ScanSession::State::Failed);
    window->PopReportsPopup();
    EXPECT_FALSE(window->mnuSummaryReport->isEnabled());
}

// A scan that ends while the comparison page is in front rebuilds the
// comparison, as showing the page does: its report and its Save As hold the
// new scan's numbers, not those of the scan before.
TEST_F(ScanWindow, AScanThatEndsWithTheComparisonPageInFrontRebuildsTheComparison)
{
    REQUIRE_WALKS();
    const auto comparisonFiles = [this] {
        return QDir(saves.path()).entryList({"*_comparison.csv"}, QDir::Files, QDir::Name);
    };
    // The first scan finds the Ricoh and the Brother and becomes the previous scan.
    setRanges({address(10) + " - " + address(12)});
    window->btnScan->click();
    ASSERT_TRUE(waitForScan());
    ASSERT_EQ(window->asgCurrentScan.rowCount(), 3);
    const QStringList first = savedFiles();
    ASSERT_EQ(first.size(), 1);
    FileDialogChoice previous;
    previous.path = saves.filePath(first.first());
    services->fileAnswers.push_back(previous);
    window->PageControl1->setCurrentWidget(window->tbsScanComparison);
    ASSERT_EQ(window->PageControl1->currentWidget(), window->tbsScanComparison);
    const Grid& c = window->asgComparison;
    ASSERT_EQ(c.rowCount(), 3);
    EXPECT_EQ(cell(c, "idxdifInBothScan", 2).toStdString(), LanguageText(1, 141).toStdString());
    ASSERT_EQ(comparisonFiles().size(), 1);
    // The next comparison file gets a name of its own (the names count seconds).
    QElapsedTimer second;
    second.start();
    guitest::waitUntil("the next second", [&] { return second.elapsed() > 1100; }, 60000);

    // The second scan, with the page in front, no longer reaches the Brother.
    setRanges({address(10) + " - " + address(10)});
    window->btnScan->click();
    ASSERT_TRUE(waitForScan());
    ASSERT_EQ(window->asgCurrentScan.rowCount(), 2);
    ASSERT_EQ(window->PageControl1->currentWidget(), window->tbsScanComparison);
    ASSERT_EQ(c.rowCount(), 3);
    EXPECT_EQ(cell(c, "idxIP", 1).toStdString(), address(10).toStdString());
    EXPECT_EQ(cell(c, "idxdifInBothScan", 1).toStdString(), LanguageText(1, 141).toStdString());
    EXPECT_EQ(cell(c, "idxIP", 2).toStdString(), address(12).toStdString());
    EXPECT_EQ(cell(c, "idxdifInBothScan", 2).toStdString(), LanguageText(1, 924).toStdString());
    EXPECT_EQ(comparisonFiles().size(), 2);

    // Save As of the comparison page writes what the page now shows.
    const QString saved = saves.filePath("saved_comparison.csv");
    services->onFileDialog = [saved](const FileDialogRequest&) { return FileDialogChoice{saved, 1, {}}; };
    window->popComparisonSaveAs->trigger();
    const QStringList lines = readLines(saved);
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.at(2).startsWith(address(12) + ",")) << lines.at(2).toStdString();
    EXPECT_TRUE(lines.at(2).contains("," + LanguageText(1, 924) + ",")) << lines.at(2).toStdString();
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
}

TEST_F(ScanWindow, ALoadedComparisonSavesOnlyItselfWhileTheScanGridsCannotBeUsed)
{
    QStringList told;
    services->onDialog = [&told](QDialog& dialog) {
        if (auto* box = qobject_cast<MessageForm*>(&dialog))
            told << box->messageLabel()->text();
        return int(QDialog::Accepted);
    };
    // A comparison file of one row, loaded through the page guard while both scan grids are empty.
    Grid saved(window->asgComparison.columnCount(), 3);
    saved.setCaptions(window->asgComparison.captions());
    saved.setCell(ColumnIndex("idxIP"), saved.addRow(), "10.9.9.9");
    const QString loaded = saves.filePath("loaded_comparison.csv");
    ASSERT_TRUE(SaveGridCsv(saved, loaded).ok);
    const auto loadComparison = [&] {
        services->fileAnswers.push_back(FileDialogChoice{loaded, 1, {}});
        window->PageControl1->setCurrentWidget(window->tbsScanComparison);
        return window->PageControl1->currentWidget() == window->tbsScanComparison &&
               AppSettings().comparisonFromFile && services->fileAnswers.empty();
    };
    // A previous scan of the devices the scan finds, so that the exports have pairs to write.
    const QStringList found{address(241), address(242), address(243)};
    Grid previous(window->asgPreviousScan.columnCount(), 3);
    previous.setCaptions(window->asgPreviousScan.captions());
    for (const QString& ip : found) {
        const int row = previous.addRow();
        previous.setCell(ColumnIndex("idxIP"), row, ip);
        previous.setCell(ColumnIndex("idxSerialNumber"), row, "S" + ip);
        previous.setCell(ColumnIndex("idxMacAddress"), row, "00 00 00 00 00 " + ip.section('.', 3) + " ");
        previous.setCell(ColumnIndex("idxDeviceTotal"), row, "40");
        previous.setCell(ColumnIndex("idxScanTime"), row, ScanTimeText(QDateTime(QDate(2026, 3, 2), QTime(9, 15))));
    }
    const QString previousFile = saves.filePath("previous.csv");
    ASSERT_TRUE(SaveCurrentScan(previous, previousFile, ScanRangeState{}).ok);
    const auto loadPrevious = [&] {
        services->fileAnswers.push_back(FileDialogChoice{previousFile, 1, {}});
        window->popLoadPreviousScan->trigger();
        return window->asgPreviousScan.rowCount() == 4;
    };

    // Every type of the comparison's save dialog: the exports are built from
    // the scan grids and refuse, with `refusal` told; the comparison file
    // holds the loaded comparison and is written.
    const auto saveEveryType = [&](const QString& stage, const QString& refusal) {
        SCOPED_TRACE(stage.toStdString());
        const struct {
            int fileType;
            const char* name;
        } exports[] = {{2, "docuaudit.xls"}, {3, "compass.csv"}, {4, "xopa.csv"}};
        for (const auto& type : exports) {
            const QString path = saves.filePath(stage + type.name);
            told.clear();
            services->errors.clear();
            services->fileAnswers.push_back(FileDialogChoice{path, type.fileType, {}});
            window->popComparisonSaveAs->trigger();
            EXPECT_FALSE(QFile::exists(path)) << type.name << " was written from the scan grids";
            EXPECT_EQ((told + services->errors).join(" | ").toStdString(), refusal.toStdString()) << type.name;
        }
        const QString own = saves.filePath(stage + "comparison.csv");
        services->fileAnswers.push_back(FileDialogChoice{own, 1, {}});
        window->popComparisonSaveAs->trigger();
        const QStringList lines = readLines(own);
        ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.at(1).startsWith("10.9.9.9,")) << lines.at(1).toStdString();
    };

    // While a scan runs: it finds the first device and waits at the second,
    // in its first range; its second range is no address and fails it.
    ASSERT_TRUE(loadComparison());
    ASSERT_TRUE(loadPrevious());
    HeldScan held(*services, found, address(242));
    setRanges({address(241) + " - " + address(243), "127.0.x.1 - 127.0.0.5"});
    window->btnScanClick();
    ASSERT_TRUE(guitest::waitUntil("the scan held with two rows in the grid",
                                   [&] { return held.holding() && window->asgCurrentScan.rowCount() == 2; }, 60000));
    saveEveryType("running_", LanguageText(1, 1350));

    // The failed scan ends what the loaded comparison allowed, as a finished one does.
    held.release();
    ASSERT_TRUE(waitForScan());
    ASSERT_EQ(window->scanSession().state(), ScanSession::State::Failed);
    const QString failure = window->scanSession().lastError();
    EXPECT_FALSE(AppSettings().comparisonFromFile);
    EXPECT_EQ(window->PageControl1->currentWidget(), window->tbsCurrentScan);
    const size_t dialogs = services->fileRequests.size();
    services->errors.clear();
    window->popComparisonSaveAs->trigger();
    EXPECT_EQ(services->fileRequests.size(), dialogs);
    EXPECT_EQ(services->errors.join(" | ").toStdString(), failure.toStdString());

    // A comparison loaded after a failed scan (one that failed before it found
    // a device, so that the page guard offers the file) saves only itself.
    window->popScanClear->trigger();
    setRanges({"127.0.x.1 - 127.0.0.5"});
    window->btnScanClick();
    ASSERT_TRUE(waitForScan());
    ASSERT_EQ(window->scanSession().state(), ScanSession::State::Failed);
    ASSERT_FALSE(window->asgCurrentScan.hasDataRows());
    window->popPreviousClear->trigger();
    window->popComparisonClear->trigger();
    ASSERT_TRUE(loadComparison());
    ASSERT_TRUE(loadPrevious());
    saveEveryType("failed_", window->scanSession().lastError());
}

// A device that answers the probe and then delays every reply: each request
// to it takes a while, and its interrogation many requests.
class SlowDevice {
public:
    explicit SlowDevice(const std::string& address)
        : agent_(address, [address](const std::string& requested) {
              using Binding = ScriptedSnmpAgent::Binding;
              std::this_thread::sleep_for(std::chrono::milliseconds(120));
              const std::string printerMib = "1.3.6.1.2.1.43";
              const std::string ownAddresses = "1.3.6.1.2.1.4.20.1.1";
              if (requested == printerMib)
                  return std::optional<Binding>(Binding{printerMib + ".5.1.1.1.1", 1});
              if (requested == ownAddresses)
                  return std::optional<Binding>(Binding{ownAddresses + "." + address, 1});
              if (requested.rfind(ownAddresses + ".", 0) == 0)
                  return std::optional<Binding>(Binding{"1.3.6.1.2.1.4.21.1.1.0", 1});  // past the table
              if (requested == "1.3.6.1.2.1.1.1.0" || requested.rfind("1.3.6.1.2.1.25.3.2.1.3", 0) == 0)
                  return std::optional<Binding>(Binding{requested, 0, std::string("Slow Printer")});
              // Every other name answers for itself: GETs succeed, walks end at once.
              return std::optional<Binding>(Binding{requested, 1});
          })
    {
    }
    int requests() const { return agent_.requests(); }

private:
    ScriptedSnmpAgent agent_;
};

TEST_F(ScanWindow, StopAndCloseTakeEffectAtTheNextRequestToASlowDevice)
{
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "close" : "stop");
        if (closing) {
            reopenWindow();
        }
        SlowDevice device(processBlock().address(closing ? 231 : 230));
        const QString host = address(closing ? 231 : 230);
        AppSettings().defaultTimeOut = 400;
        setRanges({host + " - " + host});
        window->btnScanClick();
        // Well into the device's interrogation.
        ASSERT_TRUE(guitest::waitUntil(
            "the device's interrogation under way",
            [&] {
                return window->frmStatus->lblIPAddress->text().startsWith("Querying device") && device.requests() >= 8;
            },
            60000))
            << device.requests() << " requests; " << window->frmStatus->lblIPAddress->text().toStdString()
            << "; rows " << window->asgCurrentScan.rowCount();

        const int sent = device.requests();
        if (closing) {
            window->close();
            EXPECT_FALSE(window->scanRunning());
        } else {
            window->frmStatus->Button1->click();
            EXPECT_FALSE(window->frmStatus->isVisible());
            ASSERT_TRUE(waitForScan());
            EXPECT_TRUE(window->btnScan->isEnabled());
            EXPECT_TRUE(window->btnAdvScan->isEnabled());
        }
        // At most the request on its way; the unfinished record gives no row.
        EXPECT_LE(device.requests(), sent + 1);
        EXPECT_EQ(window->asgCurrentScan.rowCount(), 1);
        EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
    }
}

} // namespace
