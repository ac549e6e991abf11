#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Names the file dialogs propose and the extension that follows a chosen file type.

// The extension of a filter's first pattern, with its dot: "Compass Format CSV (*.csv)" gives ".csv".
// Empty when the filter names no extension.
QString FilterExtension(const QString& filter);
// The file-type names of a filter written "Name (*.x)|*.x|Other (*.y)|*.y": each
// name carries its own pattern, so the names alone make a dialog's type list.
QStringList FilterNames(const QString& pipeFilter);

// `name` with its extension replaced by `extension` (with its dot), or with
// `extension` appended when it has none. Folders in `name` are kept.
QString ChangeFileExtension(const QString& name, const QString& extension);

// The file a save writes for the name chosen in its dialog: a name without an
// extension ("client", or "client." with its final dot) takes the chosen file
// type's; a filter without an extension of its own ("All Files (*.*)") adds none.
QString SavePathOfType(const QString& chosen, const QString& filter);

// The files the program names for a client: the client name, the save time
// written with kSaveTimeFormat, then a suffix. A save dialog proposes such a
// name and may change its extension to the chosen type's (".xls" for ".csv").
inline const QString kSaveTimeFormat = QStringLiteral("_yyyyMMdd_HHmmss");
// Every suffix of such a file, in one list, so that the length rule
// (ClientFileNameTailBytes) knows each one the saves and dialogs use.
inline const QString kClientFileSuffixes[] = {
    // The automatic saves after a scan and a comparison.
    QStringLiteral(".csv"),
    QStringLiteral("_comparison.csv"),
    QStringLiteral("_printers.csv"),
    QStringLiteral("_Printer_usage.csv"),
    // What the save dialogs of the printer list and the usage rows propose.
    QStringLiteral("_printer_.csv"),
    QStringLiteral("_printer_usage.csv"),
};
inline const QString& kScanFileSuffix = kClientFileSuffixes[0];
inline const QString& kComparisonFileSuffix = kClientFileSuffixes[1];
inline const QString& kPrinterListFileSuffix = kClientFileSuffixes[2];
inline const QString& kUsageFileSuffix = kClientFileSuffixes[3];
inline const QString& kPrinterListSaveSuffix = kClientFileSuffixes[4];
inline const QString& kUsageSaveSuffix = kClientFileSuffixes[5];

// Client name, the time "_yyyymmdd_hhnnss" and a suffix: the name a save dialog proposes.
QString ProposedSaveName(const QString& clientName, const QDateTime& when, const QString& suffix);

// The bytes the longest file made for a client holds beyond the client name:
// the save time, the longest suffix and, while it is written, the temporary
// file's own addition. (A report exported under a proposed name adds no more
// than ".html" or a page number.)
int ClientFileNameTailBytes();
