/*
 * Starts one worker thread at a time for an update check or an install and passes `cancel_` to it.
 * Each result goes back through `post_` in a closure that clears the running flag and then calls
 * `done`. That closure holds its own copy of the `running_` shared_ptr, so the flag stays alive
 * for as long as the closure does.
 */
#include "net/UpdateJob.h"

TUpdateJob::TUpdateJob(Post post)
    : post_(std::move(post))
{
}

TUpdateJob::~TUpdateJob()
{
    // Raised before the join so that the worker's transfer, which was handed `&cancel_`, can stop
    // instead of running to its end.
    cancel_ = true;
    Wait();
}

void TUpdateJob::Wait()
{
    if (worker_.joinable())
        worker_.join();
}

bool TUpdateJob::startWorker(std::function<void()> work)
{
    // The flag is cleared only when the posted result runs on the window's thread, so a job whose
    // result is not yet delivered still counts as busy.
    if (Running())
        return false;
    // Joins a finished worker: assigning a new thread to a joinable std::thread calls
    // std::terminate.
    Wait();
    *running_ = true;
    worker_ = std::thread(std::move(work));
    return true;
}

bool TUpdateJob::Check(const QString& controlUrl, const UpdateVersion& running,
                       std::function<void(const UpdateCheckResult&)> done)
{
    return startWorker([this, controlUrl, running, done = std::move(done)] {
        const UpdateCheckResult result = CheckForUpdate(controlUrl, running, &cancel_);
        post_([flag = running_, result, done] {
            *flag = false;
            done(result);
        });
    });
}

bool TUpdateJob::Install(const UpdateControl& control, const QString& controlUrl, const QString& programFolder,
                         UpdateFileProgress progress, std::function<void(const FileResult&)> done)
{
    return startWorker([this, control, controlUrl, programFolder, progress = std::move(progress),
                        done = std::move(done)] {
        QString lastName;
        int lastPercent = -1;
        // Called only during InstallUpdate on the worker, so capturing the two locals by reference
        // is enough; it posts only when the file or its whole percentage changes.
        const UpdateFileProgress throttled = [&](const QString& name, qint64 size, qint64 position) {
            const int percent = FileProgressPercent(size, position);
            if (name == lastName && percent == lastPercent)
                return;
            lastName = name;
            lastPercent = percent;
            if (progress)
                post_([progress, name, size, position] { progress(name, size, position); });
        };
        const FileResult result = InstallUpdate(control, controlUrl, programFolder, throttled, &cancel_);
        post_([flag = running_, result, done] {
            *flag = false;
            done(result);
        });
    });
}
