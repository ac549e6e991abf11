// The pricing dialog, its pricing-file editor and the main window's pricing
// button, driven headless.
#include "helpers/GuiTestApp.h"
#include "helpers/RecordingServices.h"

#include "ColumnIndex.h"
#include "GridCaptions.h"
#include "Language.h"
#include "MainWindow.h"
#include "RunSettings.h"
#include "reports/PricingDialog.h"
#include "reports/PricingFileEditor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

// Looks up a grid column by its key in the shared column index table, which the fixtures build
// when idxIP is not yet known.
int col(const char* key)
{
    return ColumnIndex(QLatin1String(key));
}

// Appends one device row with a serial derived from the IP and a total of 100. The price cells are
// left empty, so prices() shows such a row as "/".
void addDevice(Grid& grid, const QString& ip, const QString& maker, const QString& model)
{
    const int row = grid.addRow();
    grid.setCell(col("idxIP"), row, ip);
    grid.setCell(col("idxSerialNumber"), row, "S" + ip);
    grid.setCell(col("idxManufacturer"), row, maker);
    grid.setCell(col("idxModel"), row, model);
    grid.setCell(col("idxDeviceTotal"), row, QStringLiteral("100"));
}

// "colour/bw" of every data row.
QStringList prices(const Grid& grid, const char* colourKey = "idxColourCost", const char* bwKey = "idxBWCost")
{
    // Row 0 is the caption row, so data starts at row 1. An unpriced row reads "/", and one priced
    // at 0.05 and 0.01 with no currency reads "0.05/0.01".
    QStringList result;
    for (int row = 1; row < grid.rowCount(); ++row)
        result << grid.cell(col(colourKey), row) + "/" + grid.cell(col(bwKey), row);
    return result;
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    // Returns the path so a call can be used inline as an argument. The file is closed when it
    // goes out of scope.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a comparison against expected bytes fails
    // instead of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test fresh current and previous grids, a dialog built over them, and a list that
// collects error messages in place of message boxes.
class PricingDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        guitest::app();
        // Builds the column table only if idxIP is not found, so a table built by an earlier suite
        // is reused.
        if (ColumnIndex(QStringLiteral("idxIP")) < 0)
            BuildColumnIndexTable();
    }

    void SetUp() override
    {
        guitest::forgetProgram();
        // No table: the dialogs keep their design captions.
        AppSettings().languageFilePath = dir.filePath("none.csv");
        // The current grid gets the captions for false and the previous grid the captions for
        // true, so each has its own caption row.
        current.setCaptions(ScanGridDesignCaptions(false));
        previous.setCaptions(ScanGridDesignCaptions(true));
        addDevice(current, "10.0.0.1", "HP", "LaserJet 4");
        addDevice(current, "10.0.0.2", "HP", "OfficeJet");
        // Lower-case "canon" here and "Canon" in the previous scan let the tests show that
        // manufacturer matching depends on letter case.
        addDevice(current, "10.0.0.3", "canon", "iR");
        // A device with no manufacturer, which the tests expect to be left out of the manufacturer
        // list.
        addDevice(current, "10.0.0.4", "", "Unknown");
        addDevice(previous, "10.0.0.1", "HP", "LaserJet 4");
        addDevice(previous, "10.0.0.9", "Canon", "iR-ADV");
        addDevice(previous, "10.0.0.8", "Brother", "HL");

        dialog = std::make_unique<TfrmPricing>(current, previous);
        // A UK locale makes prices applied in Select and All mode appear as pound amounts, such as
        // "£0.01250".
        dialog->priceLocale = QLocale(QLocale::English, QLocale::UnitedKingdom);
        // Error messages are collected here rather than shown, so tests can count them without a
        // modal blocking the run.
        dialog->errorBox = [this](const QString& m) { errors << m; };
    }

    void TearDown() override
    {
        // The dialog is destroyed before the grids and the temporary folder that are members of
        // the fixture.
        dialog.reset();
        guitest::forgetProgram();
    }

    // Lists a combo's item texts in order, so whole lists can be compared at once.
    QStringList items(const QComboBox* combo) const
    {
        QStringList result;
        for (int i = 0; i < combo->count(); ++i)
            result << combo->itemText(i);
        return result;
    }

    QTemporaryDir dir;
    // Both grids have the scan layout; their fixed-column count comes from kScanGridFixedColumns.
    Grid current{kScanGridColumns, kScanGridFixedColumns};
    Grid previous{kScanGridColumns, kScanGridFixedColumns};
    std::unique_ptr<TfrmPricing> dialog;
    // Filled by the dialog's errorBox hook, and empty when a test reports no errors.
    QStringList errors;
};

