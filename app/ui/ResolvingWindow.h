#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

// Lookup Host Names: a small window that says the lookup is running and
// offers Stop. 100 ms after it shows, its timer runs the lookup (which the
// main window sets in `onTimer`); the lookup closes the window when done.
class TfrmResolving : public QDialog {
    Q_OBJECT
public:
    explicit TfrmResolving(QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* Button1;
    QTimer* Timer1;

    std::function<void()> onTimer;
    // Run by Stop before the window closes.
    std::function<void()> onStop;

    void Timer1Timer();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
};
