/*
 * Ties the fetching and parsing of the update control file to the installer. CheckForUpdate
 * fetches the file into memory and parses it. InstallUpdate runs the installer's prepare, download
 * and commit steps in that order, each only after the previous one succeeded, and logs the start
 * and the outcome.
 */
#include "net/UpdateCheck.h"

#include "AppVersion.h"
#include "net/HttpDownload.h"
#include "net/UpdateInstaller.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

const QString kDesignControlFileUrl = QStringLiteral("https://updates.quendrik.example/updates/quillon/AutoUpdate.INF");

QString ControlFileUrl(const QString& updateSite)
{
    if (updateSite.isEmpty())
        return kDesignControlFileUrl;
    // The test is case-sensitive. No separator is added, so a base address must end in "/" for
    // "quillon" to be a path segment of its own.
    if (updateSite.contains(QLatin1String("INF")))
        return updateSite;
    return updateSite + QStringLiteral("quillon/AutoUpdate.INF");
}

UpdateVersion RunningVersion()
{
    const AppVersion v = ProgramVersion();
    UpdateVersion version;
    version.parts = {v.major, v.minor, v.release, v.build};
    return version;
}

UpdateCheckResult CheckForUpdate(const QString& controlUrl, const UpdateVersion& running,
                                 const std::atomic<bool>* cancel)
{
    UpdateCheckResult result;
    HttpRequest request;
    request.url = controlUrl;
    request.maxBytes = kMaxControlFileSize;
    request.cancel = cancel;
    const HttpResult fetched = FetchToMemory(request);
    if (!fetched.ok) {
        result.error = fetched.error;
        return result;
    }
    // On a parse failure, ParseUpdateControlFile has already written the reason into result.error.
    const auto control = ParseUpdateControlFile(fetched.body, &result.error);
    if (!control)
        return result;
    result.ok = true;
    result.control = *control;
    // Only a strictly higher version counts: an equal or older one leaves newer false while ok is
    // true.
    result.newer = CompareUpdateVersions(control->version, running) > 0;
    return result;
}

int FileProgressPercent(qint64 size, qint64 position)
{
    if (size <= 0)
        return 100;
    if (position >= size)
        return 100;
    // For size 3 and position 2 this gives 200 / 3 = 66, and a negative position shows 0.
    return position <= 0 ? 0 : static_cast<int>(position * 100 / size);
}

FileResult InstallUpdate(const UpdateControl& control, const QString& controlUrl, const QString& programFolder,
                         const UpdateFileProgress& progress, const std::atomic<bool>* cancel)
{
    AppendUpdateLog(programFolder, QStringLiteral("Update to version %1 from %2").arg(control.version.text(), controlUrl));
    TUpdateInstaller installer(programFolder);
    FileResult result = installer.Prepare(control, controlUrl);
    if (result)
        result = installer.DownloadAll(progress, cancel);
    if (result)
        result = installer.Commit();
    // The outcome is logged whichever step failed, with that step's error text.
    AppendUpdateLog(programFolder, result ? QStringLiteral("Update installed") : QStringLiteral("Update failed: ") + result.error);
    return result;
}

void AppendUpdateLog(const QString& programFolder, const QString& line)
{
    QFile log(QDir(programFolder).filePath(QStringLiteral("WUPDATE.LOG")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    log.write((stamp + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8());
}
