#include "ScanSaves.h"

#include "GridCsv.h"

#include <QDir>

QString SavedFilePath(const QString& folder, const QString& client, const QDateTime& when, const QString& suffix)
{
    return QDir::cleanPath(folder + QLatin1Char('/')) + QLatin1Char('/') + client +
           when.toString(QStringLiteral("_yyyyMMdd_HHmmss")) + suffix;
}

ScanSaveResult SaveScanOutputs(const Grid& currentScan, const Grid& usage, const Grid& localPrinters,
                               const QString& folder, const QString& client, const ScanRangeState& ranges,
                               const std::function<QDateTime()>& clock)
{
    ScanSaveResult out;
    auto save = [&](const Grid& grid, const QString& suffix, auto writer) {
        if (!out.result.ok || grid.rowCount() <= 1)
            return;
        const QString path = SavedFilePath(folder, client, clock(), suffix);
        out.result = writer(grid, path);
        if (out.result.ok)
            out.saved << path;
    };
    save(currentScan, QStringLiteral(".csv"),
         [&ranges](const Grid& g, const QString& p) { return SaveCurrentScan(g, p, ranges); });
    save(usage, QStringLiteral("_Printer_usage.csv"), [](const Grid& g, const QString& p) { return SaveGridCsv(g, p); });
    save(localPrinters, QStringLiteral("_printers.csv"), [](const Grid& g, const QString& p) { return SaveGridCsv(g, p); });
    return out;
}
