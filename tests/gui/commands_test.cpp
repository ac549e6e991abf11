// The popup commands of the pages, the page guard and the comparison, driven
// headless with the file dialogs answered by the test.
#include "helpers/GuiTestApp.h"
#include "helpers/RecordingServices.h"

#include "ColumnIndex.h"
#include "Comparison.h"
#include "CsvParser.h"
#include "DeviceInfo.h"
#include "FileDialogs.h"
#include "GridCaptions.h"
#include "GridCsv.h"
#include "Language.h"
#include "MainWindow.h"
#include "MessageForm.h"
#include "RangeDialog.h"
#include "ProbeThread.h"
#include "RunSettings.h"
#include "ScanDate.h"
#include "ScanFiles.h"
#include "usage/UsageArchive.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Cells = std::vector<std::pair<const char*, QString>>;

int col(const char* key)
{
    return ColumnIndex(QLatin1String(key));
}

const QDateTime kPreviousScanTime(QDate(2026, 3, 2), QTime(9, 15, 0));
const QDateTime kCurrentScanTime(QDate(2026, 6, 1), QTime(14, 30, 0));

// Device A in both scans (printed 500 pages, its Total Print went up by more
// and is capped), B only in the previous scan, C only in the current one.
std::vector<Cells> previousRows()
{
    const QString when = ScanTimeText(kPreviousScanTime);
    return {
        {{"idxIP", "10.1.0.1"}, {"idxSerialNumber", "S1"}, {"idxDeviceDescription", "Printer A"},
         {"idxMACAddress", "00 11 22 33 44 55 "}, {"idxDeviceTotal", "1000"}, {"idxTotalPrint", "400"},
         {"idxColour", "Mono"}, {"idxBWCost", "0.01"}, {"idxScanTime", when}},
        {{"idxIP", "10.1.0.2"}, {"idxSerialNumber", "S2"}, {"idxDeviceDescription", "Printer B"},
         {"idxMACAddress", "00 11 22 33 44 66 "}, {"idxDeviceTotal", "7000"}, {"idxColour", "Colour"},
         {"idxColourCost", "0.08"}, {"idxScanTime", when}},
    };
}

std::vector<Cells> currentRows()
{
    const QString when = ScanTimeText(kCurrentScanTime);
    return {
        {{"idxIP", "10.1.0.1"}, {"idxSerialNumber", "S1"}, {"idxDeviceDescription", "Printer A"},
         {"idxMACAddress", "00 11 22 33 44 55 "}, {"idxDeviceTotal", "1500"}, {"idxTotalPrint", "1000"},
         {"idxColour", "Mono"}, {"idxBWCost", "0.02"}, {"idxScanTime", when}},
        {{"idxIP", "10.1.0.3"}, {"idxSerialNumber", "S3"}, {"idxDeviceDescription", "Printer C"},
         {"idxMACAddress", ""}, {"idxDeviceTotal", "250"}, {"idxColour", "Mono"}, {"idxScanTime", when}},
    };
}

void fill(Grid& grid, const std::vector<Cells>& rows)
{
    grid.clearToCaptionRow();
    for (const Cells& cells : rows) {
        const int row = grid.addRow();
        for (const auto& [key, value] : cells)
            grid.setCell(col(key), row, value);
    }
}

class Commands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::app(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(guitest::freshProgram());
        RunSettings& s = AppSettings();
        s.clientName = "Acme";
        s.clientFolder = dir.path() + "/scans/Acme";
        s.scanSaveFolder = dir.path() + "/saves";
        QDir().mkpath(s.clientFolder);
        QDir().mkpath(s.scanSaveFolder);

        auto recording = std::make_unique<RecordingServices>();
        services = recording.get();
        window = std::make_unique<TfrmMain>(false, std::move(recording));
        window->Localize();
        services->onDialog = [this](QDialog& d) {
            if (auto* box = qobject_cast<MessageForm*>(&d))
                notices << box->messageLabel()->text();
            return int(QDialog::Accepted);
        };
    }

    void TearDown() override
    {
        window.reset();
        guitest::forgetProgram();
    }

    // A scan file of these rows, written as the program writes scan files.
    QString scanFile(const QString& name, const std::vector<Cells>& rows)
    {
        Grid grid(window->asgCurrentScan.columnCount(), 3);
        grid.setCaptions(window->asgCurrentScan.captions());
        fill(grid, rows);
        ScanRangeState ranges;
        ranges.quick.setTexts("10.1.0.0", "255.255.255.0");
        const QString path = dir.path() + "/" + name;
        EXPECT_TRUE(SaveCurrentScan(grid, path, ranges).ok);
        // Written when the scan ended, as the scan's own file is.
        if (!rows.empty())
            for (const auto& [key, value] : rows.front())
                if (QLatin1String(key) == QLatin1String("idxScanTime"))
                    if (const auto scanned = ScanTimeFromText(value))
                        setModified(path, scanned->addSecs(5 * 60));
        return path;
    }

    static void setModified(const QString& path, const QDateTime& when)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    void answer(const QString& path, int fileType = 1)
    {
        FileDialogChoice choice;
        choice.path = path;
        choice.fileType = fileType;
        services->fileAnswers.push_back(choice);
    }

    // Asks for a page as the user's click on its tab does.
    void choosePage(int page) { window->PageControl1->tabBar()->setCurrentIndex(page); }
    int page() const { return window->PageControl1->currentIndex(); }

    // Scans through the window's own session with probes that find the
    // devices of `rows` and an interrogation that reads them from there;
    // nothing goes on the network.
    void scanFinds(const std::vector<Cells>& rows)
    {
        services->onScan = [this, rows](TScanSettings& settings) {
            ++scans;
            settings.pollMs = 1;
            auto cellOf = [](const Cells& cells, const char* key) {
                for (const auto& [k, v] : cells)
                    if (QLatin1String(k) == QLatin1String(key))
                        return v;
                return QString();
            };
            settings.startProbe = [rows, cellOf](const QString& host, const std::shared_ptr<TScanState>& scan) {
                bool found = false;
                for (const Cells& cells : rows)
                    found = found || cellOf(cells, "idxIP") == host;
                scan->ProbeFinished(host, found);
            };
            settings.gather = [rows, cellOf](TDeviceInfo& device) {
                for (const Cells& cells : rows) {
                    if (cellOf(cells, "idxIP").toStdString() != device.IP)
                        continue;
                    device.SerialNumber = cellOf(cells, "idxSerialNumber").toStdString();
                    device.DeviceDescription = cellOf(cells, "idxDeviceDescription").toStdString();
                    device.MacAddress = cellOf(cells, "idxMACAddress").toStdString();
                    device.DeviceTotal = cellOf(cells, "idxDeviceTotal").toInt();
                    device.TotalPrint = cellOf(cells, "idxTotalPrint").toInt();
                }
            };
        };
    }

    ::testing::AssertionResult waitForScan() { return guitest::waitForScan(*window, 60000); }

    // A usage archive of one job line, its entry enciphered with `password`.
    QString usageArchive(const QString& name, const QString& password = QString::fromLatin1(kUsageArchivePassword),
                         int jobs = 1)
    {
        QTemporaryDir work;
        QFile log(work.filePath(QStringLiteral("log")));
        EXPECT_TRUE(log.open(QIODevice::WriteOnly));
        for (int i = 0; i < jobs; ++i)
            log.write("\\\\PC01,P1,ann,a.doc,01/03/2012,10:00:00,3,100\r\n");
        log.close();
        QProcess zip;
        zip.setWorkingDirectory(work.path());
        zip.start(QStringLiteral("zip"), {"-q", "-P", password, dir.filePath(name), "log"});
        EXPECT_TRUE(zip.waitForFinished(60000));
        return dir.filePath(name);
    }

    void answerFiles(const QStringList& paths)
    {
        FileDialogChoice choice;
        choice.paths = paths;
        choice.path = paths.value(0);
        services->fileAnswers.push_back(choice);
    }

    QString cmp(const char* key, int row) const { return window->asgComparison.cell(col(key), row); }

    QTemporaryDir dir;
    std::unique_ptr<TfrmMain> window;
    RecordingServices* services = nullptr;
    QStringList notices;
    int scans = 0;
};

