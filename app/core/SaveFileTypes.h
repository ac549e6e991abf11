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

// Client name, the time "_yyyymmdd_hhnnss" and a suffix: the name a save dialog proposes.
QString ProposedSaveName(const QString& clientName, const QDateTime& when, const QString& suffix);
