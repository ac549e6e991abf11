#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The small window that follows a scan: the address being handled, a progress
// bar and a Stop button. Modeless and on top, without border icons: only Stop
// and the program (at the end of a range) close it; a close asked by the
// window system is refused, so the progress never hides while the scan runs.
// While a modal box or dialog holds the program it is no longer on top, so
// that the box opens above it and can be read and answered.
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
    // Closes it for the program (Stop, the end of a range).
    void closeByProgram();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool closingByProgram_ = false;
};
