#pragma once

#include <QtGlobal>

#include <functional>

// Told now and then how far long work on the window's thread has come (`done`
// of `total`, in the work's own unit); returning false cancels the work, which
// then leaves things as they were.
using WorkProgress = std::function<bool(qint64 done, qint64 total)>;