TEST_F(Commands, PageGuardWithoutScansRefusesOrOffersAComparisonFile)
{
    // Previous Scan with no current scan: the notice, and the page stays.
    choosePage(1);
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(notices, QStringList{LanguageText(1, 803)});
    EXPECT_TRUE(services->fileRequests.empty());

    // Comparison with both scans empty: a comparison file is offered; Cancel stays.
    choosePage(2);
    EXPECT_EQ(page(), 0);
    ASSERT_EQ(services->fileRequests.size(), 1u);
    EXPECT_EQ(services->fileRequests[0].kind, FileDialogRequest::Kind::Open);
    EXPECT_EQ(services->fileRequests[0].title, LanguageText(1, 754));
    EXPECT_EQ(services->fileRequests[0].fileName, "Acme*_comparison.csv");
    EXPECT_EQ(services->fileRequests[0].folder, AppSettings().clientFolder);
    EXPECT_EQ(services->fileRequests[0].filters, QStringList{"Printer Information (*.csv)"});

    // A comparison file: its rows as loaded, and the page's show leaves them.
    Grid saved(window->asgComparison.columnCount(), 3);
    saved.setCaptions(window->asgComparison.captions());
    const int row = saved.addRow();
    saved.setCell(col("idxIP"), row, "10.9.9.9");
    saved.setCell(col("idxdifDeviceTotal"), row, "42");
    const QString path = dir.path() + "/old_comparison.csv";
    ASSERT_TRUE(SaveGridCsv(saved, path).ok);
    answer(path);
    choosePage(2);
    EXPECT_EQ(page(), 2);
    EXPECT_TRUE(AppSettings().comparisonFromFile);
    ASSERT_EQ(window->asgComparison.rowCount(), 2);
    EXPECT_EQ(cmp("idxIP", 1), "10.9.9.9");
    EXPECT_EQ(cmp("idxdifDeviceTotal", 1), "42");
    EXPECT_EQ(window->asgComparison.rowColour(1), kRowBlack);
    EXPECT_TRUE(QDir(AppSettings().scanSaveFolder).isEmpty()) << "a comparison file was saved";

    // The local printer pages are always allowed; back to the comparison the
    // loaded grid is not empty, so no dialog opens.
    choosePage(4);
    choosePage(3);
    choosePage(2);
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(services->fileRequests.size(), 2u);
    EXPECT_EQ(cmp("idxIP", 1), "10.9.9.9");
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
}

TEST_F(Commands, PageGuardOffersThePreviousScanThenComparesOnShow)
{
    fill(window->asgCurrentScan, currentRows());
    const QString previous = scanFile("Acme_previous.csv", previousRows());

    // Cancel keeps the page.
    choosePage(1);
    EXPECT_EQ(page(), 0);
    ASSERT_EQ(services->fileRequests.size(), 1u);
    EXPECT_EQ(services->fileRequests[0].title, LanguageText(1, 753));
    EXPECT_EQ(services->fileRequests[0].fileName, "Acme*.csv");

    // OK loads the previous scan with its date.
    answer(previous);
    choosePage(2);
    EXPECT_EQ(page(), 2);
    ASSERT_EQ(window->asgPreviousScan.rowCount(), 3);
    EXPECT_EQ(AppSettings().previousScanDate, kPreviousScanTime);
    EXPECT_FALSE(AppSettings().comparisonFromFile);

    // The show of the page computed the comparison and saved it.
    ASSERT_EQ(window->asgComparison.rowCount(), 4);
    EXPECT_EQ(cmp("idxIP", 1), "10.1.0.1");
    EXPECT_EQ(cmp("idxIP", 2), "10.1.0.3");
    EXPECT_EQ(cmp("idxIP", 3), "10.1.0.2");
    const QStringList saved = QDir(AppSettings().scanSaveFolder).entryList({"Acme_*_comparison.csv"}, QDir::Files);
    EXPECT_EQ(saved.size(), 1) << saved.join(", ").toStdString();

    // Page 1 with both scans present: no question.
    choosePage(1);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(services->fileRequests.size(), 2u);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
}

TEST_F(Commands, UnreadablePreviousScanKeepsThePage)
{
    fill(window->asgCurrentScan, currentRows());
    answer(dir.path() + "/missing.csv");
    choosePage(1);
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(services->errors.size(), 1);
    EXPECT_FALSE(window->asgPreviousScan.hasDataRows());
    EXPECT_FALSE(AppSettings().previousScanDate.isValid());
}

// A scan file cut inside its last device's line is refused with its error
// box, naming that line, and the grid keeps what it showed; one cut at a line
// end before its range lines loads into either scan page, and the window says
// that it may be cut.
TEST_F(Commands, CutScanFilesAreRefusedOrLoadedWithANotice)
{
    QFile whole(scanFile("whole.csv", currentRows()));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray content = whole.readAll();
    const qsizetype trailer = content.indexOf("QuickScan");
    const qsizetype lastTotal = content.indexOf(",250,");
    ASSERT_GT(lastTotal, 0);
    ASSERT_GT(trailer, lastTotal);
    const auto written = [this](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        setModified(path, kCurrentScanTime.addSecs(5 * 60));
        return path;
    };
    const int language = AppSettings().languageColumn;

    fill(window->asgCurrentScan, previousRows());
    const QString cut = written("cut.csv", content.left(lastTotal + 2));
    answer(cut);
    window->popScanLoadFile->trigger();
    ASSERT_EQ(services->errors.size(), 1);
    EXPECT_EQ(services->errors[0], LanguageText(language, 1431).arg(3) + "\n" + QDir::toNativeSeparators(cut));
    EXPECT_EQ(window->asgCurrentScan.cell(col("idxSerialNumber"), 2), "S2");

    const QString noRanges = written("no_ranges.csv", content.left(trailer));
    const QString notice = LanguageText(language, 1432).arg(3) + "\n" + QDir::toNativeSeparators(noRanges);
    answer(noRanges);
    window->popScanLoadFile->trigger();
    EXPECT_EQ(window->asgCurrentScan.cell(col("idxDeviceTotal"), 2), "250");
    answer(noRanges);
    window->popLoadPreviousScan->trigger();
    EXPECT_EQ(window->asgPreviousScan.rowCount(), 3);
    EXPECT_EQ(notices, (QStringList{notice, notice}));
    EXPECT_EQ(services->errors.size(), 1);
}

