#pragma once

#include "FileResult.h"
#include "FolderLock.h"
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
// syncs the new files to the disk, keeps a second link (or a copy) of each old
// file in the staging folder, renames each new file over its old one and,
// should one rename fail, renames the old ones back. Each installed file is
// thus at its place at every moment, old or new, even when the program is
// killed half way. The staging folder is locked while the installer lives, so
// that another copy's update leaves it alone; it goes when the installer
// does, unless an old file could not be put back: then it holds the only copy
// of that file and stays.
class TUpdateInstaller {
public:
    // Renames `from` over `to` in one step (rename(2)); false with errno set
    // when it fails.
    using RenameOver = std::function<bool(const QString& from, const QString& to)>;

    // `renameOver` stands in for every rename of Commit (tests watch the
    // folder between the steps, or make one fail); empty: rename(2).
    explicit TUpdateInstaller(const QString& programFolder, RenameOver renameOver = {});
    ~TUpdateInstaller();

    FileResult Prepare(const UpdateControl& control, const QString& controlUrl);
    FileResult DownloadAll(const UpdateFileProgress& progress, const std::atomic<bool>* cancel);
    FileResult Commit();

    // Prefix of the staging folder's name; control files may not name it.
    static const QString kStagingPrefix;

private:
    struct Item {
        UpdateFile file;
        QString url;      // absolute
        QString target;   // absolute path in the program folder
        QString staged;   // downloaded copy
        QString backup;   // a second link (or a copy) of the old file during Commit
    };
    RenameOver renameOver_;
    QString programFolder_;
    // Declared before the folder, so that the folder goes before the lock is let go.
    FolderLock stagingLock_;
    std::unique_ptr<QTemporaryDir> staging_;
    QVector<Item> items_;
};
