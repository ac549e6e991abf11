#pragma once

#include "WorkProgress.h"

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

// A progress window for long work on the window's thread (a load, a save, a
// comparison, a report): it shows itself only when the work looks like taking
// longer than the run's progress window delay (half a second), and keeps the
// window painting while it runs.
class BusyProgress {
public:
    BusyProgress(QWidget* parent, const QString& label, bool cancellable);
    ~BusyProgress();
    BusyProgress(const BusyProgress&) = delete;
    BusyProgress& operator=(const BusyProgress&) = delete;

    // Steps done of all steps; false once Cancel was pressed (never for a
    // window without Cancel, whatever closes it). Work of several
    // parts gives each its share of the bar, from `from` to `to` (0 to 1).
    WorkProgress progress(double from = 0, double to = 1);

private:
    bool step(qint64 done, qint64 total);

    std::unique_ptr<QProgressDialog> dialog_;
    bool cancellable_ = true;
};
