#pragma once

#include "pricing/PricingTable.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

// Edits a pricing file as a grid of four columns (more when the file had
// more): Save accepts, Cancel rejects; the caller reads and writes the file.
class TfrmEditPricingFile : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditPricingFile(QWidget* parent = nullptr);

    QTableWidget* AdvStringGrid1;
    QPushButton* Button1;  // Save
    QPushButton* Button2;  // Cancel

    void setTable(const PricingTable& table);
    // The grid's rows as they stand, empty rows included.
    PricingTable table() const;

    // Captions from the language table, when there is one.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitCaptions();
};
