// The local-printer commands of the main window, offscreen: the search check
// box, a scan that searches a Samba host on loopback, and the usage page's
// load, save and clear.
#include "helpers/GuiTestApp.h"
#include "helpers/RecordingServices.h"

#include "ColumnIndex.h"
#include "DebugLog.h"
#include "GridCsv.h"
#include "Loopback.h"
#include "Language.h"
#include "MainWindow.h"
#include "MessageForm.h"
#include "RunSettings.h"
#include "SambaHost.h"
#include "usage/UsageArchive.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace {

// Each test starts from a fresh program state, with a temporary folder for scan saves and a shown
// main window that owns its RecordingServices; `services` is a borrowed pointer into them, valid
// until TearDown resets the window.
class LocalPrintersWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::app();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(guitest::freshProgram());
        // Set before the window is made and before any scan runs; scans save their lists into
        // `dir`, which the tests then list.
        AppSettings().defaultTimeOut = 300;
        AppSettings().scanSaveFolder = dir.path();
        // The raw pointer is taken before the move, since after it `recording` holds nothing.
        auto recording = std::make_unique<RecordingServices>();
        services = recording.get();
        window = std::make_unique<TfrmMain>(false, std::move(recording));
        window->show();
    }
    void TearDown() override
    {
        // The window is closed before it is destroyed, and the program state is forgotten only
        // once the window is gone.
        window->close();
        window.reset();
        guitest::forgetProgram();
    }

    // Zips `log` as a single entry named log, encrypted with `password`, into `dir`. The work
    // folder is removed on return, after zip has finished or its 60 second wait has run out. The
    // path is returned whether or not zip succeeded.
    QString makeArchive(const QString& name, const QByteArray& log, const char* password = kUsageArchivePassword)
    {
        QTemporaryDir work;
        QFile f(work.filePath(QStringLiteral("log")));
        f.open(QIODevice::WriteOnly);
        f.write(log);
        f.close();
        QProcess zip;
        // Running zip inside the work folder stores the entry under its bare name, without the
        // temporary path.
        zip.setWorkingDirectory(work.path());
        zip.start(QStringLiteral("zip"), {"-q", "-P", QString::fromLatin1(password), dir.filePath(name), "log"});
        zip.waitForFinished(60000);
        return dir.filePath(name);
    }

    // The file is closed when `f` leaves scope; the full path is returned for use as a file dialog
    // answer.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }

    // The next file dialog answers with these files.
    void chooseFiles(const QStringList& paths)
    {
        // The paths are copied into the hook, which stays set, so every later file dialog gets the
        // same answer until chooseFiles is called again. `path` is the first path, or empty when
        // `paths` is empty.
        services->onFileDialog = [paths](const FileDialogRequest&) {
            FileDialogChoice choice;
            choice.paths = paths;
            choice.path = paths.value(0);
            return choice;
        };
    }

    // Row 0 holds the captions, so a grid with only that row gives an empty list.
    QStringList column(const Grid& grid, int col) const
    {
        QStringList cells;
        for (int row = 1; row < grid.rowCount(); ++row)
            cells << grid.cell(col, row);
        return cells;
    }

    // Sorted, so the comparison does not depend on the order in which the scan found the printers.
    QStringList sortedColumn(const Grid& grid, int col) const
    {
        QStringList cells = column(grid, col);
        cells.sort();
        return cells;
    }

    // Scans the advanced ranges set, or `range` alone, and waits until the
    // scan and its saves are done.
    void scanRange(const QString& range = QString())
    {
        // An empty `range` keeps the lines already set, as the test with two ranges needs.
        if (!range.isEmpty())
            window->scanRanges.ranges.setLines({range});
        window->SetAdvancedScan();
        window->btnScan->click();
        ASSERT_TRUE(guitest::waitForScan(*window, 120000));
        // One more pass of the event loop, so that events posted as the scan ended are handled
        // before the checks.
        QCoreApplication::processEvents();
        EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
    }

    // Scans search hosts for printers, with the debug log in `dir`, and the
    // messages after a scan come in the program's language, German.
    void searchWithDebugLogInGerman()
    {
        AppSettings().languageColumn = 3;
        AppSettings().debug = true;
        AppSettings().dataFolder = dir.path() + QLatin1Char('/');
        // Turns the host search on, which raises its warning box once.
        window->cbLocalPrinters->click();
        services->boxes.clear();  // the check box's notice
    }

    QTemporaryDir dir;
    std::unique_ptr<TfrmMain> window;
    RecordingServices* services = nullptr;
};