TEST_F(PricingDialog, ModeButtonsExcludeEachOtherAndEnableTheirPanel)
{
    dialog->show();
    EXPECT_TRUE(dialog->rbLoad->isChecked());
    EXPECT_TRUE(dialog->cbCurrentScan->isChecked());
    EXPECT_TRUE(dialog->cbPreviousScan->isChecked());

    struct Mode {
        QRadioButton* button;
        bool file, select, all;
    };
    for (const Mode& mode : {Mode{dialog->rbSelect, false, true, false}, Mode{dialog->rbAll, false, false, true},
                             Mode{dialog->rbLoad, true, false, false}}) {
        mode.button->click();
        // Exactly one of the three mode buttons is checked after every click.
        EXPECT_EQ(int(dialog->rbLoad->isChecked()) + dialog->rbSelect->isChecked() + dialog->rbAll->isChecked(), 1);
        EXPECT_TRUE(mode.button->isChecked());
        EXPECT_EQ(dialog->ebFileName->isEnabled(), mode.file);
        EXPECT_EQ(dialog->btnEditPrice->isEnabled(), mode.file);
        for (QWidget* w : std::vector<QWidget*>{dialog->cbManufacturer, dialog->cbModel, dialog->ceColour, dialog->ceBW})
            EXPECT_EQ(w->isEnabled(), mode.select) << w->objectName().toStdString();
        EXPECT_EQ(dialog->ceAllColour->isEnabled(), mode.all);
        EXPECT_EQ(dialog->ceAllBW->isEnabled(), mode.all);
    }
    // Clicking the chosen button again keeps it chosen.
    dialog->rbLoad->click();
    EXPECT_TRUE(dialog->rbLoad->isChecked());
}

TEST_F(PricingDialog, ShowingFillsManufacturersAndResetsTheFields)
{
    dialog->show();
    // HP appears once though it has two devices, the empty manufacturer is left out, and "canon"
    // sorts between Brother and HP without regard to case.
    EXPECT_EQ(items(dialog->cbManufacturer), (QStringList{"Brother", "canon", "HP"}));
    EXPECT_TRUE(dialog->cbManufacturer->currentText().isEmpty());

    // Picking a manufacturer lists its models (exact text) and leaves the model empty.
    dialog->cbManufacturer->setCurrentIndex(2);
    EXPECT_EQ(items(dialog->cbModel), (QStringList{"LaserJet 4", "OfficeJet"}));
    EXPECT_TRUE(dialog->cbModel->currentText().isEmpty());
    // Only the previous scan's "Canon" matches. The current scan's lower-case "canon" iR is not
    // offered.
    dialog->cbManufacturer->setEditText("Canon");
    EXPECT_EQ(items(dialog->cbModel), QStringList{"iR-ADV"});

    dialog->cbModel->setEditText("iR-ADV");
    dialog->ceColour->setValue(0.0125);
    dialog->ceAllBW->setValue(1234.5);
    // Five decimals; a per-page price shows no grouping.
    EXPECT_EQ(dialog->ceColour->text(), "0.01250");
    EXPECT_EQ(dialog->ceAllBW->text(), "1234.50000");
    dialog->ebFileName->setText("/some/rules.prc");
    dialog->rbAll->click();
    dialog->cbPreviousScan->setChecked(false);
    dialog->hide();

    // Added after the first show: showing again re-reads the grid, so Xerox appears in the list.
    addDevice(current, "10.0.0.5", "Xerox", "Phaser");
    dialog->show();
    EXPECT_EQ(items(dialog->cbManufacturer), (QStringList{"Brother", "canon", "HP", "Xerox"}));
    EXPECT_TRUE(dialog->cbManufacturer->currentText().isEmpty());
    EXPECT_TRUE(dialog->cbModel->currentText().isEmpty());
    EXPECT_EQ(items(dialog->cbModel), QStringList{"iR-ADV"});  // the model items stay
    for (QDoubleSpinBox* edit : {dialog->ceColour, dialog->ceBW, dialog->ceAllColour, dialog->ceAllBW})
        EXPECT_EQ(edit->value(), 0) << edit->objectName().toStdString();
    // Mode, targets and file name survive.
    EXPECT_TRUE(dialog->rbAll->isChecked());
    EXPECT_FALSE(dialog->cbPreviousScan->isChecked());
    EXPECT_EQ(dialog->ebFileName->text(), "/some/rules.prc");
}

