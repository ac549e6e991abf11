/*
 * Shows a progress window on a fixed 0 to 1000 scale and hands out WorkProgress callbacks that map
 * each part of the work onto that scale. The object owns the dialog and closes it when destroyed.
 */
#include "BusyProgress.h"

#include "Language.h"
#include "RunSettings.h"

#include <QProgressDialog>

#include <algorithm>

namespace {
constexpr int kTextCancel = 84;
constexpr int kSteps = 1000;
} // namespace

BusyProgress::BusyProgress(QWidget* parent, const QString& label, bool cancellable)
    : dialog_(std::make_unique<QProgressDialog>(label, QString(), 0, kSteps, parent)), cancellable_(cancellable)
{
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(AppSettings().progressWindowDelayMs);
    dialog_->setAutoClose(false);
    // Reaching the maximum would otherwise hide or reset the window while the work still runs.
    dialog_->setAutoReset(false);
    if (cancellable)
        dialog_->setCancelButtonText(LanguageText(AppSettings().languageColumn, kTextCancel));
    dialog_->setValue(0);
}

BusyProgress::~BusyProgress()
{
    dialog_->close();
}

bool BusyProgress::step(qint64 done, qint64 total)
{
    // For example, 3 of 7 done gives 3000 / 7 = 428, and a total of 0 gives 0.
    const int value = total > 0 ? static_cast<int>(std::clamp<qint64>(done * kSteps / total, 0, kSteps)) : 0;
    // A modal progress window handles the events of the window on each new value.
    dialog_->setValue(std::min(value, kSteps - 1));
    // A window without Cancel always reports that the work may go on.
    return !cancellable_ || !dialog_->wasCanceled();
}

WorkProgress BusyProgress::progress(double from, double to)
{
    return ProgressPart([this](qint64 done, qint64 total) { return step(done, total); }, from, to);
}
