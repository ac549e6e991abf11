#include "net/UpdateMoves.h"

#include "TextFiles.h"
#include "net/UpdateInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const UpdateMoves::kUndoJournalName = "journal-undo";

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

// Whether anything is at `path`, a link that leads nowhere too.
bool Present(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool Unlink(const QString& path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

// Makes `backup` a second name of the file at `target` (a link is linked as
// itself); a file system without hard links gets a copy of a plain file,
// synced, for it may be all that is left of the old file. Empty, or what
// went wrong.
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
    if (const FileResult synced = SyncToDisk(backup); !synced)
        return synced.error;
    return {};
}

} // namespace

QString UpdateTargetPath(const QString& folder, const QString& name)
{
    const QString target = QDir::cleanPath(folder + QLatin1Char('/') + name);
    const QString ancestor = ExistingAncestor(target);
    if (!IsInside(target, folder) || !(ancestor == folder || IsInside(ancestor, folder)))
        return {};
    return target;
}

UpdateMoves::UpdateMoves(QString programFolder, QString staging, UpdateJournal journal, UpdateDiskHooks hooks)
    : programFolder_(std::move(programFolder))
    , staging_(std::move(staging))
    , journal_(std::move(journal))
    , hooks_(std::move(hooks))
{
}

QString UpdateMoves::place(const QString& name) const
{
    return QDir::cleanPath(programFolder_ + QLatin1Char('/') + name);
}

QString UpdateMoves::staged(const UpdateJournal::File& file) const
{
    return staging_ + QLatin1Char('/') + UpdateJournal::stagedName(file.index);
}

QString UpdateMoves::old(const UpdateJournal::File& file) const
{
    return staging_ + QLatin1Char('/') + UpdateJournal::oldName(file.index);
}