// Loading a quick-range scan file in advanced mode keeps the mode with an
// empty range list; Save As then writes the quick range the file carried, and
// the saved file loads back whole, with that range.
TEST_F(Commands, ScanSavedAfterLoadingAQuickRangeFileInAdvancedModeLoadsBackWhole)
{
    window->scanRanges.ranges.setLines({"10.9.9.1 - 10.9.9.20"});
    window->SetAdvancedScan();
    ASSERT_TRUE(window->scanRanges.advancedScan);
    answer(scanFile("quick.csv", currentRows()));
    window->popScanLoadFile->trigger();
    ASSERT_EQ(window->asgCurrentScan.rowCount(), 3);
    EXPECT_TRUE(window->scanRanges.advancedScan);
    EXPECT_TRUE(window->scanRanges.ranges.isEmpty());

    const QString saved = dir.path() + "/again.csv";
    answer(saved);
    window->popScanSaveAs->trigger();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\r\nQuickScan,10.1.0.0,255.255.255.0, Domain - "));
    setModified(saved, kCurrentScanTime.addSecs(5 * 60));  // its date reads one way in every session
    answer(saved);
    window->popLoadPreviousScan->trigger();
    EXPECT_EQ(window->asgPreviousScan.rowCount(), 3);
    EXPECT_EQ(window->scanRanges.quick.startText(), "10.1.0.0");
    EXPECT_EQ(window->scanRanges.quick.maskText(), "255.255.255.0");
    EXPECT_TRUE(notices.isEmpty()) << notices.join("; ").toStdString();
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
}

TEST_F(Commands, LoadPreviousScanTakesItsDateFromTheFirstRowElseTheFile)
{
    answer(scanFile("dated.csv", previousRows()));
    window->popLoadPreviousScan->trigger();
    ASSERT_EQ(window->asgPreviousScan.rowCount(), 3);
    EXPECT_EQ(window->asgPreviousScan.cell(col("idxDeviceDescription"), 2), "Printer B");
    EXPECT_EQ(AppSettings().previousScanDate, kPreviousScanTime);
    // The trailer line went back into the quick range, not into the grid.
    EXPECT_EQ(window->scanRangeState().quick.startText(), "10.1.0.0");
    EXPECT_EQ(services->fileRequests.back().folder, AppSettings().clientFolder);

    // A scan time written under other regional settings: the file's time.
    std::vector<Cells> rows = previousRows();
    rows[0].back().second = "not a date";
    const QString undated = scanFile("undated.csv", rows);
    const QDateTime modified(QDate(2025, 1, 20), QTime(8, 0, 0));
    {
        QFile f(undated);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(notices.isEmpty());
    answer(undated);
    window->popLoadPreviousScan->trigger();
    EXPECT_EQ(window->asgPreviousScan.rowCount(), 3);
    EXPECT_EQ(AppSettings().previousScanDate, modified);
    // ... and says so, naming the file and the time taken.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(LanguageText(AppSettings().languageColumn, 1326))) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains("undated.csv"));
    EXPECT_TRUE(notices[0].contains(ScanTimeText(modified))) << notices[0].toStdString();

    // Cancel changes nothing; Clear leaves the caption row.
    window->popLoadPreviousScan->trigger();
    EXPECT_EQ(window->asgPreviousScan.rowCount(), 3);
    EXPECT_EQ(AppSettings().previousScanDate, modified);
    window->popPreviousClear->trigger();
    EXPECT_EQ(window->asgPreviousScan.rowCount(), 1);
    EXPECT_EQ(window->asgPreviousScan.caption(col("idxIP")), window->asgCurrentScan.caption(col("idxIP")));
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
}

// Scan files from a machine with Australian settings ("4/3/26 1:05:06 PM" is
// 4 March), loaded in this session whatever its settings: the files' times
// settle the dates, and the exports count the days between the true dates.
TEST_F(Commands, ScanFilesFromOtherRegionalSettingsKeepTheirDatesInTheExports)
{
    const QLocale australia(QStringLiteral("en_AU"));
    const QDateTime previousScanned(QDate(2026, 3, 4), QTime(13, 5, 6));
    const QDateTime currentScanned(QDate(2026, 4, 10), QTime(16, 0, 0));   // 37 days later
    const auto rows = [&](const QDateTime& scanned, const char* total) {
        return std::vector<Cells>{{{"idxIP", "10.1.0.1"}, {"idxSerialNumber", "S1"},
                                   {"idxMACAddress", "00 11 22 33 44 55 "}, {"idxDeviceTotal", total},
                                   {"idxMonoTotal", total}, {"idxColourTotal", "0"},
                                   {"idxScanTime", ScanTimeText(scanned, australia)}}};
    };
    const QString previous = scanFile("Acme_previous.csv", rows(previousScanned, "1000"));
    const QString current = scanFile("Acme_current.csv", rows(currentScanned, "1370"));
    setModified(previous, previousScanned.addSecs(7 * 60));
    setModified(current, currentScanned.addSecs(7 * 60));

    answer(current);
    window->popScanLoadFile->trigger();
    answer(previous);
    window->popLoadPreviousScan->trigger();
    const auto iso = [](const QDateTime& when) { return when.toString(Qt::ISODate).toStdString(); };
    EXPECT_EQ(iso(AppSettings().currentScanDate), iso(currentScanned));
    EXPECT_EQ(iso(AppSettings().previousScanDate), iso(previousScanned));
    // A session whose date order reads the texts otherwise (American: 3 April
    // and 4 October) is told; any other is not.
    int toldOfTheSessionsReading = 0;
    for (const QDateTime& scanned : {currentScanned, previousScanned}) {
        const std::optional<QDateTime> own = ScanTimeFromText(ScanTimeText(scanned, australia));
        toldOfTheSessionsReading += own && *own != scanned;
    }
    ASSERT_EQ(notices.size(), toldOfTheSessionsReading) << notices.join("; ").toStdString();
    for (const QString& notice : notices)
        EXPECT_TRUE(notice.startsWith(LanguageText(AppSettings().languageColumn, 1373))) << notice.toStdString();
    notices.clear();

    // 370 pages in 37 days: 300 in 30 days, 10 a day (11 with the Compass's
    // one added, 341 a month of 31 days).
    const auto record = [](const QString& path, int index) {
        TCsvParser csv;
        EXPECT_TRUE(csv.Open(path).ok);
        for (int i = 0; i <= index; ++i)
            if (!csv.ReadRecord())
                return QStringList();
        return csv.Fields();
    };
    answer(dir.filePath("xopa.csv"), 4);
    window->popComparisonSaveAs->trigger();
    EXPECT_EQ(record(dir.filePath("xopa.csv"), 1).value(3).toStdString(), "300");
    answer(dir.filePath("compass.csv"), 3);
    window->popComparisonSaveAs->trigger();
    const QStringList compassPrevious = record(dir.filePath("compass.csv"), 1);
    EXPECT_EQ(compassPrevious.value(0).toStdString(),
              QLocale::system().toString(previousScanned.date(), QLocale::ShortFormat).toStdString());
    EXPECT_EQ(compassPrevious.value(22).toStdString(), "341");
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
}

// The same file touched weeks after its scan: its time settles nothing, so
// the user is told which date was taken and what else the text reads as.
TEST_F(Commands, AScanDateThatReadsTwoWaysUnsettledIsTold)
{
    const QDateTime scanned(QDate(2026, 3, 4), QTime(13, 5, 6));
    const QString text = ScanTimeText(scanned, QLocale(QStringLiteral("en_AU")));
    std::vector<Cells> rows = previousRows();
    for (Cells& cells : rows)
        cells.back().second = text;
    const QString path = scanFile("touched.csv", rows);
    const QDateTime touched = scanned.addDays(7 * 7);
    setModified(path, touched);

    answer(path);
    window->popLoadPreviousScan->trigger();
    ASSERT_EQ(window->asgPreviousScan.rowCount(), 3);
    // The session's reading when it reads the text, else the latest that
    // the file's time allows (3 April, not 4 March or 26 March 2004).
    const std::optional<QDateTime> own = ScanTimeFromText(text);
    const QDateTime april3(QDate(2026, 4, 3), QTime(13, 5, 6));
    const QDateTime taken = own ? *own : april3;
    EXPECT_EQ(AppSettings().previousScanDate.toString(Qt::ISODate).toStdString(),
              taken.toString(Qt::ISODate).toStdString());
    ASSERT_EQ(notices.size(), 1);
    const QString& notice = notices[0];
    const int language = AppSettings().languageColumn;
    EXPECT_TRUE(notice.startsWith(LanguageText(language, own ? 1370 : 1374))) << notice.toStdString();
    EXPECT_TRUE(notice.contains("touched.csv"));
    EXPECT_TRUE(notice.contains(ScanTimeLongText(taken))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(LanguageText(language, 1372).arg(text))) << notice.toStdString();
    // 4 March and 3 April, whichever was not taken, are both named.
    for (const QDateTime& reading : {scanned, april3})
        EXPECT_TRUE(notice.contains(ScanTimeLongText(reading))) << notice.toStdString();
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
}

// A file copied, without its time, on the day its text also reads as: the
// file's time settles that reading, and the user, whose regional settings
// read the text as its scan's date, is told of both.
TEST_F(Commands, AFilesTimeThatSettlesAnotherReadingThanTheSessionsIsTold)
{
    const QDateTime scanned(QDate(2026, 3, 4), QTime(13, 5, 6));
    const QDateTime otherWay(QDate(2026, 4, 3), QTime(13, 5, 6));
    const QString text = ScanTimeText(scanned);
    const std::vector<QDateTime> readings = ScanTimeReadings(text);
    if (std::find(readings.cbegin(), readings.cend(), otherWay) == readings.cend())
        GTEST_SKIP() << "\"" << text.toStdString() << "\" reads one way under this locale";
    std::vector<Cells> rows = previousRows();
    for (Cells& cells : rows)
        cells.back().second = text;
    const QString path = scanFile("copied.csv", rows);
    setModified(path, otherWay.addSecs(7 * 60));

    answer(path);
    window->popLoadPreviousScan->trigger();
    ASSERT_EQ(window->asgPreviousScan.rowCount(), 3);
    EXPECT_EQ(AppSettings().previousScanDate.toString(Qt::ISODate).toStdString(),
              otherWay.toString(Qt::ISODate).toStdString());
    ASSERT_EQ(notices.size(), 1);
    const QString& notice = notices[0];
    const int language = AppSettings().languageColumn;
    EXPECT_TRUE(notice.startsWith(LanguageText(language, 1373))) << notice.toStdString();
    EXPECT_TRUE(notice.contains("copied.csv"));
    const qsizetype alsoReads = notice.indexOf(LanguageText(language, 1372).arg(text));
    ASSERT_GE(alsoReads, 0) << notice.toStdString();
    // The date taken above the readings not taken, the session's first.
    const qsizetype afterFileName = notice.indexOf(QLatin1Char('\n'), notice.indexOf("copied.csv")) + 1;
    EXPECT_EQ(notice.indexOf(ScanTimeLongText(otherWay)), afterFileName) << notice.toStdString();
    EXPECT_EQ(notice.indexOf(ScanTimeLongText(scanned), alsoReads),
              alsoReads + LanguageText(language, 1372).arg(text).size() + 1)
        << notice.toStdString();
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
}

TEST_F(Commands, FileThatDoesNotLoadKeepsTheScanAndAScanWithoutDevicesIsTold)
{
    answer(scanFile("dated.csv", previousRows()));
    window->popLoadPreviousScan->trigger();
    ASSERT_EQ(window->asgPreviousScan.rowCount(), 3);
    const QDateTime loadedDate = AppSettings().previousScanDate;

    QFile junk(dir.path() + "/prices.csv");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("Name,Price\r\nTea,2\r\n");
    junk.close();
    answer(junk.fileName());
    window->popLoadPreviousScan->trigger();
    ASSERT_EQ(services->errors.size(), 1);
    EXPECT_TRUE(services->errors[0].contains("prices.csv"));
    ASSERT_EQ(window->asgPreviousScan.rowCount(), 3);
    EXPECT_EQ(window->asgPreviousScan.cell(col("idxDeviceDescription"), 2), "Printer B");
    EXPECT_EQ(AppSettings().previousScanDate, loadedDate);
    EXPECT_TRUE(notices.isEmpty());

    answer(scanFile("nothing.csv", {}));
    window->popLoadPreviousScan->trigger();
    EXPECT_EQ(window->asgPreviousScan.rowCount(), 1);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(LanguageText(AppSettings().languageColumn, 1201))) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains("nothing.csv"));
}

