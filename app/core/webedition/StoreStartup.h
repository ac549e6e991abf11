#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The exe record store's checks at process start, before any window exists:
// a program on a read-only medium runs from a writable copy of itself, and a
// rewritten copy ("temp0a0.exe") replaces the program it was made from.
//
// On this platform a "read-only medium" is a file system mounted read-only; a
// program that the user may not write on a writable file system (installed
// for every user) runs where it is. The copy goes to a per-user folder: copy
// root / the executable's name / the executable's name.

// Name of the rewritten copy, and the argument that tells the program to delete it.
inline constexpr const char* kRewrittenCopyName = "temp0a0.exe";
inline constexpr const char* kDeleteTempArgument = "deltemp";
// A deletion that keeps failing is tried this often, kDeleteRetryMs apart.
inline constexpr int kDeleteRetries = 200;
inline constexpr int kDeleteRetryMs = 10;
// What is copied beside the executable for a copy: the program folder's own
// files and its help folder, up to these bounds (the executable always goes).
inline constexpr qint64 kCopyMaxBytes = 256LL * 1024 * 1024;
inline constexpr int kCopyMaxFiles = 2000;

struct StoreStartup {
    QString executablePath;
    // As the process got them: arguments[0] is the program.
    QStringList arguments;
    // Per-user writable folder that holds copies of a program that cannot be written.
    QString copyRoot;
    // Whether the file system holding `path` is mounted read-only.
    std::function<bool(const QString& path)> onReadOnlyMedium;
    // Starts `program` with `arguments` in its own folder; false when it cannot.
    std::function<bool(const QString& program, const QStringList& arguments)> start;
    // Waits, answering window messages meanwhile (DelayWithMessages).
    std::function<void(int ms)> delay;
};

enum class StoreStartResult { Run, Terminate };

// The checks for the running process: the real file system, process start and wait.
StoreStartup DefaultStoreStartup(const QString& executablePath, const QStringList& arguments);

// Runs the checks in order; Terminate when another process takes over the run.
StoreStartResult RunStoreStartup(const StoreStartup& startup);

// Returns after `ms` milliseconds, answering window messages while it waits.
void DelayWithMessages(int ms);