// The account boxes start disabled, and the first click turns the search on with exactly one
// warning box.
TEST_F(LocalPrintersWindow, CheckBoxWarnsOnceAndEnablesTheAccountBoxes)
{
    EXPECT_FALSE(window->ebUser->isEnabled());
    window->cbLocalPrinters->click();
    ASSERT_EQ(services->boxes.size(), 1);
    EXPECT_EQ(services->boxes[0].second, MsgType::Warning);
    // As the box shows it, each text stands on its own lines with a blank line between them.
    const auto shownHeight = [](const QString& message) {
        const std::unique_ptr<MessageForm> box(
            CreateLocalizedMessageForm(message, MsgType::Warning, kOkOnly, AppSettings().messageBoxLanguage));
        const QLabel* label = box->messageLabel();
        return std::pair(label->heightForWidth(label->width()), label->fontMetrics().lineSpacing());
    };
    // shownHeight builds the warning box the program would show and measures its label's height at
    // its own width, together with the line spacing. The combined message must be at least as tall
    // as both texts plus one blank line: two one-line texts at a spacing of 16 pixels need 16 + 16
    // + 16 = 48 or more.
    const auto [first, line] = shownHeight(LanguageText(1, 910));
    const int second = shownHeight(LanguageText(1, 912)).first;
    EXPECT_GE(shownHeight(services->boxes[0].first).first, first + line + second);
    // The message starts with text 910 and ends with text 912, in that order.
    EXPECT_TRUE(services->boxes[0].first.startsWith(LanguageText(1, 910)));
    EXPECT_TRUE(services->boxes[0].first.endsWith(LanguageText(1, 912)));
    EXPECT_TRUE(window->ebUser->isEnabled());
    EXPECT_TRUE(window->ebPassword->isEnabled());
    EXPECT_TRUE(window->lblAdminUser->isEnabled());

    // The first click turns the search off and the second turns it on again, with no second
    // warning. The boxes stay enabled; the last click turns the search off and disables them.
    window->cbLocalPrinters->click();
    window->cbLocalPrinters->click();
    EXPECT_EQ(services->boxes.size(), 1);  // once per run
    EXPECT_TRUE(window->ebUser->isEnabled());
    window->cbLocalPrinters->click();
    EXPECT_FALSE(window->ebUser->isEnabled());
    EXPECT_FALSE(window->hostSearchForScan());  // cleared: no host is searched
}

