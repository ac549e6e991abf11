#pragma once

#include <QString>

// Outcome of reading or writing one file: the error text is meant for the user.
// A cancelled one failed because the user asked it to stop: nothing was read
// or written, and there is nothing to tell.
struct FileResult {
    bool ok = true;
    QString error;
    bool cancelled = false;

    static FileResult success() { return {}; }
    static FileResult failure(const QString& message) { return {false, message}; }
    static FileResult cancellation(const QString& message) { return {false, message, true}; }
    explicit operator bool() const { return ok; }
};
