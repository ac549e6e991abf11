#pragma once

#include "RunSettings.h"

#include <QString>

// What the File menu's settings commands do with the text the user confirmed.

// A valid integer becomes DefaultTimeOut and marks the settings changed; any
// other text gives 300 and leaves the flag as it was.
void ApplyTimeoutText(RunSettings& settings, const QString& text);

// The community as typed (also empty); marks the settings changed.
void ApplyCommunityText(RunSettings& settings, const QString& text);

// Enter Client's Name: the name, PreparedFor unless the settings gave one, the
// client folder (made; when that fails, or the client's files cannot be
// saved there, all is set the same and `folderProblem` says why: see
// TakeClientFolder) and the scan save folder. A new name that
// CheckClientName refuses changes nothing, as Cancel does; a listed client
// folder (IsClientFolderName) is taken.
void ApplyClientName(RunSettings& settings, const QString& name, QString* folderProblem = nullptr);

// Change Default Save Location: a non-empty folder becomes the scan save folder.
void ApplySaveLocation(RunSettings& settings, const QString& folder);

// Whether a folder can take the automatic saves of scans: it exists, is a
// folder (not a file), and files can be made in it (the file system is not
// read-only and the user may write there). Nothing is written to find out.
enum class SaveFolderCheck { Usable, Missing, NotAFolder, NotWritable };
SaveFolderCheck CheckSaveFolder(const QString& folder);
