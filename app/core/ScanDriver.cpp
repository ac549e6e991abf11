/*
 * Runs a scan on a worker thread. Start launches the worker, which walks each configured range
 * through a stepper: it counts the range for the progress bar, then probes its addresses in
 * batches, queries each device found, and optionally searches the hosts that stayed silent. Every
 * report to the sink goes through Emit, so the post function decides which thread runs it. The
 * worker reads two atomics: stop_ ends the current range, and cancel_ ends the whole scan. Each
 * scan gets a fresh TScanState, and the previous one is abandoned first.
 */
#include "ScanDriver.h"

#include "DeviceInfo.h"
#include "ProbeThread.h"
#include "SnmpLibrary.h"

#include <chrono>
#include <exception>

namespace {

class QuickRangeStepper : public TRangeStepper {
public:
    // Holds the QuickRange by reference, so the caller's QuickRange must outlive the stepper;
    // Reset restarts it from its decimal block.
    explicit QuickRangeStepper(QuickRange& state)
        : state_(state)
    {
    }
    void Reset() override { state_.resetFromDecimalBlock(); }
    QString First() override { return state_.firstAddress(); }
    RangeStep Step(QString& current) override { return state_.nextQuickAddress(current); }

private:
    QuickRange& state_;
};

class AdvancedRangeStepper : public TRangeStepper {
public:
    // The bounds are copied in, so Reset has nothing to undo: First returns `from` and each step
    // asks NextRangeAddress whether `to` is passed.
    AdvancedRangeStepper(QString from, QString to)
        : from_(std::move(from))
        , to_(std::move(to))
    {
    }
    void Reset() override {}
    QString First() override { return from_; }
    RangeStep Step(QString& current) override { return NextRangeAddress(current, to_); }

private:
    QString from_;
    QString to_;
};

} // namespace

std::unique_ptr<TRangeStepper> MakeQuickRangeStepper(QuickRange& state)
{
    return std::make_unique<QuickRangeStepper>(state);
}

std::unique_ptr<TRangeStepper> MakeAdvancedRangeStepper(const QString& from, const QString& to)
{
    return std::make_unique<AdvancedRangeStepper>(from, to);
}

TScanDriver::TScanDriver(TScanSink& sink, Post post, Log log)
    : sink_(sink)
    , post_(std::move(post))
{
    // Probes of a scan that has ended may still write lines while the next one runs.
    if (log) {
        // The mutex lives in the closure, so every copy of log_ serialises on the same lock,
        // whichever scan's probe writes.
        log_ = [lock = std::make_shared<std::mutex>(), log = std::move(log)](const QString& line) {
            std::lock_guard<std::mutex> guard(*lock);
            log(line);
        };
    }
}

TScanDriver::~TScanDriver()
{
    // Cancel first, so the worker leaves its loops; then it is joined, and then the probe pool, so
    // no thread outlives the driver it captured.
    Cancel();
    Wait();
    probes_.JoinAll();
}

void TScanDriver::Wait()
{
    if (worker_.joinable())
        worker_.join();
}

void TScanDriver::Stop()
{
    stop_ = true;
    if (scan_)
        scan_->WakeWait();
}

void TScanDriver::Cancel()
{
    // cancel_ is set before Stop, so the range loop in Scan sees it once the current range ends,
    // and starts no further range.
    cancel_ = true;
    if (scan_)
        scan_->Abandon();
    Stop();
}

bool TScanDriver::Start(TScanSettings settings)
{
    if (running_)
        return false;
    // The previous worker has already cleared running_ but may still be joinable. Assigning a new
    // thread to a joinable std::thread calls std::terminate, so it is joined here.
    Wait();
    cancel_ = false;
    settings_ = std::move(settings);
    // Set the library up here, before any probe thread exists: its set-up
    // touches the process environment, which other threads may be reading.
    EnsureSnmpLibraryInitialised();
    // Probes still running from the scan before report into its state, not
    // this one's; nothing reads their answers any more, so they send no more.
    if (scan_)
        scan_->Abandon();
    scan_ = std::make_shared<TScanState>(log_);
    running_ = true;
    // Captures this: the destructor's Cancel and Wait keep the driver alive until the worker ends.
    worker_ = std::thread([this] {
        try {
            Scan();
        } catch (const std::exception& e) {
            // An address that is no address (a hand-edited range file) ends the scan.
            const QString message = QString::fromLocal8Bit(e.what());
            Emit([message](TScanSink& s) { s.ScanFailed(message); });
        }
        // Cleared even after a failure, so a later Start is accepted.
        running_ = false;
    });
    return true;
}

