#pragma once

#include <QWidget>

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

    // Shows the window centred on the screen (with `text` in Label2 and the bar at 0).
    void showCentred();
    void showCentred(const QString& text);
    // Progress of the transfer: the bar's maximum is the total, its position the bytes done.
    void clFtpProgress(qint64 done, qint64 total);
};
