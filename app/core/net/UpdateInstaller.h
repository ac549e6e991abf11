#pragma once

#include "FileResult.h"
#include "FolderLock.h"
#include "net/UpdateCheck.h"
#include "net/UpdateMoves.h"

#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <functional>
#include <memory>

// The three steps of installing an update into a program folder. Prepare
// checks every path and address; DownloadAll settles what earlier updates
// left cut short, then fetches every file into a staging folder beside the
// installed files (same file system, so that the final moves are renames) and
// checks each against its size and sum; Commit syncs the new files to the
// disk, writes a journal of the moves it is about to make, keeps a second link
// (or a copy) of each old file in the staging folder, renames each new file
// over its old one and, should one rename fail, renames the old ones back; the
// journal goes last. Each installed file is thus at its place at every
// moment, old or new, and a commit killed half way is finished or undone at
// the next start (see UpdateRecovery.h). The staging folder is locked while
// the installer lives, so that another copy's update leaves it alone; it goes
// when the installer does, unless an old file could not be put back: then it
// holds the only copy of that file and its journal, and stays until the old
// file is back.
class TUpdateInstaller {
public:
    // Renames `from` over `to` in one step (rename(2)); false with errno set
    // when it fails.
    using RenameOver = std::function<bool(const QString& from, const QString& to)>;

    // `renameOver` stands in for every rename of a file of the update (tests
    // watch the folder between the steps, or make one fail); empty: rename(2).
    explicit TUpdateInstaller(const QString& programFolder, RenameOver renameOver = {});
    ~TUpdateInstaller();

    // Called before each change that the commit, or the settling of earlier
    // updates, makes to the disk (tests stop the program there).
    void watchChanges(std::function<void()> beforeChange) { hooks_.beforeChange = std::move(beforeChange); }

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
        QString path;     // relative to it, as the journal names it
    };
    UpdateDiskHooks hooks_;
    QString programFolder_;
    // Declared before the folder, so that the folder goes before the lock is let go.
    FolderLock stagingLock_;
    std::unique_ptr<QTemporaryDir> staging_;
    QVector<Item> items_;
};
