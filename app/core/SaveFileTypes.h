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
// The automatic saves after a scan and a comparison.
inline const QString kScanFileSuffix = QStringLiteral(".csv");
inline const QString kComparisonFileSuffix = QStringLiteral("_comparison.csv");
inline const QString kPrinterListFileSuffix = QStringLiteral("_printers.csv");
inline const QString kUsageFileSuffix = QStringLiteral("_Printer_usage.csv");
// What the save dialogs of the printer list and the usage rows propose.
inline const QString kPrinterListSaveSuffix = QStringLiteral("_printer_.csv");
inline const QString kUsageSaveSuffix = QStringLiteral("_printer_usage.csv");

// Client name, the time "_yyyymmdd_hhnnss" and a suffix: the name a save dialog proposes.
QString ProposedSaveName(const QString& clientName, const QDateTime& when, const QString& suffix);

// The bytes the longest file made for a client holds beyond the client name:
// the save time, the longest suffix and, while it is written, the temporary
// file's own addition. (A report exported under a proposed name adds no more
// than ".html" or a page number.)
int ClientFileNameTailBytes();
