#pragma once

#include "FileResult.h"
#include "RunSettings.h"

#include <QString>
#include <QStringList>

class Grid;

// The start-up steps that need no window, in the order the start-up runs them.

// The partner edition is chosen by its key anywhere in the executable's path.
bool IsPartnerEdition(const QString& executablePath);

// Edition defaults of PreparedBy, WaterMark and ProgramName (and the title).
void ApplyEditionDefaults(RunSettings& settings, bool partner);

// The executable's name with its extension replaced by ".INI", in `folder`
// (the executable's own folder when `folder` is empty).
QString SettingsFilePathFor(const QString& executablePath, const QString& folder = QString());

// The shipped default settings file beside the program.
inline constexpr const char* kDefaultSettingsFileName = "VesperaPrintDeviceAnalyzer.ini";

// Copies the default settings file to `settingsPath` unless a file is already
// there, making the folder that holds it first.
void SeedSettingsFile(const QString& programFolder, const QString& settingsPath);

// Community "public", DefaultTimeOut 600, language column 1, client folder empty.
void ApplyStartupDefaults(RunSettings& settings);

// Reads section Settings and the column filter; does nothing when the file is
// missing. Fails on a file that cannot be read, and on a damaged one (whose
// readable keys are still taken), saying where it is damaged. A file in UTF-16
// or UTF-32 is not read; `wideEncoding` then names its encoding, so that the
// message can be given once the language is known.
FileResult ReadSettingsFile(RunSettings& settings, const QString& settingsPath, QString* wideEncoding = nullptr);

// Reads UpdateSite of "KeskWebUpdate.ini" in the program folder (the file need not exist).
void ReadUpdateSettings(RunSettings& settings);

// Column 1-6 for an English language name ("French" -> 2); any other name 1.
int LanguageColumnForName(const QString& englishLanguageName);
// The English name of the user's default language; empty when it is not known.
QString SystemLanguageName();
// Message-box language index of a language column.
int MessageBoxLanguageForColumn(int column);
// Resolves column 0 through `systemLanguageName` (empty: the query failed and
// the column stays 0), then sets the message-box language index.
void ResolveLanguage(RunSettings& settings, const QString& systemLanguageName);

// Hides columns 3.. of the three scan grids, then shows and captions the
// columns the filter lines name ("name=caption"; an empty caption leaves them hidden).
void ApplyColumnFilter(const QStringList& filterLines, Grid& current, Grid& previous, Grid& comparison);

// Sub-folders of data folder + "scans" (not those beginning with "."), sorted;
// the folder is created when it does not exist.
QStringList ClientFolderNames(const QString& dataFolder);

// Whether `name` is, exactly, one that ClientFolderNames lists. Such a folder
// is taken as the client whatever its name: it may come from before the rule
// for names (made by hand or by an earlier version). A name that merely leads
// to one ("../scans/Acme", "Acme/.") is none of them.
bool IsClientFolderName(const QString& dataFolder, const QString& name);

// Makes a client's folder with the folders above it. Empty when it is there;
// otherwise why not, in the program's language, naming the folder.
QString MakeClientFolder(const QString& folder);

// Makes the folder of the client `clientName` (MakeClientFolder) and says
// what keeps scan results from being saved there, in the program's language,
// naming the folder: that it could not be made, or that the client's files
// would have names longer than the file system takes (a listed folder is
// taken whatever its name). Empty when neither.
QString TakeClientFolder(const QString& folder, const QString& clientName);

// A confirmed client: name, folder data folder + "scans/" + name (made; when
// that fails, or the client's files cannot be saved there, the client is
// taken all the same and `folderProblem` says why: see TakeClientFolder).
// Returns the path of the client's range file when it exists. A new name
// that CheckClientName refuses leaves no client, as Cancel does; a listed
// client folder is taken.
QString ConfirmClient(RunSettings& settings, const QString& clientName, QString* folderProblem = nullptr);

// Outside the web edition: client folder, else the data folder.
void ChooseScanSaveFolder(RunSettings& settings);

// Writes Community and DefaultTimeOut into section Settings of the settings file,
// leaving every other line as it was. False with `error` set when writing
// fails, and when a settings file that is there cannot be read (nothing is
// written then).
bool WriteBackSnmpSettings(const RunSettings& settings, const QString& settingsPath, QString* error);