// Prices are applied in each mode and then read back from both grids. The slash string o marks a
// row left unpriced.
TEST_F(PricingDialog, ApplyWritesTheChosenModeIntoTheTickedGrids)
{
    dialog->show();
    const QString o = "/";

    // Manufacturer and model, exactly; prices as typed, as currency or scientific texts.
    dialog->rbSelect->click();
    dialog->cbManufacturer->setEditText("HP");
    dialog->cbModel->setEditText("LaserJet 4");
    dialog->ceColour->setValue(0.0125);
    dialog->ceBW->setValue(150);
    dialog->btnApply->click();
    // Only row 0 (HP LaserJet 4) is priced. A B&W price of 150 is written in scientific form,
    // while 0.0125 is written as currency.
    EXPECT_EQ(prices(current), (QStringList{QString::fromUtf8("£0.01250/1.5E2"), o, o, o}));
    EXPECT_EQ(prices(previous), (QStringList{QString::fromUtf8("£0.01250/1.5E2"), o, o}));

    // An empty model prices every model of the manufacturer; letter case counts.
    dialog->cbModel->setEditText("");
    dialog->cbManufacturer->setEditText("Canon");
    dialog->ceColour->setValue(0.1);
    dialog->ceBW->setValue(0.02);
    dialog->btnApply->click();
    // Row 2 of the current scan is the lower-case "canon", which stays unpriced.
    EXPECT_EQ(prices(current)[2], o);
    EXPECT_EQ(prices(previous)[1], QString::fromUtf8("£0.10000/£0.02000"));

    // All devices of the previous scan only; Apply leaves the dialog open.
    dialog->rbAll->click();
    dialog->cbCurrentScan->setChecked(false);
    dialog->ceAllColour->setValue(0.05);
    dialog->ceAllBW->setValue(0.01);
    // Snapshot taken with the current scan unticked, to show that Apply leaves it unchanged.
    const QStringList before = prices(current);
    dialog->btnApply->click();
    EXPECT_EQ(prices(current), before);
    EXPECT_EQ(prices(previous), QStringList(3, QString::fromUtf8("£0.05000/£0.01000")));
    EXPECT_TRUE(dialog->isVisible());

    // Neither target ticked: nothing is written.
    dialog->cbPreviousScan->setChecked(false);
    dialog->ceAllColour->setValue(9);
    dialog->btnApply->click();
    EXPECT_EQ(prices(previous), QStringList(3, QString::fromUtf8("£0.05000/£0.01000")));
    EXPECT_TRUE(errors.isEmpty());
}

