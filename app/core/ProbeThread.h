#pragma once

#include <QString>
#include <QStringList>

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
};

TScanState& ScanState();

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