// Cancel is the user's own choice: the save writes nothing and no box follows.
TEST_F(Commands, CancelInTheProgressWindowOfASaveOrTheComparisonWritesNothingAndShowsNothing)
{
    std::vector<Cells> many;
    const QString when = ScanTimeText(kCurrentScanTime);
    for (int i = 0; i < 5000; ++i)
        many.push_back({{"idxIP", QStringLiteral("10.2.%1.%2").arg(i / 250).arg(i % 250 + 1)},
                        {"idxSerialNumber", QStringLiteral("S%1").arg(i)}, {"idxDeviceTotal", QString::number(i)},
                        {"idxLargeBW", "0"}, {"idxLargeColour", "0"}, {"idxMonoTotal", QString::number(i)},
                        {"idxColourTotal", "0"}, {"idxScanTime", when}});
    fill(window->asgCurrentScan, many);
    fill(window->asgPreviousScan, many);
    for (int i = 0; i < 5000; ++i)
        window->asgLocalPrinterUsage.setCell(0, window->asgLocalPrinterUsage.addRow(), QStringLiteral("\\\\PC%1").arg(i));
    AppSettings().programFolder = QStringLiteral(QUILLON_SOURCE_DIR "/resources/");
    guitest::CancelProgressWindows cancel;

    // Every file type of the scan's and the comparison's save dialogs.
    const struct {
        QAction* command;
        int fileType;
        const char* name;
    } saves[] = {
        {window->popScanSaveAs, 1, "scan.csv"},          {window->popScanSaveAs, 2, "assetdb.csv"},
        {window->popScanSaveAs, 3, "cst.xls"},           {window->popComparisonSaveAs, 2, "docuaudit.xls"},
        {window->popComparisonSaveAs, 3, "compass.csv"}, {window->popComparisonSaveAs, 4, "xopa.csv"},
        {window->popLocalPrinterUsageSave, 1, "usage.csv"},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        const QString path = dir.path() + "/" + save.name;
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("saved before");
        }
        const int cancelledBefore = cancel.cancelled;
        services->errors.clear();
        answer(path, save.fileType);
        save.command->trigger();
        EXPECT_EQ(cancel.cancelled, cancelledBefore + 1);
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "saved before");
        EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("%1*").arg(save.name)}, QDir::Files).size(), 1);
    }

    // The comparison: an empty page and no comparison file.
    services->errors.clear();
    const int cancelledBefore = cancel.cancelled;
    window->DoComparison();
    EXPECT_EQ(cancel.cancelled, cancelledBefore + 1);
    EXPECT_FALSE(window->asgComparison.hasDataRows());
    EXPECT_TRUE(QDir(AppSettings().scanSaveFolder).isEmpty());
    EXPECT_TRUE(services->errors.isEmpty());
}

