// The Add Pricing Information button: the pricing dialog and the comparison
// that follows it.
#include "MainWindow.h"

#include "reports/PricingDialog.h"

#include <QPushButton>

void TfrmMain::connectPricing()
{
    frmPricing = new TfrmPricing(asgCurrentScan, asgPreviousScan, this);
    frmPricing->runDialog = [this](QDialog& dialog) { return runDialog(dialog); };
    frmPricing->errorBox = [this](const QString& message) { showError(message); };
    connect(btnPricing, &QPushButton::clicked, this, &TfrmMain::btnPricingClick);
}

void TfrmMain::btnPricingClick()
{
    runDialog(*frmPricing);
    // Also when nothing was applied: the comparison copies the price cells.
    DoComparison();
}
