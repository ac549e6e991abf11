#include "net/UpdateInstaller.h"

#include "net/HttpDownload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

const QString TUpdateInstaller::kStagingPrefix = QStringLiteral(".quillon-update-");

namespace {

bool IsInside(const QString& path, const QString& folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

// The deepest part of `path` that exists, resolved through any links: a
// folder link inside the program folder must not lead out of it.
QString ExistingAncestor(const QString& path)
{
    QFileInfo info(path);
    while (!info.exists() && info.absolutePath() != info.absoluteFilePath())
        info = QFileInfo(info.absolutePath());
    return info.canonicalFilePath();
}

QFile::Permissions InstalledPermissions(const QString& target, bool executable)
{
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                     QFile::ReadGroup | QFile::ReadOther;
    if (QFileInfo::exists(target))
        permissions = QFile::permissions(target);
    if (executable)
        permissions |= QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    return permissions;
}

// Removes the staging folders of updates that were killed: what they
// downloaded is of no use and only takes space. A folder that holds old files
// is kept, for it may hold the only copy of one (a rollback that failed).
void RemoveStaleStaging(const QString& programFolder)
{
    const QFileInfoList folders =
        QDir(programFolder).entryInfoList({TUpdateInstaller::kStagingPrefix + QLatin1Char('*')},
                                          QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : folders) {
        QDir staging(folder.absoluteFilePath());
        if (staging.entryList({QStringLiteral("old*")}, QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty())
            staging.removeRecursively();
    }
}

} // namespace

TUpdateInstaller::TUpdateInstaller(const QString& programFolder)
    : programFolder_(programFolder)
{
}

TUpdateInstaller::~TUpdateInstaller() = default;

FileResult TUpdateInstaller::Prepare(const UpdateControl& control, const QString& controlUrl)
{
    items_.clear();
    const QString folder = QFileInfo(programFolder_).canonicalFilePath();
    if (folder.isEmpty())
        return FileResult::failure(QStringLiteral("The program folder %1 does not exist.").arg(programFolder_));
    const QUrl base(controlUrl);
    for (const UpdateFile& file : control.files) {
        Item item;
        item.file = file;
        const QUrl url = base.resolved(QUrl(file.url));
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
            return FileResult::failure(QStringLiteral("The update names the address \"%1\", which is not http or https.")
                                           .arg(file.url));
        item.url = url.toString();
        item.target = QDir::cleanPath(folder + QLatin1Char('/') + file.name);
        const bool staging = file.name.startsWith(kStagingPrefix);
        const QString ancestor = ExistingAncestor(item.target);
        if (!IsSafeUpdatePath(file.name) || staging || !IsInside(item.target, folder) ||
            !(ancestor == folder || IsInside(ancestor, folder)))
            return FileResult::failure(
                QStringLiteral("The update names the path \"%1\", which is outside the program folder.").arg(file.name));
        if (QFileInfo(item.target).isDir())
            return FileResult::failure(QStringLiteral("The update would replace the folder %1.").arg(item.target));
        items_.append(item);
    }
    return FileResult::success();
}

FileResult TUpdateInstaller::DownloadAll(const UpdateFileProgress& progress, const std::atomic<bool>* cancel)
{
    RemoveStaleStaging(programFolder_);
    staging_ = std::make_unique<QTemporaryDir>(QDir(programFolder_).filePath(kStagingPrefix + QStringLiteral("XXXXXX")));
    if (!staging_->isValid())
        return FileResult::failure(QStringLiteral("Cannot make a folder for the update in %1: %2")
                                       .arg(programFolder_, staging_->errorString()));
    for (int i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        item.staged = staging_->filePath(QStringLiteral("new%1").arg(i));
        item.backup = staging_->filePath(QStringLiteral("old%1").arg(i));
        if (progress)
            progress(item.file.name, item.file.size, 0);
        HttpRequest request;
        request.url = item.url;
        request.maxBytes = item.file.size;
        request.cancel = cancel;
        if (progress)
            request.progress = [&](qint64 received) { progress(item.file.name, item.file.size, received); };
        const HttpResult fetched = FetchToFile(request, item.staged);
        if (!fetched.ok)
            return FileResult::failure(fetched.error + QStringLiteral("\nNothing was installed."));
        if (fetched.bytes != item.file.size || fetched.sha256 != item.file.sha256)
            return FileResult::failure(
                QStringLiteral("The download of %1 does not match its size and SHA-256 sum in the update's control "
                               "file. Nothing was installed.")
                    .arg(item.file.name));
        if (progress)
            progress(item.file.name, item.file.size, item.file.size);
        QFile::setPermissions(item.staged, InstalledPermissions(item.target, item.file.executable));
    }
    return FileResult::success();
}

FileResult TUpdateInstaller::Commit()
{
    struct Done {
        const Item* item;
        bool hadOld;
    };
    QVector<Done> done;
    QStringList madeFolders;
    auto rollBack = [&] {
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            QFile::remove(it->item->target);
            if (it->hadOld)
                QFile::rename(it->item->backup, it->item->target);
        }
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it)
            QDir().rmdir(*it);
    };
    for (const Item& item : items_) {
        // Folders the update brings, outermost first, so that a rollback removes them.
        QStringList missing;
        for (QString parent = QFileInfo(item.target).absolutePath(); !QFileInfo::exists(parent);
             parent = QFileInfo(parent).absolutePath())
            missing.prepend(parent);
        for (const QString& path : missing) {
            if (!QDir().mkdir(path)) {
                rollBack();
                return FileResult::failure(QStringLiteral("Cannot make the folder %1; the update was not installed.").arg(path));
            }
            madeFolders.append(path);
        }
        const bool hadOld = QFileInfo::exists(item.target) || QFileInfo(item.target).isSymLink();
        if (hadOld && !QFile::rename(item.target, item.backup)) {
            rollBack();
            return FileResult::failure(QStringLiteral("Cannot replace %1; the update was not installed.").arg(item.target));
        }
        done.append({&item, hadOld});
        if (!QFile::rename(item.staged, item.target)) {
            rollBack();
            return FileResult::failure(QStringLiteral("Cannot install %1; the update was not installed.").arg(item.target));
        }
    }
    return FileResult::success();
}
