// The web edition in the main window, offscreen, against a real FTP server on
// loopback: the program's file carries a connection record, start-up takes
// settings, language table and logo from the server, the window is
// restricted, and a scan's file arrives on the server.
#include "helpers/GuiTestApp.h"
#include "helpers/RecordingServices.h"

#include "FtpServer.h"
#include "GridView.h"
#include "Language.h"
#include "Loopback.h"
#include "MainWindow.h"
#include "Paths.h"
#include "RunSettings.h"
#include "SmallDialogs.h"
#include "SnmpAgent.h"
#include "TransferRunner.h"
#include "UpdateStatusWindow.h"
#include "WebEdition.h"
#include "webedition/ConnectionRecord.h"
#include "webedition/ExeRecords.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace testsupport;

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray PngBytes()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The shipped language table with one German text changed, so that the
// window shows which table it took.
QByteArray WebLanguageTable()
{
    QByteArray table = ReadFile(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv"));
    const QByteArray german = LanguageText(3, 741).toUtf8();
    const qsizetype line = table.indexOf("\n741,");
    const qsizetype at = table.indexOf("," + german + ",", line);
    table.replace(at + 1, german.size(), german + " (Web)");
    return table;
}

class WebEditionWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        guitest::app();
        ResetLanguageTableForTests();
        LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv"));
        webLanguage = WebLanguageTable();
        ResetLanguageTableForTests();
        server = std::make_unique<FtpServer>();
        server->put("setup/VesperaLanguage.CSV", webLanguage.toStdString());
        server->put("setup/pictures/logo.png", PngBytes().toStdString());
        server->makeFolder("results");
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + "/";
        AppSettings() = RunSettings{};
        ResetLanguageTableForTests();
        putSettings("[Settings]\r\nLanguage=3\r\nLogo=pictures/logo.png\r\nWaterMark=Replaced by the owner\r\n"
                    "Community=webcommunity\r\n");
    }
    void TearDown() override
    {
        window.reset();
        ResetLanguageTableForTests();
        AppSettings() = RunSettings{};
    }

    static void putSettings(const std::string& text) { server->put("setup/VesperaPrintDeviceAnalyzer.ini", text); }

    // The program's file: program bytes and a connection record.
    void writeProgram(const char* password)
    {
        const WebAuthInfo info{server->address(), FtpServer::kUser, password, "results", "setup", "Acme Print Ltd"};
        const std::optional<std::string> image = WithExeRecord(
            "program bytes", kConnectionRecordName, MakeConnectionRecordData(info, {1, 2, 3, 4, 5, 6, 7, 8}));
        ASSERT_TRUE(image);
        QFile f(folder + "TarnwellQuillon");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(*image));
    }

    // Starts the window as the program does, with the debug log on; the client dialog is answered with `client`.
    void start(const char* password = FtpServer::kPassword, const QString& client = "Acme")
    {
        writeProgram(password);
        InitRunSettingsFromCommandLine(AppSettings(), folder + "TarnwellQuillon", {"TarnwellQuillon", "debug"});
        auto recording = std::make_unique<RecordingServices>();
        services = recording.get();
        window = std::make_unique<TfrmMain>(false, std::move(recording));
        services->onQuestion = [](const QString&) { return 7; };
        services->onDialog = [this, client](QDialog& d) {
            dialogs << d.windowTitle();
            if (auto* stuff = qobject_cast<TfrmGetStuff*>(&d)) {
                stuff->cbStuff->setEditText(client);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        };
        // What the transfer window shows each time it opens.
        transferWindow()->installEventFilter(&labels);
        window->resize(1000, 700);
        window->show();
        window->tmStartupTimer();
    }

    // Every restriction of the web edition, the owner's watermark drawn included.
    void expectRestricted() const
    {
        EXPECT_EQ(AppSettings().waterMark.toStdString(), "Acme Print Ltd");
        EXPECT_FALSE(window->currentScanView->table()->watermark().isNull());
        EXPECT_TRUE(window->PageControl1->isTabVisible(0));
        for (int page = 1; page < 5; ++page)
            EXPECT_FALSE(window->PageControl1->isTabVisible(page)) << page;
        EXPECT_FALSE(window->btnComparison->isEnabled());
        EXPECT_FALSE(window->btnReports->isEnabled());
        EXPECT_FALSE(window->cbLocalPrinters->isEnabled());
        for (QAction* item : {window->popScanSaveAs, window->popScanLoadFile, window->mnuChangeDefaultSaveLocation,
                              window->mnuCheckForUpdates})
            EXPECT_FALSE(item->isVisible()) << item->objectName().toStdString();
        EXPECT_TRUE(window->popScanClear->isVisible());
    }

    // A refused start-up leaves no server for a scan's file: Scan and its
    // range settings are disabled and stay so, and a click starts nothing.
    void expectNoScan() const
    {
        EXPECT_FALSE(window->btnScan->isEnabled());
        EXPECT_FALSE(window->btnAdvScan->isEnabled());
        window->ccbAddressesChange();
        EXPECT_FALSE(window->btnScan->isEnabled());
        window->btnScanClick();
        EXPECT_FALSE(window->scanRunning());
    }

    TfrmUpdateStatus* transferWindow() const { return window->webEdition->frmUpdateStatus; }
    const WebEditionFiles& files() const { return window->webEdition->files(); }

    struct LabelRecorder : QObject {
        QStringList shown;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
                shown << static_cast<TfrmUpdateStatus*>(watched)->Label2->text();
            return false;
        }
    };

    static std::unique_ptr<FtpServer> server;
    static QByteArray webLanguage;
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<TfrmMain> window;
    LabelRecorder labels;
    RecordingServices* services = nullptr;
    QStringList dialogs;
};

