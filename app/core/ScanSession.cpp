#include "ScanSession.h"

#include "ScanResults.h"

#include <QCoreApplication>
#include <QEvent>

// The driver's reports, delivered on the session's thread.
class ScanSession::Sink : public TScanSink {
public:
    explicit Sink(ScanSession& session)
        : session_(session)
    {
    }
    void ScanStarted(const QDateTime& when) override
    {
        session_.results_->ScanStarted(when);
        emit session_.started(when);
    }
    void RangeStarted() override
    {
        // A stop ends one range only: the next one scans again.
        if (session_.state_ == State::Stopping)
            session_.setState(State::Scanning);
        emit session_.rangeStarted();
    }
    void Status(const QString& line, int position, int maximum) override
    {
        emit session_.status(line, position, maximum);
    }
    void DeviceQueried(std::shared_ptr<TDeviceInfo> device) override { session_.results_->DeviceQueried(device); }
    void RangeFinished() override
    {
        session_.results_->RangeFinished();
        emit session_.rangeFinished();
    }
    void ScanFinished(bool /*stopped*/) override
    {
        const FileResult saved = session_.save_ ? session_.save_() : FileResult::success();
        session_.finish(!saved.ok, saved.error, true);
    }
    void Notice(const QString& text) override { emit session_.notice(text); }
    void ScanFailed(const QString& message) override { session_.finish(true, message, false); }

private:
    ScanSession& session_;
};

ScanSession::ScanSession(Grid& currentScan, Grid& localPrinters, Grid& usage, TScanDriver::Log log,
                         QObject* parent)
    : QObject(parent)
    , currentScan_(currentScan)
    , localPrinters_(localPrinters)
    , usage_(usage)
    , log_(std::move(log))
    , sink_(std::make_unique<Sink>(*this))
{
}

ScanSession::~ScanSession()
{
    if (driver_) {
        driver_->Cancel();
        driver_->Wait();
    }
}

bool ScanSession::start(TScanSettings settings, DeviceRowTexts texts, Save save)
{
    if (busy())
        return false;
    if (!driver_) {
        driver_ = std::make_unique<TScanDriver>(
            *sink_, [this](std::function<void()> call) { post(std::move(call)); }, log_);
    }
    results_ = std::make_unique<TScanResults>(currentScan_, localPrinters_, usage_, std::move(texts));
    save_ = std::move(save);
    lastError_.clear();
    // The worker of the scan before has delivered its end and is ending.
    driver_->Wait();
    setState(State::Scanning);
    driver_->Start(std::move(settings));
    return true;
}

void ScanSession::stop()
{
    if (state_ != State::Scanning || !driver_)
        return;
    setState(State::Stopping);
    driver_->Stop();
}

void ScanSession::cancelAndWait()
{
    if (!driver_)
        return;
    if (state_ == State::Scanning)
        setState(State::Stopping);
    driver_->Cancel();
    driver_->Wait();
    // Rows and the end the worker sent before it ended are applied now, not
    // lost, in the order they were sent. Only the session's own calls: a flush
    // of every receiver would run other jobs' saves and transfers inside the
    // caller (a close event).
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void ScanSession::post(std::function<void()> call)
{
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void ScanSession::discardFailure()
{
    if (state_ == State::Failed)
        setState(State::Idle);
}

void ScanSession::savedByHand()
{
    if (state_ == State::Failed && failedInSave_)
        setState(State::Idle);
}

void ScanSession::finish(bool failed, const QString& error, bool inSave)
{
    lastError_ = failed ? error : QString();
    failedInSave_ = failed && inSave;
    setState(failed ? State::Failed : State::Finished);
}

void ScanSession::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}
