/*
 * Runs a walk through TMibWalkSession on a worker thread and passes its output lines to the
 * posting thread in batches through the post function, followed by one finished call. Each walk
 * gets its own Shared state, held by the worker and by every posted call, so queued calls of an
 * old walk never touch a newer one. Start refuses while a walk runs, Stop only clears the walking
 * flag, and the destructor stops the walk and then joins the thread.
 */
#include "MibWalkJob.h"

#include "MibWalk.h"

#include <mutex>

struct TMibWalkJob::Shared {
    std::atomic<bool> walking{false};
    std::atomic<bool> running{false};
    std::mutex mutex;
    QStringList pending;  // lines not yet handed over
    Callbacks callbacks;
};

// Returns with no line when Open or SetStart fails. Each step adds a line, failed steps too; a
// Value step resets the failure count, so only kMaxFailures failures in a row end the walk.
void RunMibWalk(const QString& host, const std::atomic<bool>& walking,
                const std::function<void(const QString&)>& addLine)
{
    TMibWalkSession session;
    if (!session.Open(host.toStdString(), TMibWalkJob::kCommunity, TMibWalkJob::kTimeOutMs, TMibWalkJob::kRetries) ||
        !session.SetStart(TMibWalkJob::kStartOid))
        return;
    int failures = 0;
    while (walking.load()) {
        const TMibWalkSession::Step step = session.Next();
        addLine(QString::fromLatin1(MibWalkLine(step)));
        if (step.kind == TMibWalkSession::Step::Kind::NotIncreasing)
            break;  // going on would never end
        failures = step.kind == TMibWalkSession::Step::Kind::Value ? 0 : failures + 1;
        if (failures >= TMibWalkJob::kMaxFailures)
            break;
    }
}

TMibWalkJob::TMibWalkJob(Post post)
    : post_(std::move(post))
{
}

TMibWalkJob::~TMibWalkJob()
{
    Stop();
    Wait();
}

bool TMibWalkJob::Start(const QString& host, Callbacks callbacks)
{
    if (Running())
        return false;
    // Joins the finished thread of the last walk, because assigning to a joinable std::thread
    // would terminate the program.
    Wait();
    // A fresh state per walk: posts of an earlier walk still queued keep theirs.
    shared_ = std::make_shared<Shared>();
    shared_->callbacks = std::move(callbacks);
    shared_->walking = true;
    shared_->running = true;
    worker_ = std::thread([shared = shared_, post = post_, host] {
        // Hands the pending lines over; posted only when the list was empty,
        // so a fast walk sends one call per batch rather than per line.
        auto drain = [shared] {
            QStringList lines;
            {
                std::lock_guard<std::mutex> guard(shared->mutex);
                lines.swap(shared->pending);
            }
            if (!lines.isEmpty() && shared->callbacks.lines)
                shared->callbacks.lines(lines);
        };
        RunMibWalk(host, shared->walking, [&](const QString& line) {
            bool first;
            {
                std::lock_guard<std::mutex> guard(shared->mutex);
                first = shared->pending.isEmpty();
                shared->pending.append(line);
            }
            if (first)
                post(drain);
        });
        // Cleared before the final post, so Running() may be false while the last lines and the
        // finished call are still queued.
        shared->running = false;
        post([shared, drain] {
            drain();
            if (shared->callbacks.finished)
                shared->callbacks.finished();
        });
    });
    return true;
}

void TMibWalkJob::Stop()
{
    if (shared_)
        shared_->walking = false;
}

bool TMibWalkJob::Running() const
{
    return shared_ && shared_->running.load();
}

void TMibWalkJob::Wait()
{
    if (worker_.joinable())
        worker_.join();
}

QString MibWalkFileName(const QString& address, const QDateTime& when)
{
    QString name = address;
    // Dots become underscores and `when` is appended as _yyyyMMdd_HHmmss: "a.b.c.d" gives
    // "a_b_c_d_MIB_walk_<date>_<time>.txt".
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    return name + QStringLiteral("_MIB_walk") + when.toString(QStringLiteral("_yyyyMMdd_HHmmss")) +
           QStringLiteral(".txt");
}