// A load cancelled in its progress window keeps the grid as it was (the
// comparison's load empties its grid first) and shows no box.
TEST_F(Commands, CancelInTheProgressWindowOfALoadShowsNothing)
{
    std::vector<Cells> many;
    for (int i = 0; i < 5000; ++i)
        many.push_back({{"idxIP", QStringLiteral("10.2.%1.%2").arg(i / 250).arg(i % 250 + 1)},
                        {"idxSerialNumber", QStringLiteral("S%1").arg(i)}, {"idxDeviceTotal", QString::number(i)}});
    const QString scans = scanFile("many.csv", many);
    Grid comparison(window->asgComparison.columnCount(), window->asgComparison.fixedColumns());
    comparison.setCaptions(window->asgComparison.captions());
    fill(comparison, many);
    const QString comparisonPath = dir.path() + "/many_comparison.csv";
    ASSERT_TRUE(SaveGridCsv(comparison, comparisonPath).ok);
    fill(window->asgCurrentScan, currentRows());
    fill(window->asgPreviousScan, previousRows());
    fill(window->asgComparison, previousRows());
    guitest::CancelProgressWindows cancel;

    const struct {
        QAction* command;
        const QString& file;
        Grid& grid;
        int rowsAfter;
    } loads[] = {
        {window->popScanLoadFile, scans, window->asgCurrentScan, 3},
        {window->popLoadPreviousScan, scans, window->asgPreviousScan, 3},
        {window->popLoadPreviousComparison, comparisonPath, window->asgComparison, 1},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(load.command->text().toStdString());
        const int cancelledBefore = cancel.cancelled;
        services->errors.clear();
        answer(load.file);
        load.command->trigger();
        EXPECT_EQ(cancel.cancelled, cancelledBefore + 1);
        EXPECT_EQ(load.grid.rowCount(), load.rowsAfter);
        EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
        EXPECT_TRUE(notices.isEmpty()) << notices.join("; ").toStdString();
    }
}

TEST_F(Commands, AComparisonPastItsBoundIsRefusedWithAMessageThatNamesIt)
{
    // Devices that all report the same MAC: every current row pairs with every previous row.
    const auto sameMac = [](int count) {
        std::vector<Cells> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back({{"idxIP", QStringLiteral("10.3.%1.%2").arg(i / 250).arg(i % 250 + 1)},
                            {"idxSerialNumber", QStringLiteral("S%1").arg(i)},
                            {"idxMACAddress", "00 00 00 00 00 00 "},
                            {"idxDeviceTotal", QString::number(i)}});
        return rows;
    };
    fill(window->asgCurrentScan, sameMac(1001));
    fill(window->asgPreviousScan, sameMac(1000));
    choosePage(2);
    EXPECT_EQ(page(), 2);
    const QLocale locale = QLocale::system();
    ASSERT_EQ(services->errors.size(), 1);
    EXPECT_EQ(services->errors[0].toStdString(),
              LanguageText(1, 1351).arg(locale.toString(1001000), locale.toString(kMaxComparisonRows)).toStdString());
    EXPECT_FALSE(window->asgComparison.hasDataRows());
    EXPECT_TRUE(QDir(AppSettings().scanSaveFolder).isEmpty()) << "a comparison file was written";
}

