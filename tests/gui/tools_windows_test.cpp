// The main window's tools driven headless: Walk Device MIB against snmpsim,
// Lookup Host Names through the system's resolver (in a private view of the
// hosts file) and Check For Updates against an HTTP server, all on loopback.
#include "helpers/GuiTestApp.h"
#include "helpers/RecordingServices.h"

#include "ColumnIndex.h"
#include "GridView.h"
#include "Language.h"
#include "Loopback.h"
#include "MainWindow.h"
#include "MessageForm.h"
#include "Paths.h"
#include "ResolverSandbox.h"
#include "ResolvingWindow.h"
#include "RunSettings.h"
#include "SnmpAgent.h"
#include "StaticHttpServer.h"
#include "UpdateStatusWindow.h"
#include "WalkMibWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using testsupport::processBlock;

// Turns processBlock().address(host) into a QString so that it can be compared with grid cells and
// line edits.
QString Block(int host) { return QString::fromStdString(processBlock().address(host)); }

const bool kIsolated =
    testsupport::IsolateResolver("127.0.0.1 localhost\n" + processBlock().address(7) + " printer-seven.test\n");

// Runs `open`, which shows a localized message box, and answers the box with
// `button`, remembering its text.
::testing::AssertionResult AnswerNextMessage(const std::function<void()>& open, MsgButton button,
                                             QString* message = nullptr)
{
    // The handler gets the modal that `open` shows and casts it to MessageForm without a check.
    // MessageForm's meta object is passed along with it, and onNextModal's AssertionResult is
    // returned unchanged.
    return guitest::onNextModal(
        open,
        [&](QWidget* modal) {
            auto* box = static_cast<MessageForm*>(modal);
            // A null `message` skips recording the text.
            if (message)
                *message = box->messageLabel()->text();
            box->button(button)->click();
        },
        &MessageForm::staticMetaObject);
}

// Each test gets a fresh program state, settings that point into its own temporary folder, and a
// shown main window whose services record errors and run dialogs.
class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called before any widget is built, since TfrmMain needs the application object.
        guitest::app();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(guitest::freshProgram());
        // The "Acme" client name is why saved scans are matched with "Acme_*.csv". The save folder
        // is the temporary folder, so each test's files stay apart.
        RunSettings& s = AppSettings();
        s.clientName = QStringLiteral("Acme");
        s.scanSaveFolder = folder.path();
        // Ends with a slash because UpdateWindowTest appends file names to it directly.
        s.programFolder = folder.path() + "/program/";
        QDir().mkpath(s.programFolder);
        // `services` keeps a raw pointer, while the window takes ownership. The pointer stays
        // valid until window.reset() in TearDown.
        auto recording = std::make_unique<RecordingServices>();
        services = recording.get();
        // The tools' windows run as they would for the user.
        services->onDialog = [](QDialog& dialog) { return dialog.exec(); };
        // The services are moved into the window, so they must be built and hooked up before this
        // line.
        window = std::make_unique<TfrmMain>(false, std::move(recording));
        window->show();
    }
    void TearDown() override
    {
        // Closing before reset runs the window's close handling, including any waiting for a tool,
        // while the program state still exists.
        window->close();
        window.reset();
        guitest::forgetProgram();
    }

    // Appends one grid row per address, with its IP and a description. Grid rows count from 1
    // (ipCell(1) is the first address added), while the table view's rows count from 0.
    void addScanRows(const QStringList& addresses)
    {
        for (const QString& address : addresses) {
            const int row = window->asgCurrentScan.addRow();
            window->asgCurrentScan.setCell(ColumnIndex("idxIP"), row, address);
            window->asgCurrentScan.setCell(ColumnIndex("idxDeviceDescription"), row, "Printer " + address);
        }
    }
    QString ipCell(int row) const { return window->asgCurrentScan.cell(ColumnIndex("idxIP"), row); }

    // Error messages that RecordingServices collects instead of showing boxes.
    const QStringList& errors() const { return services->errors; }

    // Removed with the fixture, together with every save and program file a test writes into it.
    QTemporaryDir folder;
    RecordingServices* services = nullptr;
    std::unique_ptr<TfrmMain> window;
};