bool UpdateMoves::renameOver(const QString& from, const QString& to) const
{
    if (hooks_.renameOver)
        return hooks_.renameOver(from, to);
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void UpdateMoves::beforeChange() const
{
    if (hooks_.beforeChange)
        hooks_.beforeChange();
}

QString UpdateMoves::check() const
{
    for (const QString& folder : journal_.folders)
        if (UpdateTargetPath(programFolder_, folder).isEmpty())
            return QStringLiteral("The update names the folder \"%1\", which is outside the program folder.").arg(folder);
    for (const UpdateJournal::File& file : journal_.files)
        if (UpdateTargetPath(programFolder_, file.name).isEmpty() ||
            file.name.startsWith(TUpdateInstaller::kStagingPrefix))
            return QStringLiteral("The update names the path \"%1\", which is outside the program folder.").arg(file.name);
    return {};
}

FileResult UpdateMoves::writeJournal()
{
    UpdateJournal undo = journal_;
    undo.direction = UpdateJournal::Direction::Undo;
    beforeChange();
    if (FileResult written = WriteFileAtomically(staging_ + QLatin1Char('/') + QLatin1String(kUndoJournalName),
                                                 undo.text());
        !written)
        return written;
    beforeChange();
    return WriteFileAtomically(staging_ + QLatin1Char('/') + QLatin1String(UpdateJournal::kFileName), journal_.text());
}

bool UpdateMoves::pending(const QString& path) const
{
    for (const UpdateJournal::File& file : journal_.files)
        if (target(file) == path && Present(staged(file)))
            return true;
    return false;
}

FileResult UpdateMoves::install()
{
    const auto fail = [](const QString& what, const QString& path, const QString& reason) {
        return FileResult::failure(QStringLiteral("%1 %2: %3").arg(what, path, reason));
    };
    QStringList folders;
    for (const UpdateJournal::File& file : journal_.files) {
        if (!Present(staged(file)))
            continue;  // in place
        const QString path = target(file);
        // Folders the update brings, outermost first; the journal names them for an undo.
        QStringList missing;
        for (QString parent = QFileInfo(path).absolutePath(); !QFileInfo::exists(parent);
             parent = QFileInfo(parent).absolutePath())
            missing.prepend(parent);
        for (const QString& folder : missing) {
            beforeChange();
            if (!QDir().mkdir(folder))
                return fail(QStringLiteral("Cannot make the folder"), folder, SystemErrorText(errno));
            // The new folder's entry reaches the disk with its parent, or the
            // files renamed into it could be lost with it.
            SyncToDisk(QFileInfo(folder).absolutePath());
        }
        // What is at the place now is what the journal says, or an undo
        // would lose or leave a file that it does not know of.
        if (Present(path) != file.hadOld)
            return fail(QStringLiteral("Cannot install"), path, SystemErrorText(file.hadOld ? ENOENT : EEXIST));
        if (file.hadOld) {
            // An old file kept by a run that was cut short may be a part copy.
            if (Present(old(file))) {
                beforeChange();
                if (!Unlink(old(file)))
                    return fail(QStringLiteral("Cannot keep the old file of"), path, SystemErrorText(errno));
            }
            beforeChange();
            if (const QString error = KeepOldCopy(path, old(file)); !error.isEmpty())
                return fail(QStringLiteral("Cannot keep the old file of"), path, error);
        }
        beforeChange();
        if (!renameOver(staged(file), path))
            return fail(QStringLiteral("Cannot install"), path, SystemErrorText(errno));
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    // The renames reach the disk with their folders before the old files
    // go; the files are in place either way, so a failure here fails nothing.
    for (const QString& folder : folders)
        SyncToDisk(folder);
    return FileResult::success();
}

QStringList UpdateMoves::undo()
{
    if (journal_.direction == UpdateJournal::Direction::Install) {
        // From here on a run cut short goes on undoing: a file put back
        // looks, on the disk, like one put in place.
        const QString undoJournal = staging_ + QLatin1Char('/') + QLatin1String(kUndoJournalName);
        const QString journal = staging_ + QLatin1Char('/') + QLatin1String(UpdateJournal::kFileName);
        beforeChange();
        if (::rename(QFile::encodeName(undoJournal).constData(), QFile::encodeName(journal).constData()) != 0)
            return {QStringLiteral("the update's journal %1 cannot be turned to undo: %2")
                        .arg(undoJournal, SystemErrorText(errno))};
        SyncToDisk(staging_);
        journal_.direction = UpdateJournal::Direction::Undo;
    }
    QStringList left;
    for (auto it = journal_.files.rbegin(); it != journal_.files.rend(); ++it) {
        const QString path = target(*it), backup = old(*it);
        if (Present(staged(*it))) {
            // Never placed: the old file is in place, and what is kept of it is a second name.
            if (Present(backup)) {
                beforeChange();
                Unlink(backup);
            }
        } else if (it->hadOld) {
            if (!Present(backup))
                continue;  // put back already
            beforeChange();
            if (!renameOver(backup, path))
                left << QStringLiteral("the old %1 is kept as %2").arg(path, backup);
        } else if (Present(path)) {
            beforeChange();
            if (!Unlink(path))
                left << QStringLiteral("the new %1 cannot be removed: %2").arg(path, SystemErrorText(errno));
        }
    }
    for (auto it = journal_.folders.rbegin(); it != journal_.folders.rend(); ++it) {
        const QString folder = place(*it);
        if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink()) {
            beforeChange();
            QDir().rmdir(folder);  // only when empty: what another put there stays
        }
    }
    QStringList folders;
    for (const UpdateJournal::File& file : journal_.files)
        if (const QString folder = QFileInfo(target(file)).absolutePath(); !folders.contains(folder))
            folders << folder;
    for (const QString& folder : folders)
        if (QFileInfo::exists(folder))
            SyncToDisk(folder);
    return left;
}

FileResult UpdateMoves::finish()
{
    // A staging folder without a journal holds no old file of ours: one that
    // does comes from an earlier version of the program, which kept there the
    // only copy of a file it could not put back.
    QStringList kept;
    for (const UpdateJournal::File& file : journal_.files) {
        if (Present(old(file))) {
            beforeChange();
            if (!Unlink(old(file)))
                kept << QStringLiteral("%1: %2").arg(old(file), SystemErrorText(errno));
        }
    }
    if (!kept.isEmpty())
        return FileResult::failure(QStringLiteral("Cannot remove the old files of the update: %1")
                                       .arg(kept.join(QStringLiteral("; "))));
    const QString undoJournal = staging_ + QLatin1Char('/') + QLatin1String(kUndoJournalName);
    if (Present(undoJournal)) {
        beforeChange();
        Unlink(undoJournal);
    }
    // Last: until the journal goes, a run cut short is settled at the next start.
    beforeChange();
    if (!Unlink(staging_ + QLatin1Char('/') + QLatin1String(UpdateJournal::kFileName)))
        return FileResult::failure(QStringLiteral("Cannot remove the update's journal in %1: %2")
                                       .arg(staging_, SystemErrorText(errno)));
    SyncToDisk(staging_);
    return FileResult::success();
}
