#pragma once

#include "Comparison.h"
#include "ScanFiles.h"

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

// A progress window for a load or a comparison that runs on the window's
// thread: it shows itself only when the work looks like taking longer than
// about half a second, and keeps the window painting while it runs.
class BusyProgress {
public:
    BusyProgress(QWidget* parent, const QString& label, bool cancellable);
    ~BusyProgress();
    BusyProgress(const BusyProgress&) = delete;
    BusyProgress& operator=(const BusyProgress&) = delete;

    // For a load: bytes read of the file's size; false once Cancel was pressed.
    LoadProgress loadCallback();
    // For a comparison: rows done of all rows.
    ComparisonProgress comparisonCallback();

private:
    bool step(qint64 done, qint64 total);

    std::unique_ptr<QProgressDialog> dialog_;
};
