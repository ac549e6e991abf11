#include "BusyProgress.h"

#include "Language.h"
#include "RunSettings.h"

#include <QProgressDialog>

namespace {
constexpr int kTextCancel = 84;
constexpr int kSteps = 1000;
constexpr int kShowAfterMs = 500;
} // namespace

BusyProgress::BusyProgress(QWidget* parent, const QString& label, bool cancellable)
    : dialog_(std::make_unique<QProgressDialog>(label, QString(), 0, kSteps, parent))
{
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(kShowAfterMs);
    dialog_->setAutoClose(false);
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
    const int value = total > 0 ? static_cast<int>(std::min<qint64>(kSteps, done * kSteps / total)) : 0;
    // A modal progress window handles the events of the window on each new value.
    dialog_->setValue(std::min(value, kSteps - 1));
    return !dialog_->wasCanceled();
}

LoadProgress BusyProgress::loadCallback()
{
    return [this](qint64 done, qint64 total) { return step(done, total); };
}

ComparisonProgress BusyProgress::comparisonCallback()
{
    return [this](int done, int total) { step(done, total); };
}
