/*
 * Drives the main window through its start-up and menu commands inside a private temporary program
 * folder, and checks the resulting settings, localized texts, layout and dialogs. StartedWindow
 * copies the language table into that folder and resets the process-wide settings and language
 * table around each test. Its start() builds the window with RecordingServices, whose onDialog
 * hook answers each modal dialog and records the client combo's contents, and then runs the
 * start-up handler by hand. TypeNames plays a user typing names into the client dialog and
 * pressing Enter, keeping each outcome as a NameTry. Tests then inspect AppSettings(), the
 * window's widgets and what the services recorded.
 */
#include "helpers/GuiTestApp.h"
#include "helpers/RecordingServices.h"

#include "ClientName.h"
#include "ColumnIndex.h"
#include "GridView.h"
#include "Language.h"
#include "MainWindow.h"
#include "MessageForm.h"
#include "RunSettings.h"
#include "SmallDialogs.h"
#include "SmallFileSystem.h"
#include "StartupSettings.h"
#include "net/UpdateInstaller.h"
#include "net/UpdateRecovery.h"
#include "Paths.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QStringEncoder>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <memory>


namespace {

// Reads the whole file as UTF-8. A file that cannot be opened gives an empty string, so a
// comparison against expected text fails instead of throwing.
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A program folder of our own: the shipped language table, a settings file
// written by the test, and the window's start-up run with the client dialog
// answered by the test.
class StartedWindow : public ::testing::Test {
protected:
    // Runs once before any test of the suite, so whatever guitest::app() prepares exists before
    // any window or widget is made.
    static void SetUpTestSuite() { guitest::app(); }

