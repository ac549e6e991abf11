#pragma once

#include <QString>

// Outcome of reading or writing one file: the error text is meant for the user.
struct FileResult {
    bool ok = true;
    QString error;

    static FileResult success() { return {}; }
    static FileResult failure(const QString& message) { return {false, message}; }
    explicit operator bool() const { return ok; }
};
