#include "net/UpdateInstaller.h"

#include "TextFiles.h"
#include "net/HttpDownload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

// The names of the files in the folder that `lock` holds, read through its
// descriptor; nothing when it cannot be read or holds anything but plain
// files, which no download is.
std::optional<QList<QByteArray>> HeldFolderFiles(const FolderLock& lock)
{
    const int fd = ::dup(lock.descriptor());  // the stream closes its own
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    QList<QByteArray> names;
    bool onlyFiles = true;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat info = {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            onlyFiles = false;
        names << name;
    }
    ::closedir(dir);
    if (!onlyFiles)
        return std::nullopt;
    return names;
}

// Removes the staging folders of updates that were killed: what they
// downloaded is of no use and only takes space. A folder that another running
// copy of the program holds locked is that copy's update, and one that cannot
// be locked may be; both stay. A folder that holds old files is kept too, for
// it may hold the only copy of one (a rollback that failed), and so is one
// that holds anything but files, which no update made. The files are looked
// at and removed through the locked folder itself, so that a link put at its
// name meanwhile leads nowhere.
void RemoveStaleStaging(const QString& programFolder)
{
    const QFileInfoList folders =
        QDir(programFolder).entryInfoList({TUpdateInstaller::kStagingPrefix + QLatin1Char('*')},
                                          QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : folders) {
        const QString path = folder.absoluteFilePath();
        FolderLock lock;
        if (!lock.lock(path, FolderLock::Wait::No) || !lock.stillAt(path))
            continue;
        const std::optional<QList<QByteArray>> names = HeldFolderFiles(lock);
        if (!names || std::any_of(names->begin(), names->end(), [](const QByteArray& name) {
                return name.startsWith("old");
            }))
            continue;
        for (const QByteArray& name : *names)
            ::unlinkat(lock.descriptor(), name.constData(), 0);
        ::rmdir(QFile::encodeName(path).constData());
    }
}

// Makes `backup` a second name of the file at `target` (a link is linked as
// itself); a file system without hard links gets a copy of a plain file.
// Empty, or what went wrong.
QString KeepOldCopy(const QString& target, const QString& backup)
{
    const QByteArray from = QFile::encodeName(target), to = QFile::encodeName(backup);
    if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 0) == 0)
        return {};
    const int linkError = errno;
    if (QFileInfo(target).isSymLink() || !QFileInfo(target).isFile())
        return SystemErrorText(linkError);
    QFile old(target);
    if (!old.copy(backup))
        return old.errorString();
    return {};
}

bool RenameOverFile(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

TUpdateInstaller::TUpdateInstaller(const QString& programFolder, RenameOver renameOver)
    : renameOver_(renameOver ? std::move(renameOver) : RenameOver(&RenameOverFile))
    , programFolder_(programFolder)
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
    // Locked before anything goes in. Another copy's cleanup may have taken
    // the folder between its making and the lock (it removes only what it
    // holds locked): then a new one is made.
    for (int attempt = 1;; ++attempt) {
        staging_ = std::make_unique<QTemporaryDir>(
            QDir(programFolder_).filePath(kStagingPrefix + QStringLiteral("XXXXXX")));
        if (!staging_->isValid())
            return FileResult::failure(QStringLiteral("Cannot make a folder for the update in %1: %2")
                                           .arg(programFolder_, staging_->errorString()));
        // A file system that locks no folders is no reason to fail: its
        // cleanup cannot lock either, so it removes nothing. A folder gone
        // before it could be opened was taken by such a cleanup too.
        const bool locked = stagingLock_.lock(staging_->path(), FolderLock::Wait::Yes);
        if (locked ? stagingLock_.stillAt(staging_->path()) : errno != ENOENT)
            break;
        if (attempt == 3)
            return FileResult::failure(
                QStringLiteral("Cannot keep a folder for the update in %1: it goes as soon as it is made.")
                    .arg(programFolder_));
    }
    // The folder's entry reaches the disk before files are renamed out of it.
    SyncToDisk(programFolder_);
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
    if (!staging_)
        return FileResult::failure(QStringLiteral("Nothing was downloaded; nothing was installed."));
    // The new files reach the disk before any of them replaces an old one, so
    // that a power cut after the install cannot leave an empty program.
    for (const Item& item : items_)
        if (const FileResult synced = SyncToDisk(item.staged); !synced)
            return FileResult::failure(synced.error + QStringLiteral("\nNothing was installed."));
    // The staging folder's own entries matter no more once its files are renamed
    // away, and some file systems cannot sync a folder: a failure here stops nothing.
    SyncToDisk(staging_->path());

    // Installed files whose old file, when there was one, waits in the staging folder.
    struct Done {
        const Item* item;
        bool hadOld;
    };
    QVector<Done> done;
    QStringList madeFolders;
    // Renames every old file back over its new one; says which old files stay
    // in the staging folder.
    auto rollBack = [&] {
        QStringList kept;
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            if (!it->hadOld)
                QFile::remove(it->item->target);
            else if (!renameOver_(it->item->backup, it->item->target))
                kept << QStringLiteral("the old %1 is kept as %2").arg(it->item->target, it->item->backup);
        }
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it)
            QDir().rmdir(*it);
        return kept;
    };
    auto fail = [&](const QString& what, const QString& path, const QString& reason) {
        const QString cause = QStringLiteral("%1 %2: %3").arg(what, path, reason);
        const QStringList kept = rollBack();
        if (kept.isEmpty())
            return FileResult::failure(cause + QStringLiteral("; the update was not installed."));
        staging_->setAutoRemove(false);
        return FileResult::failure(QStringLiteral("%1; the update was not installed, but not every old file could "
                                                  "be put back: %2.")
                                       .arg(cause, kept.join(QStringLiteral("; "))));
    };
    QStringList folders;
    for (const Item& item : items_) {
        // Folders the update brings, outermost first, so that a rollback removes them.
        QStringList missing;
        for (QString parent = QFileInfo(item.target).absolutePath(); !QFileInfo::exists(parent);
             parent = QFileInfo(parent).absolutePath())
            missing.prepend(parent);
        for (const QString& path : missing) {
            if (!QDir().mkdir(path))
                return fail(QStringLiteral("Cannot make the folder"), path, SystemErrorText(errno));
            madeFolders.append(path);
            // The new folder's entry reaches the disk with its parent, or the
            // files renamed into it could be lost with it.
            SyncToDisk(QFileInfo(path).absolutePath());
        }
        const bool hadOld = QFileInfo::exists(item.target) || QFileInfo(item.target).isSymLink();
        if (hadOld) {
            if (const QString error = KeepOldCopy(item.target, item.backup); !error.isEmpty())
                return fail(QStringLiteral("Cannot keep the old file of"), item.target, error);
        }
        if (!renameOver_(item.staged, item.target))
            return fail(QStringLiteral("Cannot install"), item.target, SystemErrorText(errno));
        done.append({&item, hadOld});
        const QString folder = QFileInfo(item.target).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    // The renames reach the disk with their folders; the files are in place
    // either way, so a failure here fails nothing.
    for (const QString& folder : folders)
        SyncToDisk(folder);
    return FileResult::success();
}