// Types `text` into a price field as keystrokes and ends the edit with Enter.
void typeInto(QDoubleSpinBox* edit, const QString& text)
{
    // The field is cleared first so the keystrokes replace the previous value instead of adding to
    // it.
    edit->setFocus();
    edit->clear();
    for (const QChar c : text) {
        // Sends each character as the text of a key press with no key code, so the field's input
        // handling sees it as typed text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    guitest::pressKey(edit, Qt::Key_Return);
}

TEST_F(PricingDialog, PriceFieldsTakeBothDecimalMarksAndNoGrouping)
{
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    const QLocale de(QLocale::German, QLocale::Germany);
    const struct {
        QLocale locale;
        const char* typed;
        const char* shown;  // what the field shows and what it applies
        const char* cell;
    } cases[] = {
        {gb, "0,012", "0.01200", "£0.01200"},
        {gb, "0.012", "0.01200", "£0.01200"},
        {gb, "0,05", "0.05000", "£0.05000"},
        {gb, "-0,3", "-0.30000", "(£0.30000)"},
        {gb, "1,234.5", "1.23450", "£1.23450"},  // a second mark is refused: never a group separator
        {gb, "0,0000123", "0.00001", "£0.00001"},  // no sixth decimal
        {gb, "0.0125", "0.01250", "£0.01250"},     // charged as typed, to the five decimals shown
        {de, "0.012", "0,01200", "0,01200\u00a0€"},
        {de, "0,05", "0,05000", "0,05000\u00a0€"},
        {de, "1.234,5", "1,23450", "1,23450\u00a0€"},
        {de, "0,0125", "0,01250", "0,01250\u00a0€"},
        {de, "-0,00005", "-0,00005", "-0,00005\u00a0€"},
    };
    for (const auto& c : cases) {
        const QString name = c.locale.name() + " " + c.typed;
        dialog->priceLocale = c.locale;
        dialog->show();
        for (QRadioButton* mode : {dialog->rbSelect, dialog->rbAll}) {
            mode->click();
            for (QDoubleSpinBox* edit : {dialog->ceColour, dialog->ceBW, dialog->ceAllColour, dialog->ceAllBW}) {
                // Only the fields enabled by the current mode are typed into, so each mode's pair
                // is tested in turn.
                if (!edit->isEnabled())
                    continue;
                typeInto(edit, QString::fromUtf8(c.typed));
                EXPECT_EQ(edit->text().toStdString(), c.shown)
                    << name.toStdString() << " " << edit->objectName().toStdString();
            }
        }
        dialog->btnApply->click();
        const QString cell = QString::fromUtf8(c.cell);
        // All mode was clicked last, so all four current rows get the typed value in both price
        // columns.
        EXPECT_EQ(prices(current).join(' ').toStdString(), QStringList(4, cell + "/" + cell).join(' ').toStdString())
            << name.toStdString();
        dialog->hide();
    }
}

TEST_F(PricingDialog, FileModeAppliesTheChosenFileAndReportsItsErrors)
{
    // Two rules: HP with an empty model, and a lower-case hp rule naming laserjet. The apply
    // result shows the second rule prices LaserJet 4 while OfficeJet keeps the first.
    const QString rules = writeFile(dir.filePath("rules.prc"), "HP,,0.05,0.01\nhp,laserjet,0.07,0.02\n");
    std::vector<FileDialogRequest> requests;
    FileDialogs files;
    // Stands in for the file dialog: it records each request and always answers with the rules
    // file.
    files.answer = [&](const FileDialogRequest& request) {
        requests.push_back(request);
        return FileDialogChoice{rules, 1, {}};
    };
    dialog->fileDialogs = &files;
    dialog->show();
    dialog->btnBrowse->click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Select Pricing File");
    EXPECT_EQ(requests[0].filters, QStringList{"*.prc (*.prc)"});
    EXPECT_EQ(dialog->ebFileName->text(), rules);

    // Prices applied from a file are written as plain numbers with this locale's decimal comma,
    // without a currency sign.
    dialog->priceLocale = QLocale(QLocale::German, QLocale::Germany);  // a decimal comma
    dialog->btnApply->click();
    EXPECT_TRUE(errors.isEmpty());
    // The canon and no-manufacturer rows match no rule and stay empty.
    EXPECT_EQ(prices(current), (QStringList{"0,07/0,02", "0,05/0,01", "/", "/"}));
    EXPECT_EQ(prices(previous), (QStringList{"0,07/0,02", "/", "/"}));

    // An empty name, a missing file, and a file of one rule followed by 10 << 20 (10,485,760)
    // bytes on one line must each report exactly one error.
    for (const QString& bad : {QString(), dir.filePath("missing.prc"),
                               writeFile(dir.filePath("huge.prc"), "Canon,,1,1\n" + QByteArray(10 << 20, 'x'))}) {
        errors.clear();
        dialog->ebFileName->setText(bad);
        dialog->btnApply->click();
        EXPECT_EQ(errors.size(), 1) << bad.toStdString();
    }
    // The rule before the 10 MB line stays written.
    EXPECT_EQ(prices(previous)[1], "1/1");
}

TEST_F(PricingDialog, EditDataRewritesTheFileOnlyOnSave)
{
    // CRLF line ends and a quoted field that contains a comma, to check that both survive a load
    // and save.
    const QString path = writeFile(dir.filePath("edit.prc"), "HP,,0.05,0.01\r\n\"Canon, Inc\",iR,0.1,0.02\r\n");
    int shown = 0;
    bool save = true;
    // Replaces running the editor modally. It edits the grid with keys and returns Accepted to
    // save or Rejected to cancel.
    dialog->runDialog = [&](QDialog& d) {
        ++shown;
        auto* editor = qobject_cast<TfrmEditPricingFile*>(&d);
        EXPECT_NE(editor, nullptr);
        QTableWidget* grid = editor->AdvStringGrid1;
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->columnCount(), 4);
        EXPECT_EQ(grid->item(1, 0)->text(), "Canon, Inc");
        EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "B&W Cost Per Page");
        // Arrow down on the last row appends one; Insert puts one before the current row.
        grid->setFocus();
        grid->setCurrentCell(1, 0);
        // Down on the last row appends an empty row, which becomes row 2.
        guitest::pressKey(grid, Qt::Key_Down);
        EXPECT_EQ(grid->rowCount(), 3);
        grid->setItem(2, 0, new QTableWidgetItem("Kyocera"));
        grid->setItem(2, 2, new QTableWidgetItem("0.2"));
        grid->setCurrentCell(0, 0);
        // Insert on row 0 adds an empty row above it, which is saved as ",,,".
        guitest::pressKey(grid, Qt::Key_Insert);
        EXPECT_EQ(grid->rowCount(), 4);
        return int(save ? QDialog::Accepted : QDialog::Rejected);
    };
    dialog->show();

    dialog->ebFileName->setText(dir.filePath("missing.prc"));
    dialog->btnEditPrice->click();
    // A missing file neither opens the editor nor reports an error.
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(errors.isEmpty());

    dialog->ebFileName->setText(path);
    save = false;
    dialog->btnEditPrice->click();
    EXPECT_EQ(shown, 1);
    // A rejected editor leaves the file's bytes untouched.
    EXPECT_EQ(readFile(path), "HP,,0.05,0.01\r\n\"Canon, Inc\",iR,0.1,0.02\r\n");

    save = true;
    dialog->btnEditPrice->click();  // reloaded from the file: the rows of the cancelled edit are gone
    EXPECT_EQ(shown, 2);
    // The saved file keeps CRLF ends and the quotes around "Canon, Inc", and writes the empty
    // columns of the new rows as empty fields.
    EXPECT_EQ(readFile(path), ",,,\r\nHP,,0.05,0.01\r\n\"Canon, Inc\",iR,0.1,0.02\r\nKyocera,,0.2,\r\n");
    EXPECT_TRUE(errors.isEmpty());

    // Overwrites the file with ten raw bytes that are not a pricing table. The editor is then not
    // run, and one error is reported.
    writeFile(path, QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10));
    dialog->btnEditPrice->click();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(PricingDialog, ClosesOnlyThroughItsCloseButton)
{
    bool escapeKeptItOpen = false;
    EXPECT_TRUE(guitest::onNextModal([&] { dialog->exec(); }, [&](QWidget* modal) {
        // Neither Escape nor close() hides the dialog. Only the Close button ends the modal so
        // exec can return.
        guitest::pressKey(modal, Qt::Key_Escape);
        modal->close();
        escapeKeptItOpen = modal->isVisible();
        static_cast<TfrmPricing*>(modal)->btnClose->click();
    }));
    EXPECT_TRUE(escapeKeptItOpen);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PricingDialog, CaptionsComeFromTheLanguageTable)
{
    dialog->show();
    // Without a language table the design caption is kept, with "&" already doubled.
    EXPECT_EQ(dialog->Label4->text(), "B && W Cost");
    dialog->hide();

    AppSettings().languageFilePath.clear();
    ASSERT_TRUE(LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv")));
    // Captions are looked up in column 2 of the loaded table when the dialog is next shown.
    AppSettings().languageColumn = 2;
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), LanguageText(2, 824));
    EXPECT_EQ(dialog->rbAll->text(), LanguageText(2, 831));
    // "&" is doubled so that it shows instead of marking a shortcut.
    EXPECT_EQ(dialog->Label7->text(), "Coût N && B");
    EXPECT_EQ(dialog->btnClose->text(), LanguageText(2, 69));
    // The editor takes its captions when shown, so it is shown before its title and headers are
    // read.
    dialog->frmEditPricingFile->show();
    EXPECT_EQ(dialog->frmEditPricingFile->windowTitle(), LanguageText(2, 823));
    EXPECT_EQ(dialog->frmEditPricingFile->AdvStringGrid1->horizontalHeaderItem(2)->text(), LanguageText(2, 801));
    EXPECT_EQ(dialog->frmEditPricingFile->Button1->text(), LanguageText(2, 637));
}

