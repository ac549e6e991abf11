#pragma once

#include "FileResult.h"
#include "net/UpdateCheck.h"

#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

// The three steps of installing an update into a program folder. Prepare
// checks every path and address; DownloadAll fetches every file into a
// staging folder beside the installed files (same file system, so that the
// final moves are renames) and checks each against its size and sum; Commit
// moves the old files aside, puts the new ones in place and, should one move
// fail, puts everything back. The staging folder goes when the installer does.
class TUpdateInstaller {
public:
    explicit TUpdateInstaller(const QString& programFolder);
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
        QString backup;   // where the old file waits during Commit
    };
    QString programFolder_;
    std::unique_ptr<QTemporaryDir> staging_;
    QVector<Item> items_;
};