TEST_F(Commands, RunComparisonLoadsScansAndShowsColouredRows)
{
    const QString previous = scanFile("Acme_20260302_091500.csv", previousRows());
    scanFinds(currentRows());
    AppSettings().comparisonFromFile = true;

    // Cancel: no scan.
    window->btnComparison->click();
    EXPECT_EQ(scans, 0);
    EXPECT_FALSE(AppSettings().comparisonFromFile);
    ASSERT_EQ(services->fileRequests.size(), 1u);
    EXPECT_EQ(services->fileRequests[0].title, LanguageText(1, 753));
    EXPECT_EQ(services->fileRequests[0].fileName, "Acme*.csv");

    answer(previous);
    window->btnComparison->click();
    ASSERT_TRUE(waitForScan());
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(AppSettings().previousScanDate, kPreviousScanTime);
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(services->fileRequests.size(), 2u) << "the page guard asked";

    const Grid& c = window->asgComparison;
    ASSERT_EQ(c.rowCount(), 4);
    // A: the pair, differences current minus previous; Total Print went up
    // 600, more than the Device Total's 500, so it is capped to 0.
    EXPECT_EQ(cmp("idxIP", 1), "10.1.0.1");
    EXPECT_EQ(cmp("idxdifDeviceTotal", 1), "500");
    EXPECT_EQ(cmp("idxdifTotalPrint", 1), "0");
    EXPECT_EQ(cmp("idxdifInBothScan", 1), LanguageText(1, 141));
    EXPECT_EQ(cmp("idxdifBWCost", 1), "");  // the pair's price is the fresh scan's: none yet
    EXPECT_EQ(c.rowColour(1), kRowBlack);
    // C: current only, its readings.
    EXPECT_EQ(cmp("idxIP", 2), "10.1.0.3");
    EXPECT_EQ(cmp("idxdifDeviceTotal", 2), "250");
    EXPECT_EQ(cmp("idxdifInBothScan", 2), LanguageText(1, 923));
    EXPECT_EQ(c.rowColour(2), kRowGreen);
    // B: previous only, with the previous scan's price and Colour text.
    EXPECT_EQ(cmp("idxIP", 3), "10.1.0.2");
    EXPECT_EQ(cmp("idxdifDeviceTotal", 3), "7000");
    EXPECT_EQ(cmp("idxdifColourCost", 3), "0.08");
    EXPECT_EQ(cmp("idxDifColour", 3), "Colour");
    EXPECT_EQ(cmp("idxdifInBothScan", 3), LanguageText(1, 924));
    EXPECT_EQ(c.rowColour(3), kRowRed);

    // The automatic comparison file holds the same rows.
    const QStringList saved = QDir(AppSettings().scanSaveFolder).entryList({"Acme_*_comparison.csv"}, QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    Grid reloaded(c.columnCount(), 3);
    reloaded.setCaptions(c.captions());
    ASSERT_TRUE(LoadComparisonCSVFile(reloaded, AppSettings().scanSaveFolder + "/" + saved[0]).ok);
    ASSERT_EQ(reloaded.rowCount(), c.rowCount());
    for (int row = 1; row < c.rowCount(); ++row)
        EXPECT_EQ(reloaded.rowCells(row), c.rowCells(row)) << "row " << row;

    // Run Comparison again with the comparison page in front computes afresh.
    window->asgComparison.setCell(col("idxdifDeviceTotal"), 1, "stale");
    answer(previous);
    window->btnComparison->click();
    ASSERT_TRUE(waitForScan());
    EXPECT_EQ(scans, 2);
    EXPECT_EQ(cmp("idxdifDeviceTotal", 1), "500");
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
}

TEST_F(Commands, ComparisonSavedAndLoadedBackThroughTheMenu)
{
    fill(window->asgCurrentScan, currentRows());
    fill(window->asgPreviousScan, previousRows());
    choosePage(2);
    ASSERT_EQ(window->asgComparison.rowCount(), 4);
    const Grid before = window->asgComparison;

    const QString path = dir.path() + "/site1_comparison.csv";
    answer(path);
    window->popComparisonSaveAs->trigger();
    const FileDialogRequest& save = services->fileRequests.back();
    EXPECT_EQ(save.kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(save.title, LanguageText(1, 835));
    EXPECT_TRUE(save.fileName.startsWith("Acme_2")) << save.fileName.toStdString();
    EXPECT_TRUE(save.fileName.endsWith("_comparison.csv")) << save.fileName.toStdString();
    EXPECT_EQ(save.fileName.size(), QString("Acme_20261210_134502_comparison.csv").size());
    EXPECT_EQ(save.filters, QStringList({"Printer Information (*.csv)", "DocuAudit Excel File (*.xls)",
                                         "Compass Format CSV (*.csv)", "Xerox XOPA File (*.csv)"}));
    EXPECT_TRUE(save.swapExtensionOnTypeChange);
    ASSERT_TRUE(QFile::exists(path));

    // Load Previous Comparison: Cancel leaves the grid empty.
    window->popLoadPreviousComparison->trigger();
    EXPECT_EQ(services->fileRequests.back().title, LanguageText(1, 754));
    EXPECT_EQ(services->fileRequests.back().fileName, "Acme*.csv");
    EXPECT_EQ(window->asgComparison.rowCount(), 1);

    answer(path);
    window->popLoadPreviousComparison->trigger();
    ASSERT_EQ(window->asgComparison.rowCount(), before.rowCount());
    for (int row = 1; row < before.rowCount(); ++row)
        EXPECT_EQ(window->asgComparison.rowCells(row), before.rowCells(row)) << "row " << row;
    // Loaded through the menu: not marked as from a file, so the next show recomputes.
    EXPECT_FALSE(AppSettings().comparisonFromFile);
    window->asgComparison.setCell(col("idxdifDeviceTotal"), 1, "edited");
    choosePage(0);
    choosePage(2);
    EXPECT_EQ(cmp("idxdifDeviceTotal", 1), "500");
    EXPECT_EQ(window->asgComparison.rowColour(3), kRowRed);

    window->popComparisonClear->trigger();
    EXPECT_EQ(window->asgComparison.rowCount(), 1);
    window->popScanClear->trigger();
    EXPECT_EQ(window->asgCurrentScan.rowCount(), 1);

    // A file that cannot be written reaches the error box.
    answer(dir.path() + "/no/such/folder/x.csv");
    window->popComparisonSaveAs->trigger();
    EXPECT_EQ(services->errors.size(), 1);
}

// A comparison file cut inside its last line is refused through the menu with
// its error box, naming that line; the comparison page stays empty.
TEST_F(Commands, CutComparisonFileIsRefusedNamingItsLastLine)
{
    fill(window->asgCurrentScan, currentRows());
    fill(window->asgPreviousScan, previousRows());
    choosePage(2);
    ASSERT_EQ(window->asgComparison.rowCount(), 4);
    const QString path = dir.path() + "/site1_comparison.csv";
    ASSERT_TRUE(SaveGridCsv(window->asgComparison, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() - 4));
    file.close();

    answer(path);
    window->popLoadPreviousComparison->trigger();
    ASSERT_EQ(services->errors.size(), 1);
    EXPECT_EQ(services->errors[0],
              LanguageText(AppSettings().languageColumn, 1431).arg(4) + "\n" + QDir::toNativeSeparators(path));
    EXPECT_EQ(window->asgComparison.rowCount(), 1);
}

TEST_F(Commands, PrinterListSavedLoadedAndCleared)
{
    Grid& printers = window->asgLocalPrinters;
    const int row = printers.addRow();
    for (int c = 0; c < printers.columnCount(); ++c)
        printers.setCell(c, row, QString("cell %1, with comma").arg(c));
    const Grid before = printers;

    const QString path = dir.path() + "/Acme_printers.csv";
    answer(path);
    window->popLocalPrinterSave->trigger();
    EXPECT_EQ(services->fileRequests.back().title, LanguageText(1, 836));
    EXPECT_TRUE(services->fileRequests.back().fileName.endsWith("_printer_.csv"));
    ASSERT_TRUE(QFile::exists(path));

    window->popLocalPrinterClear->trigger();
    EXPECT_EQ(printers.rowCount(), 1);

    answer(path);
    window->popLocalPrinterLoad->trigger();
    EXPECT_EQ(services->fileRequests.back().title, LanguageText(1, 753));
    EXPECT_EQ(services->fileRequests.back().fileName, "Acme*_printers.csv");
    ASSERT_EQ(printers.rowCount(), 2);
    EXPECT_EQ(printers.rowCells(1), before.rowCells(1));
    EXPECT_EQ(printers.captions(), before.captions());
    EXPECT_EQ(AppSettings().printerListDate, QFileInfo(path).lastModified());

    // An empty file: the error, and the grid and the date stay.
    const QString empty = dir.path() + "/empty_printers.csv";
    QFile(empty).open(QIODevice::WriteOnly);
    const QDateTime date = AppSettings().printerListDate;
    answer(empty);
    window->popLocalPrinterLoad->trigger();
    EXPECT_EQ(services->errors, QStringList{"File is empty"});
    EXPECT_EQ(printers.rowCount(), 2);
    EXPECT_EQ(AppSettings().printerListDate, date);
}

// The Load dialog lists every .csv: a scan file picked there is refused with a
// notice naming it, and a list saved under another language loads under the
// page's own captions, which Clear and the next save keep.
TEST_F(Commands, PrinterListLoadTakesOnlyAPrinterListAndKeepsThePageCaptions)
{
    Grid& printers = window->asgLocalPrinters;
    const QStringList captions = printers.captions();
    ASSERT_EQ(captions, LocalPrinterGridCaptions(1));
    printers.setRowCells(printers.addRow(), {"10.0.0.9", "PC-09", "Old printer"});
    const Grid before = printers;
    const QDateTime date = AppSettings().printerListDate;

    const QString scan = scanFile("Acme_20260601_143000.csv", currentRows());
    answer(scan);
    window->popLocalPrinterLoad->trigger();
    EXPECT_EQ(notices, QStringList{LanguageText(1, 1390) + "\n" + QDir::toNativeSeparators(scan)});
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
    EXPECT_EQ(printers.captions(), captions);
    ASSERT_EQ(printers.rowCount(), 2);
    EXPECT_EQ(printers.rowCells(1), before.rowCells(1));
    EXPECT_EQ(AppSettings().printerListDate, date);

    // A list saved by a German window.
    Grid german(kLocalPrinterGridColumns);
    german.setCaptions(LocalPrinterGridCaptions(3));
    german.setRowCells(german.addRow(), {"10.0.0.5", "PC-05", "Laser", "", "HP Universal", "USB001", "Laser"});
    const QString list = dir.path() + "/Acme_20260601_143000_printers.csv";
    ASSERT_TRUE(SaveGridCsv(german, list).ok);
    answer(list);
    window->popLocalPrinterLoad->trigger();
    EXPECT_EQ(notices.size(), 1);
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
    ASSERT_EQ(printers.rowCount(), 2);
    EXPECT_EQ(printers.rowCells(1), german.rowCells(1));
    EXPECT_EQ(printers.captions(), captions);
    EXPECT_EQ(AppSettings().printerListDate, QFileInfo(list).lastModified());

    window->popLocalPrinterClear->trigger();
    EXPECT_EQ(printers.rowCount(), 1);
    EXPECT_EQ(printers.captions(), captions);

    // The next list written starts with the page's printer-list header.
    const QString saved = dir.path() + "/Acme_printer_.csv";
    answer(saved);
    window->popLocalPrinterSave->trigger();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readLine()).trimmed(), captions.join(','));
}