    void SetUp() override
    {
        // Every path below is built on this folder, so a folder that could not be made stops the
        // test here.
        ASSERT_TRUE(dir.isValid());
        // The trailing slash lets names be appended directly, as in folder + "Language.csv".
        folder = dir.path() + "/";
        // The language table and AppSettings() are shared by the whole process, so each test
        // starts from a fresh table and default RunSettings, not from what the previous test left.
        ResetLanguageTableForTests();
        AppSettings() = RunSettings{};
        // Puts the shipped language table into the program folder. The copy's result is not
        // checked; a failed copy shows up later as wrong texts.
        QFile::copy(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv"), folder + "Language.csv");
    }
    void TearDown() override
    {
        // Destroys the window before the shared table and settings are reset, the reverse of the
        // order in which start() sets them up.
        window.reset();
        ResetLanguageTableForTests();
        AppSettings() = RunSettings{};
    }

    // Writes the settings file read for exeName, which is the program folder plus exeName plus
    // ".INI".
    void writeSettings(const QByteArray& text, const QString& exeName = "TarnwellQuillon")
    {
        QFile f(folder + exeName + ".INI");
        // The bytes are written exactly as given, so tests control line endings and even the
        // encoding.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Starts the window as the program does; `client` is typed into the client
    // dialog (nullptr: the dialog is cancelled).
    void start(const char* client, const QString& exeName = "TarnwellQuillon")
    {
        // Settings are initialised as if the program ran from folder/exeName with only exeName on
        // its command line. This ties the program folder and file names the settings use to this
        // test's folder.
        InitRunSettingsFromCommandLine(AppSettings(), folder + exeName, {exeName});
        // The window takes ownership of the services. The raw pointer kept here lets the test set
        // hooks and read records, and it is valid only while window lives.
        auto recording = std::make_unique<RecordingServices>();
        services = recording.get();
        window = std::make_unique<TfrmMain>(false, std::move(recording));
        // Installed after construction but before the start-up step, so every dialog opened at
        // start-up passes through it. Any dialog other than the client dialog is cancelled.
        services->onDialog = [this, client](QDialog& d) {
            dialogs << d.windowTitle();
            // For the client dialog, the combo's items and whether the combo was shown are
            // captured before answering, so tests can check which client folders were offered.
            if (auto* stuff = qobject_cast<TfrmGetStuff*>(&d)) {
                clientList = QStringList();
                for (int i = 0; i < stuff->cbStuff->count(); ++i)
                    clientList << stuff->cbStuff->itemText(i);
                comboShown = !stuff->cbStuff->isHidden();
                // A test-set answerClient takes precedence over the client argument.
                if (answerClient)
                    return answerClient(*stuff);
                if (!client)
                    return int(QDialog::Rejected);
                // The name goes into the combo's edit text and the dialog is reported Accepted
                // directly, without the dialog's own Enter handling.
                stuff->cbStuff->setEditText(client);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        };
        // Gives every layout check, such as button geometry and column widths, the same window
        // size to work from.
        window->resize(1000, 700);
        // Runs the start-up step directly instead of waiting for the timer. Tests later check that
        // tmStartup is no longer active.
        window->tmStartupTimer();
    }

    // When the fixture is destroyed, the program folder and everything tests wrote in it are
    // removed with it.
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<TfrmMain> window;
    // Non-owning; it points into the services the window owns.
    RecordingServices* services = nullptr;
    // Titles of the dialogs seen by the hook that start() installs, in the order they came.
    QStringList dialogs;
    // Filled each time the client dialog reaches that hook. It stays empty if the client dialog
    // was never shown.
    QStringList clientList;
    bool comboShown = false;
    // Answers the start-up client dialog instead of `client`, when set.
    std::function<int(TfrmGetStuff&)> answerClient;
};

// What a client dialog showed after one name was typed and Enter pressed.
struct NameTry {
    QString name;
    // True when the dialog was still visible after Enter, meaning the name was not taken.
    bool stillOpen = false;
    QString refusal;      // the refusal shown; empty: none
    // True when the label is at least as tall as its wrapped text needs, ends above the OK button
    // and lies within the dialog's width.
    bool refusalWhole = false;
};

// Shows the dialog, types each name into `field` (the box, or the list's edit
// line) and presses Enter, as a user mends a refused name; the dialog's result
// once a name closed it, Rejected (Cancel) while it stays open.
int TypeNames(TfrmGetStuff& dialog, QLineEdit* field, const QStringList& names, std::vector<NameTry>& tries)
{
    // The dialog is shown so that its visibility after each Enter tells whether the name closed
    // it. It is hidden again before returning.
    dialog.show();
    for (const QString& name : names) {
        NameTry t;
        t.name = name;
        // The text is set and then a Return key press is sent to the field itself, the way a user
        // confirms a typed name.
        field->setText(name);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        QApplication::processEvents();  // the layout places the refusal
        // A dialog that takes the name hides itself, so visibility here is the accept-or-refuse
        // outcome.
        t.stillOpen = dialog.isVisible();
        if (dialog.lblProblem->isVisible()) {
            const QLabel& label = *dialog.lblProblem;
            t.refusal = label.text();
            // For example, a label whose text needs 60 pixels of height at its current width must
            // be at least 60 pixels high, and its bottom edge must be above the OK button's top.
            t.refusalWhole = label.height() >= label.heightForWidth(label.width()) &&
                             label.geometry().bottom() < dialog.btnOk->geometry().top() &&
                             label.geometry().right() <= dialog.width();
        }
        tries.push_back(t);
        // Once a name has closed the dialog, the remaining names are not typed.
        if (!t.stillOpen)
            break;
    }
    const bool open = dialog.isVisible();
    dialog.hide();
    // A dialog still open after the last name counts as Cancel, Rejected. Otherwise the dialog's
    // own result is returned, as set when it accepted.
    return open ? int(QDialog::Rejected) : dialog.result();
}

// The forbidden characters as the refusal shows them, separated by spaces. Tests expect them on
// the line after the refusal text.
const QString kForbiddenShown = QStringLiteral("/ \\ : * ? \" < > |");

TEST_F(StartedWindow, GermanSettingsLocalizeTheWholeWindow)
{
    // Language=3 selects the German column, which these expectations check, such as "Scannen" on
    // the scan button.
    writeSettings("[Settings]\r\nLanguage=3\r\nCommunity=private\r\nDefaultTimeOut=900\r\n");
    QDir().mkpath(folder + "scans/Acme");
    // A hidden .git folder next to Acme shows that only real client folders are offered in the
    // list.
    QDir().mkpath(folder + "scans/.git");
    start("Acme");
    // On failure, the recorded error messages are joined into the output so that a failed start
    // shows why.
    ASSERT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
    const RunSettings& s = AppSettings();
    EXPECT_EQ(s.languageColumn, 3);
    EXPECT_EQ(s.messageBoxLanguage, 1);
    EXPECT_EQ(s.community, "private");
    EXPECT_EQ(s.defaultTimeOut, 900);
    EXPECT_EQ(window->btnScan->text(), "Scannen");
    EXPECT_EQ(window->mnuFile->title(), LanguageText(3, 20));
    EXPECT_EQ(window->PageControl1->tabText(4), LanguageText(3, 750));
    EXPECT_EQ(window->PageControl1->currentIndex(), 0);
    // Menu texts have any & doubled, because a single & in an action text is taken by Qt as a
    // mnemonic mark.
    EXPECT_EQ(window->mnuDeviceUsageBWCopies->text(), LanguageText(3, 764).replace("&", "&&"));
    EXPECT_EQ(window->asgCurrentScan.caption(0), "IP-Adresse");
    // Column 8 of the local usage grid has a caption and is shown, while column 9 has an empty
    // caption.
    EXPECT_EQ(window->asgLocalPrinterUsage.caption(8), "Anschluss");  // the port column, shown
    EXPECT_EQ(window->asgLocalPrinterUsage.caption(9), "");
    EXPECT_EQ(window->currentScanView->findNextButton()->text(), LanguageText(3, 843));
    EXPECT_EQ(window->currentScanView->columnWidth(ColumnIndex("idxDeviceDescription")), 240);
    EXPECT_EQ(window->currentScanView->findPreviousButton()->geometry(), QRect(295, 3, 150, 24));
    EXPECT_TRUE(s.helpFile.endsWith("help/TarnwellQuillon_de"));

    // Client dialog: the list of client folders, then the client's folders.
    EXPECT_TRUE(comboShown);
    // Only Acme is listed; the .git folder is left out.
    EXPECT_EQ(clientList, QStringList{"Acme"});
    EXPECT_EQ(s.clientName, "Acme");
    EXPECT_EQ(s.clientFolder, folder + "scans/Acme");
    EXPECT_EQ(s.scanSaveFolder, folder + "scans/Acme");
    EXPECT_EQ(s.preparedFor, "Acme");
    // After start-up the combo is hidden again, so later commands that reuse the dialog see its
    // single-line box.
    EXPECT_TRUE(window->frmGetStuff->cbStuff->isHidden());
    // The start-up timer is stopped after its one run.
    EXPECT_FALSE(window->tmStartup->isActive());
}

// The comparison page of a started window, as the program starts it (without
// a column table yet): in every language each caption wraps into the caption
// row at its column's width.
TEST_F(StartedWindow, ComparisonCaptionsShowWholeInEachLanguage)
{
    // Each language gets a fresh window, language table, column index table and settings, since
    // all of them are shared state filled in at start.
    for (int language = 1; language <= 6; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        window.reset();
        ResetLanguageTableForTests();
        ResetColumnIndexTableForTests();
        AppSettings() = RunSettings{};
        writeSettings(QString("[Settings]\r\nLanguage=%1\r\n").arg(language).toUtf8());
        start("Acme");
        ASSERT_EQ(AppSettings().languageColumn, language);

        QHeaderView* header = window->comparisonView->table()->horizontalHeader();
        const QFontMetrics metrics(header->font());
        constexpr int kMargins = 8;  // a caption's own margins, both sides together
        for (int col = 0; col < window->asgComparison.columnCount(); ++col) {
            // The room inside a caption is the section width minus both margins and the header
            // height minus 4. For example, a 100-pixel section leaves 92 pixels across.
            const QRect room(0, 0, header->sectionSize(col) - kMargins, header->height() - 4);
            const QString caption = window->asgComparison.caption(col);
            // With word wrap, boundingRect gives the size the wrapped caption needs inside room.
            // The caption fits only if both its width and its height are within room.
            const QRect needed = metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, caption);
            EXPECT_TRUE(needed.width() <= room.width() && needed.height() <= room.height())
                << "column " << col << " (" << header->sectionSize(col) << " pixels): " << caption.toStdString();
        }
    }
}

// In every language the top panel's controls show their whole text and none
// covers another, and the footer's match-case box shows its caption whole.
TEST_F(StartedWindow, TopPanelAndFooterShowEveryTextWholeInEachLanguage)
{
    for (int language = 1; language <= 6; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        window.reset();
        ResetLanguageTableForTests();
        AppSettings() = RunSettings{};
        writeSettings(QString("[Settings]\r\nLanguage=%1\r\n").arg(language).toUtf8());
        start("Acme");
        ASSERT_EQ(AppSettings().languageColumn, language);

        QList<QWidget*> controls;
        // Only the direct children of Panel2 that are not hidden are compared.
        for (QWidget* w : window->Panel2->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isHidden())
                controls << w;
        for (QWidget* w : controls) {
            // Labels and buttons must be at least as wide as their size hint, so that their text
            // is not cut.
            if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
                EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
            }
            // Every pair is checked from both sides, and any overlap of geometries fails.
            for (QWidget* other : controls) {
                if (other != w) {
                    EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                        << w->objectName().toStdString() << " covers " << other->objectName().toStdString();
                }
            }
        }
        // The footer's match-case box is held to its size hint in the same way.
        QCheckBox* matchCase = window->currentScanView->matchCaseBox();
        EXPECT_GE(matchCase->width(), matchCase->sizeHint().width());
    }
}

TEST_F(StartedWindow, NoSettingsFileGivesEnglishAndTheSeededCopy)
{
    // Neither the settings file nor the default one: English, design defaults.
    start(nullptr);
    const RunSettings& s = AppSettings();
    EXPECT_EQ(s.languageColumn, 1);
    EXPECT_EQ(s.community, "public");
    EXPECT_EQ(s.defaultTimeOut, 600);
    EXPECT_EQ(window->btnScan->text(), "Scan");
    EXPECT_EQ(s.clientName, "");
    EXPECT_EQ(s.clientFolder, "");
    // With no client chosen, scans are saved in the program folder itself.
    EXPECT_EQ(s.scanSaveFolder, folder);
    EXPECT_TRUE(QDir(folder + "scans").exists());
    EXPECT_EQ(window->windowTitle(), "Tarnwell Quillon");
    // When no settings file existed and nothing changed, none is written.
    EXPECT_FALSE(QFile::exists(folder + "TarnwellQuillon.INI"));
}

TEST_F(StartedWindow, DefaultSettingsFileIsCopiedOnFirstStart)
{
    // A default settings file in the program folder is copied to the program's own settings file
    // on the first start. The contents are compared whole.
    QFile::copy(QStringLiteral(QUILLON_SOURCE_DIR "/resources/VesperaPrintDeviceAnalyzer.ini"),
                folder + kDefaultSettingsFileName);
    start("Beta");
    EXPECT_EQ(readAll(folder + "TarnwellQuillon.INI"), readAll(folder + kDefaultSettingsFileName));
    EXPECT_EQ(AppSettings().programName, "Tarnwell Quillon");
}

TEST_F(StartedWindow, FrenchRaisesTheCaptionRowAndColumnFilterHidesColumns)
{
    // As the expectations show, DeviceTotal=Pages keeps its column and renames it, also for the
    // comparison page's difference column. Location, listed with an empty value, is hidden, while
    // column 2, not listed, stays shown.
    writeSettings("[Settings]\r\nLanguage=2\r\nPreparedFor=Head office\r\n"
                  "[ShowOnlyListedScanColumns]\r\nDeviceTotal=Pages\r\nLocation=\r\n");
    start("Acme");
    EXPECT_EQ(window->btnScan->text(), LanguageText(2, 741));
    // In French the scan page's caption row is 60 pixels high, while the local printers page stays
    // at 40.
    EXPECT_EQ(window->currentScanView->table()->horizontalHeader()->height(), 60);
    EXPECT_EQ(window->localPrintersView->table()->horizontalHeader()->height(), 40);
    const int total = ColumnIndex("idxDeviceTotal");
    EXPECT_EQ(window->asgCurrentScan.caption(total), "Pages");
    EXPECT_FALSE(window->currentScanView->table()->isColumnHidden(total));
    EXPECT_TRUE(window->currentScanView->table()->isColumnHidden(ColumnIndex("idxLocation")));
    EXPECT_FALSE(window->currentScanView->table()->isColumnHidden(2));
    EXPECT_EQ(window->asgComparison.caption(ColumnIndex("idxdifDeviceTotal")), "Pages");
    EXPECT_EQ(AppSettings().preparedFor, "Head office");
}

TEST_F(StartedWindow, PartnerEditionHidesThePrinterSearch)
{
    // A program folder with another name starts another edition. Its name, preparer, title and
    // logos differ, and the local-printer tabs 3 and 4, the combo and the menu item are hidden.
    folder = dir.path() + "/Zadirizeriru/";
    QDir().mkpath(folder);
    // The language table is copied again, because SetUp put it in the default folder.
    QFile::copy(dir.path() + "/Language.csv", folder + "Language.csv");
    start("Acme");
    EXPECT_EQ(AppSettings().programName, "Varn Audit Key");
    EXPECT_EQ(AppSettings().preparedBy, "Morlo Corp");
    EXPECT_EQ(window->windowTitle(), "Varn Audit Key");
    EXPECT_FALSE(window->PageControl1->isTabVisible(3));
    EXPECT_FALSE(window->PageControl1->isTabVisible(4));
    EXPECT_TRUE(window->cbLocalPrinters->isHidden());
    EXPECT_FALSE(window->mnuLocalPrinterUsage->isVisible());
    EXPECT_FALSE(window->AdvPicture_Morlo->isHidden());
    EXPECT_TRUE(window->AdvPicture_Kesk->isHidden());
}

TEST_F(StartedWindow, MenusAndPopupsHoldTheirItemsInOrder)
{
    start("Acme");
    // Lists a menu's actions by object name, with "-" for each separator, so the order and the
    // separators are compared together.
    auto names = [](QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? "-" : a->objectName());
        return out;
    };
    EXPECT_EQ(names(window->mnuFile),
              (QStringList{"mnuEnterClientsName", "mnuChangeDefaultSaveLocation", "mnuLookupHostNames", "-",
                           "mnuChangeDefaultTimeout", "mnuChangeDefaultCommunity", "-", "mnuExit"}));
    EXPECT_EQ(names(window->mnuHelp),
              (QStringList{"mnuContents", "mnuIndex", "-", "mnuCheckForUpdates", "-", "mnuAbout"}));
    EXPECT_EQ(names(window->popScan),
              (QStringList{"popWalkDeviceMIB", "-", "popScanLoadFile", "popScanSaveAs", "popScanClear"}));
    EXPECT_EQ(names(window->PopReports).size(), 27);  // 18 items, 9 separators
    EXPECT_EQ(names(window->PopReports).last(), "mnuLocalPrinterUsage");
    EXPECT_FALSE(window->mnuLocalPrinterScan->isEnabled());
    EXPECT_FALSE(window->btnPricing->isEnabled());
    // Column counts of the four grids as built at start.
    EXPECT_EQ(window->asgCurrentScan.columnCount(), 85);
    EXPECT_EQ(window->asgComparison.columnCount(), 73);
    EXPECT_EQ(window->asgLocalPrinters.columnCount(), 7);
    EXPECT_EQ(window->asgLocalPrinterUsage.columnCount(), 11);
    // The current scan page selects whole rows, while the local printers page selects single
    // cells.
    EXPECT_EQ(window->currentScanView->table()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(window->localPrintersView->table()->selectionBehavior(), QAbstractItemView::SelectItems);
}

TEST_F(StartedWindow, SettingsCommandsAndClosingWriteOnlyTheTwoKeys)
{
    // Comments and unrelated keys must survive a save. Only the Community and DefaultTimeOut
    // values are rewritten, in place.
    const QByteArray original = "; kept\r\n[Settings]\r\nLanguage=1\r\nCommunity=public\r\n; also kept\r\n"
                                "DefaultTimeOut=600\r\nWaterMark=x\r\n";
    writeSettings(original);
    start("Acme");

    // Letters as time-out: 300 and no change flag; nothing is asked at close.
    services->onDialog = [](QDialog& d) {
        // The cast is unchecked, because only the input dialog is expected to reach this hook.
        static_cast<TfrmGetStuff&>(d).ebStuff->setText("letters");
        return int(QDialog::Accepted);
    };
    window->mnuChangeDefaultTimeoutClick();
    // Text that is not a number gives 300, replacing the 600 from the file, and settingsChanged
    // stays false.
    EXPECT_EQ(AppSettings().defaultTimeOut, 300);
    EXPECT_FALSE(AppSettings().settingsChanged);

    services->onDialog = [](QDialog& d) {
        static_cast<TfrmGetStuff&>(d).ebStuff->setText("secret");
        return int(QDialog::Accepted);
    };
    window->mnuChangeDefaultCommunityClick();
    EXPECT_EQ(AppSettings().community, "secret");
    EXPECT_TRUE(AppSettings().settingsChanged);
    // The window reuses one input dialog, so after this command its title is the community
    // prompt's text, entry 772.
    EXPECT_EQ(window->frmGetStuff->windowTitle(), LanguageText(1, 772));

    services->onQuestion = [](const QString&) { return 6; };  // Yes
    // Closing asks one question, entry 877. With Yes, the changed keys are written and scanStop is
    // set.
    window->close();
    EXPECT_EQ(services->questions, QStringList{LanguageText(1, 877)});
    EXPECT_TRUE(AppSettings().scanStop);
    // Only the two values change: 300 replaces 600 and secret replaces public. Every other line,
    // comment and CR LF ending is kept.
    EXPECT_EQ(readAll(folder + "TarnwellQuillon.INI"),
              "; kept\r\n[Settings]\r\nLanguage=1\r\nCommunity=secret\r\n; also kept\r\n"
              "DefaultTimeOut=300\r\nWaterMark=x\r\n");
}

// A name that cannot name the client's folder and files is refused where it is
// typed, in the window's language, and the dialog stays for another name.
TEST_F(StartedWindow, ClientDialogsRefuseANameThatCannotNameAFolderAndStayOpen)
{
    writeSettings("[Settings]\r\nLanguage=3\r\n");
    QDir().mkpath(folder + "scans/Acme");
    std::vector<NameTry> tries;
    // The start-up dialog is answered by typing into the combo's own line edit.
    answerClient = [&tries](TfrmGetStuff& d) {
        return TypeNames(d, d.cbStuff->lineEdit(), {"../Elsewhere", "Acme"}, tries);
    };
    start(nullptr);
    ASSERT_EQ(tries.size(), 2u);
    EXPECT_TRUE(tries[0].stillOpen);
    // A name with a path character is refused with the text, followed on the next line by the
    // forbidden characters.
    EXPECT_EQ(tries[0].refusal.toStdString(), (LanguageText(3, 1381) + "\n" + kForbiddenShown).toStdString());
    EXPECT_TRUE(tries[0].refusalWhole) << "the refusal is cut off";
    EXPECT_FALSE(tries[1].stillOpen);
    EXPECT_TRUE(tries[1].refusal.isEmpty());
    EXPECT_EQ(AppSettings().clientName, "Acme");
    EXPECT_EQ(AppSettings().scanSaveFolder, folder + "scans/Acme");
    // The refused path never made a folder outside scans.
    EXPECT_FALSE(QFileInfo::exists(folder + "Elsewhere"));

    // Enter Client's Name: each refused name in turn, then one that is taken.
    const QStringList names{"Meier/Schulz GmbH", "..", ".hidden", "  ", "Meier & Schulz GmbH"};
    // Refusals pair with names by index: the slash gives the forbidden list, ".." and ".hidden"
    // give entry 1382, and blanks give entry 1380. The last name, with & and spaces, is taken,
    // shown by its empty refusal.
    const QStringList refusals{LanguageText(3, 1381) + "\n" + kForbiddenShown, LanguageText(3, 1382),
                               LanguageText(3, 1382), LanguageText(3, 1380), QString()};
    tries.clear();
    // The menu command's dialog is answered through ebStuff, the single-line box.
    services->onDialog = [&](QDialog& d) {
        auto& stuff = static_cast<TfrmGetStuff&>(d);
        return TypeNames(stuff, stuff.ebStuff, names, tries);
    };
    window->mnuEnterClientsNameClick();
    ASSERT_EQ(tries.size(), size_t(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        // A refused name must leave the dialog open, and a taken name must close it.
        EXPECT_EQ(tries[i].stillOpen, !refusals[i].isEmpty());
        EXPECT_EQ(tries[i].refusal.toStdString(), refusals[i].toStdString());
        if (!refusals[i].isEmpty())
            EXPECT_TRUE(tries[i].refusalWhole) << "the refusal is cut off";
    }
    EXPECT_EQ(AppSettings().clientName, "Meier & Schulz GmbH");
    EXPECT_EQ(AppSettings().scanSaveFolder, folder + "scans/Meier & Schulz GmbH");
    // Hidden folders are listed too, so a folder made for ".hidden" would appear here. Only Acme
    // and the taken name exist.
    EXPECT_EQ(QDir(folder + "scans").entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"Acme", "Meier & Schulz GmbH"}));

