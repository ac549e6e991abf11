#pragma once

#include "DeviceRow.h"
#include "FileResult.h"
#include "Grid.h"
#include "ScanDriver.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TScanResults;

// The one owner of a scan on the grids' side: it runs the driver, takes its
// reports on its own thread, fills the grids, has the finished scan saved, and
// keeps the state that every command consults before it touches a scan grid
// or builds on a scan:
//   Idle -> Scanning -> (Stopping -> Scanning for a following range) -> Finished | Failed
// Finished lasts until the next scan starts; Failed until then or until the
// grids no longer hold the failed scan (discardFailure).
class ScanSession : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Scanning, Stopping, Failed, Finished };
    Q_ENUM(State)

    // The end-of-scan saves; a failure ends the scan as Failed with its message.
    using Save = std::function<FileResult()>;

    ScanSession(Grid& currentScan, Grid& localPrinters, Grid& usage, TScanDriver::Log log,
                QObject* parent = nullptr);
    ~ScanSession() override;

    State state() const { return state_; }
    // Scanning or stopping: the grids are being written.
    bool busy() const { return state_ == State::Scanning || state_ == State::Stopping; }
    // Why the last scan failed.
    QString lastError() const { return lastError_; }
    // The grids hold no scan in progress and no part of a failed one: what
    // builds on a scan (comparison, reports) may run.
    bool usable() const { return !busy() && state_ != State::Failed; }
    // The failed scan's grid was loaded over or cleared: Failed becomes Idle.
    void discardFailure();
    // The scan file was saved by hand. A scan that failed only in its
    // automatic saves is then a saved scan: Failed becomes Idle, so that what
    // builds on it runs. A scan that failed while scanning stays failed.
    void savedByHand();

    // Starts a scan of `settings` with `texts` for its rows and `save` once
    // all ranges are done. False (nothing happens) while a scan is busy.
    bool start(TScanSettings settings, DeviceRowTexts texts, Save save);
    // Ends the range in progress at the next request boundary (the status
    // window's Stop); the following ranges still run.
    void stop();
    // Ends the whole scan at the next request boundary and waits for it, for a
    // window that is closing; what the scan had sent is applied and saved.
    void cancelAndWait();
    // Runs `call` on the session's thread, in order with the driver's reports;
    // for work of the scan that reports elsewhere (the printer search on hosts),
    // so that cancelAndWait applies it before the end-of-scan saves. Any thread.
    void post(std::function<void()> call);

signals:
    void stateChanged(ScanSession::State state);
    void started(const QDateTime& when);
    void rangeStarted();
    void rangeFinished();
    // A status line; a negative maximum leaves the progress as it is.
    void status(const QString& line, int position, int maximum);
    // A message for the user ("Max IP Address"); the scan goes on.
    void notice(const QString& text);

private:
    class Sink;
    friend class Sink;
    void setState(State state);
    void finish(bool failed, const QString& error, bool inSave);

    Grid& currentScan_;
    Grid& localPrinters_;
    Grid& usage_;
    TScanDriver::Log log_;
    State state_ = State::Idle;
    QString lastError_;
    // The scan itself ended; only its automatic saves failed.
    bool failedInSave_ = false;
    Save save_;
    std::unique_ptr<TScanResults> results_;
    std::unique_ptr<Sink> sink_;
    // Declared last so that it goes first: its destructor waits for the worker.
    std::unique_ptr<TScanDriver> driver_;
};
