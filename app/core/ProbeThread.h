#pragma once

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>

// State shared between the scan and its probe threads, for the whole run of
// the program: late probes of one batch may still report into the next.
struct TScanState {
    std::mutex lock;             // guards everything below and the probes' log lines
    int runningProbes = 0;       // may fall below zero when late probes end after a forced zero
    std::set<std::string> found; // sorted as text, duplicates ignored
    // Writes one debug-log line; called with `lock` held. May be empty.
    std::function<void(const QString&)> log;
    // Signalled when the running count falls to zero or below, so that the
    // scan's wait ends with the batch's last probe rather than at its next poll.
    std::condition_variable probesEnded;
};

TScanState& ScanState();

// The two ends of every probe, real or not: counted as running before it
// starts; at its end uncounted, its host added to the found list when it
// found a printer, and the wait woken when it was the last one running.
void ProbeStarted();
void ProbeFinished(const QString& host, bool found);

// One probe: asks the host whether it is a printer that answers for itself.
// Runs on its own thread, which frees itself when done.
class TifPrinter {
public:
    TifPrinter(const QString& host, const QString& community, int timeOut);
    // Counts the probe as running, then starts it on a detached thread.
    static void Start(const QString& host, const QString& community, int timeOut);
    void Execute();

    QString Host;
    QString Community;
    int TimeOut;
};