    // Cancel after a refusal keeps the client; the next showing has no refusal left.
    tries.clear();
    // Starts true, so the check fails if the hook never runs.
    bool refusalLeft = true;
    services->onDialog = [&](QDialog& d) {
        auto& stuff = static_cast<TfrmGetStuff&>(d);
        refusalLeft = false;
        stuff.show();
        // Read right after show(): a refusal left from an earlier showing must be gone when the
        // dialog is shown again.
        refusalLeft = stuff.lblProblem->isVisible();
        // "A|B" is refused, the dialog stays open, and TypeNames reports Cancel, so the client
        // stays unchanged.
        return TypeNames(stuff, stuff.ebStuff, {"A|B"}, tries);
    };
    window->mnuEnterClientsNameClick();
    EXPECT_FALSE(refusalLeft);
    ASSERT_EQ(tries.size(), 1u);
    EXPECT_TRUE(tries[0].stillOpen);
    EXPECT_EQ(AppSettings().clientName, "Meier & Schulz GmbH");

    // The same dialog asks for the community, which may hold any character.
    tries.clear();
    services->onDialog = [&](QDialog& d) {
        auto& stuff = static_cast<TfrmGetStuff&>(d);
        // The community goes through the same dialog but without the name rule, so a slash is
        // accepted.
        return TypeNames(stuff, stuff.ebStuff, {"pub/lic"}, tries);
    };
    window->mnuChangeDefaultCommunityClick();
    ASSERT_EQ(tries.size(), 1u);
    EXPECT_FALSE(tries[0].stillOpen);
    EXPECT_EQ(AppSettings().community, "pub/lic");
}

// A client folder whose name the rule refuses, made by hand or by an earlier
// version, is offered and taken with its ranges; a new name with such
// characters, or one that leads to the folder by a path, is still refused.
TEST_F(StartedWindow, AClientFolderOfAnyNameThatIsThereIsTakenFromTheList)
{
    writeSettings("[Settings]\r\nLanguage=3\r\n");
    // The folder name holds a colon, which the name rule refuses, yet the folder exists on disk.
    ASSERT_TRUE(QDir().mkpath(folder + "scans/ACME: Berlin"));
    {
        QFile ranges(folder + "scans/ACME: Berlin/IPRange.ips");
        ASSERT_TRUE(ranges.open(QIODevice::WriteOnly));
        // A ranges file in the folder. Taking the client loads its lines as the scan ranges.
        ranges.write("10.0.0.1 - 10.0.0.9\r\n");
    }
    std::vector<NameTry> tries;
    bool pickedCloses = false;
    answerClient = [&](TfrmGetStuff& d) {
        // Both typed names are refused: a new name with a colon, and a path that reaches the
        // existing folder through ../scans.
        TypeNames(d, d.cbStuff->lineEdit(), {"ACME: Hamburg", "../scans/ACME: Berlin"}, tries);
        d.show();
        // The offered folder is chosen from the list and OK is clicked, instead of typing and
        // pressing Enter.
        d.cbStuff->setCurrentIndex(d.cbStuff->findText("ACME: Berlin"));
        d.btnOk->click();
        QApplication::processEvents();
        // Read after events are processed and before hide(), so it shows whether OK closed the
        // dialog.
        pickedCloses = !d.isVisible();
        d.hide();
        return d.result();
    };
    start(nullptr);
    EXPECT_EQ(clientList, QStringList{"ACME: Berlin"});
    const QString refusal = LanguageText(3, 1381) + "\n" + kForbiddenShown;
    ASSERT_EQ(tries.size(), 2u);
    for (const NameTry& t : tries) {
        SCOPED_TRACE(t.name.toStdString());
        EXPECT_TRUE(t.stillOpen);
        EXPECT_EQ(t.refusal.toStdString(), refusal.toStdString());
    }
    EXPECT_TRUE(pickedCloses) << "the folder the list offers is refused";
    EXPECT_EQ(AppSettings().clientName.toStdString(), "ACME: Berlin");
    EXPECT_EQ(AppSettings().scanSaveFolder.toStdString(), (folder + "scans/ACME: Berlin").toStdString());
    EXPECT_EQ(window->scanRangeState().ranges.lines(), QStringList{"10.0.0.1 - 10.0.0.9"});
    // Taking the listed folder raised no message box.
    EXPECT_TRUE(services->boxes.isEmpty());

    // Enter Client's Name takes the folder that is there too, typed.
    tries.clear();
    services->onDialog = [&](QDialog& d) {
        auto& stuff = static_cast<TfrmGetStuff&>(d);
        // "ACME: Berlin/." names the same folder by a path and is refused, while the exact
        // existing name is taken.
        return TypeNames(stuff, stuff.ebStuff, {"ACME: Hamburg", "ACME: Berlin/.", "ACME: Berlin"}, tries);
    };
    // Set to another client so that taking ACME: Berlin is a visible change.
    AppSettings().clientName = "Acme";
    window->mnuEnterClientsNameClick();
    ASSERT_EQ(tries.size(), 3u);
    EXPECT_EQ(tries[0].refusal.toStdString(), refusal.toStdString());
    EXPECT_EQ(tries[1].refusal.toStdString(), refusal.toStdString());
    EXPECT_FALSE(tries[2].stillOpen);
    EXPECT_EQ(AppSettings().clientName.toStdString(), "ACME: Berlin");
    // No folder was made for either refused name.
    EXPECT_EQ(QDir(folder + "scans").entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"ACME: Berlin"});
}