// --- MIB walk --------------------------------------------------------------------

TEST_F(ToolsTest, ScanPopupOffersTheWalkForExactlyOneRow)
{
    // View rows 0 and 1, which are grid rows 1 and 2.
    addScanRows({"127.0.0.5", "127.0.0.6"});
    QItemSelectionModel* selection = window->currentScanView->table()->selectionModel();
    QTableView* table = window->currentScanView->table();
    const struct {
        QList<int> rows;
        bool enabled;
    } cases[] = {{{}, false}, {{1}, true}, {{0, 1}, false}};
    for (const auto& c : cases) {
        selection->clearSelection();
        for (int row : c.rows)
            selection->select(table->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Opening the popup is what sets the entry's enabled state, so it runs before each check.
        window->popScanPopup();
        EXPECT_EQ(window->popWalkDeviceMIB->isEnabled(), c.enabled) << c.rows.size();
    }
    // The popup entry puts the selected row's address into the walk window.
    selection->clearSelection();
    selection->select(table->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QString shown;
    // Returns Accepted without running the dialog, after reading the address it was given.
    services->onDialog = [&](QDialog& dialog) {
        shown = static_cast<TfrmWalkMib&>(dialog).Edit1->text();
        return int(QDialog::Accepted);
    };
    // View row 1 is the second address added, 127.0.0.6.
    window->popWalkDeviceMIBClick();
    EXPECT_EQ(shown, "127.0.0.6");
    // The menu entry starts with an empty address.
    window->mnuWalkDeviceMIBClick();
    EXPECT_EQ(shown, "");
}

TEST_F(ToolsTest, WalkWindowListsTheDeviceAndSavesUnderItsDefaultName)
{
    testsupport::Snmprec recording;
    // One text, one hex and one integer value, so that the walk shows each of these kinds of
    // value.
    recording.setText("1.3.6.1.2.1.1.1.0", "Test printer")
        .setHex("1.3.6.1.2.1.2.2.1.6.1", "001b9eabcdef")
        .setInteger("1.3.6.1.2.1.43.10.2.1.4.1.1", 123456);
    testsupport::SnmpAgent agent(processBlock().address(31), recording);
    // Becomes the folder the save dialog is asked to open in, as checked below.
    AppSettings().clientFolder = folder.path();

    // The window's own walk window is shown without being run modally, so the test can click its
    // buttons directly.
    TfrmWalkMib& walk = *window->frmWalkMib;
    walk.Edit1->setText(QString::fromStdString(agent.address()));
    walk.show();
    EXPECT_FALSE(walk.btnSave->isEnabled());
    walk.btnStart->click();
    // While walking, only Stop is enabled, and Close stays disabled until the walk ends.
    EXPECT_TRUE(walk.btnStop->isEnabled());
    EXPECT_FALSE(walk.btnClose->isEnabled());
    // Start becoming enabled again marks the end of the walk.
    ASSERT_TRUE(guitest::waitUntil("the walk to end", [&] { return walk.btnStart->isEnabled(); }, 30000));
    // After the last OID, the walk logs the same retrieval error four times before it ends.
    const QStringList expected = {"1.3.6.1.2.1.1.1.0 : 4 : 0 : Test printer",
                                  "1.3.6.1.2.1.2.2.1.6.1 : 4 : 1 : 001b9eabcdef",
                                  "1.3.6.1.2.1.43.10.2.1.4.1.1 : 2 : 0 : 123456",
                                  "**Error 2 retrieving - 1.3.6.1.2.1.43.10.2.1.4.1.1",
                                  "**Error 2 retrieving - 1.3.6.1.2.1.43.10.2.1.4.1.1",
                                  "**Error 2 retrieving - 1.3.6.1.2.1.43.10.2.1.4.1.1",
                                  "**Error 2 retrieving - 1.3.6.1.2.1.43.10.2.1.4.1.1"};
    EXPECT_EQ(walk.lines(), expected);
    EXPECT_TRUE(walk.btnSave->isEnabled());
    EXPECT_TRUE(walk.btnClose->isEnabled());
    EXPECT_FALSE(walk.btnStop->isEnabled());

    FileDialogRequest asked;
    const QString path = folder.path() + "/walk.txt";
    // Records what the window asked for and chooses `path` in place of a real dialog.
    walk.fileDialog = [&](const FileDialogRequest& request) {
        asked = request;
        return FileDialogChoice{path, 1, {}};
    };
    walk.btnSaveClick();
    const QString prefix = QString::fromStdString(agent.address()).replace('.', '_') + "_MIB_walk_";
    EXPECT_TRUE(QRegularExpression("^" + prefix + "\\d{8}_\\d{6}\\.txt$").match(asked.fileName).hasMatch())
        << asked.fileName.toStdString();
    EXPECT_EQ(asked.folder, folder.path());
    EXPECT_EQ(asked.filters, QStringList{"Text file (*.txt)"});
    EXPECT_EQ(asked.title, LanguageText(1, 872));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file is the listed lines joined by newlines, with one more newline at the end.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), expected.join('\n') + '\n');

    // A file that cannot be written is reported.
    QStringList shownErrors;
    walk.errorBox = [&](const QString& m) { shownErrors << m; };
    // The folder "missing" is never created, so opening the file fails and exactly one error must
    // be shown.
    walk.fileDialog = [&](const FileDialogRequest&) { return FileDialogChoice{folder.path() + "/missing/walk.txt", 1, {}}; };
    walk.btnSaveClick();
    EXPECT_EQ(shownErrors.size(), 1);
    walk.accept();
}

