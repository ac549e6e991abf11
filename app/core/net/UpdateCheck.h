#pragma once

#include "FileResult.h"
#include "net/UpdateControlFile.h"

#include <QString>

#include <atomic>
#include <functional>

// Check For Updates: fetch the control file, compare its version with the
// running program's, and install the files it names. An update either
// installs completely or leaves the program folder as it was: every file is
// downloaded into a staging folder inside the program folder and checked
// against its size and SHA-256 sum first, and only then are the installed
// files replaced, each old one kept until all are in place. A replacing cut
// short by a kill is finished or undone at the next start.

// The control file's address built in at design.
extern const QString kDesignControlFileUrl;

// UpdateSite of the update settings: non-empty and holding "INF" (exact case)
// is the control file's address; non-empty without it is a base address
// followed by "quillon/AutoUpdate.INF"; empty leaves the design address.
QString ControlFileUrl(const QString& updateSite);

// The version the build compiled in.
UpdateVersion RunningVersion();

struct UpdateCheckResult {
    bool ok = false;
    QString error;         // when !ok
    bool newer = false;    // the control file names a newer version
    UpdateControl control;
};

UpdateCheckResult CheckForUpdate(const QString& controlUrl, const UpdateVersion& running,
                                 const std::atomic<bool>* cancel = nullptr);

// Per-file progress: the file's name, its size and the bytes received so far.
using UpdateFileProgress = std::function<void(const QString& name, qint64 size, qint64 position)>;

// The progress bar's position for a file: position / size * 100, truncated;
// an empty file is complete at once.
int FileProgressPercent(qint64 size, qint64 position);

// Downloads, verifies and installs the control file's files into
// `programFolder`. Relative file addresses are taken from `controlUrl`.
FileResult InstallUpdate(const UpdateControl& control, const QString& controlUrl, const QString& programFolder,
                         const UpdateFileProgress& progress = {}, const std::atomic<bool>* cancel = nullptr);

// Appends one line to the update log "WUPDATE.LOG" in `programFolder`
// (errors ignored: the log is a help, never a reason to fail).
void AppendUpdateLog(const QString& programFolder, const QString& line);