// A name too long for the files made from it is refused where it is typed,
// the reason shown whole, in German and English.
TEST_F(StartedWindow, ClientDialogsRefuseANameTooLongForItsFiles)
{
    writeSettings("[Settings]\r\nLanguage=3\r\n");
    // UTF-8 byte counts: 300 'A's take 300 bytes, and each 名 takes 3 bytes, so 86 of them take
    // 258. These fill the refusal together with ClientNameMaxBytes().
    const QString han = QString::fromUtf8("名");
    const QStringList names{QString(300, 'A'), han.repeated(86), "Acme"};
    const QList<int> bytes{300, 258};
    std::vector<NameTry> tries;
    answerClient = [&](TfrmGetStuff& d) { return TypeNames(d, d.cbStuff->lineEdit(), names, tries); };
    start(nullptr);
    // Shared by both dialogs. The first two names are refused in the given language with entry
    // 1383, filled with the name's byte count and the limit, and shown whole. The third name,
    // Acme, closes the dialog.
    const auto expectRefusals = [&](int language) {
        ASSERT_EQ(tries.size(), 3u);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(tries[i].name.size());
            EXPECT_TRUE(tries[i].stillOpen);
            EXPECT_EQ(tries[i].refusal.toStdString(),
                      LanguageText(language, 1383).arg(bytes[i]).arg(ClientNameMaxBytes()).toStdString());
            EXPECT_TRUE(tries[i].refusalWhole) << "the refusal is cut off";
        }
        EXPECT_FALSE(tries[2].stillOpen);
    };
    expectRefusals(3);
    EXPECT_EQ(AppSettings().clientName.toStdString(), "Acme");

    // Changing languageColumn alone switches the refusal texts of the next dialog to English.
    AppSettings().languageColumn = 1;
    tries.clear();
    services->onDialog = [&](QDialog& d) {
        auto& stuff = static_cast<TfrmGetStuff&>(d);
        return TypeNames(stuff, stuff.ebStuff, names, tries);
    };
    window->mnuEnterClientsNameClick();
    expectRefusals(1);
    EXPECT_EQ(QDir(folder + "scans").entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Acme"});
}

