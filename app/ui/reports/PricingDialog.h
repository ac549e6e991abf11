#pragma once

#include "FileDialogs.h"
#include "Grid.h"

#include <QDialog>
#include <QLocale>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TfrmEditPricingFile;

// Writes the price cells of the two scan grids in one of three modes: from a
// pricing file, for one manufacturer and model, or for every device. Lives for
// the whole run: the mode, the targets, the file name and the model list
// survive from one showing to the next; the rest is reset at every showing.
class TfrmPricing : public QDialog {
    Q_OBJECT
public:
    TfrmPricing(Grid& currentScan, Grid& previousScan, QWidget* parent = nullptr);

    QLabel* Label5;
    QFrame* pnlFile;
    QRadioButton* rbLoad;
    QLineEdit* ebFileName;
    QToolButton* btnBrowse;
    QPushButton* btnEditPrice;
    QFrame* pnlSelect;
    QRadioButton* rbSelect;
    QLabel* Label1;
    QComboBox* cbManufacturer;
    QLabel* Label2;
    QComboBox* cbModel;
    QLabel* Label3;
    QDoubleSpinBox* ceColour;
    QLabel* Label4;
    QDoubleSpinBox* ceBW;
    QFrame* pnlAll;
    QRadioButton* rbAll;
    QLabel* Label6;
    QDoubleSpinBox* ceAllColour;
    QLabel* Label7;
    QDoubleSpinBox* ceAllBW;
    QCheckBox* cbCurrentScan;
    QCheckBox* cbPreviousScan;
    QPushButton* btnApply;
    QPushButton* btnClose;
    TfrmEditPricingFile* frmEditPricingFile;

    // The locale of the price texts and of the decimal separator put into
    // file prices: the system's, as the reports read the cells back.
    QLocale priceLocale = QLocale::system();
    // Shows a dialog modally and returns its result; empty: exec().
    std::function<int(QDialog&)> runDialog;
    // Answers the file dialog of ebFileName; empty: the real dialog.
    std::function<FileDialogChoice(const FileDialogRequest&)> fileDialog;
    // Shows an error; empty: a message box.
    std::function<void(const QString&)> errorBox;

    void FormShow();
    void cbManufacturerChange();
    void btnApplyClick();
    void btnCloseClick();
    void rbLoadClick();
    void rbSelectClick();
    void rbAllClick();
    void btnEditPriceClick();
    void CheckEnabled();
    // The browse button of ebFileName.
    void ebFileNameBrowse();

protected:
    void showEvent(QShowEvent* event) override;
    // The dialog closes only through its Close button.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void chooseMode(QRadioButton* chosen);
    void showError(const QString& message);
    int runModal(QDialog& dialog);

    Grid& currentScan_;
    Grid& previousScan_;
    bool closing_ = false;
};