void TScanDriver::Emit(std::function<void(TScanSink&)> call)
{
    // Only the sink pointer is captured, so running the posted call does not touch the driver's
    // members.
    TScanSink* sink = &sink_;
    post_([sink, call = std::move(call)] { call(*sink); });
}

void TScanDriver::WriteLog(const QString& line)
{
    if (log_)
        log_(line);
}

void TScanDriver::Scan()
{
    const QDateTime started = QDateTime::currentDateTime();
    Emit([started](TScanSink& s) { s.ScanStarted(started); });
    for (const TScanSettings::Range& range : settings_.ranges) {
        if (cancel_)
            break;
        if (range.advanced)
            WriteLog(QStringLiteral("Find and display starting ") + range.from + QLatin1Char(' ') + range.to);
        FindPrinterAndDisplay(range);
        if (range.advanced) {
            WriteLog(QStringLiteral("Find and display finished"));
            WriteLog(QStringLiteral("Processed messaged"));
        }
    }
    // stop_ as the last range left it; each range clears it when it starts.
    const bool stopped = stop_;
    Emit([stopped](TScanSink& s) { s.ScanFinished(stopped); });
}

void TScanDriver::FindPrinterAndDisplay(const TScanSettings::Range& range)
{
    const QString bounds = range.from + QLatin1Char(' ') + range.to;
    WriteLog(QStringLiteral("FindPrinterAndDisplay : Starting ") + bounds);
    std::unique_ptr<TRangeStepper> owned = range.makeStepper ? range.makeStepper() : nullptr;
    if (!owned)
        return;
    TRangeStepper& stepper = *owned;
    Emit([](TScanSink& s) { s.RangeStarted(); });
    // Cleared before cancel_ is read: a Cancel that comes meanwhile sets it again.
    stop_ = false;
    if (cancel_)
        stop_ = true;
    bool endFlag = false;

    // Count the range first, for the progress bar.
    stepper.Reset();
    int count = 0;
    {
        // do-while: First is counted before any step, so the count is at least 1. A Stop during
        // counting ends the count early.
        QString probe = stepper.First();
        do
            ++count;
        while (!StepRange(stepper, probe, false) && !stop_);
    }
    stepper.Reset();

    QString current = stepper.First();
    // Positions start at 0, so count addresses give a maximum of count - 1.
    const int maximum = count - 1;
    int position = 0;
    const QString stepping = settings_.steppingText + QStringLiteral(" - ");
    Emit([line = stepping + current, maximum](TScanSink& s) { s.Status(line, 0, maximum); });

    std::set<std::string> batch;  // sorted as text, duplicates ignored
    int batchCount = 0;           // additions, duplicates included
    bool done = false;
    // The batch runs after 20 additions or once a step has ended the range. The address the ending
    // step leaves in current is still added and probed with the final batch. A Stop leaves the
    // loop, and addresses already gathered but not yet run are not probed.
    while (!done && !stop_) {
        if (batchCount < kBatchSize) {
            batch.insert(current.toStdString());
            ++batchCount;
        }
        if (batchCount == kBatchSize || endFlag) {
            RunBatch(batch);
            batch.clear();
            batchCount = 0;
            if (endFlag) {
                done = true;
                break;  // no step past the end: it would only report the end again
            }
        }
        endFlag = StepRange(stepper, current, true);
        Emit([line = stepping + current, position, maximum](TScanSink& s) { s.Status(line, position, maximum); });
        ++position;
    }
    Emit([](TScanSink& s) { s.RangeFinished(); });
    WriteLog(QStringLiteral("FindPrinterAndDisplay : Ending ") + bounds);
}