// Where the client's folder cannot be made, the user is told which and why;
// the client is taken all the same.
TEST_F(StartedWindow, AClientFolderThatCannotBeMadeIsTold)
{
    writeSettings("[Settings]\r\nLanguage=3\r\n");
    {
        // A plain file named scans sits where the client folders' parent belongs, so no client
        // folder can be made under it.
        QFile notAFolder(folder + "scans");
        ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    }
    start("Acme");
    ASSERT_EQ(services->boxes.size(), 1);
    // The warning is entry 1384, then the folder on its own line, then a reason after another
    // newline.
    const QString told = LanguageText(3, 1384) + "\n" + folder + "scans/Acme\n";
    EXPECT_TRUE(services->boxes[0].first.startsWith(told)) << services->boxes[0].first.toStdString();
    // Longer than that prefix, so a reason follows it.
    EXPECT_GT(services->boxes[0].first.size(), told.size()) << "the reason is given";
    EXPECT_EQ(services->boxes[0].second, MsgType::Warning);
    // The client is taken even though its folder could not be made.
    EXPECT_EQ(AppSettings().clientName, "Acme");

    services->onDialog = [](QDialog& d) {
        static_cast<TfrmGetStuff&>(d).ebStuff->setText("Beta");
        return int(QDialog::Accepted);
    };
    window->mnuEnterClientsNameClick();
    ASSERT_EQ(services->boxes.size(), 2);
    EXPECT_TRUE(services->boxes[1].first.startsWith(LanguageText(3, 1384) + "\n" + folder + "scans/Beta\n"));
    EXPECT_EQ(AppSettings().clientName, "Beta");
}

