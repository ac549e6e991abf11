#pragma once

#include "FileResult.h"
#include "net/UpdateJournal.h"

#include <QString>
#include <QStringList>

#include <functional>

// How the commit of an update and its recovery change the disk. Tests replace
// the renames (to make one fail) or see every change before it is made (to
// stop the program there).
struct UpdateDiskHooks {
    // Renames `from` over `to` in one step; false with errno set. Empty: rename(2).
    std::function<bool(const QString& from, const QString& to)> renameOver;
    // Called before each change to the disk; empty: nothing.
    std::function<void()> beforeChange;
};

// The path of `name` inside `folder` (canonical), or empty when it would lead
// out of it, through ".." or through a link to a folder elsewhere.
QString UpdateTargetPath(const QString& folder, const QString& name);

// The moves of one update between its staging folder and the program folder,
// as its journal names them. What is done is read from the disk, never
// remembered: a staged file that is gone has been renamed to its place. So
// every step may be cut short by a kill and the whole run again, in either
// direction, until the journal is removed.
class UpdateMoves {
public:
    // `programFolder` is canonical; `staging` is the update's staging folder.
    UpdateMoves(QString programFolder, QString staging, UpdateJournal journal, UpdateDiskHooks hooks = {});

    // Empty when every path of the journal is inside the program folder, else what is wrong.
    QString check() const;
    const UpdateJournal& journal() const { return journal_; }

    // Writes the journal, and beside it the same journal turned to undo,
    // which undo() puts in its place with one rename: turning back then
    // needs no room on the disk.
    FileResult writeJournal();
    // Places every file not yet in place, the old one kept first; stops at
    // the first failure, which it names.
    FileResult install();
    // Turns the journal to undo, then puts every old file back and removes
    // the files and folders the update brought. Says what could not be put
    // back or removed; empty: the program folder is as before the update.
    QStringList undo();
    // Removes the old files kept, then the journal: the update is settled.
    FileResult finish();

    // Whether `path` is the place of one of the update's files that is not yet there.
    bool pending(const QString& path) const;

    static const char* const kUndoJournalName;

private:
    QString place(const QString& name) const;
    QString target(const UpdateJournal::File& file) const { return place(file.name); }
    QString staged(const UpdateJournal::File& file) const;
    QString old(const UpdateJournal::File& file) const;
    bool renameOver(const QString& from, const QString& to) const;
    void beforeChange() const;

    QString programFolder_;
    QString staging_;
    UpdateJournal journal_;
    UpdateDiskHooks hooks_;
};