// One Samba host on loopback serves two printers. Each case scans, then checks the grid, the
// single saved list, or the absence of a list when nothing was found.
TEST_F(LocalPrintersWindow, EveryScanListsExactlyThePrintersItFound)
{
    SambaHost host({QStringLiteral("OfficeJet"), QStringLiteral("Laser")});
    ASSERT_TRUE(host.running()) << host.error().toStdString();
    window->cbLocalPrinters->click();
    window->ebUser->setText(QString::fromLatin1(SambaHost::kUser));
    window->ebPassword->setText(QString::fromLatin1(SambaHost::kPassword));

    struct Case {
        const char* name;
        QString range;
        QStringList printers;
    };
    // Nothing answers on the second address: that scan finds no printer.
    const QString silent = QString::fromStdString(testsupport::processBlock().address(90));
    const Case cases[] = {
        {"first scan", QStringLiteral("127.0.0.1 - 127.0.0.1"), {"Laser", "OfficeJet"}},
        {"second scan", QStringLiteral("127.0.0.1 - 127.0.0.1"), {"Laser", "OfficeJet"}},
        {"a scan that finds none", silent + QStringLiteral(" - ") + silent, {}},
    };
    // A reference to the window's grid, read again after each scan.
    const Grid& grid = window->asgLocalPrinters;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(scanRange(c.range));
        // Column 2 holds the printer names; the second scan lists the same two, not four, so each
        // scan replaces the previous list.
        EXPECT_EQ(sortedColumn(grid, 2), c.printers);
        // Column 0 is the host's address; column 6, the share, carries the printer's name on this
        // host.
        for (int row = 1; row < grid.rowCount(); ++row) {
            EXPECT_EQ(grid.cell(0, row), "127.0.0.1");
            EXPECT_EQ(grid.cell(6, row), grid.cell(2, row));  // share name
        }
        // Only lists ending in _printers.csv count; none is written when a scan finds nothing.
        const QStringList lists = QDir(dir.path()).entryList({QStringLiteral("*_printers.csv")}, QDir::Files);
        if (c.printers.isEmpty()) {
            EXPECT_TRUE(lists.isEmpty()) << lists.join(' ').toStdString();
        } else {
            ASSERT_EQ(lists.size(), 1);
            // Loaded by position into a grid of the same width, so column 2 is again the printer
            // name.
            Grid saved(grid.columnCount());
            ASSERT_TRUE(LoadGridCsvByPosition(saved, dir.filePath(lists[0])).ok);
            EXPECT_EQ(sortedColumn(saved, 2), c.printers);
        }
        // Every file of the case is removed, so the next case counts only its own list.
        for (const QString& file : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(file));
    }
}

// A wrong password for an account with a domain part: the host refuses it in both ranges.
TEST_F(LocalPrintersWindow, HostsThatRefuseTheAccountAreNamedOnceAfterTheScan)
{
    SambaHost host({QStringLiteral("OfficeJet")});
    ASSERT_TRUE(host.running()) << host.error().toStdString();
    searchWithDebugLogInGerman();
    window->ebUser->setText(QStringLiteral("WORKGROUP\\root"));
    window->ebPassword->setText(QStringLiteral("wrong"));

    // The host is searched in both ranges: it refuses twice and is named once.
    window->scanRanges.ranges.setLines({QStringLiteral("127.0.0.1 - 127.0.0.1"), QStringLiteral("127.0.0.1 - 127.0.0.1")});
    ASSERT_NO_FATAL_FAILURE(scanRange());

    // Only the caption row: no printer was read from the refusing host.
    EXPECT_EQ(window->asgLocalPrinters.rowCount(), 1);
    ASSERT_EQ(services->boxes.size(), 1);
    // The box gives the refusal text, then each refusing host on a line of its own; the address
    // appears once despite two refusals.
    EXPECT_EQ(services->boxes[0].first, LanguageText(3, 1361) + QStringLiteral("\n127.0.0.1"));
    EXPECT_EQ(services->boxes[0].second, MsgType::Warning);
    QFile log(dir.filePath(QString::fromLatin1(kDebugLogName)));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The debug log, which searchWithDebugLogInGerman placed in `dir`, records the refusal.
    EXPECT_TRUE(log.readAll().contains("account refused by 127.0.0.1"));

    // A scan in which every host takes the account says nothing.
    window->ebUser->setText(QString::fromLatin1(SambaHost::kUser));
    window->ebPassword->setText(QString::fromLatin1(SambaHost::kPassword));
    ASSERT_NO_FATAL_FAILURE(scanRange(QStringLiteral("127.0.0.1 - 127.0.0.1")));
    // The caption row and the one printer, with no new box.
    EXPECT_EQ(window->asgLocalPrinters.rowCount(), 2);
    EXPECT_EQ(services->boxes.size(), 1);
}