std::unique_ptr<FtpServer> WebEditionWindow::server;
QByteArray WebEditionWindow::webLanguage;

TEST_F(WebEditionWindow, StartUpTakesItsFilesFromTheServerAndRestrictsTheWindow)
{
    start();
    ASSERT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
    const RunSettings& s = AppSettings();
    ASSERT_TRUE(s.webEdition);

    // Settings, language table and logo came from the server into the temporary files.
    const QStringList temporary = files().all();
    for (const QString& file : temporary) {
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith('~'));
    }
    EXPECT_EQ(s.settingsFilePath, files().settings);
    EXPECT_EQ(ReadFile(files().settings).toStdString(), server->read("setup/VesperaPrintDeviceAnalyzer.ini"));
    EXPECT_EQ(s.languageFilePath, files().language);
    EXPECT_EQ(ReadFile(files().language), webLanguage);
    EXPECT_EQ(ReadFile(files().logo).toStdString(), server->read("setup/pictures/logo.png"));
    EXPECT_EQ(labels.shown,
              (QStringList{"Transferring VesperaPrintDeviceAnalyzer.ini", "Transferring pictures/logo.png"}));
    EXPECT_FALSE(transferWindow()->isVisible());
    EXPECT_FALSE(QFile::exists(folder + "TarnwellQuillon.INI"));

    // The downloaded settings and language table are the ones in use.
    EXPECT_EQ(s.community, "webcommunity");
    EXPECT_EQ(s.languageColumn, 3);
    EXPECT_TRUE(window->btnScan->text().endsWith(" (Web)")) << window->btnScan->text().toStdString();
    EXPECT_FALSE(window->AdvPicture_Kesk->pixmap().isNull());

    // Restrictions.
    expectRestricted();
    EXPECT_TRUE(window->btnScan->isEnabled());

    // The rest of start-up ran; the web edition sets no save folder.
    EXPECT_EQ(dialogs.size(), 1);
    EXPECT_EQ(s.clientName, "Acme");
    EXPECT_TRUE(s.scanSaveFolder.isEmpty());

    // The debug log names the account but never its password, and says that
    // this server, which offers no TLS, had the login in the clear.
    const QByteArray log = ReadFile(folder + "dezarari.txt");
    EXPECT_TRUE(log.contains(("user " + std::string(FtpServer::kUser)).c_str())) << log.toStdString();
    EXPECT_FALSE(log.contains(FtpServer::kPassword));
    EXPECT_TRUE(log.contains("the FTP server offers no TLS: the login, password included, and "
                             "VesperaPrintDeviceAnalyzer.ini went unencrypted"))
        << log.toStdString();

    // Closing deletes the temporary files and asks nothing.
    window->close();
    for (const QString& file : temporary)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(services->questions.isEmpty());
}

// A copy made to run restricted stays restricted when its start-up fails.
TEST_F(WebEditionWindow, RefusedLoginEndsTheStartUpWithTheErrorBoxAndTheWindowRestricted)
{
    start("not-the-password");
    ASSERT_EQ(services->errors.size(), 1);
    EXPECT_TRUE(services->errors.first().startsWith("The FTP server refused the login"))
        << services->errors.first().toStdString();
    EXPECT_TRUE(services->errors.first().contains("VesperaPrintDeviceAnalyzer.ini"))
        << services->errors.first().toStdString();
    EXPECT_FALSE(services->errors.first().contains("not-the-password"));
    EXPECT_FALSE(ReadFile(folder + "dezarari.txt").contains("not-the-password"));
    // The sequence ended: no localization, no client dialog; the transfer window is closed.
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(window->btnScan->text(), "Scan");
    EXPECT_FALSE(transferWindow()->isVisible());
    ASSERT_TRUE(AppSettings().webEdition);
    expectRestricted();
    expectNoScan();
    const QStringList temporary = files().all();
    window->close();
    for (const QString& file : temporary)
        EXPECT_FALSE(QFile::exists(file));
}

