#pragma once

#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The host name that the system's reverse lookup gives for a dotted IPv4
// address; the text unchanged when it is no address or has no name.
QString ReverseLookup(const QString& address);

// Replaces the address cells of a scan by host names: the lookups run one by
// one on a worker thread (a lookup may wait seconds for the name server) and
// each result reaches the grid's thread through the post function.
class THostNameLookupJob {
public:
    using Post = std::function<void(std::function<void()>)>;
    using Resolver = std::function<QString(const QString&)>;
    struct Cell {
        int row = 0;
        QString address;
    };
    struct Callbacks {
        // One looked-up cell: its row, the text looked up and the result.
        std::function<void(int row, const QString& address, const QString& name)> resolved;
        // After the last result; `stopped` when Stop ended the run early.
        std::function<void(bool stopped)> finished;
    };

    explicit THostNameLookupJob(Post post, Resolver resolver = &ReverseLookup);
    ~THostNameLookupJob();
    THostNameLookupJob(const THostNameLookupJob&) = delete;
    THostNameLookupJob& operator=(const THostNameLookupJob&) = delete;

    bool Start(QVector<Cell> cells, Callbacks callbacks);
    // Clears the run flag: the lookup in progress is the last.
    void Stop();
    bool Running() const;
    void Wait();

private:
    struct Shared;
    Post post_;
    Resolver resolver_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};
