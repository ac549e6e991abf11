#pragma once

#include "FileResult.h"
#include "net/FtpClient.h"

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;

// The transfer window: what is being transferred and a progress bar. It has
// no border icons; the end of the transfer closes it.
class TfrmUpdateStatus : public QWidget {
    Q_OBJECT
public:
    explicit TfrmUpdateStatus(QWidget* parent = nullptr);

    QLabel* Label1;  // "File :"
    QLabel* Label2;  // what is transferred
    QProgressBar* AdvProgress1;

    // Shows the window centred on the screen with `text` in Label2.
    void showCentred(const QString& text);
    // Progress of the transfer: the bar's maximum is the total, its position the bytes done.
    void clFtpProgress(qint64 done, qint64 total);
};

// Runs `transfer` on a thread of its own and returns its result. Until then
// the caller's thread keeps its windows painted and its timers running (input
// waits, as it would behind a blocking transfer); progress reaches `window`,
// when there is one, on the window's thread.
FileResult RunTransfer(const std::function<FileResult(const FtpProgress&)>& transfer,
                       TfrmUpdateStatus* window = nullptr);