TEST_F(LocalPrintersWindow, HostsWhoseRegistryCannotBeReadAreNamedApartAfterTheScan)
{
    SambaHost host({QStringLiteral("OfficeJet")});
    ASSERT_TRUE(host.running()) << host.error().toStdString();
    searchWithDebugLogInGerman();
    window->ebUser->setText(QString::fromLatin1(SambaHost::kUser));
    window->ebPassword->setText(QString::fromLatin1(SambaHost::kPassword));
    const QString range = QStringLiteral("127.0.0.1 - 127.0.0.1");

    // A registry without the computer name, but with the printers, is read.
    ASSERT_NO_FATAL_FAILURE(scanRange(range));
    // The caption row plus OfficeJet, and no box.
    EXPECT_EQ(window->asgLocalPrinters.rowCount(), 2);
    EXPECT_TRUE(services->boxes.isEmpty());

    // With the registry service stopped, the host is still reached but nothing can be read from
    // it.
    ASSERT_TRUE(host.stopRegistry()) << host.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(scanRange(range));
    // No printer row, and one box with text 1400 rather than the refusal text 1361.
    EXPECT_EQ(window->asgLocalPrinters.rowCount(), 1);
    ASSERT_EQ(services->boxes.size(), 1);
    EXPECT_EQ(services->boxes[0].first, LanguageText(3, 1400) + QStringLiteral("\n127.0.0.1"));
    EXPECT_EQ(services->boxes[0].second, MsgType::Warning);
    QFile log(dir.filePath(QString::fromLatin1(kDebugLogName)));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("registry not readable on 127.0.0.1"));

    // A host that refuses the account is named as such, not as unreadable.
    window->ebPassword->setText(QStringLiteral("wrong"));
    // Boxes are not cleared between scans, so the refusal is the second box.
    ASSERT_NO_FATAL_FAILURE(scanRange(range));
    ASSERT_EQ(services->boxes.size(), 2);
    EXPECT_EQ(services->boxes[1].first, LanguageText(3, 1361) + QStringLiteral("\n127.0.0.1"));
}

// A printer whose name `net` cannot read (no valid UTF-16): its host is named
// after the scan apart from hosts with no registry at all, and its key is
// logged; the host's other printers are listed.
TEST_F(LocalPrintersWindow, HostsWithPrintersThatCannotBeReadAreNamedAfterTheScan)
{
    // Two printers; the Name value of one is then replaced with the six bytes given. The size
    // argument keeps the embedded zero bytes, which would otherwise end the string.
    SambaHost host({QStringLiteral("OfficeJet"), QStringLiteral("Unreadable")});
    ASSERT_TRUE(host.running()) << host.error().toStdString();
    ASSERT_TRUE(host.setPrinterValueBytes(QStringLiteral("Unreadable"), QStringLiteral("Name"),
                                          QByteArray("U\0\0\xd8\0\0", 6)))
        << host.error().toStdString();
    searchWithDebugLogInGerman();
    window->ebUser->setText(QString::fromLatin1(SambaHost::kUser));
    window->ebPassword->setText(QString::fromLatin1(SambaHost::kPassword));

    ASSERT_NO_FATAL_FAILURE(scanRange(QStringLiteral("127.0.0.1 - 127.0.0.1")));
    // Only OfficeJet is listed; the unreadable printer leaves no row.
    EXPECT_EQ(column(window->asgLocalPrinters, 2).join(',').toStdString(), "OfficeJet");
    ASSERT_EQ(services->boxes.size(), 1);
    // Text 1401, which differs from 1400, the text for hosts whose registry cannot be read at all.
    EXPECT_EQ(services->boxes[0].first, LanguageText(3, 1401) + QStringLiteral("\n127.0.0.1"));
    EXPECT_EQ(services->boxes[0].second, MsgType::Warning);
    QFile log(dir.filePath(QString::fromLatin1(kDebugLogName)));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(
        "GetLocalPrinters : printer key SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Unreadable not "
        "readable on 127.0.0.1"));
}

