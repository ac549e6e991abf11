#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The transfer window: what is being transferred and a progress bar. Shown
// modeless while files come from or go to a server; it has no close box.
class TfrmUpdateStatus : public QWidget {
    Q_OBJECT
public:
    explicit TfrmUpdateStatus(QWidget* parent = nullptr);

    QLabel* Label1;         // "File :"
    QLabel* Label2;         // what is transferred
    QProgressBar* AdvProgress1;

    // Shows the window centred on the screen with `text` in Label2 and the bar at 0.
    void showCentred(const QString& text);
};