TEST_F(ToolsTest, StopEndsAWalkThatWouldNotEnd)
{
    // A silent address: each request waits out its time-out, so Stop comes first.
    TfrmWalkMib& walk = *window->frmWalkMib;
    // No agent answers at host 32 in this test.
    walk.Edit1->setText(Block(32));
    walk.show();
    walk.btnStart->click();
    walk.btnStop->click();
    ASSERT_TRUE(guitest::waitUntil("the walk to end", [&] { return walk.btnStart->isEnabled(); }, 5000));
    // Fewer than four lines show that Stop ended the walk early.
    EXPECT_LT(walk.lines().size(), 4);
    walk.accept();
}

// --- host names -----------------------------------------------------------------

TEST_F(ToolsTest, LookupReplacesAddressesByNamesAndSavesTheScan)
{
    // Without the private hosts view, the real resolver would answer, so the expected names cannot
    // hold.
    if (!kIsolated)
        GTEST_SKIP() << "needs root and mount namespaces to keep lookups on loopback";
    // Covers the four cases: an address in the hosts text, an address not in it, the printer's
    // entry, and a cell that is not an address at all.
    addScanRows({"127.0.0.1", Block(8), Block(7), "already-a-name"});
    QString question;
    EXPECT_TRUE(AnswerNextMessage([&] { window->mnuLookupHostNamesClick(); },  // returns when the window closes
                                  MsgButton::Yes, &question));
    EXPECT_EQ(question, LanguageText(1, 885) + "\n" + LanguageText(1, 156));
    // The save may happen after the window closes, so the test waits for the tools to go idle.
    ASSERT_TRUE(guitest::waitUntil("the tool to end", [&] { return !window->toolsBusy(); }, 30000));
    EXPECT_EQ(ipCell(1), "localhost");
    EXPECT_EQ(ipCell(2), Block(8));
    EXPECT_EQ(ipCell(3), "printer-seven.test");
    EXPECT_EQ(ipCell(4), "already-a-name");
    const QStringList saved = QDir(folder.path()).entryList({"Acme_*.csv"}, QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    QFile file(folder.path() + "/" + saved[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("printer-seven.test"));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(ToolsTest, LookupAnsweredNoChangesAndSavesNothing)
{
    // Answering No must leave the grid, the folder and the resolving window untouched.
    addScanRows({"127.0.0.1"});
    EXPECT_TRUE(AnswerNextMessage([&] { window->mnuLookupHostNamesClick(); }, MsgButton::No));
    EXPECT_FALSE(window->toolsBusy());
    EXPECT_EQ(ipCell(1), "127.0.0.1");
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.csv"}, QDir::Files).isEmpty());
    EXPECT_FALSE(window->frmResolving->isVisible());
}

// The lookup's save writes the current scan after Stop has closed its window:
// until then nothing replaces or empties that grid, and a closing window waits
// for it. No lookup runs while a scan writes the grid.
TEST_F(ToolsTest, LookupHoldsTheScanCommandsUntilItsSaveAndClosingWaitsForIt)
{
    // Counts every dialog run through the services from here on.
    int dialogs = 0;
    services->onDialog = [&dialogs](QDialog& dialog) {
        ++dialogs;
        return dialog.exec();
    };
    // A one-address scan where no agent runs, with a 200 ms time-out so that it ends soon.
    window->scanRanges.ranges.setLines({Block(40) + " - " + Block(40)});
    window->SetAdvancedScan();
    AppSettings().defaultTimeOut = 200;
    window->btnScanClick();
    ASSERT_TRUE(window->scanRunning());
    EXPECT_FALSE(window->mnuLookupHostNames->isEnabled());
    // Calling the handler directly while a scan runs must open no dialog.
    window->mnuLookupHostNamesClick();
    EXPECT_EQ(dialogs, 0);
    ASSERT_TRUE(guitest::waitForScan(*window, 30000));
    EXPECT_TRUE(window->mnuLookupHostNames->isEnabled());

    // Names of the made-up resolver; the lookup of `holdAt` waits for release.
    std::mutex lock;
    std::condition_variable changed;
    QString holdAt;
    bool holding = false;
    bool released = false;
    // Stands in for the resolver and runs off the GUI thread, since it blocks while GUI timers
    // keep firing. An address ending in .31 gives host-31; other addresses come back unchanged.
    services->onReverseLookup = [&](const QString& address) {
        std::unique_lock<std::mutex> guard(lock);
        if (address == holdAt) {
            holding = true;
            // The wait releases the lock, so the stopper and release() can take it meanwhile.
            changed.wait(guard, [&] { return released; });
        }
        return address.startsWith("127.") ? "host-" + address.section('.', 3) : address;
    };
    // `released` stays true until the next lookUpAndStopAt resets it.
    const auto release = [&] {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        changed.notify_all();
    };
    // Yes to the question, then Stop while the lookup of `at` is in progress.
    const auto lookUpAndStopAt = [&](const QString& at) {
        {
            std::lock_guard<std::mutex> guard(lock);
            holdAt = at;
            holding = released = false;
        }
        QTimer stopper;
        // Clicks Stop only once the held lookup is waiting and the window is visible. Stop
        // therefore always falls during the lookup of `at`.
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            std::lock_guard<std::mutex> guard(lock);
            if (holding && window->frmResolving->isVisible())
                window->frmResolving->Button1->click();
        });
        stopper.start(10);
        // Returns when Stop has closed the window.
        EXPECT_TRUE(AnswerNextMessage([&] { window->mnuLookupHostNamesClick(); }, MsgButton::Yes));
    };
    // Returns true if any saved Acme scan contains `name`.
    const auto savedWith = [&](const QString& name) {
        for (const QString& saved : QDir(folder.path()).entryList({"Acme_*.csv"}, QDir::Files)) {
            QFile file(folder.path() + "/" + saved);
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(name.toUtf8()))
                return true;
        }
        return false;
    };

    addScanRows({Block(30), Block(31), Block(32)});
    // The address on row 1 is already resolved, row 2 is in progress, and row 3 is not yet
    // reached.
    lookUpAndStopAt(Block(31));
    EXPECT_EQ(dialogs, 1);
    // The lookup thread is still blocked, so the lookup counts as busy even though its window has
    // closed.
    ASSERT_TRUE(window->hostNameLookupBusy());
    for (QObject* command : std::initializer_list<QObject*>{window->btnScan, window->btnComparison,
                                                            window->popScanLoadFile, window->popScanClear})
        EXPECT_FALSE(command->property("enabled").toBool()) << command->objectName().toStdString();
    // Both calls must do nothing: the grid keeps its header row plus three rows, and no scan
    // starts.
    window->popScanClearClick();
    window->btnScanClick();
    EXPECT_FALSE(window->scanRunning());
    EXPECT_EQ(window->asgCurrentScan.rowCount(), 4);
    // Lets the held lookup finish, which is followed by the save.
    release();
    ASSERT_TRUE(guitest::waitUntil("the tool to end", [&] { return !window->toolsBusy(); }, 30000));
    // The names found up to Stop, the one in progress included, are saved.
    EXPECT_EQ(ipCell(1), "host-30");
    EXPECT_EQ(ipCell(2), "host-31");
    EXPECT_EQ(ipCell(3), Block(32));
    EXPECT_TRUE(savedWith("host-31"));
    for (QObject* command : std::initializer_list<QObject*>{window->btnScan, window->btnComparison,
                                                            window->popScanLoadFile, window->popScanClear})
        EXPECT_TRUE(command->property("enabled").toBool()) << command->objectName().toStdString();

    // Closed meanwhile: the close waits for the lookup in progress and saves.
    lookUpAndStopAt(Block(32));
    ASSERT_TRUE(window->hostNameLookupBusy());
    // Releases the lookup from another thread while close() blocks the GUI thread waiting for it.
    // The thread is joined afterwards.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        release();
    });
    window->close();
    releaser.join();
    EXPECT_FALSE(window->hostNameLookupBusy());
    EXPECT_TRUE(savedWith("host-32"));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// --- update check ----------------------------------------------------------------

