#pragma once

#include "net/UpdateCheck.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// Runs the update check and the install on a worker thread, so that the
// window keeps answering while the server is slow; results and per-file
// progress reach the window's thread through the post function.
class TUpdateJob {
public:
    using Post = std::function<void(std::function<void()>)>;

    explicit TUpdateJob(Post post);
    // Abandons a transfer in progress and waits for the worker.
    ~TUpdateJob();
    TUpdateJob(const TUpdateJob&) = delete;
    TUpdateJob& operator=(const TUpdateJob&) = delete;

    // False while the job is busy.
    bool Check(const QString& controlUrl, const UpdateVersion& running,
               std::function<void(const UpdateCheckResult&)> done);
    // Progress is posted when a file starts and whenever its percentage changes.
    bool Install(const UpdateControl& control, const QString& controlUrl, const QString& programFolder,
                 UpdateFileProgress progress, std::function<void(const FileResult&)> done);
    bool Running() const { return running_->load(); }
    void Wait();

private:
    bool startWorker(std::function<void()> work);

    Post post_;
    std::shared_ptr<std::atomic<bool>> running_ = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};
