#pragma once

#include <QString>
#include <QtGlobal>

#include "WorkProgress.h"

class Grid;

// One usage archive (".ukt") or saved usage list (any other name) appended
// to the usage grid, without a repaint per row.
struct UsageFileOutcome {
    enum class Status {
        Added,        // `rows` rows appended (possibly none)
        Missing,      // an archive that does not exist: nothing, quietly
        BadPassword,  // an archive the password does not open: no rows
        Refused,      // an archive that cannot be read: `message` tells why; no rows
        ListUnreadable,  // a list that cannot be opened: `message`; ends the load
        OverLoadBound,   // the rows would take the load past its bound: `message`; no rows
        Cancelled,       // the progress cancelled: no rows
    };
    Status status = Status::Added;
    int rows = 0;
    QString message;
};

// What the rows of the usage grid may take of memory, those of earlier Loads
// included. A job log is bounded by its text (kMaxLogBytes), but its rows take
// more than the text, and a Load may choose many files.
inline constexpr qint64 kMaxUsageLoadBytes = 1024ll * 1024 * 1024;

// What a Load may still add to `usageGrid` within that bound.
qint64 UsageLoadRoom(const Grid& usageGrid);

// `loadBytesLeft` is what the Load may still add; the file's rows are taken
// from it. A file whose rows would go past it adds none, and the rows already
// in the grid stay.
// `progress` is told the bytes read now and then and may cancel.
UsageFileOutcome ProcessUKTFile(Grid& usageGrid, const QString& path, qint64& loadBytesLeft,
                                const WorkProgress& progress = {});
// A Load of this one file.
UsageFileOutcome ProcessUKTFile(Grid& usageGrid, const QString& path);