class UpdateWindowTest : public ToolsTest {
protected:
    // One server for every test, each test with a folder of its own on it.
    static void SetUpTestSuite()
    {
        // One server for the whole suite. Both objects are deleted in TearDownTestSuite, the
        // server before the folder it serves.
        root = new QTemporaryDir;
        server = new testsupport::StaticHttpServer(processBlock().address(80), 8081, root->path().toStdString());
    }
    static void TearDownTestSuite()
    {
        delete server;
        delete root;
    }
    void SetUp() override
    {
        ToolsTest::SetUp();
        // Gives each test its own folder on the shared server, such as "/t1/" and then "/t2/".
        // This also keeps the per-path request counts apart between tests.
        static int count = 0;
        sitePath = QStringLiteral("/t%1/").arg(++count);
        site = root->path() + sitePath;
        QDir().mkpath(site + "/quillon");
        // A base address: the control file is "quillon/AutoUpdate.INF" below it.
        AppSettings().updateSite = QString::fromStdString(server->baseUrl()) + sitePath.mid(1);
        // The installed program's bytes, so that tests can see whether it was replaced.
        write(AppSettings().programFolder + "TarnwellQuillon", "old program");
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        // A failed ASSERT here ends only this helper, not the calling test.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // An unreadable file reads as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void publish(const QString& version, const QByteArray& program)
    {
        write(site + "/quillon/TarnwellQuillon", program);
        const QByteArray sum = QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex();
        // The control file names one file with its size and SHA-256 hex digest. "new program", for
        // example, gives Size=11.
        write(site + "/quillon/AutoUpdate.INF", "[Update]\nVersion=" + version.toLatin1() +
                                                    "\nFiles=1\n[File1]\nName=TarnwellQuillon\nSize=" +
                                                    QByteArray::number(program.size()) + "\nSha256=" + sum + "\n");
    }
    // Runs the command and answers its question; returns the question's text.
    QString checkAndAnswer(MsgButton answer)
    {
        QString message;
        // The waiting happens inside `open`, so the handler answers the box while waitUntil runs.
        // The loop ends once the text is recorded and the tool is idle.
        EXPECT_TRUE(AnswerNextMessage(
            [&] {
                window->mnuCheckForUpdatesClick();
                EXPECT_TRUE(guitest::waitUntil("the tool to end with a message",
                                               [&] { return !message.isEmpty() && !window->toolsBusy(); }, 30000));
            },
            answer, &message));
        return message;
    }

    QString site;
    QString sitePath;
    static QTemporaryDir* root;
    static testsupport::StaticHttpServer* server;
};
QTemporaryDir* UpdateWindowTest::root = nullptr;
testsupport::StaticHttpServer* UpdateWindowTest::server = nullptr;

TEST_F(UpdateWindowTest, NewerVersionAnsweredYesInstallsIt)
{
    // 300000 bytes of 'N', so the download moves the progress bar.
    const QByteArray program(300000, 'N');
    publish("99.0", program);
    QList<int> positions;
    // Records every value the status bar takes during the update.
    QObject::connect(window->frmUpdateStatus->AdvProgress1, &QProgressBar::valueChanged,
                     [&](int value) { positions << value; });
    EXPECT_EQ(checkAndAnswer(MsgButton::Yes), LanguageText(1, 914) + "\n" + LanguageText(1, 915));
    EXPECT_EQ(read(AppSettings().programFolder + "TarnwellQuillon"), program);
    EXPECT_EQ(window->frmUpdateStatus->Label2->text(), "TarnwellQuillon");
    ASSERT_FALSE(positions.isEmpty());
    EXPECT_EQ(positions.last(), 100);
    // The bar never moves backwards and ends at 100.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_FALSE(window->frmUpdateStatus->isVisible());
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(UpdateWindowTest, AnsweringNoDownloadsNothing)
{
    publish("99.0", "new program");
    checkAndAnswer(MsgButton::No);
    // Answering No fetches the control file once and the program never.
    EXPECT_EQ(server->requestsFor((sitePath + "quillon/AutoUpdate.INF").toStdString()), 1);
    EXPECT_EQ(server->requestsFor((sitePath + "quillon/TarnwellQuillon").toStdString()), 0);
    EXPECT_EQ(read(AppSettings().programFolder + "TarnwellQuillon"), "old program");
    EXPECT_FALSE(window->frmUpdateStatus->isVisible());
}

TEST_F(UpdateWindowTest, SameVersionSaysItIsTheLatest)
{
    // Publishing the running version is expected to give the OK box with text 902.
    publish(RunningVersion().text(), "new program");
    EXPECT_EQ(checkAndAnswer(MsgButton::OK), LanguageText(1, 902));
    EXPECT_EQ(read(AppSettings().programFolder + "TarnwellQuillon"), "old program");
}

TEST_F(UpdateWindowTest, AMismatchedDownloadIsReportedAndReplacesNothing)
{
    publish("99.0", "new program");
    // Keeps the length at 11 bytes, so the size matches and only the SHA-256 check can catch the
    // change.
    write(site + "/quillon/TarnwellQuillon", "new progrAm");  // same length, another sum
    checkAndAnswer(MsgButton::Yes);
    // The error may arrive after the question is answered, so the test waits for it.
    ASSERT_TRUE(guitest::waitUntil("an error", [&] { return !errors().isEmpty(); }, 30000));
    EXPECT_TRUE(errors()[0].contains("SHA-256")) << errors()[0].toStdString();
    EXPECT_EQ(read(AppSettings().programFolder + "TarnwellQuillon"), "old program");
    EXPECT_FALSE(window->frmUpdateStatus->isVisible());
}

} // namespace