// Every text fits its control in every language. With QUILLON_SCREENSHOTS set
// to a folder, the dialogs are also saved there as pictures to look at.
TEST_F(PricingDialog, NoTextIsCutInAnyLanguage)
{
    AppSettings().languageFilePath.clear();
    ASSERT_TRUE(LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv")));
    const QString shots = qEnvironmentVariable("QUILLON_SCREENSHOTS");
    const char* const languages[] = {"en", "fr", "de", "it", "es", "nl"};
    // Columns 1 to 6 line up with the language codes above, which only label failures and file
    // names.
    for (int language = 1; language <= 6; ++language) {
        AppSettings().languageColumn = language;
        // A new dialog for each language, so captions and layout come from that column.
        TfrmPricing fresh(current, previous);
        fresh.show();
        // Lets pending layout events run so that widget sizes are final before they are measured.
        QApplication::processEvents();
        for (QWidget* w : fresh.findChildren<QWidget*>()) {
            if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)))
                continue;
            const auto* label = qobject_cast<QLabel*>(w);
            // A wrapped label only has to be tall enough for its width. Any other label or button
            // must be as wide as its size hint.
            if (label && label->wordWrap())
                EXPECT_GE(w->height(), label->heightForWidth(w->width())) << w->objectName().toStdString();
            else
                EXPECT_GE(w->width(), w->sizeHint().width())
                    << languages[language - 1] << " " << w->objectName().toStdString();
        }
        TfrmEditPricingFile& editor = *fresh.frmEditPricingFile;
        PricingTable table;
        // Includes a long model name and a quoted manufacturer, so the editor is sized with real
        // content.
        table.rows = {{"HP", "", "0.05", "0.01"}, {"Canon, Inc", "iR-ADV C5535", "0.1", "0.02"}};
        editor.setTable(table);
        editor.show();
        QApplication::processEvents();
        for (QPushButton* button : {editor.Button1, editor.Button2})
            EXPECT_GE(button->width(), button->sizeHint().width()) << languages[language - 1];
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            fresh.grab().save(shots + QStringLiteral("/pricing_%1.png").arg(languages[language - 1]));
            editor.grab().save(shots + QStringLiteral("/pricing_editor_%1.png").arg(languages[language - 1]));
        }
        editor.hide();
    }
}