TEST_F(StartedWindow, AnsweringNoAtCloseKeepsTheFile)
{
    const QByteArray original = "[Settings]\r\nCommunity=public\r\n";
    writeSettings(original);
    start("Acme");
    // A pending settings change is made directly, without going through a dialog.
    AppSettings().community = "changed";
    AppSettings().settingsChanged = true;
    // 7 is the answer this test treats as No. The file must stay byte for byte as written.
    services->onQuestion = [](const QString&) { return 7; };
    window->mnuExitClick();
    EXPECT_EQ(readAll(folder + "TarnwellQuillon.INI"), QString::fromUtf8(original));
}

TEST_F(StartedWindow, ClientSaveLocationAboutAndDoubleClick)
{
    start("Acme");
    services->onDialog = [](QDialog& d) {
        static_cast<TfrmGetStuff&>(d).ebStuff->setText("Beta");
        return int(QDialog::Accepted);
    };
    window->mnuEnterClientsNameClick();
    EXPECT_EQ(AppSettings().clientName, "Beta");
    EXPECT_EQ(AppSettings().scanSaveFolder, folder + "scans/Beta");

    QString message;
    services->onDialog = [&](QDialog& d) {
        auto& save = static_cast<TfrmScanSaveLocation&>(d);
        d.show();  // the message is set when the dialog is shown
        message = save.lblMessage->text();
        d.hide();
        // Set after hiding. The Accepted result makes the command take this text as the save
        // folder.
        save.AdvDirectoryEdit1->setText("/tmp/elsewhere");
        return int(QDialog::Accepted);
    };
    window->mnuChangeDefaultSaveLocationClick();
    EXPECT_EQ(message, LanguageText(1, 867));
    EXPECT_EQ(AppSettings().scanSaveFolder, "/tmp/elsewhere");

    services->onDialog = [](QDialog&) { return int(QDialog::Accepted); };
    window->mnuAboutClick();
    EXPECT_TRUE(window->frmAboutBox->Label4->text().startsWith(LanguageText(1, 32) + " "));
    // The About menu text carries a mnemonic &, which the dialog title leaves out.
    EXPECT_EQ(LanguageText(1, 25), "&About");
    EXPECT_EQ(window->frmAboutBox->windowTitle(), "About");  // no mnemonic mark in a title

    QStringList boxes;
    services->onDialog = [&](QDialog& d) {
        if (auto* box = qobject_cast<MessageForm*>(&d))
            boxes << box->messageLabel()->text();
        return int(QDialog::Accepted);
    };
    const int row = window->asgCurrentScan.addRow();
    window->gridDblClickCell(window->asgCurrentScan, row);
    window->asgCurrentScan.setCell(ColumnIndex("idxIP"), row, "10.1.2.3");
    window->gridDblClickCell(window->asgCurrentScan, row);
    EXPECT_EQ(services->opened, QStringList{"http://10.1.2.3"});
    EXPECT_TRUE(boxes.isEmpty());

    // Without a browser, the double click and the help pages say so in a box.
    services->browserStarts = false;
    // With browserStarts false, each open is still recorded, so opened reaches 3. Each failure
    // shows entry 985 with the URL or help page on the next line.
    window->gridDblClickCell(window->asgCurrentScan, row);
    window->mnuContentsClick();
    const QStringList& opened = services->opened;
    ASSERT_EQ(opened.size(), 3);
    EXPECT_TRUE(opened.last().endsWith("contents.html")) << opened.last().toStdString();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], LanguageText(1, 985) + "\nhttp://10.1.2.3");
    EXPECT_EQ(boxes[1], LanguageText(1, 985) + "\n" + opened.last());
}