bool TScanDriver::StepRange(TRangeStepper& stepper, QString& current, bool notify)
{
    const RangeStep step = stepper.Step(current);
    // The counting run passes notify false, so the Max IP Address notice is shown once per range,
    // not twice.
    if (step == RangeStep::MaxAddress && notify)
        Emit([](TScanSink& s) { s.Notice(kMaxIpAddressMessage); });
    return IsRangeFinished(step);
}

void TScanDriver::RunBatch(const std::set<std::string>& batch)
{
    for (const std::string& host : batch) {
        const QString address = QString::fromStdString(host);
        // Counted as started before it is launched, so the wait below includes a probe that ends
        // at once.
        scan_->ProbeStarted();
        if (settings_.startProbe) {
            settings_.startProbe(address, scan_);
        } else {
            TifPrinter probe(address, settings_.community, settings_.timeOut, scan_);
            probes_.Run([probe]() mutable { probe.Execute(); });
        }
    }
    // The wait uses kMaxPolls and not a setting; only the poll length comes from settings_.
    scan_->WaitForProbes(std::chrono::milliseconds(settings_.pollMs), kMaxPolls, stop_);

    // A copy taken now: hosts that late probes add meanwhile wait for a later batch.
    const std::set<std::string> found = scan_->Found();
    for (const std::string& host : found) {
        if (stop_)
            break;  // what the stopped batch found is dropped below
        const QString address = QString::fromStdString(host);
        Emit([line = settings_.queryingText + QStringLiteral(" - ") + address](TScanSink& s) { s.Status(line, -1, -1); });
        QueryDevice(address);
        // No pause after a stop, so the stopped range ends quickly.
        if (!stop_)
            std::this_thread::sleep_for(std::chrono::milliseconds(settings_.pollMs));
    }

    if (settings_.searchHost) {
        for (const std::string& host : batch) {
            if (stop_)
                break;  // the batch's remaining silent hosts are not searched
            // Only hosts that did not answer the probe are searched.
            if (found.count(host))
                continue;
            const QString address = QString::fromStdString(host);
            Emit([line = settings_.searchingText + QStringLiteral(" - ") + address](TScanSink& s) {
                s.Status(line, -1, -1);
            });
            settings_.searchHost(address, stop_);
        }
    }

    // Only what this batch took leaves the list: a late probe may have added more meanwhile.
    scan_->ForgetFound(found);
}

void TScanDriver::QueryDevice(const QString& address)
{
    WriteLog(QStringLiteral("DisplayOnlyPrinter : Starting ") + address);
    try {
        WriteLog(QStringLiteral("Creating Device Info"));
        // Shared, so the posted DeviceQueried call can keep the record after this method returns.
        auto device = std::make_shared<TDeviceInfo>(address.toStdString(), settings_.community.toStdString(),
                                                    settings_.timeOut, settings_.debug);
        // The device polls the driver's own stop_, so a Stop reaches a query already in progress.
        device->StopRequested = &stop_;
        WriteLog(QStringLiteral("Created Device Info"));
        if (settings_.gather)
            settings_.gather(*device);
        else
            device->GetInfo();
        // Readers that swallow errors also swallow the stop: the record is unfinished all the same.
        device->ThrowIfStopped();
        WriteLog(QStringLiteral("Got Device Info"));
        for (const std::string& line : device->DebugLines)
            WriteLog(QString::fromStdString(line));
        Emit([device](TScanSink& s) { s.DeviceQueried(device); });
    } catch (const TInterrogationStopped&) {
        WriteLog(QStringLiteral("DisplayOnlyPrinter : stopped ") + address);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("DisplayOnlyPrinter : error ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        WriteLog(QStringLiteral("DisplayOnlyPrinter : error unknown"));
    }
    WriteLog(QStringLiteral("DisplayOnlyPrinter : Ending ") + address);
}
