#include "net/UpdateInstaller.h"

#include "TextFiles.h"
#include "net/HttpDownload.h"
#include "net/UpdateRecovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <cerrno>
#include <utility>

const QString TUpdateInstaller::kStagingPrefix = QStringLiteral(".quillon-update-");

namespace {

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

} // namespace

TUpdateInstaller::TUpdateInstaller(const QString& programFolder, RenameOver renameOver)
    : programFolder_(programFolder)
{
    hooks_.renameOver = std::move(renameOver);
}

TUpdateInstaller::~TUpdateInstaller() = default;

FileResult TUpdateInstaller::Prepare(const UpdateControl& control, const QString& controlUrl)
{
    items_.clear();
    const QString folder = QFileInfo(programFolder_).canonicalFilePath();
    if (folder.isEmpty())
        return FileResult::failure(QStringLiteral("The program folder %1 does not exist.").arg(programFolder_));
    const QUrl base(controlUrl);
    QSet<QString> paths;
    for (const UpdateFile& file : control.files) {
        Item item;
        item.file = file;
        const QUrl url = base.resolved(QUrl(file.url));
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
            return FileResult::failure(QStringLiteral("The update names the address \"%1\", which is not http or https.")
                                           .arg(file.url));
        item.url = url.toString();
        item.target = IsSafeUpdatePath(file.name) ? UpdateTargetPath(folder, file.name) : QString();
        if (item.target.isEmpty() || file.name.startsWith(kStagingPrefix))
            return FileResult::failure(
                QStringLiteral("The update names the path \"%1\", which is outside the program folder.").arg(file.name));
        if (QFileInfo(item.target).isDir())
            return FileResult::failure(QStringLiteral("The update would replace the folder %1.").arg(item.target));
        // The path its journal will name: one that the next start would refuse
        // to settle is refused before anything is fetched.
        item.path = QDir(folder).relativeFilePath(item.target);
        if (paths.contains(UpdatePathKey(item.path)))
            return FileResult::failure(UpdatePathNamedTwice(file.name));
        paths.insert(UpdatePathKey(item.path));
        items_.append(item);
    }
    // So is an update whose journal the next start would not read: deep paths
    // bring a journal line for every folder above them.
    QStringList journalPaths;
    for (const Item& item : std::as_const(items_))
        journalPaths << item.path;
    if (const UpdateJournal largest = UpdateJournal::largestFor(journalPaths); !largest.fits())
        return FileResult::failure(
            QStringLiteral("The update's paths are nested too deeply: the journal of its install could take %1 "
                           "bytes, more than the %2 that the program reads back. Nothing was downloaded.")
                .arg(largest.text().size())
                .arg(UpdateJournal::kMaxSize));
    return FileResult::success();
}

FileResult TUpdateInstaller::DownloadAll(const UpdateFileProgress& progress, const std::atomic<bool>* cancel)
{
    // An update cut short is settled first: one undone later would take
    // back files that this one brings.
    if (const UpdateRecovery earlier = RecoverInterruptedUpdates(programFolder_, QString(), hooks_);
        !earlier.failures.isEmpty())
        return FileResult::failure(QStringLiteral("An earlier update of the program was cut short and cannot be "
                                                  "finished or undone: %1\nNothing was installed.")
                                       .arg(earlier.failures.join(QLatin1Char('\n'))));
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
        const QString staged = staging_->filePath(UpdateJournal::stagedName(i));
        if (progress)
            progress(item.file.name, item.file.size, 0);
        HttpRequest request;
        request.url = item.url;
        request.maxBytes = item.file.size;
        request.cancel = cancel;
        if (progress)
            request.progress = [&](qint64 received) { progress(item.file.name, item.file.size, received); };
        const HttpResult fetched = FetchToFile(request, staged);
        if (!fetched.ok)
            return FileResult::failure(fetched.error + QStringLiteral("\nNothing was installed."));
        if (fetched.bytes != item.file.size || fetched.sha256 != item.file.sha256)
            return FileResult::failure(
                QStringLiteral("The download of %1 does not match its size and SHA-256 sum in the update's control "
                               "file. Nothing was installed.")
                    .arg(item.file.name));
        if (progress)
            progress(item.file.name, item.file.size, item.file.size);
        QFile::setPermissions(staged, InstalledPermissions(item.target, item.file.executable));
    }
    return FileResult::success();
}

FileResult TUpdateInstaller::Commit()
{
    if (!staging_)
        return FileResult::failure(QStringLiteral("Nothing was downloaded; nothing was installed."));
    // The new files reach the disk before any of them replaces an old one, so
    // that a power cut after the install cannot leave an empty program.
    for (int i = 0; i < items_.size(); ++i)
        if (const FileResult synced = SyncToDisk(staging_->filePath(UpdateJournal::stagedName(i))); !synced)
            return FileResult::failure(synced.error + QStringLiteral("\nNothing was installed."));
    // The staging folder's own entries matter no more once its files are renamed
    // away, and some file systems cannot sync a folder: a failure here stops nothing.
    SyncToDisk(staging_->path());

    // The journal: what is at each place now, and the folders the update
    // brings, outermost first, so that an undo removes them.
    // Prepare saw that even with every folder missing it fits.
    UpdateJournal journal;
    const QString folder = QFileInfo(programFolder_).canonicalFilePath();
    for (int i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        for (const QString& name : UpdateJournal::foldersAbove(item.path))
            if (!QFileInfo::exists(QDir(folder).filePath(name)) && !journal.folders.contains(name))
                journal.folders << name;
        const bool hadOld = QFileInfo::exists(item.target) || QFileInfo(item.target).isSymLink();
        journal.files.append({i, hadOld, item.path});
    }
    UpdateMoves moves(folder, staging_->path(), journal, hooks_);
    if (const FileResult written = moves.writeJournal(); !written)
        return FileResult::failure(written.error + QStringLiteral("\nNothing was installed."));

    if (const FileResult installed = moves.install(); !installed) {
        const QString cause = installed.error;
        const QStringList kept = moves.undo();
        if (kept.isEmpty()) {
            // A journal that stays with its folder is settled at the next start.
            if (!moves.finish())
                staging_->setAutoRemove(false);
            return FileResult::failure(cause + QStringLiteral("; the update was not installed."));
        }
        // The journal stays with the old files: the next start puts them back.
        staging_->setAutoRemove(false);
        return FileResult::failure(QStringLiteral("%1; the update was not installed, but not every old file could "
                                                  "be put back: %2. The program tries again at its next start.")
                                       .arg(cause, kept.join(QStringLiteral("; "))));
    }
    // Every new file is in place; should the journal stay, the next start
    // removes it with the rest of the folder.
    if (!moves.finish())
        staging_->setAutoRemove(false);
    return FileResult::success();
}
