// Scanning from the main window, offscreen: a loopback fleet served by real
// SNMP agents, scanned through the Scan button while the window keeps answering.
#include "helpers/GuiTestApp.h"

#include "ColumnIndex.h"
#include "GridView.h"
#include "IPInfo.h"
#include "Language.h"
#include "Loopback.h"
#include "MainWindow.h"
#include "Paths.h"
#include "RangeDialog.h"
#include "RunSettings.h"
#include "SnmpAgent.h"
#include "StatusWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <memory>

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
        AppSettings() = RunSettings{};
        ResetLanguageTableForTests();
        ASSERT_TRUE(LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv")));
        BuildColumnIndexTable();
        RunSettings& s = AppSettings();
        s.defaultTimeOut = 300;
        s.clientName = QStringLiteral("Client");
        s.scanSaveFolder = saves.path();
        window = std::make_unique<TfrmMain>(false);
        window->hooks.errorBox = [this](const QString& m) { errors << m; };
        window->showScanNotice = [this](const QString& m) { notices << m; };
        window->frmRange->notice = [this](const QString& m) { notices << m; };
        window->show();
    }
    void TearDown() override
    {
        window->close();  // as the program does before its window goes
        window.reset();
        ResetLanguageTableForTests();
        AppSettings() = RunSettings{};
    }

    void setRanges(const QStringList& lines)
    {
        window->scanRanges.ranges.setLines(lines);
        window->SetAdvancedScan();
    }

    // Pumps the event loop until the scan has ended; false on time-out.
    bool waitForScan(int limitMs = 120000)
    {
        QElapsedTimer clock;
        clock.start();
        while (window->scanRunning() && clock.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !window->scanRunning();
    }

    QStringList savedFiles() const { return QDir(saves.path()).entryList({"*.csv"}, QDir::Files, QDir::Name); }

    static SnmpAgent* agent;
    QTemporaryDir saves;
    std::unique_ptr<TfrmMain> window;
    QStringList errors;
    QStringList notices;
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
    EXPECT_TRUE(statusLines.first().startsWith(QString("Scanning - ") + processBlock().prefix().c_str()))
        << statusLines.join(" | ").toStdString();
    EXPECT_TRUE(statusLines.contains("Querying device - " + address(10)));
    EXPECT_FALSE(window->frmStatus->isVisible());
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();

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
    window->fileDialogs.answer = [copy](const FileDialogRequest&) { return FileDialogChoice{copy, 1}; };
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
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

TEST_F(ScanWindow, StopEndsTheRangeInProgressAndTheNextRangeStillRuns)
{
    REQUIRE_WALKS();
    // The Brother at .60 lies beyond the first batch of the first range.
    setRanges({address(20) + " - " + address(60), address(10) + " - " + address(10)});
    bool stopped = false;
    int statusShows = 0;
    bool wasVisible = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const bool visible = window->frmStatus->isVisible();
        if (visible && !wasVisible)
            ++statusShows;
        wasVisible = visible;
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
    EXPECT_EQ(statusShows, 2);  // once per range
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
    window->close();
    EXPECT_FALSE(window->scanRunning());
    EXPECT_TRUE(AppSettings().scanStop);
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
    EXPECT_FALSE(dialog.btnSave->isEnabled());
    EXPECT_FALSE(dialog.btnDelete->isEnabled());
    QStringList expected;
    for (const Case& c : cases) {
        notices.clear();
        dialog.ebFrom->setText(c.from);
        dialog.ebTo->setText(c.to);
        dialog.btnAdd->click();
        if (c.refusal) {
            EXPECT_EQ(notices, QStringList{LanguageText(1, c.refusal)}) << c.from << " " << c.to;
            EXPECT_EQ(dialog.ebFrom->text(), c.from);
        } else {
            EXPECT_TRUE(notices.isEmpty()) << c.from << " " << c.to;
            expected << QString(c.from) + " - " + c.to;
            EXPECT_TRUE(dialog.ebFrom->text().isEmpty());
        }
    }
    EXPECT_EQ(window->scanRanges.ranges.lines(), expected);
    ASSERT_EQ(dialog.lbDisplay->count(), 2);
    EXPECT_TRUE(dialog.btnSave->isEnabled());
    EXPECT_TRUE(dialog.btnClear->isEnabled());

    // Closing with its button counts as OK: the advanced entry takes the list.
    window->hooks.runDialog = [](QDialog& d) {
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

} // namespace
