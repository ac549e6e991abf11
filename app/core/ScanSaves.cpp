/*
 * Builds the names of saved files and writes the end-of-scan outputs through one local helper.
 * That helper skips a grid holding only its caption row and does nothing once an earlier write or
 * upload has failed.
 */
#include "ScanSaves.h"

#include "GridCsv.h"
#include "SaveFileTypes.h"
#include "webedition/WebEditionFiles.h"

#include <QDir>

QString SavedFilePath(const QString& folder, const QString& client, const QDateTime& when, const QString& suffix)
{
    // cleanPath drops a trailing slash, so "/data/scans/" and "/data/scans" both give
    // "/data/scans/" before the client name.
    return QDir::cleanPath(folder + QLatin1Char('/')) + QLatin1Char('/') + client +
           when.toString(kSaveTimeFormat) + suffix;
}

ScanSaveResult SaveScanOutputs(const Grid& currentScan, const Grid& usage, const Grid& localPrinters,
                               const QString& folder, const QString& client, const ScanRangeState& ranges,
                               const std::function<QDateTime()>& clock, const ScanUploads* uploads)
{
    ScanSaveResult out;
    // `sendFrom`: the temporary file of an upload; empty: saved at its path.
    auto save = [&](const Grid& grid, const QString& folderOfFile, const QString& suffix, const QString& sendFrom,
                    auto writer) {
        if (!out.result.ok || grid.rowCount() <= 1)
            return;
        // The clock is read once per file, so the files of one scan may carry times a second or
        // more apart.
        const QString path = SavedFilePath(folderOfFile, client, clock(), suffix);
        if (sendFrom.isEmpty()) {
            out.result = writer(grid, path);
            if (out.result.ok)
                out.saved << path;
            return;
        }
        // uploads is dereferenced only on this path, and sendFrom is non-empty only when uploads
        // was given.
        out.result = writer(grid, sendFrom);
        if (out.result.ok)
            out.result = uploads->upload(sendFrom, UploadName(path));
        if (out.result.ok)
            out.saved << UploadName(path);
    };
    // The usage list is never uploaded, because its sendFrom is always empty; with uploads and no
    // save folder it goes to uploads->usageFolder.
    const QString usageFolder = uploads && folder.isEmpty() ? uploads->usageFolder : folder;
    save(currentScan, folder, kScanFileSuffix, uploads ? uploads->scanFile : QString(),
         [&ranges](const Grid& g, const QString& p) { return SaveCurrentScan(g, p, ranges); });
    save(usage, usageFolder, kUsageFileSuffix, QString(),
         [](const Grid& g, const QString& p) { return SaveGridCsv(g, p); });
    save(localPrinters, folder, kPrinterListFileSuffix, uploads ? uploads->printersFile : QString(),
         [](const Grid& g, const QString& p) { return SaveGridCsv(g, p); });
    return out;
}
