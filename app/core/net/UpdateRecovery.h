#pragma once

#include "net/UpdateMoves.h"

#include <QString>
#include <QStringList>

struct RunSettings;

// What the settling of interrupted updates did.
struct UpdateRecovery {
    int finished = 0;      // updates whose every file is now in place
    int undone = 0;        // updates whose every old file is back
    QStringList failures;  // updates left unsettled, each with its cause
};

// Settles the updates of the program folder that were cut short, and
// removes the staging folders of settled ones. Only folders of the updates'
// own making are looked at: real folders of the staging name in the program
// folder, holding files alone, that no running copy of the program holds
// locked.
//
// A folder with a journal belongs to an update whose commit did not end: it
// is undone when its commit had turned to undo or when `runningProgram` is
// one of its files not yet in place (so that the program that runs is of the
// version its files are), and finished otherwise; a finish that fails turns
// to undo. The folder goes once the update is settled. A folder without a
// journal goes at once, unless it holds an old file: an earlier version of
// the program kept there the only copy of a file it could not put back.
UpdateRecovery RecoverInterruptedUpdates(const QString& programFolder, const QString& runningProgram,
                                         const UpdateDiskHooks& hooks = {});

// The same for the running program's folder at its start; what it did goes
// into the settings, for the window to tell.
void SettleInterruptedUpdates(RunSettings& settings);