// --- the main window's button ---------------------------------------------------

class PricingButton : public ::testing::Test {
protected:
    // The main window is built over recording services, so its dialogs and errors are captured
    // rather than shown.
    static void SetUpTestSuite()
    {
        guitest::app();
        if (ColumnIndex(QStringLiteral("idxIP")) < 0)
            BuildColumnIndexTable();
    }

    void SetUp() override
    {
        guitest::forgetProgram();
        AppSettings().scanSaveFolder = dir.path();
        AppSettings().clientName = "Acme";
        auto recording = std::make_unique<RecordingServices>();
        // A raw pointer is kept before ownership moves into the window. It stays valid only while
        // the window lives, which is why TearDown resets the window first.
        services = recording.get();
        window = std::make_unique<TfrmMain>(false, std::move(recording));
    }

    void TearDown() override
    {
        window.reset();
        // Restores default settings so the folder and client name set here do not leak into other
        // suites.
        AppSettings() = RunSettings{};
    }

    QTemporaryDir dir;
    std::unique_ptr<TfrmMain> window;
    RecordingServices* services = nullptr;
};

TEST_F(PricingButton, ClosingTheDialogRecomputesTheComparison)
{
    addDevice(window->asgCurrentScan, "10.0.0.1", "HP", "LaserJet 4");
    addDevice(window->asgCurrentScan, "10.0.0.2", "Canon", "iR");
    addDevice(window->asgPreviousScan, "10.0.0.1", "HP", "LaserJet 4");
    window->btnPricing->setEnabled(true);
    window->frmPricing->priceLocale = QLocale(QLocale::English, QLocale::UnitedKingdom);

    int shown = 0;
    // Runs in place of the pricing dialog's modal loop. The first time it applies All-mode prices,
    // and every time it closes through the Close button.
    services->onDialog = [&](QDialog& d) {
        EXPECT_EQ(&d, window->frmPricing);
        if (++shown == 1) {
            window->frmPricing->show();
            window->frmPricing->rbAll->click();
            window->frmPricing->ceAllColour->setValue(0.08);
            window->frmPricing->ceAllBW->setValue(0.012);
            window->frmPricing->btnApply->click();
        }
        window->frmPricing->btnClose->click();
        return int(QDialog::Accepted);
    };
    window->btnPricing->click();
    EXPECT_EQ(shown, 1);
    const QString priced = QString::fromUtf8("£0.08000/£0.01200");
    // Both comparison rows show the prices applied to the current scan.
    EXPECT_EQ(prices(window->asgComparison, "idxdifColourCost", "idxdifBWCost"), (QStringList{priced, priced}));

    // Closing without Apply recomputes too: prices changed in the grid since show up.
    window->asgCurrentScan.setCell(col("idxColourCost"), 2, "0.5");
    window->asgComparison.clearToCaptionRow();
    window->btnPricing->click();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(prices(window->asgComparison, "idxdifColourCost", "idxdifBWCost")[1],
              QString::fromUtf8("0.5/£0.01200"));
    EXPECT_TRUE(services->errors.isEmpty()) << services->errors.join('\n').toStdString();
    // Closing also saves a comparison file named after the client into the scan save folder.
    EXPECT_FALSE(QDir(dir.path()).entryList({"Acme_*_comparison.csv"}, QDir::Files).isEmpty());
}

} // namespace
