/*
 * Builds and runs the pricing dialog, which writes per-page prices into the current and previous
 * scan grids. The constructor lays out one panel per mode, each with its own radio button, then
 * adds the target check boxes and Apply and Close, and wires every click to a handler. Each
 * showing runs FormShow, which retranslates the captions when a language table loads, refills the
 * manufacturer list from both grids and zeroes the four price fields. chooseMode and CheckEnabled
 * keep a single mode checked and enable only that panel's fields. btnApplyClick gathers the
 * checked grids as targets and hands them to the pricing call for the chosen mode, with prices
 * turned into text in priceLocale.
 */
#include "PricingDialog.h"

#include "Language.h"
#include "PriceEdit.h"
#include "PricingFileEditor.h"
#include "RunSettings.h"
#include "pricing/PriceText.h"
#include "pricing/PricingApply.h"
#include "pricing/PricingTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// A price per page: five decimals, no spin buttons.
QDoubleSpinBox* currencyEdit(const char* name, QWidget* parent)
{
    auto* edit = new PriceEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Without setRange the spin box keeps Qt's default range of 0 to 99.99, so a typed price of
    // 150 would be clamped to 99.99. The wider range also lets negative prices through.
    edit->setDecimals(5);
    edit->setRange(-1e9, 1e9);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAlignment(Qt::AlignRight);
    edit->setMinimumWidth(120);
    return edit;
}

