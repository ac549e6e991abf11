#pragma once

#include "FileResult.h"
#include "Grid.h"
#include "ScanFiles.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// Name of a saved file: folder, client name, the time "_yyyymmdd_hhnnss", suffix.
QString SavedFilePath(const QString& folder, const QString& client, const QDateTime& when, const QString& suffix);

struct ScanSaveResult {
    QStringList saved;  // paths written (web edition: the names uploaded), in order
    FileResult result;  // the first failure ends the saves
};

// The web edition keeps no scan file and no printer list on this computer:
// each is written to its temporary file and sent to the server under the
// name it would have been saved under. The usage list stays here, in
// `usageFolder` when the save folder is empty (the web edition sets none).
struct ScanUploads {
    QString scanFile;
    QString printersFile;
    QString usageFolder;
    std::function<FileResult(const QString& localFile, const QString& remoteName)> upload;
};

// The saves at the end of a scan: the scan file when the scan grid has more
// than its caption row, then the usage list and the printer list likewise.
// Each name takes the clock at the moment it is formed.
ScanSaveResult SaveScanOutputs(const Grid& currentScan, const Grid& usage, const Grid& localPrinters,
                               const QString& folder, const QString& client, const ScanRangeState& ranges,
                               const std::function<QDateTime()>& clock = &QDateTime::currentDateTime,
                               const ScanUploads* uploads = nullptr);
