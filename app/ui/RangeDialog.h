#pragma once

#include <QDialog>

#include <functional>

class RangeList;
class TWindowServices;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The range dialog: a view of the advanced range list with its checks and its
// range files. Every way of closing it counts as OK.
class TfrmRange : public QDialog {
    Q_OBJECT
public:
    // `services` shows its notices and runs its file dialogs.
    TfrmRange(RangeList& ranges, TWindowServices& services, QWidget* parent = nullptr);

    QGroupBox* GroupBox2;
    QListWidget* lbDisplay;
    QLabel* Label2;  // From
    QLineEdit* ebFrom;
    QLabel* Label1;  // To
    QLineEdit* ebTo;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QPushButton* btnClear;
    QPushButton* btnSave;
    QPushButton* btnLoad;
    QPushButton* btnClose;

    void btnAddClick();
    void btnDeleteClick();
    void btnClearClick();
    void btnSaveClick();
    void btnLoadClick();
    void btnCloseClick();

    // The list box again from the range list (which a scan file or the start-up may have changed).
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void showNotice(const QString& text);
    int run(QDialog& dialog);
    void enableListButtons();

    RangeList& ranges_;
    TWindowServices& services_;
};
