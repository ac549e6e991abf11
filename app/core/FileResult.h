#pragma once

#include <QString>

// Outcome of reading or writing one file: the error text is meant for the user.
// A cancelled one failed because the user asked it to stop: nothing was read
// or written, and there is nothing to tell.
struct FileResult {
    bool ok = true;
    QString error;
    bool cancelled = false;
    // Set only on success: what the user should still be told of the file
    // (a scan file that may be cut off).
    QString notice;

    static FileResult success() { return {}; }
    static FileResult failure(const QString& message) { return {false, message, false, {}}; }
    static FileResult cancellation(const QString& message) { return {false, message, true, {}}; }
    explicit operator bool() const { return ok; }
};
