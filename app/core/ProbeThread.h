#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The probes of one scan and what they found, shared by the scan and each of
// its probes: a probe still running when its batch's wait gave up reports into
// a later batch of its own scan, never into another scan. One lock guards the
// running count, the found list and the probes' log lines.
class TScanState {
public:
    explicit TScanState(std::function<void(const QString&)> log = nullptr)
        : log_(std::move(log))
    {
    }
    TScanState(const TScanState&) = delete;
    TScanState& operator=(const TScanState&) = delete;

    // The two ends of every probe, real or not: counted as running before it
    // starts; at its end uncounted, its host added to the found list when it
    // found a printer, and the wait woken when it was the last one running.
    void ProbeStarted();
    void ProbeFinished(const QString& host, bool found);
    // A probe's first log line, which tells the running count.
    void ProbeRunning(const QString& host);
    // Writes one debug-log line among the probes' own.
    void Log(const QString& line);

    // The wait of a batch: polls of `poll` until no probe runs or `stop` is
    // set, each ended early by the last probe's end (or by WakeWait). After
    // `maxPolls` polls the count is forced to zero and logged; probes still
    // running are not waited for.
    void WaitForProbes(std::chrono::milliseconds poll, int maxPolls, const std::atomic<bool>& stop);
    // Ends a wait at once, for a stop flag that has just been set.
    void WakeWait();

    // Sorted as text, duplicates ignored.
    std::set<std::string> Found() const;
    // Takes `hosts` off the found list; what late probes added meanwhile stays.
    void ForgetFound(const std::set<std::string>& hosts);

    // The scan was cancelled: its probes send no further request, since
    // nothing will read their answers, and a request waiting gives up.
    void Abandon() { abandoned_ = true; }
    const std::atomic<bool>& Abandoned() const { return abandoned_; }

private:
    void LogLocked(const QString& line) const;  // the caller holds lock_

    mutable std::mutex lock_;
    int runningProbes_ = 0;  // may fall below zero when late probes end after a forced zero
    std::set<std::string> found_;
    const std::function<void(const QString&)> log_;  // may be empty
    // Signalled when the running count falls to zero or below, so that the
    // scan's wait ends with the batch's last probe rather than at its next poll.
    std::condition_variable probesEnded_;
    std::atomic<bool> abandoned_{false};
};

// One probe: asks the host whether it is a printer that answers for itself,
// and reports into its scan's state.
class TifPrinter {
public:
    TifPrinter(const QString& host, const QString& community, int timeOut, std::shared_ptr<TScanState> scan);
    void Execute();

    QString Host;
    QString Community;
    int TimeOut;
    std::shared_ptr<TScanState> Scan;
};

// The probe threads of one driver. None is detached: the driver's end waits
// for every probe it started, so nothing a probe touches goes before it ends.
// Used by one thread at a time (the scan's worker, then the driver's
// destructor once the worker has ended).
class TProbePool {
public:
    TProbePool() = default;
    ~TProbePool() { JoinAll(); }
    TProbePool(const TProbePool&) = delete;
    TProbePool& operator=(const TProbePool&) = delete;

    // Runs `probe` on a thread of its own, after joining the threads already ended.
    void Run(std::function<void()> probe);
    // Waits for every probe started; each ends within its time-out.
    void JoinAll();

private:
    struct Probe {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    std::vector<Probe> probes_;
};