// The question before a file is replaced names the file the save writes: a
// name typed with a final dot has no extension, so the chosen type's is added
// and that file is the one asked about, in every save dialog of the window.
TEST_F(Commands, SaveDialogsAskAboutTheFileTheyWrite)
{
    const QString written = AppSettings().clientFolder + "/client..csv";
    const QByteArray usersFile = "the user's own file";
    // Qt's own dialog, as the window shows it: "client." typed, Save pressed,
    // each question answered with `press`; a dialog still open is then cancelled.
    QStringList questions;
    const auto saveTyped = [&](QAction* command, const char* press) {
        questions.clear();
        services->onFileDialog = [&, press](const FileDialogRequest& request) {
            FileDialogChoice choice;
            EXPECT_TRUE(guitest::answerNextFileDialog([&] { choice = ExecFileDialog(request, window.get()); },
                                                      "client.", 0,
                                                      [&](QMessageBox& box) {
                                                          questions << box.text();
                                                          box.findChild<QPushButton*>(press)->click();
                                                      })
                            .typed);
            return choice;
        };
        command->trigger();
        services->onFileDialog = nullptr;
    };
    for (QAction* command : {window->popScanSaveAs, window->popComparisonSaveAs, window->popLocalPrinterSave,
                             window->popLocalPrinterUsageSave}) {
        SCOPED_TRACE(command->objectName().toStdString());
        QFile::remove(written);
        {
            QFile file(written);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(usersFile);
        }
        saveTyped(command, "cancel");
        EXPECT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions.value(0).contains(QDir::toNativeSeparators(written))) << questions.value(0).toStdString();
        QFile kept(written);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), usersFile);
        kept.close();

        saveTyped(command, "replace");
        EXPECT_EQ(questions.size(), 1);
        QFile replaced(written);
        ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
        EXPECT_NE(replaced.readAll(), usersFile);
        EXPECT_EQ(QDir(AppSettings().clientFolder).entryList(QDir::Files), QStringList{"client..csv"});
        QFile::remove(AppSettings().clientFolder + "/client.");
        EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
    }
}

// Every file dialog of the window, its range dialog included, goes through the
// one set of dialogs: the requests name their dialog, the scan save offers no
// extension swap, the range load alone wants an existing file.
TEST_F(Commands, ScanAndRangeFilesUseTheSameDialogs)
{
    const QString rangeFile = AppSettings().clientFolder + "/IPRange.ips";
    services->fileAnswers = {FileDialogChoice{dir.path() + "/scan.csv", 1, {}}, FileDialogChoice{rangeFile, 1, {}},
                             FileDialogChoice{rangeFile, 1, {}}};
    const std::vector<FileDialogRequest>& requests = services->fileRequests;
    window->popScanSaveAs->trigger();
    window->scanRanges.ranges.add("10.0.0.1", "10.0.0.9");
    window->frmRange->btnSaveClick();
    window->scanRanges.ranges.clear();
    window->frmRange->btnLoadClick();

    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].dialog, "ScanSaveDialog");
    EXPECT_EQ(requests[0].kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(requests[0].title, LanguageText(1, 834));
    EXPECT_FALSE(requests[0].swapExtensionOnTypeChange);
    EXPECT_TRUE(requests[0].fileName.startsWith("Acme_"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/scan.csv"));

    EXPECT_EQ(requests[1].dialog, "rangeSave");
    EXPECT_EQ(requests[1].title, LanguageText(1, 838));
    EXPECT_EQ(requests[1].folder, AppSettings().clientFolder);
    EXPECT_EQ(requests[1].fileName, "IPRange.ips");
    EXPECT_EQ(requests[1].filters, QStringList({"IP Address Ranges Settings (*.ips)", "All Files (*.*)"}));
    EXPECT_FALSE(requests[1].mustExist);

    EXPECT_EQ(requests[2].dialog, "rangeLoad");
    EXPECT_EQ(requests[2].kind, FileDialogRequest::Kind::Open);
    EXPECT_EQ(requests[2].folder, QDir::currentPath());
    EXPECT_TRUE(requests[2].mustExist);
    EXPECT_EQ(window->scanRanges.ranges.lines(), QStringList{"10.0.0.1 - 10.0.0.9"});
}

// One set of options: no overwrite question, a typed name taken by an open
// dialog unless the request wants an existing file; each dialog keeps the folder
// it was last left in, and a folder in the request comes first.
TEST(FileDialogs, OneSetOfOptionsAndAFolderPerDialog)
{
    guitest::app();
    const struct {
        FileDialogRequest::Kind kind;
        bool mustExist;
        QFileDialog::AcceptMode mode;
        QFileDialog::FileMode files;
    } cases[] = {
        {FileDialogRequest::Kind::Open, false, QFileDialog::AcceptOpen, QFileDialog::AnyFile},
        {FileDialogRequest::Kind::Open, true, QFileDialog::AcceptOpen, QFileDialog::ExistingFile},
        {FileDialogRequest::Kind::Save, false, QFileDialog::AcceptSave, QFileDialog::AnyFile},
    };
    for (const auto& c : cases) {
        FileDialogRequest request;
        request.kind = c.kind;
        request.mustExist = c.mustExist;
        request.filters = {"Printer Information (*.csv)"};
        std::unique_ptr<QFileDialog> dialog(CreateFileDialog(request, nullptr));
        EXPECT_EQ(dialog->acceptMode(), c.mode);
        EXPECT_EQ(dialog->fileMode(), c.files);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    }

    FileDialogs dialogs;
    QStringList folders;
    std::deque<QString> paths = {"/srv/a/one.csv", "", "/srv/b/two.csv", "/srv/c/three.csv"};
    dialogs.answer = [&](const FileDialogRequest& request) {
        folders << request.folder;
        const QString path = paths.front();
        paths.pop_front();
        return FileDialogChoice{path, 1, {}};
    };
    dialogs.setFolder("ODLoadFile", "/start");
    FileDialogRequest load;
    load.dialog = "ODLoadFile";
    FileDialogRequest save;
    save.dialog = "odSaveFile";
    save.kind = FileDialogRequest::Kind::Save;
    FileDialogRequest client = load;
    client.folder = "/clients/acme";

    EXPECT_EQ(dialogs.ask(load, nullptr).path, "/srv/a/one.csv");
    EXPECT_TRUE(dialogs.ask(load, nullptr).cancelled());  // a cancel keeps the folder
    dialogs.ask(save, nullptr);
    dialogs.ask(client, nullptr);
    EXPECT_EQ(folders, QStringList({"/start", "/srv/a", QDir::currentPath(), "/clients/acme"}));
    EXPECT_EQ(dialogs.folder("ODLoadFile"), "/srv/c");
    EXPECT_EQ(dialogs.folder("odSaveFile"), "/srv/b");
}

TEST(SaveDialog, FileTypeChangeSwapsTheTypedExtension)
{
    guitest::app();
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.filters = {"Printer Information (*.csv)", "DocuAudit Excel File (*.xls)", "Compass Format CSV (*.csv)"};
    request.swapExtensionOnTypeChange = true;
    QTemporaryDir dir;
    request.folder = dir.path();
    request.fileName = "site1";
    std::unique_ptr<QFileDialog> dialog(CreateFileDialog(request, nullptr));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));

    const auto chooseType = [&](int index) {
        dialog->selectNameFilter(request.filters[index]);
        emit dialog->filterSelected(request.filters[index]);
        return QFileInfo(dialog->selectedFiles().value(0)).fileName();
    };
    EXPECT_EQ(chooseType(1), "site1.xls");
    EXPECT_EQ(chooseType(2), "site1.csv");
    EXPECT_EQ(dialog->defaultSuffix(), "csv");

    // Without the swap the typed name stays, and a name typed without an
    // extension takes the chosen type's; "All Files" gives none.
    request.swapExtensionOnTypeChange = false;
    request.filters = {"Printer Information (*.csv)", "Samsung CST Format (*.xls)", "All Files (*.*)"};
    std::unique_ptr<QFileDialog> plain(CreateFileDialog(request, nullptr));
    const auto choosePlain = [&](int index) {
        plain->selectNameFilter(request.filters[index]);
        emit plain->filterSelected(request.filters[index]);
        return plain->defaultSuffix();
    };
    EXPECT_EQ(choosePlain(1), "xls");
    EXPECT_EQ(QFileInfo(plain->selectedFiles().value(0)).fileName(), "site1.xls");
    EXPECT_EQ(choosePlain(2), "");
    EXPECT_EQ(QFileInfo(plain->selectedFiles().value(0)).fileName(), "site1");
    EXPECT_EQ(choosePlain(0), "csv");
}

