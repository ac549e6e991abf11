#pragma once

#include "AddressRange.h"
#include "ProbeThread.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <set>
#include <string>
#include <vector>
#include <functional>
#include <memory>
#include <thread>

class TDeviceInfo;

// Walks one address range address by address.
class TRangeStepper {
public:
    virtual ~TRangeStepper() = default;
    // Puts the stepping back to the start of the range.
    virtual void Reset() = 0;
    // The first address of the range.
    virtual QString First() = 0;
    // Moves `current` on, or tells that the range has ended.
    virtual RangeStep Step(QString& current) = 0;
};

// What a scan reports, in order, to the side that owns the grids. Every call
// is delivered on that side's thread through the driver's post function.
class TScanSink {
public:
    virtual ~TScanSink() = default;
    virtual void ScanStarted(const QDateTime& when) = 0;
    virtual void RangeStarted() {}
    virtual void Status(const QString& line, int position, int maximum) = 0;
    virtual void DeviceQueried(std::shared_ptr<TDeviceInfo> device) = 0;
    virtual void RangeFinished() = 0;
    virtual void ScanFinished(bool stopped) = 0;
    // A message for the user ("Max IP Address"); the scan goes on.
    virtual void Notice(const QString& /*text*/) {}
    // An error that ended the scan before its saves.
    virtual void ScanFailed(const QString& /*message*/) {}
};

struct TScanSettings {
    QString community = QStringLiteral("public");
    int timeOut = 600;   // ms the probes wait; the device record triples it
    bool debug = false;
    QString steppingText;   // status line while stepping through the range
    QString queryingText;   // status line while a device is queried
    QString searchingText;  // status line while a host's printers are searched
    // Ranges of the scan, in order. An advanced range names its bounds; the
    // quick range leaves them empty. Each makes its stepper when it starts.
    struct Range {
        QString from;
        QString to;
        bool advanced = false;
        std::function<std::unique_ptr<TRangeStepper>()> makeStepper;
    };
    std::vector<Range> ranges;
    // Search for shared printers on hosts that did not answer; empty: none.
    // The search ends early once `stop` is set.
    using HostSearch = std::function<void(const QString& host, const std::atomic<bool>& stop)>;
    HostSearch searchHost;

    // The probe of one host and the interrogation of one found device; empty:
    // the real ones (a TifPrinter thread, TDeviceInfo::GetInfo). A probe put in
    // their place is counted as running before it is called, and reports its
    // end through its scan's ProbeFinished.
    std::function<void(const QString& host, const std::shared_ptr<TScanState>& scan)> startProbe;
    std::function<void(TDeviceInfo& device)> gather;
    // One poll of the probes' wait, and the pause after each device query.
    int pollMs = 100;
};

// Steppers for the two kinds of range.
std::unique_ptr<TRangeStepper> MakeQuickRangeStepper(QuickRange& state);
std::unique_ptr<TRangeStepper> MakeAdvancedRangeStepper(const QString& from, const QString& to);

// Runs a scan on a worker thread so that the window stays alive: probes in
// batches of 20 threads, a wait of 100 ms polls capped at 201 polls (a poll
// ends early when the batch's last probe ends), then the devices found queried
// one by one in text order, with a 100 ms pause after each. The grids are only
// touched by the sink, on its own thread.
class TScanDriver {
public:
    using Post = std::function<void(std::function<void()>)>;
    using Log = std::function<void(const QString&)>;

    TScanDriver(TScanSink& sink, Post post, Log log);
    ~TScanDriver();  // cancels a running scan and waits for it and for every probe it started

    // Starts a scan; false when one is already running.
    bool Start(TScanSettings settings);
    // Ends the range in progress: the batch's probes are not waited out, the
    // device being queried gives up the SNMP request it waits for (its retries
    // included) and sends no further request, its unfinished record is
    // dropped, no further device of the batch is queried. The next ranges still run. Probes still running report
    // into a later batch of the same scan, as after the wait's cap; what the
    // batch found and did not query is dropped.
    void Stop();
    // The same for the whole scan, for a window that is closing: no further
    // range either, and the probes give up their requests. What was gathered
    // is still reported and saved.
    void Cancel();
    bool IsRunning() const { return running_; }
    void Wait();

    static constexpr int kBatchSize = 20;
    static constexpr int kPollMs = 100;
    static constexpr int kMaxPolls = 200;

private:
    void Scan();
    void FindPrinterAndDisplay(const TScanSettings::Range& range);
    void RunBatch(const std::set<std::string>& batch);
    void QueryDevice(const QString& address);
    void Emit(std::function<void(TScanSink&)> call);
    // One step of the range; `notify` false for the counting run, which shows no notice.
    bool StepRange(TRangeStepper& stepper, QString& current, bool notify);
    void WriteLog(const QString& line);

    TScanSink& sink_;
    Post post_;
    Log log_;  // serialises the lines of the scan and of its probes, this scan's and earlier ones'
    TScanSettings settings_;
    // The probes of the scan being run, or of the last one; a new one each scan.
    // Written by Start only, while no worker runs.
    std::shared_ptr<TScanState> scan_;
    TProbePool probes_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> running_{false};
    std::thread worker_;
};
