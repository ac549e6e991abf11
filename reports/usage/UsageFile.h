#pragma once

#include <QString>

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
    };
    Status status = Status::Added;
    int rows = 0;
    QString message;
};

UsageFileOutcome ProcessUKTFile(Grid& usageGrid, const QString& path);