// For each user text without a name, the scan refuses before it starts and the comparison refuses
// before its file dialog.
TEST_F(LocalPrintersWindow, NoUserNameIsToldBeforeTheScanStarts)
{
    window->cbLocalPrinters->click();
    services->boxes.clear();  // the check box's notice
    int scans = 0;
    // Counts scans that reached prepareScan; none may while the user name is missing.
    services->onScan = [&scans](TScanSettings&) { ++scans; };
    window->scanRanges.ranges.setLines({QStringLiteral("127.0.0.1 - 127.0.0.1")});
    window->SetAdvancedScan();
    for (const QString& user : {QString(), QStringLiteral("  "), QStringLiteral("WORKGROUP\\")}) {
        SCOPED_TRACE(user.toStdString());
        window->ebUser->setText(user);
        window->ebPassword->setText(QStringLiteral("Secret1"));
        // Cleared for each case, so exactly the scan's box and the comparison's box are counted.
        services->boxes.clear();
        window->btnScan->click();
        // The click returns with no scan running and one box with text 1360.
        EXPECT_FALSE(window->scanRunning());
        ASSERT_EQ(services->boxes.size(), 1);
        EXPECT_EQ(services->boxes[0].first, LanguageText(1, 1360));
        // The comparison, which scans too, asks before it opens its file dialog.
        window->btnComparisonClick();
        EXPECT_EQ(services->boxes.size(), 2);
        EXPECT_TRUE(services->fileRequests.empty());
    }
    EXPECT_EQ(scans, 0);
    // With the box cleared no account is needed.
    window->cbLocalPrinters->click();
    // The click above turned the search off, so with the user emptied the scan still runs.
    window->ebUser->clear();
    ASSERT_NO_FATAL_FAILURE(scanRange());
    EXPECT_EQ(scans, 1);
    // Still the two boxes of the last case: the scan added none.
    EXPECT_EQ(services->boxes.size(), 2);
}

// The list has a caption row, an all-empty row and one printer row; the empty row is dropped,
// leaving the caption row and Laser.
TEST_F(LocalPrintersWindow, LoadListsOnlyRowsThatHoldAPrinter)
{
    const QString list = writeFile("old_printers.csv", "IP Address,Computer Name,Printer Name,Description,Printer Driver,"
                                                       "Printer Port,Share Name\r\n,,,,,,\r\n"
                                                       "10.0.0.5,PC-05,Laser,,,USB001,Laser\r\n");
    chooseFiles({list});
    window->popLocalPrinterLoad->trigger();
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
    EXPECT_EQ(window->asgLocalPrinters.rowCount(), 2);
    // Column 2 of the printer row holds the printer name.
    EXPECT_EQ(window->asgLocalPrinters.rowCells(1).value(2), "Laser");
}

