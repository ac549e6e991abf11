// Run Comparison on a loopback fleet: a first scan saved as the previous scan
// file, counters moved on in the recordings, then Run Comparison in the main
// window loads that file, scans again and shows the comparison.
#include "ColumnIndex.h"
#include "FileDialogs.h"
#include "GridCsv.h"
#include "Language.h"
#include "Loopback.h"
#include "MainWindow.h"
#include "Paths.h"
#include "RunSettings.h"
#include "ScanFiles.h"
#include "SnmpAgent.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>
#include <sstream>

using namespace testsupport;

namespace {

QApplication& guiApplication()
{
    static int argc = 1;
    static char name[] = "quillon-tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

std::string address(int host)
{
    return processBlock().address(host);
}

// The recording with every integer object that holds `from` set to `to`:
// whichever object the reader takes its Device Total from moves on.
Snmprec withCounterMoved(const Snmprec& recording, const std::string& from, const std::string& to)
{
    Snmprec moved = recording;
    std::istringstream lines(recording.text());
    std::string line;
    while (std::getline(lines, line)) {
        const auto first = line.find('|');
        const auto second = line.find('|', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string tag = line.substr(first + 1, second - first - 1);
        if ((tag == "2" || tag == "65") && line.substr(second + 1) == from)
            moved.set(line.substr(0, first), tag, to);
    }
    return moved;
}

TEST(ComparisonFleet, RunComparisonComparesTheNewScanWithThePreviousScanFile)
{
    REQUIRE_WALKS();
    guiApplication();
    BuildColumnIndexTable();
    ResetLanguageTableForTests();
    AppSettings() = RunSettings{};
    ASSERT_TRUE(LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv")));
    QTemporaryDir dir;
    RunSettings& s = AppSettings();
    s.clientName = "Fleet";
    s.clientFolder = dir.path();
    s.scanSaveFolder = dir.path() + "/saves";
    QDir().mkpath(s.scanSaveFolder);

    const Snmprec ricoh = Snmprec::fromFile(walkPath("librenms__ricoh_mpc3002.snmprec"));
    const Snmprec brother = Snmprec::fromFile(walkPath("librenms__brother_hl5370dw.snmprec"));
    const QString range = QString::fromStdString(address(10) + " - " + address(12));
    auto agent = std::make_unique<SnmpAgent>(std::vector<SnmpAgent::Endpoint>{
        {address(10), Snmprec(ricoh).withOwnAddress(address(10))},
        {address(11), Snmprec(brother).withOwnAddress(address(11))},
    });

    // The outside world of the window: errors and notices noted, the file
    // dialog answered with the previous scan file.
    struct Services : DesktopServices {
        QStringList errors;
        QString answer;
        void errorBox(QWidget*, const QString& message) override { errors << message; }
        void notice(const QString& text) override { errors << text; }
        int runDialog(QDialog&) override { return QDialog::Accepted; }
        FileDialogChoice fileDialog(const FileDialogRequest&, QWidget*) override
        {
            FileDialogChoice choice;
            choice.path = answer;
            return choice;
        }
    };
    auto owned = std::make_unique<Services>();
    Services& services = *owned;
    const QStringList& errors = services.errors;
    TfrmMain window(false, std::move(owned));
    window.Localize();
    window.scanRanges.advancedScan = true;
    window.scanRanges.ranges.append(range);

    // The event loop runs while the window scans, as it does for the user.
    auto pumpUntilScanEnded = [&] {
        QElapsedTimer clock;
        clock.start();
        while (window.scanRunning() && clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !window.scanRunning();
    };

    // The first visit: scanned and saved as the scan ends.
    window.Scan();
    ASSERT_TRUE(pumpUntilScanEnded());
    ASSERT_EQ(window.asgCurrentScan.rowCount(), 3);
    const int ip = ColumnIndex("idxIP");
    const int total = ColumnIndex("idxDeviceTotal");
    ASSERT_EQ(window.asgCurrentScan.cell(ip, 2), QString::fromStdString(address(11)));
    const QString brotherTotal = window.asgCurrentScan.cell(total, 2);
    const QString ricohTotal = window.asgCurrentScan.cell(total, 1);
    ASSERT_GT(brotherTotal.toInt(), 0);
    ASSERT_FALSE(ricohTotal.isEmpty());
    const QString previousFile = dir.path() + "/Fleet_first.csv";
    ASSERT_TRUE(SaveCurrentScan(window.asgCurrentScan, previousFile, window.scanRangeState()).ok);

    // Weeks later the Brother has printed 250 pages more.
    agent.reset();
    const std::string moved = std::to_string(brotherTotal.toInt() + 250);
    agent = std::make_unique<SnmpAgent>(std::vector<SnmpAgent::Endpoint>{
        {address(10), Snmprec(ricoh).withOwnAddress(address(10))},
        {address(11), withCounterMoved(brother, brotherTotal.toStdString(), moved).withOwnAddress(address(11))},
    });

    services.answer = previousFile;
    window.btnComparison->click();
    ASSERT_TRUE(pumpUntilScanEnded());
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    EXPECT_EQ(window.PageControl1->currentWidget(), window.tbsScanComparison);
    EXPECT_EQ(window.asgPreviousScan.rowCount(), 3);
    EXPECT_EQ(window.asgCurrentScan.cell(total, 2), QString::fromStdString(moved));

    // Both devices are in both scans: two black pair rows.
    const Grid& c = window.asgComparison;
    ASSERT_EQ(c.rowCount(), 3);
    const int difTotal = ColumnIndex("idxdifDeviceTotal");
    const int kind = ColumnIndex("idxdifInBothScan");
    EXPECT_EQ(c.cell(ip, 1), QString::fromStdString(address(10)));
    EXPECT_EQ(c.cell(difTotal, 1), "0");
    EXPECT_EQ(c.cell(ip, 2), QString::fromStdString(address(11)));
    EXPECT_EQ(c.cell(difTotal, 2), "250");
    for (int row = 1; row < c.rowCount(); ++row) {
        EXPECT_EQ(c.cell(kind, row), LanguageText(1, 141));
        EXPECT_EQ(c.rowColour(row), kRowBlack);
        EXPECT_EQ(c.cell(ColumnIndex("idxSerialNumber"), row),
                  window.asgCurrentScan.cell(ColumnIndex("idxSerialNumber"), row));
    }

    // The automatic comparison file loads back cell for cell.
    const QStringList saved = QDir(s.scanSaveFolder).entryList({"Fleet_*_comparison.csv"}, QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    Grid reloaded(c.columnCount(), 3);
    reloaded.setCaptions(c.captions());
    ASSERT_TRUE(LoadComparisonCSVFile(reloaded, s.scanSaveFolder + "/" + saved[0]).ok);
    ASSERT_EQ(reloaded.rowCount(), c.rowCount());
    for (int row = 1; row < c.rowCount(); ++row)
        EXPECT_EQ(reloaded.rowCells(row), c.rowCells(row)) << "row " << row;

    ResetLanguageTableForTests();
    AppSettings() = RunSettings{};
}

} // namespace
