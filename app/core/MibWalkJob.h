#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The MIB walk tool's walk: GETNEXT after GETNEXT from the top of the tree
// with community "public", a 100 ms time-out and one retry, one line per
// request, until Stop, the fourth failed request in a row, or a reply whose
// name is not after the one asked. It runs on a
// worker thread so that the window keeps answering; the lines reach the
// window's thread in order through the post function, in batches.
class TMibWalkJob {
public:
    using Post = std::function<void(std::function<void()>)>;
    struct Callbacks {
        std::function<void(const QStringList&)> lines;  // new lines, in order
        std::function<void()> finished;                 // after the last lines
    };

    static constexpr const char* kCommunity = "public";
    static constexpr int kTimeOutMs = 100;
    static constexpr int kRetries = 1;
    static constexpr const char* kStartOid = ".1.3.1";
    // Failed requests in a row that end the walk.
    static constexpr int kMaxFailures = 4;

    explicit TMibWalkJob(Post post);
    // Stops a running walk and waits for its thread.
    ~TMibWalkJob();
    TMibWalkJob(const TMibWalkJob&) = delete;
    TMibWalkJob& operator=(const TMibWalkJob&) = delete;

    // Starts a walk of `host`; false while another walk runs.
    bool Start(const QString& host, Callbacks callbacks);
    // Clears the walk flag: the walk ends after the request in flight.
    void Stop();
    bool Running() const;
    // Waits until the worker thread has ended (its last posts are sent).
    void Wait();

private:
    struct Shared;
    Post post_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

// The walk loop itself, on the caller's thread: opens the session, then adds
// one line per request while `walking` holds, ending at the fourth failure
// in a row or after the line of a reply that does not advance. An address that cannot be opened or a start that does not
// convert give no line.
void RunMibWalk(const QString& host, const std::atomic<bool>& walking,
                const std::function<void(const QString&)>& addLine);

// Default name of a saved walk: the address with every "." replaced by "_",
// "_MIB_walk", the time "_yyyymmdd_hhnnss" and ".txt".
QString MibWalkFileName(const QString& address, const QDateTime& when);
