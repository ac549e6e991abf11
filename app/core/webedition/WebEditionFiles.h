#pragma once

#include "FileResult.h"

#include <QString>
#include <QStringList>

// The web edition's five temporary files, made empty at start-up in the
// temporary folder with names beginning "~", and deleted at close.
struct WebEditionFiles {
    QString settings;  // T1: the downloaded settings file
    QString language;  // T2: the downloaded language table
    QString scan;      // T3: a scan file on its way to the server
    QString logo;      // T4: the downloaded logo
    QString printers;  // T5: a printer list on its way to the server

    QStringList all() const { return {settings, language, scan, logo, printers}; }

    // Makes the five files in creation order; a failure names the file that could not be made.
    FileResult create(const QString& folder);
    // Deletes the files; one that cannot be deleted is left.
    void remove() const;
};

// The settings file, language table and logo on the server, and the remote
// name of a file saved under `localPath` (its name without the folder).
inline constexpr const char* kWebSettingsFileName = "VesperaPrintDeviceAnalyzer.ini";
inline constexpr const char* kWebLanguageFileName = "VesperaLanguage.CSV";
QString UploadName(const QString& localPath);