// Four files are chosen at once: two archives with the expected password, one with another
// password, and a CSV list whose caption line and empty line are dropped. The last archive's
// extension is in capitals.
TEST_F(LocalPrintersWindow, LoadReadsEveryChosenFileInOrder)
{
    const QString first = makeArchive("first.ukt", "\\\\PC01,P1,ann,a.doc,01/03/2012,10:00:00,3,100\r\n");
    const QString wrong = makeArchive("wrong.ukt", "\\\\PC09,P9,x,x.doc,01/03/2012,10:00:00,9,900\r\n", "other");
    const QString list = writeFile("list.csv", "Computer,Printer\n\\\\PC02,P2,bob,b.doc,02/03/2012,11:00:00,4,200,LPT1\n\n");
    const QString second = makeArchive("second.UKT", "\\\\PC03,P3,cy,c.doc,03/03/2012,12:00:00,5,300\n");
    EXPECT_FALSE(window->mnuLocalPrinterUsage->isEnabled());

    chooseFiles({first, wrong, list, second});
    // One load reads all four in the order chosen; the refused archive gives one error box and the
    // load goes on.
    window->popLocalPrinterUsageLoad->trigger();

    // One multi-file dialog, with both filters and the load title.
    ASSERT_EQ(services->fileRequests.size(), 1u);
    EXPECT_TRUE(services->fileRequests[0].multipleFiles);
    EXPECT_EQ(services->fileRequests[0].filters, (QStringList{"Ostrelle (*.ukt)", "Previous Scan Results (*.csv)"}));
    EXPECT_EQ(services->fileRequests[0].title, LanguageText(1, 751));
    ASSERT_EQ(services->boxes.size(), 1);  // the archive with the other password
    // The box names the archive with native separators, then texts 863 and 864 on lines of their
    // own.
    EXPECT_EQ(services->boxes[0].first,
              QDir::toNativeSeparators(wrong) + "\n" + LanguageText(1, 863) + "\n" + LanguageText(1, 864));
    EXPECT_EQ(services->boxes[0].second, MsgType::Error);
    const Grid& usage = window->asgLocalPrinterUsage;
    EXPECT_EQ(column(usage, 0), (QStringList{"\\\\PC01", "\\\\PC02", "\\\\PC03"}));  // the empty list line is gone
    // The list row keeps its ninth field, LPT1, in column 8; the archive rows have eight fields.
    EXPECT_EQ(usage.cell(8, 2), "LPT1");
    // With rows in the grid, the usage menu and the reports button are enabled.
    EXPECT_TRUE(window->mnuLocalPrinterUsage->isEnabled());
    EXPECT_TRUE(window->btnReports->isEnabled());

    // Save As writes the grid as a list; Clear empties it and disables the report entry.
    const QString saved = dir.filePath("saved_usage.csv");
    // The same hook answers the save dialog, whose suggested file name ends in _printer_usage.csv.
    chooseFiles({saved});
    window->popLocalPrinterUsageSave->trigger();
    EXPECT_EQ(services->fileRequests.back().title, LanguageText(1, 837));
    EXPECT_TRUE(services->fileRequests.back().fileName.endsWith("_printer_usage.csv"));
    // Clear leaves only the caption row and disables the usage menu.
    window->popLocalPrinterUsageClear->trigger();
    EXPECT_EQ(usage.rowCount(), 1);
    EXPECT_FALSE(window->mnuLocalPrinterUsage->isEnabled());

    // Reloading the saved list restores the three rows, the second with all nine fields.
    chooseFiles({saved});
    window->popLocalPrinterUsageLoad->trigger();
    EXPECT_EQ(column(usage, 0), (QStringList{"\\\\PC01", "\\\\PC02", "\\\\PC03"}));
    EXPECT_EQ(usage.rowCells(2).mid(0, 9),
              (QStringList{"\\\\PC02", "P2", "bob", "b.doc", "02/03/2012", "11:00:00", "4", "200", "LPT1"}));
}

TEST_F(LocalPrintersWindow, UnreadableListEndsTheLoad)
{
    const QString archive = makeArchive("later.ukt", "\\\\PC05,P5,x,x.doc,01/03/2012,10:00:00,1,1\n");
    // The missing CSV comes first: its error names it and the load stops there, so the later
    // archive is never read.
    chooseFiles({dir.filePath("absent.csv"), archive});
    window->popLocalPrinterUsageLoad->trigger();
    ASSERT_EQ(services->errors.size(), 1);
    EXPECT_TRUE(services->errors[0].contains("absent.csv"));
    EXPECT_EQ(window->asgLocalPrinterUsage.rowCount(), 1);  // the later archive was not read
    // Nothing was loaded, so the usage menu stays disabled.
    EXPECT_FALSE(window->mnuLocalPrinterUsage->isEnabled());
}

}  // namespace