TEST_F(StartedWindow, ChangeDefaultSaveLocationShowsTheCurrentOneAndConfirmsOnlyAUsableFolder)
{
    start("Acme");
    const QString current = AppSettings().scanSaveFolder;
    QTemporaryDir writable;
    ASSERT_TRUE(writable.isValid());
    QFile plain(folder + "plain.txt");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    QTemporaryDir readOnlyFolder;
    ASSERT_TRUE(readOnlyFolder.isValid());
    // A small file system of "64k" at readOnlyFolder. The read-only case is added only when
    // makeReadOnly() succeeds.
    testsupport::SmallFileSystem readOnly(readOnlyFolder.path().toStdString(), "64k");
    struct Case {
        QString folder;
        int refusal;  // 0: confirmed
    };
    // Missing folder gives entry 1324, a plain file 1335, a long missing path 1324, and a
    // read-only folder 1325.
    std::vector<Case> cases = {{folder + "missing", 1324},
                               {plain.fileName(), 1335},
                               // A refusal of several lines: the dialog grows to show the last.
                               {folder + "a missing folder whose name is long enough to take several lines "
                                         "of the dialog and so to need more room than the dialog had before",
                                1324}};
    if (readOnly.makeReadOnly())
        cases.push_back({readOnlyFolder.path(), 1325});
    // Last: the ones before change nothing. The blanks around it are not part of the folder taken.
    cases.push_back({" " + writable.path() + "  ", 0});

    // A folder browser that opens is counted and closed.
    int browsers = 0;
    // Every 20 ms, any modal folder browser is rejected and counted, so one opened by Enter cannot
    // block the test.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&browsers] {
        if (auto* browser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            ++browsers;
            browser->reject();
        }
    });
    closer.start(20);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        QString shown;
        QString problem;
        bool problemWhole = false;
        bool openedWithoutRoomToSpare = false;
        bool stillOpen = false;
        services->onDialog = [&](QDialog& d) {
            auto& dialog = static_cast<TfrmScanSaveLocation&>(d);
            d.show();
            // Not kept: the room an earlier refusal took.
            openedWithoutRoomToSpare = d.height() == d.heightForWidth(d.width());
            // The box first shows the current save folder with native separators.
            shown = dialog.AdvDirectoryEdit1->text();
            dialog.AdvDirectoryEdit1->setText(c.folder);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(dialog.AdvDirectoryEdit1, &enter);
            QApplication::processEvents();  // the layout places the refusal
            if (dialog.lblProblem->isVisible()) {
                problem = dialog.lblProblem->text();
                const QLabel& label = *dialog.lblProblem;
                // The same wholeness check as in TypeNames, but against Button1 and with no width
                // check.
                problemWhole = label.height() >= label.heightForWidth(label.width()) &&
                               label.geometry().bottom() < dialog.Button1->geometry().top();
            }
            stillOpen = d.isVisible();
            d.hide();
            return stillOpen ? int(QDialog::Rejected) : d.result();  // refused: the user cancels
        };
        window->mnuChangeDefaultSaveLocationClick();
        EXPECT_EQ(shown.toStdString(), QDir::toNativeSeparators(current).toStdString());
        EXPECT_TRUE(openedWithoutRoomToSpare);
        if (c.refusal) {
            EXPECT_TRUE(stillOpen);
            EXPECT_EQ(problem.toStdString(), (LanguageText(1, c.refusal) + "\n" + c.folder).toStdString());
            EXPECT_TRUE(problemWhole) << "the refusal is cut off";
            EXPECT_EQ(AppSettings().scanSaveFolder.toStdString(), current.toStdString());
        } else {
            EXPECT_FALSE(stillOpen);
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
            // The folder taken is the typed text with the blanks around it dropped.
            EXPECT_EQ(AppSettings().scanSaveFolder.toStdString(), c.folder.trimmed().toStdString());
        }
    }
    EXPECT_EQ(browsers, 0) << "Enter opened the folder browser";
}

