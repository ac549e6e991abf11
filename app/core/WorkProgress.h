#pragma once

#include <QtGlobal>

#include <functional>
#include <utility>

// Told now and then how far long work on the window's thread has come (`done`
// of `total`, in the work's own unit); returning false cancels the work, which
// then leaves things as they were.
using WorkProgress = std::function<bool(qint64 done, qint64 total)>;

// The share of `whole` from `from` to `to` (0 to 1), for one part of work made
// of several parts.
inline WorkProgress ProgressPart(WorkProgress whole, double from, double to)
{
    if (!whole)
        return {};
    return [whole = std::move(whole), from, to](qint64 done, qint64 total) {
        constexpr qint64 kScale = 1000000;
        const double fraction = total > 0 ? double(done) / double(total) : 0.0;
        return whole(static_cast<qint64>((from + (to - from) * fraction) * kScale), kScale);
    };
}

// `progress`, noting in `cancelled` when it cancels: for work that stops early
// without saying why.
inline WorkProgress WatchCancel(WorkProgress progress, bool& cancelled)
{
    if (!progress)
        return {};
    return [progress = std::move(progress), &cancelled](qint64 done, qint64 total) {
        cancelled = cancelled || !progress(done, total);
        return !cancelled;
    };
}