// A sunken, styled frame that groups one mode's radio button with its fields.
QFrame* panel(const char* name, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

QLabel* label(const char* name, const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    // With a buddy an ampersand is a mnemonic and "&&" shows one ampersand.
    l->setBuddy(buddy);
    return l;
}

// Translated captions go into labels that have buddies, where a single "&" marks a mnemonic and
// vanishes from view. Doubling it keeps it visible: "B&W" becomes "B&&W", which shows as "B&W".
QString doubledAmpersands(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

// The two grids are held by reference and are never copied, so they must outlive the dialog.
TfrmPricing::TfrmPricing(Grid& currentScan, Grid& previousScan, QWidget* parent)
    : QDialog(parent)
    , currentScan_(currentScan)
    , previousScan_(previousScan)
{
    setObjectName(QStringLiteral("frmPricing"));
    setWindowTitle(QStringLiteral("Pricing Information"));
    // With CustomizeWindowHint and only WindowTitleHint, the title bar has no close, minimise or
    // maximise buttons. This matches closeEvent, which refuses any close that does not come from
    // the Close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Label5 = new QLabel(
        QStringLiteral("Pricing information can be set for discovered devices. This can be done in one of three ways"),
        this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setWordWrap(true);

    // The three mode buttons sit in panels of their own; the click handlers
    // keep them mutually exclusive.
    pnlFile = panel("pnlFile", this);
    rbLoad = new QRadioButton(QStringLiteral("Load information from a pre-defined file"), pnlFile);
    rbLoad->setObjectName(QStringLiteral("rbLoad"));
    // Load is the starting mode, so the CheckEnabled call at the end of the constructor finds a
    // checked button and enables only the file panel.
    rbLoad->setChecked(true);
    ebFileName = new QLineEdit(pnlFile);
    ebFileName->setObjectName(QStringLiteral("ebFileName"));
    btnBrowse = new QToolButton(pnlFile);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setText(QStringLiteral("..."));
    btnEditPrice = new QPushButton(QStringLiteral("Edit Data"), pnlFile);
    btnEditPrice->setObjectName(QStringLiteral("btnEditPrice"));
    {
        auto* layout = new QGridLayout(pnlFile);
        layout->addWidget(rbLoad, 0, 0, 1, 3);
        layout->addWidget(ebFileName, 1, 0);
        layout->addWidget(btnBrowse, 1, 1);
        layout->addWidget(btnEditPrice, 1, 2);
        layout->setColumnStretch(0, 1);
    }

    pnlSelect = panel("pnlSelect", this);
    rbSelect = new QRadioButton(QStringLiteral("Select by manufacturer / model"), pnlSelect);
    rbSelect->setObjectName(QStringLiteral("rbSelect"));
    cbManufacturer = new QComboBox(pnlSelect);
    cbManufacturer->setObjectName(QStringLiteral("cbManufacturer"));
    cbModel = new QComboBox(pnlSelect);
    cbModel->setObjectName(QStringLiteral("cbModel"));
    for (QComboBox* combo : {cbManufacturer, cbModel}) {
        combo->setEditable(true);
        // Typed texts are matched as they stand and never join the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMinimumWidth(200);
    }
    ceColour = currencyEdit("ceColour", pnlSelect);
    ceBW = currencyEdit("ceBW", pnlSelect);
    Label1 = label("Label1", QStringLiteral("Manufacturer"), cbManufacturer, pnlSelect);
    Label2 = label("Label2", QStringLiteral("Model"), cbModel, pnlSelect);
    Label3 = label("Label3", QStringLiteral("Colour Cost"), ceColour, pnlSelect);
    // The label has a buddy, so "&&" shows as a single "&": the caption reads "B & W Cost".
    Label4 = label("Label4", QStringLiteral("B && W Cost"), ceBW, pnlSelect);
    {
        auto* layout = new QGridLayout(pnlSelect);
        layout->addWidget(rbSelect, 0, 0, 1, 4);
        layout->addWidget(Label1, 1, 0);
        layout->addWidget(cbManufacturer, 1, 1);
        layout->addWidget(Label3, 1, 2);
        layout->addWidget(ceColour, 1, 3);
        layout->addWidget(Label2, 2, 0);
        layout->addWidget(cbModel, 2, 1);
        layout->addWidget(Label4, 2, 2);
        layout->addWidget(ceBW, 2, 3);
        layout->setColumnStretch(1, 1);
    }

    pnlAll = panel("pnlAll", this);
    rbAll = new QRadioButton(QStringLiteral("Apply to all devices"), pnlAll);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    ceAllColour = currencyEdit("ceAllColour", pnlAll);
    ceAllBW = currencyEdit("ceAllBW", pnlAll);
    Label6 = label("Label6", QStringLiteral("Colour Cost"), ceAllColour, pnlAll);
    Label7 = label("Label7", QStringLiteral("B && W Cost"), ceAllBW, pnlAll);
    {
        auto* layout = new QGridLayout(pnlAll);
        layout->addWidget(rbAll, 0, 0, 1, 4);
        layout->addWidget(Label6, 1, 0);
        layout->addWidget(ceAllColour, 1, 1);
        layout->addWidget(Label7, 1, 2);
        layout->addWidget(ceAllBW, 1, 3);
        layout->setColumnStretch(4, 1);
    }

    cbCurrentScan = new QCheckBox(QStringLiteral("Apply to Current Scan"), this);
    cbCurrentScan->setObjectName(QStringLiteral("cbCurrentScan"));
    cbCurrentScan->setChecked(true);
    cbPreviousScan = new QCheckBox(QStringLiteral("Apply to Previous Scan"), this);
    cbPreviousScan->setObjectName(QStringLiteral("cbPreviousScan"));
    cbPreviousScan->setChecked(true);
    btnApply = new QPushButton(QStringLiteral("Apply"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Enter in a field applies nothing and closes nothing.
    btnApply->setAutoDefault(false);
    btnClose->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label5);
    layout->addWidget(pnlFile);
    layout->addWidget(pnlSelect);
    layout->addWidget(pnlAll);
    auto* bottom = new QHBoxLayout;
    auto* targets = new QVBoxLayout;
    targets->addWidget(cbCurrentScan);
    targets->addWidget(cbPreviousScan);
    bottom->addLayout(targets);
    bottom->addStretch();
    bottom->addWidget(btnApply);
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);
    // SetMinimumSize stops the dialog from being shrunk below what the layout needs. The resize
    // that follows keeps that height and widens the dialog to 560.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    resize(560, sizeHint().height());

    // The editor is created once as a child of this dialog and reused on every Edit Data click;
    // setTable replaces its contents each time.
    frmEditPricingFile = new TfrmEditPricingFile(this);

    // Each button sits in its own panel, so Qt's exclusivity, which links only siblings, could not
    // tie them together anyway. With it off, a click on a checked button unchecks it, and
    // chooseMode checks it again.
    for (QRadioButton* button : {rbLoad, rbSelect, rbAll})
        button->setAutoExclusive(false);
    connect(rbLoad, &QRadioButton::clicked, this, &TfrmPricing::rbLoadClick);
    connect(rbSelect, &QRadioButton::clicked, this, &TfrmPricing::rbSelectClick);
    connect(rbAll, &QRadioButton::clicked, this, &TfrmPricing::rbAllClick);
    // editTextChanged fires on every keystroke as well as on picking an item, so the model list is
    // rebuilt as the manufacturer is typed.
    connect(cbManufacturer, &QComboBox::editTextChanged, this, &TfrmPricing::cbManufacturerChange);
    connect(btnBrowse, &QToolButton::clicked, this, &TfrmPricing::ebFileNameBrowse);
    connect(btnEditPrice, &QPushButton::clicked, this, &TfrmPricing::btnEditPriceClick);
    connect(btnApply, &QPushButton::clicked, this, &TfrmPricing::btnApplyClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmPricing::btnCloseClick);
    CheckEnabled();
}

// FormShow runs before the base showEvent, so the fields are already reset and translated when the
// dialog first paints.
void TfrmPricing::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
    // Centred on the screen.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmPricing::FormShow()
{
    // When the language table does not load, the captions stay as they are: the design texts, or
    // those from the last load that worked.
    if (LoadLanguageTable(AppSettings().languageFilePath)) {
        const auto text = &UiText;
        setWindowTitle(text(824));
        Label5->setText(text(825));
        rbLoad->setText(text(826));
        btnEditPrice->setText(text(827));
        rbSelect->setText(text(828));
        Label1->setText(text(799));
        Label2->setText(text(800));
        Label3->setText(text(829));
        Label4->setText(doubledAmpersands(text(830)));
        rbAll->setText(text(831));
        Label6->setText(text(829));
        Label7->setText(doubledAmpersands(text(830)));
        cbCurrentScan->setText(text(832));
        cbPreviousScan->setText(text(833));
        btnApply->setText(text(19));
        btnClose->setText(text(69));
    }

    // Programmatic changes of the manufacturer text are no user's choice: the
    // model list stays as it was.
    {
        const QSignalBlocker blocker(cbManufacturer);
        cbManufacturer->clear();
        // The manufacturer list is always taken from both grids, whatever the two Apply check
        // boxes say.
        cbManufacturer->addItems(PricingManufacturers({&currentScan_, &previousScan_}));
        cbManufacturer->setCurrentIndex(-1);
        cbManufacturer->clearEditText();
    }
    // Only the model text is cleared. The model items from the last manufacturer stay in the list
    // until the manufacturer text changes again.
    cbModel->setCurrentIndex(-1);
    cbModel->clearEditText();
    for (QDoubleSpinBox* edit : {ceColour, ceBW, ceAllColour, ceAllBW}) {
        // The locale is set again at each showing, so a change to priceLocale between showings
        // takes effect.
        edit->setLocale(priceLocale);
        edit->setValue(0);
    }
    CheckEnabled();
}

void TfrmPricing::cbManufacturerChange()
{
    // The lookup uses the raw combo text, so a half-typed manufacturer is looked up as it stands.
    const QStringList models = PricingModels({&currentScan_, &previousScan_}, cbManufacturer->currentText());
    cbModel->clear();
    cbModel->addItems(models);
    // Filling the items must not pick one: the model text stays empty.
    cbModel->setCurrentIndex(-1);
    cbModel->clearEditText();
}

// Checks the chosen button, unchecks the other two, then enables the matching panel through
// CheckEnabled.
void TfrmPricing::chooseMode(QRadioButton* chosen)
{
    // A click on the chosen button leaves it chosen.
    chosen->setChecked(true);
    for (QRadioButton* button : {rbLoad, rbSelect, rbAll})
        if (button != chosen)
            button->setChecked(false);
    CheckEnabled();
}

void TfrmPricing::rbLoadClick() { chooseMode(rbLoad); }
void TfrmPricing::rbSelectClick() { chooseMode(rbSelect); }
void TfrmPricing::rbAllClick() { chooseMode(rbAll); }

void TfrmPricing::CheckEnabled()
{
    // Takes the first checked button in the order Load, Select, All. If Select and All were both
    // checked, Select would be kept and All unchecked.
    QRadioButton* chosen = rbLoad->isChecked() ? rbLoad
                           : rbSelect->isChecked() ? rbSelect
                           : rbAll->isChecked()    ? rbAll
                                                   : nullptr;
    // With no mode checked, the enabled states are left as they were.
    if (!chosen)
        return;
    for (QRadioButton* button : {rbLoad, rbSelect, rbAll})
        if (button != chosen)
            button->setChecked(false);
    const bool file = chosen == rbLoad;
    const bool select = chosen == rbSelect;
    const bool all = chosen == rbAll;
    // The list type is written out because the three pointers have different types, and a braced
    // list alone could not deduce one element type.
    for (QWidget* w : std::initializer_list<QWidget*>{ebFileName, btnBrowse, btnEditPrice})
        w->setEnabled(file);
    for (QWidget* w : std::initializer_list<QWidget*>{cbManufacturer, cbModel, ceColour, ceBW})
        w->setEnabled(select);
    for (QWidget* w : std::initializer_list<QWidget*>{ceAllColour, ceAllBW})
        w->setEnabled(all);
}

void TfrmPricing::btnApplyClick()
{
    // When both boxes are unchecked, the target list is empty and is passed on as it is.
    PricingTargets targets;
    if (cbCurrentScan->isChecked())
        targets.push_back(&currentScan_);
    if (cbPreviousScan->isChecked())
        targets.push_back(&previousScan_);

    if (rbLoad->isChecked()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The system decimal point goes along, so prices taken from the file are written with the
        // separator the reports read back.
        const FileResult result = ApplyPricingFile(targets, ebFileName->text(), priceLocale.decimalPoint());
        // The cursor is restored before any error box appears, so the message is not shown under a
        // wait cursor.
        QApplication::restoreOverrideCursor();
        if (!result)
            showError(result.error);
    } else if (rbSelect->isChecked()) {
        // The grids receive text made by PriceText in priceLocale, not the spin box doubles.
        ApplyPriceToModel(targets, cbManufacturer->currentText(), cbModel->currentText(),
                          PriceText(ceColour->value(), priceLocale), PriceText(ceBW->value(), priceLocale));
    } else if (rbAll->isChecked()) {
        ApplyPriceToAll(targets, PriceText(ceAllColour->value(), priceLocale),
                        PriceText(ceAllBW->value(), priceLocale));
    }
}

// closing_ is true only while accept runs. closeEvent refuses a visible dialog unless it is set,
// and clearing it afterwards makes later closes from the window system be refused again.
void TfrmPricing::btnCloseClick()
{
    closing_ = true;
    accept();
    closing_ = false;
}

void TfrmPricing::ebFileNameBrowse()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.dialog = QStringLiteral("ebFileName");
    request.title = QStringLiteral("Select Pricing File");
    request.filters = {QStringLiteral("*.prc (*.prc)")};
    // The browse dialog starts in the folder and file of the current text. An empty field leaves
    // both unset.
    const QFileInfo current(ebFileName->text());
    if (!ebFileName->text().isEmpty()) {
        request.folder = current.absolutePath();
        request.fileName = current.fileName();
    }

    // An open dialog takes a typed name: a file still to be made may be chosen.
    FileDialogs own;
    const FileDialogChoice choice = (fileDialogs ? *fileDialogs : own).ask(request, this);
    if (!choice.cancelled())
        ebFileName->setText(QDir::toNativeSeparators(choice.path));
}

void TfrmPricing::btnEditPriceClick()
{
    const QString path = ebFileName->text();
    // An empty or missing path returns silently, with no message.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    PricingTable table;
    const FileResult loaded = LoadPricingTable(path, table);
    if (!loaded) {
        showError(loaded.error);
        return;
    }
    frmEditPricingFile->setTable(table);
    // Only Save writes the grid back to the same path. Cancel leaves the file as it was.
    if (runModal(*frmEditPricingFile) != QDialog::Accepted)
        return;
    const FileResult saved = SavePricingTable(frmEditPricingFile->table(), path);
    if (!saved)
        showError(saved.error);
}

// Goes through errorBox when it is set; otherwise shows a critical message box titled with the
// application title.
void TfrmPricing::showError(const QString& message)
{
    if (errorBox)
        errorBox(message);
    else
        QMessageBox::critical(this, AppSettings().applicationTitle, message);
}

// Goes through runDialog when it is set; otherwise runs the dialog's own event loop with exec().
int TfrmPricing::runModal(QDialog& dialog)
{
    return runDialog ? runDialog(dialog) : dialog.exec();
}

void TfrmPricing::keyPressEvent(QKeyEvent* event)
{
    // QDialog turns Escape into reject(). Accepting the event here stops that, so Escape does not
    // close the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmPricing::closeEvent(QCloseEvent* event)
{
    // A close from the title bar or the window system is ignored while the dialog is shown. A
    // hidden dialog, or one closing through btnCloseClick, goes on to the base close handling.
    if (isVisible() && !closing_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