TEST_F(WebEditionWindow, ScanFileArrivesOnTheServerAndNothingIsSavedHere)
{
    putSettings("[Settings]\r\nLanguage=1\r\n");
    const std::string device = processBlock().address(40);
    SnmpAgent agent(device, Snmprec::fromFile(fixturePath("minimal_printer.snmprec")).withOwnAddress(device));
    start();
    ASSERT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
    // Without a Logo setting no logo is transferred.
    EXPECT_EQ(labels.shown, QStringList{"Transferring VesperaPrintDeviceAnalyzer.ini"});
    EXPECT_TRUE(ReadFile(files().logo).isEmpty());

    window->scanRanges.ranges.setLines({QString::fromStdString(device + " - " + device)});
    window->SetAdvancedScan();
    window->btnScanClick();
    ASSERT_TRUE(guitest::waitForScan(*window, 60000));
    ASSERT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
    ASSERT_EQ(window->asgCurrentScan.rowCount(), 2);

    const QStringList sent = QDir(QString::fromStdString(server->root() + "/results")).entryList(QDir::Files);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first().startsWith("Acme_") && sent.first().endsWith(".csv")) << sent.first().toStdString();
    EXPECT_EQ(server->read("results/" + sent.first().toStdString()), ReadFile(files().scan).toStdString());
    EXPECT_TRUE(ReadFile(files().scan).contains(device.c_str()));
    EXPECT_EQ(labels.shown.last(), "Transferring " + sent.first());
    // No scan file on this computer, and the web edition enables no reports.
    QStringList local;
    for (QDirIterator it(folder, {"*.csv"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        local << it.next();
    EXPECT_TRUE(local.isEmpty()) << local.join(", ").toStdString();
    EXPECT_FALSE(window->btnReports->isEnabled());
    EXPECT_FALSE(window->btnPricing->isEnabled());
    // Nor the comparison, which has no previous scan here.
    EXPECT_FALSE(window->btnComparison->isEnabled());

    // A failed upload reaches the error box.
    server->makeFolder("results-gone");
    QDir(QString::fromStdString(server->root() + "/results")).removeRecursively();
    window->btnScanClick();
    guitest::waitForScan(*window, 60000);
    ASSERT_EQ(services->errors.size(), 1);
    EXPECT_TRUE(services->errors.first().contains("Acme_")) << services->errors.first().toStdString();
    server->makeFolder("results");
}

// A line break in a field would end the FTP command that carries it and start
// another ("PASS secret" then "DELE /victim.txt"): such a record is refused
// before any connection, and the window stays restricted.
TEST_F(WebEditionWindow, RecordWithAControlCharacterIsRefusedBeforeAnyTransfer)
{
    server->put("victim.txt", "kept");
    const size_t before = server->sessionsOpened();
    start("secret\r\nDELE /victim.txt");
    ASSERT_EQ(services->errors.size(), 1);
    EXPECT_TRUE(services->errors.first().startsWith("The connection record of this copy is invalid"))
        << services->errors.first().toStdString();
    EXPECT_TRUE(server->exists("victim.txt"));
    EXPECT_EQ(server->sessionsOpened(), before);
    EXPECT_TRUE(labels.shown.isEmpty());
    EXPECT_TRUE(dialogs.isEmpty());
    expectRestricted();
    expectNoScan();
    // Nor does any later upload use the record.
    const QString scan = dir.filePath("scan.csv");
    ASSERT_TRUE(QFile(scan).open(QIODevice::WriteOnly));
    const FileResult upload = window->webEdition->UploadToWebFolder(scan, "Acme_20261212_101500.csv");
    EXPECT_FALSE(upload);
    EXPECT_TRUE(upload.error.startsWith("The connection record of this copy is invalid")) << upload.error.toStdString();
    EXPECT_TRUE(server->exists("victim.txt"));
    EXPECT_EQ(server->sessionsOpened(), before);
    const QByteArray log = ReadFile(folder + "dezarari.txt");
    EXPECT_TRUE(log.contains("the connection record's password holds a control character")) << log.toStdString();
    EXPECT_FALSE(log.contains("DELE"));
}

// A transfer runs beside the window's thread: timers keep firing and the
// progress reaches the transfer window's bar.
TEST(TransferWindow, TransferLeavesTheWindowAnswering)
{
    guitest::app();
    TfrmUpdateStatus status;
    status.showCentred("Transferring slow.csv");
    EXPECT_EQ(status.windowTitle(), "Transfer Status");
    EXPECT_EQ(status.Label1->text(), "File :");
    EXPECT_EQ(status.Label2->text(), "Transferring slow.csv");
    EXPECT_EQ(status.windowModality(), Qt::ApplicationModal);

    int ticks = 0;
    int largestBarSeen = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        largestBarSeen = qMax(largestBarSeen, status.AdvProgress1->value());
    });
    ticker.start(10);
    const FileResult result = RunTransfer(
        [](const FtpProgress& progress) {
            for (int step = 1; step <= 4; ++step) {
                QThread::msleep(100);
                progress(step * 1000, 4000);
            }
            return FileResult::failure("the end");
        },
        &status);
    ticker.stop();
    EXPECT_EQ(result.error, "the end");
    EXPECT_GT(ticks, 10);
    EXPECT_GE(largestBarSeen, 1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(status.AdvProgress1->maximum(), 4000);
    EXPECT_EQ(status.AdvProgress1->value(), 4000);
}

} // namespace
