#pragma once

#include "FileResult.h"
#include "net/UpdateCheck.h"

#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <functional>
#include <memory>

// The three steps of installing an update into a program folder. Prepare
// checks every path and address; DownloadAll fetches every file into a
// staging folder beside the installed files (same file system, so that the
// final moves are renames) and checks each against its size and sum; Commit
// syncs the new files to the disk, moves the old files aside, puts the new
// ones in place and, should one move fail, puts everything back. The staging
// folder goes when the installer does, unless an old file could not be put
// back: then it holds the only copy of that file and stays.
class TUpdateInstaller {
public:
    explicit TUpdateInstaller(const QString& programFolder);
    ~TUpdateInstaller();

    FileResult Prepare(const UpdateControl& control, const QString& controlUrl);
    FileResult DownloadAll(const UpdateFileProgress& progress, const std::atomic<bool>* cancel);
    FileResult Commit();

    // Prefix of the staging folder's name; control files may not name it.
    static const QString kStagingPrefix;

    // Renames `from` to `to`, replacing a file there (rename(2)); false with
    // errno set when it fails. Tests put a failing one in its place.
    std::function<bool(const QString& from, const QString& to)> move;

private:
    struct Item {
        UpdateFile file;
        QString url;      // absolute
        QString target;   // absolute path in the program folder
        QString staged;   // downloaded copy
        QString backup;   // where the old file waits during Commit
    };
    QString programFolder_;
    std::unique_ptr<QTemporaryDir> staging_;
    QVector<Item> items_;
};