// A save dialog asks before it replaces a file: in the program's language,
// naming each file the save writes that exists, with Cancel keeping the dialog
// open. An open dialog and a new name ask nothing.
TEST(SaveDialog, AsksInTheProgramsLanguageBeforeItReplacesAFile)
{
    guitest::app();
    ASSERT_TRUE(guitest::freshProgram());
    QTemporaryDir dir;
    for (const char* name : {"scan.csv", "site.png", "site_2.png", "site_3.png"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Pictures of three pages: site_1.png to site_3.png, never site.png itself.
    const auto threePages = [](const QString& path) {
        QStringList pages;
        for (int p = 1; p <= 3; ++p)
            pages << QString(path).replace(".png", QStringLiteral("_%1.png").arg(p));
        return pages;
    };
    const struct {
        int language;
        FileDialogRequest::Kind kind;
        const char* typed;
        bool pictures;
        const char* press;
        QStringList named;  // empty: no question
        bool accepted;
    } cases[] = {
        {1, FileDialogRequest::Kind::Save, "scan.csv", false, "cancel", {"scan.csv"}, false},
        {3, FileDialogRequest::Kind::Save, "scan.csv", false, "replace", {"scan.csv"}, true},
        {2, FileDialogRequest::Kind::Save, "site.png", true, "cancel", {"site_2.png", "site_3.png"}, false},
        {6, FileDialogRequest::Kind::Save, "site.png", true, "replace", {"site_2.png", "site_3.png"}, true},
        {5, FileDialogRequest::Kind::Save, "new.csv", false, "cancel", {}, true},
        {4, FileDialogRequest::Kind::Open, "scan.csv", false, "cancel", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("language %1, %2").arg(c.language).arg(c.typed).toStdString());
        AppSettings().languageColumn = c.language;
        FileDialogRequest request;
        request.kind = c.kind;
        request.title = "Save Scan Results";
        request.folder = dir.path();
        request.filters = {"Printer Information (*.csv)"};
        if (c.pictures)
            request.filesWritten = threePages;
        std::unique_ptr<QFileDialog> dialog(CreateFileDialog(request, nullptr));

        QString question;
        QStringList buttons;
        const guitest::FileDialogAnswer answered =
            guitest::answerNextFileDialog([&] { dialog->exec(); }, c.typed, 0, [&](QMessageBox& box) {
                question = box.text();
                for (QAbstractButton* button : box.buttons())
                    buttons << button->text();
                EXPECT_EQ(box.defaultButton(), box.findChild<QPushButton*>("cancel"));
                box.findChild<QPushButton*>(c.press)->click();
            });
        EXPECT_TRUE(answered.typed);
        const int asked = answered.questions;
        const bool accepted = answered.accepted;
        EXPECT_EQ(accepted, c.accepted);
        if (c.named.isEmpty()) {
            EXPECT_EQ(asked, 0);
            continue;
        }
        ASSERT_EQ(asked, 1);
        const bool one = c.named.size() == 1;
        EXPECT_TRUE(question.startsWith(LanguageText(c.language, one ? 1340 : 1341))) << question.toStdString();
        EXPECT_TRUE(question.endsWith(LanguageText(c.language, one ? 1342 : 1343))) << question.toStdString();
        for (const QString& name : c.named)
            EXPECT_TRUE(question.contains(QDir::toNativeSeparators(dir.filePath(name)))) << name.toStdString();
        EXPECT_FALSE(question.contains(QDir::toNativeSeparators(dir.filePath("site.png"))));
        QStringList expectedButtons = {LanguageText(c.language, 1344), LanguageText(c.language, 84)};
        buttons.sort();
        expectedButtons.sort();
        EXPECT_EQ(buttons, expectedButtons);
    }
    guitest::forgetProgram();
}

} // namespace

namespace {

TEST_F(Commands, CancelInTheProgressWindowOfAUsageLoadLeavesTheGridAsItWas)
{
    answerFiles({usageArchive("before.ukt")});
    window->popLocalPrinterUsageLoad->trigger();
    ASSERT_EQ(window->asgLocalPrinterUsage.rowCount(), 2);

    guitest::CancelProgressWindows cancel;
    answerFiles({usageArchive("small.ukt"), usageArchive("large.ukt", QString::fromLatin1(kUsageArchivePassword), 5000)});
    window->popLocalPrinterUsageLoad->trigger();
    EXPECT_EQ(cancel.cancelled, 1);
    EXPECT_EQ(window->asgLocalPrinterUsage.rowCount(), 2);  // neither the small file's row nor the large one's
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
}

// Each archive of one Load that the password does not open gets a box that
// names it, and the box shows its texts on lines of their own: as many lines
// as the texts take one by one.
TEST_F(Commands, UsageArchiveOfAnotherPasswordIsNamedInABoxOfSeparateLines)
{
    const QStringList archives = {usageArchive("first.ukt", "other"), usageArchive("good.ukt"),
                                  usageArchive("second.ukt", "other")};
    answerFiles(archives);
    window->popLocalPrinterUsageLoad->trigger();
    EXPECT_EQ(window->asgLocalPrinterUsage.rowCount(), 2);
    ASSERT_EQ(services->boxes.size(), 2);

    const int wrapWidth = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
    for (int i = 0; i < 2; ++i) {
        const QString archive = QDir::toNativeSeparators(archives[i * 2]);
        SCOPED_TRACE(archive.toStdString());
        EXPECT_EQ(services->boxes[i].second, MsgType::Error);
        std::unique_ptr<MessageForm> box(CreateLocalizedMessageForm(services->boxes[i].first, MsgType::Error, kOkOnly, 1));
        const QFontMetrics fm(box->messageLabel()->font());
        auto lines = [&](int height) { return qRound(height / double(fm.lineSpacing())); };
        // The texts one below the other: their lines added up, the widest of them.
        int expected = 0, widest = 0;
        for (const QString& part : {archive, LanguageText(1, 863), LanguageText(1, 864)}) {
            const QRect r = fm.boundingRect(QRect(0, 0, wrapWidth, 0), Qt::TextWordWrap | Qt::AlignLeft, part);
            expected += lines(r.height());
            widest = std::max(widest, r.width());
        }
        EXPECT_GE(expected, 3);
        EXPECT_EQ(lines(box->messageLabel()->height()), expected);
        EXPECT_EQ(box->messageLabel()->width(), widest);
        EXPECT_TRUE(box->messageLabel()->text().contains(archive));
    }
}

} // namespace