TEST_F(StartedWindow, ASettingsFileInUtf16IsToldByItsEncodingInTheWindowsLanguage)
{
    // Little-endian UTF-16 with a byte order mark. The reader does not take it, so Community stays
    // public, and the error uses whatever language column is in effect.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    writeSettings(utf16(QStringLiteral("[Settings]\r\nLanguage=3\r\nCommunity=private\r\n")));
    start("Acme");
    const int column = AppSettings().languageColumn;
    EXPECT_EQ(AppSettings().community, "public");
    ASSERT_EQ(services->errors.size(), 1);
    // The expected error is entry 1337, then entry 1336 filled with the encoding name, then the
    // settings file path with native separators.
    EXPECT_EQ(services->errors[0].toStdString(),
              (LanguageText(column, 1337) + "\n" + LanguageText(column, 1336).arg("UTF-16LE") + "\n" +
               QDir::toNativeSeparators(AppSettings().settingsFilePath))
                  .toStdString());
}

// An update cut short before the start: the start settles it before the
// window exists, and the window tells of it in its language once it knows it.
TEST_F(StartedWindow, AnUpdateCutShortIsSettledAndToldInTheWindowsLanguage)
{
    const struct {
        int language;
        const char* failing;  // the update's file whose placing failed before the kill; none: all placed
        bool damaged;         // the journal cannot be read
        int told;             // the text told
        const char* program;  // the program's file afterwards
    } cases[] = {
        {3, nullptr, false, 1420, "new program"},
        {1, "TarnwellQuillon", false, 1421, "old program"},
        {3, nullptr, true, 1422, "new program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        window.reset();
        ResetLanguageTableForTests();
        AppSettings() = RunSettings{};
        writeSettings(QString("[Settings]\r\nLanguage=%1\r\n").arg(c.language).toUtf8());
        // A staging folder named with the installer's prefix. It is removed first, since an
        // earlier case may have left it behind.
        const QString staging = folder + TUpdateInstaller::kStagingPrefix + "Ab12Cd";
        testsupport::removeTree(staging.toStdString());
        ASSERT_TRUE(QDir().mkpath(staging));
        ASSERT_TRUE(testsupport::writeFile(folder + "TarnwellQuillon", "old program"));
        ASSERT_TRUE(testsupport::writeFile(folder + "Notes.txt", "old notes"));
        ASSERT_TRUE(testsupport::writeFile(staging + "/new0", "new notes"));
        ASSERT_TRUE(testsupport::writeFile(staging + "/new1", "new program"));
        UpdateJournal journal;
        // The entries pair the staged files new0 and new1 with Notes.txt and the program file.
        journal.files = {{0, true, "Notes.txt"}, {1, true, "TarnwellQuillon"}};
        // The commit as a killed program left it: its journal present, the
        // files placed up to the one that failed.
        UpdateMoves moves(QFileInfo(folder).canonicalFilePath(), staging, journal,
                          {[&](const QString& from, const QString& to) {
                               // The move to the case's failing target returns false without
                               // renaming. Other files move with std::rename, which returns 0 on
                               // success.
                               if (c.failing && to.endsWith(c.failing))
                                   return false;
                               return std::rename(QFile::encodeName(from).constData(),
                                                  QFile::encodeName(to).constData()) == 0;
                           },
                           {}});
        ASSERT_TRUE(moves.writeJournal());
        // install() succeeds only when no move fails.
        EXPECT_EQ(moves.install().ok, c.failing == nullptr);
        // In the damaged case the journal is overwritten after install, so recovery meets a
        // journal it cannot read.
        if (c.damaged)
            ASSERT_TRUE(testsupport::writeFile(staging + "/journal", "Quillon update journal 1\nDirection=Sideways\n"));

        InitRunSettingsFromCommandLine(AppSettings(), folder + "TarnwellQuillon", {"TarnwellQuillon"});
        // Recovery runs once the settings know the program folder, before any window exists.
        // start() then sets the settings up again and the window tells the outcome.
        SettleInterruptedUpdates(AppSettings());
        start("Acme");
        // Afterwards, with all files placed the new program stays. With the program file's move
        // failing, the old program is back, and Notes.txt follows the same way.
        EXPECT_EQ(readAll(folder + "TarnwellQuillon"), c.program);
        const QString told = LanguageText(c.language, c.told);
        ASSERT_FALSE(told.isEmpty());
        if (c.damaged) {
            ASSERT_EQ(services->errors.size(), 1);
            // A damaged journal gives one error that starts with the told text, names the staging
            // folder, and leaves the journal in place.
            EXPECT_TRUE(services->errors[0].startsWith(told + "\n")) << services->errors[0].toStdString();
            EXPECT_TRUE(services->errors[0].contains(staging)) << services->errors[0].toStdString();
            EXPECT_TRUE(QFileInfo::exists(staging + "/journal"));
        } else {
            EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join("; ").toStdString();
            ASSERT_EQ(services->boxes.size(), 1);
            EXPECT_EQ(services->boxes[0].first, told);
            EXPECT_EQ(services->boxes[0].second, MsgType::Information);
            EXPECT_EQ(readAll(folder + "Notes.txt"), c.program == QString("new program") ? "new notes" : "old notes");
            // Once settled without damage, the staging folder is gone.
            EXPECT_FALSE(QFileInfo::exists(staging));
        }
    }
}

TEST_F(StartedWindow, AnUnreadableAboutPictureReachesTheErrorBox)
{
    // AboutLogo names a picture file that does not exist.
    writeSettings("[Settings]\r\nAboutLogo=/no/such/picture.png\r\n");
    start("Acme");
    services->onDialog = [](QDialog&) { return int(QDialog::Accepted); };
    // Opening About tries to load the picture, and the single error names that file.
    window->mnuAboutClick();
    ASSERT_EQ(services->errors.size(), 1);
    EXPECT_TRUE(services->errors.first().contains("picture.png"));
}

} // namespace
