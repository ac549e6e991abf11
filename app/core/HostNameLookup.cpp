/*
 * Resolves IPv4 addresses to host names, either directly or through a job. The job runs a supplied
 * resolver over a list of cells on its own thread and hands each result, then a finished notice,
 * to a supplied post function. Posted callbacks hold the shared state block, so it outlives a
 * restart.
 */
#include "HostNameLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

// Returns the input unchanged when it is not IPv4 text or has no name; NI_NAMEREQD makes
// getnameinfo fail instead of giving the numeric form.
QString ReverseLookup(const QString& address)
{
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    const QByteArray text = address.toLatin1();
    if (inet_pton(AF_INET, text.constData(), &socketAddress.sin_addr) != 1)
        return address;
    char host[NI_MAXHOST];
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress, host, sizeof host,
                    nullptr, 0, NI_NAMEREQD) != 0)
        return address;
    return QString::fromLocal8Bit(host);
}

struct THostNameLookupJob::Shared {
    std::atomic<bool> runFlag{false};
    std::atomic<bool> running{false};
    Callbacks callbacks;
};

THostNameLookupJob::THostNameLookupJob(Post post, Resolver resolver)
    : post_(std::move(post))
    , resolver_(std::move(resolver))
{
}

THostNameLookupJob::~THostNameLookupJob()
{
    Stop();
    Wait();
}

bool THostNameLookupJob::Start(QVector<Cell> cells, Callbacks callbacks)
{
    if (Running())
        return false;
    // Joins a finished earlier thread, since assigning to a joinable std::thread calls
    // std::terminate.
    Wait();
    shared_ = std::make_shared<Shared>();
    shared_->callbacks = std::move(callbacks);
    shared_->runFlag = true;
    shared_->running = true;
    worker_ = std::thread([shared = shared_, post = post_, resolver = resolver_, cells = std::move(cells)] {
        bool stopped = false;
        for (const Cell& cell : cells) {
            if (!shared->runFlag.load()) {
                stopped = true;
                break;
            }
            const QString name = resolver(cell.address);
            post([shared, cell, name] {
                if (shared->callbacks.resolved)
                    shared->callbacks.resolved(cell.row, cell.address, name);
            });
        }
        // Cleared before the last post, so Running can be false before the finished callback runs.
        shared->running = false;
        post([shared, stopped] {
            if (shared->callbacks.finished)
                shared->callbacks.finished(stopped);
        });
    });
    return true;
}

void THostNameLookupJob::Stop()
{
    if (shared_)
        shared_->runFlag = false;
}

bool THostNameLookupJob::Running() const
{
    return shared_ && shared_->running.load();
}

void THostNameLookupJob::Wait()
{
    if (worker_.joinable())
        worker_.join();
}
