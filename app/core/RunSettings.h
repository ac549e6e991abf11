#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Process-wide run-time settings: read from the settings file at start-up,
// changed by a few commands, read by nearly every part of the program.
struct RunSettings {
    // Folder of the executable, ending with the folder separator: what ships
    // with the program (language table, help, default settings, templates).
    QString programFolder;
    // Per-user folder of what the program writes (settings file, client folders
    // and scans, debug log), ending with the folder separator; empty: the
    // program folder.
    QString dataFolder;
    // Full path of the executable (edition detection, settings and help file names).
    QString executablePath;
    bool debug = false;

    QString clientName;
    QString clientFolder;
    QString scanSaveFolder;
    QDateTime currentScanDate;
    QDateTime previousScanDate;
    QDateTime printerListDate;

    QString community = QStringLiteral("public");
    int defaultTimeOut = 600;

    // Values of the settings file (edition defaults until the file replaces them).
    QString logo;
    QString reportLogo;
    QString preparedBy;
    QString preparedFor;
    QString programName;
    QString waterMark;
    QString aboutLogo;
    bool languageDebugMode = false;
    // Section ShowOnlyListedScanColumns: lines "name=caption".
    QStringList columnFilter;
    // Update site of the update settings file.
    QString updateSite;
    // What this start settled of updates cut short before it read anything of
    // the program folder (RecoverInterruptedUpdates); told once the language is known.
    int updatesFinishedAtStart = 0;
    int updatesUndoneAtStart = 0;
    QStringList updatesUnsettledAtStart;

    // 1 English, 2 French, 3 German, 4 Italian, 5 Spanish, 6 Dutch; 0 = not known.
    int languageColumn = 1;
    // 0 English, 1 German, 2 French, 3 Spanish, 4 Italian.
    int messageBoxLanguage = 0;
    // Empty outside the web edition: the language table is then beside the program.
    QString languageFilePath;
    // The settings file in use (outside the web edition: the executable's name + ".INI").
    QString settingsFilePath;
    // Base of the help pages chosen for the language (see HelpFileBase).
    QString helpFile;
    // Window caption and application title.
    QString applicationTitle = QStringLiteral("Tarnwell Quillon");

    // How long work on the window's thread runs before its progress window
    // shows; 0 shows it at once.
    int progressWindowDelayMs = 500;

    bool settingsChanged = false;
    bool preparedForSet = false;
    bool comparisonFromFile = false;
    bool webEdition = false;
    bool scanStop = false;
};

// The folder the program writes its files into (see dataFolder).
inline QString WritableFolder(const RunSettings& settings)
{
    return settings.dataFolder.isEmpty() ? settings.programFolder : settings.dataFolder;
}

// The per-user data folder of the platform, so that a rebuild or reinstall of
// the program never touches a client's data; ends with the separator.
QString DefaultDataFolder();

// The one instance of the run.
RunSettings& AppSettings();

// Sets the program folder and executable path from the executable's full path,
// and the debug flag from the first command-line argument (exactly "debug").
void InitRunSettingsFromCommandLine(RunSettings& settings, const QString& executablePath,
                                    const QStringList& arguments);
