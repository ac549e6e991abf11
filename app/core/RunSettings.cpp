/*
 * Provides the one RunSettings of the process, fills in its folder, path and debug flag from the
 * command line, and finds the platform's per-user data folder.
 */
#include "RunSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

RunSettings& AppSettings()
{
    static RunSettings settings;
    return settings;
}

void InitRunSettingsFromCommandLine(RunSettings& settings, const QString& executablePath,
                                    const QStringList& arguments)
{
    settings.executablePath = QFileInfo(executablePath).absoluteFilePath();
    QString folder = QFileInfo(settings.executablePath).absolutePath();
    // The trailing slash lets callers append file names directly.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    settings.programFolder = folder;
    // arguments[0] is the program itself.
    settings.debug = arguments.size() > 1 && arguments.at(1) == QLatin1String("debug");
}

QString DefaultDataFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An empty location is passed on as empty, so WritableFolder falls back to the program folder.
    if (folder.isEmpty())
        return QString();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
