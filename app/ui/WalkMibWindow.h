#pragma once

#include "FileDialogs.h"
#include "MibWalkJob.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Walk Device MIB: every object one device answers for, one line each, which
// can be saved as a text file. The walk runs on a worker thread; its lines
// arrive here in order, so the window answers (and Stop works) meanwhile.
class TfrmWalkMib : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWalkMib(QWidget* parent = nullptr);
    ~TfrmWalkMib() override;

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* btnStart;
    QPushButton* btnStop;
    QPushButton* btnSave;
    QPushButton* btnClose;
    QPlainTextEdit* Memo1;

    // The save dialog; empty: the real one (tests answer it here).
    std::function<FileDialogChoice(const FileDialogRequest&)> fileDialog;
    // Shows an error (a file that cannot be written); empty: a message box.
    std::function<void(const QString&)> errorBox;

    void btnStartClick();
    void btnStopClick();
    void btnSaveClick();
    bool walking() const;
    // The memo's lines.
    QStringList lines() const;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void walkFinished();

    TMibWalkJob job_;
    bool busyCursor_ = false;
};
