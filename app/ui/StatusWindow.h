#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The small window that follows a scan: the address being handled, a progress
// bar and a Stop button. Modeless and on top; it has no close box, so only
// Stop and the end of the range close it.
class TfrmStatus : public QWidget {
    Q_OBJECT
public:
    explicit TfrmStatus(QWidget* parent = nullptr);

    QLabel* lblIPAddress;
    QProgressBar* ProgressBar;
    QPushButton* Button1;

    // Run by Stop before the window closes.
    std::function<void()> onStop;

    void Button1Click();
    // Shows the window centred on the screen.
    void showCentred();

protected:
    void showEvent(QShowEvent* event) override;
};
