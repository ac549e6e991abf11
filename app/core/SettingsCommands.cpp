/*
 * Applies the texts confirmed in the settings commands to RunSettings, and checks a save folder by
 * asking the file system rather than writing to it. A client name is refused by the same test
 * ConfirmClient uses, and its folder is then taken through TakeClientFolder.
 */
#include "SettingsCommands.h"

#include "ClientName.h"
#include "Conversions.h"
#include "StartupSettings.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

void ApplyTimeoutText(RunSettings& settings, const QString& text)
{
    bool ok = false;
    const QString t = text.trimmed();
    int value = 0;
    // A leading $ marks hexadecimal: "$12C" and "300" both give 300. Surrounding spaces are
    // trimmed first.
    if (t.startsWith(QLatin1Char('$')))
        value = static_cast<int>(t.mid(1).toUInt(&ok, 16));
    else
        value = t.toInt(&ok, 10);
    if (ok) {
        settings.defaultTimeOut = value;
        settings.settingsChanged = true;
    } else {
        settings.defaultTimeOut = 300;
    }
}

void ApplyCommunityText(RunSettings& settings, const QString& text)
{
    settings.community = text;
    settings.settingsChanged = true;
}

void ApplyClientName(RunSettings& settings, const QString& name, QString* folderProblem)
{
    // A name already listed as a client folder is taken even when CheckClientName would fault it.
    if (!IsClientFolderName(WritableFolder(settings), name) && CheckClientName(name) != ClientNameFault::None)
        return;
    settings.clientName = name;
    if (!settings.preparedForSet)
        settings.preparedFor = name;
    const QString folder = WritableFolder(settings) + QStringLiteral("scans/") + name;
    const QString problem = TakeClientFolder(folder, name);
    // The folder problem is only reported; the name, client folder and save folder below are set
    // all the same.
    if (folderProblem)
        *folderProblem = problem;
    settings.clientFolder = folder;
    settings.scanSaveFolder = folder;
}

void ApplySaveLocation(RunSettings& settings, const QString& folder)
{
    if (!folder.isEmpty())
        settings.scanSaveFolder = folder;
}

SaveFolderCheck CheckSaveFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return SaveFolderCheck::Missing;
    if (!info.isDir())
        return SaveFolderCheck::NotAFolder;
    // access() also answers for root, whom permission bits do not stop, on a
    // read-only file system (EROFS); the mount flag is asked as well.
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    // Write permission lets files be made in the folder and execute permission lets its entries be
    // reached, so both are asked for.
    if (IsDriveWriteProtected(info.absoluteFilePath()) || access(path.constData(), W_OK | X_OK) != 0)
        return SaveFolderCheck::NotWritable;
    return SaveFolderCheck::Usable;
}
