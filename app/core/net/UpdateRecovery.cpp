#include "net/UpdateRecovery.h"

#include "FolderLock.h"
#include "RunSettings.h"
#include "TextFiles.h"
#include "net/UpdateCheck.h"
#include "net/UpdateInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names of the files in the folder that `lock` holds, read through its
// descriptor; nothing when it cannot be read or holds anything but plain
// files, which no update makes.
std::optional<QList<QByteArray>> HeldFolderFiles(const FolderLock& lock)
{
    const int fd = ::dup(lock.descriptor());  // the stream closes its own
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    // The copy shares its position with the lock's descriptor, which an
    // earlier look left at the end.
    ::rewinddir(dir);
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

// The journal of the locked folder, read through its descriptor, up to its bound.
std::optional<QByteArray> ReadJournal(const FolderLock& lock, QString* error)
{
    const int fd = ::openat(lock.descriptor(), UpdateJournal::kFileName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *error = SystemErrorText(errno);
        return std::nullopt;
    }
    QFile file;
    std::optional<QByteArray> bytes;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        bytes = file.read(UpdateJournal::kMaxSize + 1);
        if (file.error() != QFileDevice::NoError) {
            *error = file.errorString();
            bytes.reset();
        }
    } else {
        *error = file.errorString();
        ::close(fd);
    }
    return bytes;
}

// Removes the files of the locked folder through its descriptor, so that a
// link put at its name meanwhile leads nowhere, and then the folder.
void RemoveHeldFolder(const FolderLock& lock, const QString& path, const QList<QByteArray>& names,
                      const UpdateDiskHooks& hooks)
{
    const auto beforeChange = [&] {
        if (hooks.beforeChange)
            hooks.beforeChange();
    };
    for (const QByteArray& name : names) {
        beforeChange();
        ::unlinkat(lock.descriptor(), name.constData(), 0);
    }
    beforeChange();
    ::rmdir(QFile::encodeName(path).constData());
}

// The running program as a path in the canonical program folder, or empty.
QString RunningProgramPath(const QString& runningProgram)
{
    if (runningProgram.isEmpty())
        return {};
    const QFileInfo info(runningProgram);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + info.fileName();
}

enum class Settled { Finished, Undone, No };

// Finishes or undoes the update whose journal the locked folder holds.
Settled SettleUpdate(const QString& folder, const FolderLock& lock, const QString& path, const QString& running,
                     const UpdateDiskHooks& hooks, QString* failure)
{
    QString error;
    const std::optional<QByteArray> bytes = ReadJournal(lock, &error);
    std::optional<UpdateJournal> journal;
    if (bytes)
        journal = UpdateJournal::parse(*bytes, &error);
    if (!journal) {
        *failure = QStringLiteral("The journal of the update in %1 cannot be read: %2").arg(path, error);
        return Settled::No;
    }
    UpdateMoves moves(folder, path, *journal, hooks);
    if (const QString outside = moves.check(); !outside.isEmpty()) {
        *failure = QStringLiteral("%1 (%2)").arg(outside, path);
        return Settled::No;
    }
    bool undo = journal->direction == UpdateJournal::Direction::Undo || moves.pending(running);
    QString cause;
    if (!undo) {
        if (const FileResult installed = moves.install(); !installed) {
            cause = installed.error + QStringLiteral("; ");
            undo = true;
        }
    }
    if (undo) {
        if (const QStringList left = moves.undo(); !left.isEmpty()) {
            *failure = QStringLiteral("%1the update in %2 could not be undone: %3")
                           .arg(cause, path, left.join(QStringLiteral("; ")));
            return Settled::No;
        }
    }
    if (const FileResult finished = moves.finish(); !finished) {
        *failure = finished.error;
        return Settled::No;
    }
    return undo ? Settled::Undone : Settled::Finished;
}

} // namespace

UpdateRecovery RecoverInterruptedUpdates(const QString& programFolder, const QString& runningProgram,
                                         const UpdateDiskHooks& hooks)
{
    UpdateRecovery recovery;
    const QString folder = QFileInfo(programFolder).canonicalFilePath();
    if (folder.isEmpty())
        return recovery;
    const QString running = RunningProgramPath(runningProgram);
    const QFileInfoList stagings =
        QDir(folder).entryInfoList({TUpdateInstaller::kStagingPrefix + QLatin1Char('*')},
                                   QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo& staging : stagings) {
        const QString path = staging.absoluteFilePath();
        // Another running copy's update in progress, or a folder that cannot
        // be locked and may be one, stays.
        FolderLock lock;
        if (!lock.lock(path, FolderLock::Wait::No) || !lock.stillAt(path))
            continue;
        std::optional<QList<QByteArray>> names = HeldFolderFiles(lock);
        if (!names)
            continue;
        if (names->contains(UpdateJournal::kFileName)) {
            QString failure;
            const Settled settled = SettleUpdate(folder, lock, path, running, hooks, &failure);
            if (settled == Settled::No) {
                recovery.failures << failure;
                AppendUpdateLog(programFolder, QStringLiteral("Interrupted update not settled: ") + failure);
                continue;
            }
            ++(settled == Settled::Finished ? recovery.finished : recovery.undone);
            AppendUpdateLog(programFolder, settled == Settled::Finished ? QStringLiteral("Interrupted update completed")
                                                                        : QStringLiteral("Interrupted update undone"));
            names = HeldFolderFiles(lock);
            if (!names)
                continue;
        } else if (std::any_of(names->begin(), names->end(),
                               [](const QByteArray& name) { return name.startsWith("old"); })) {
            continue;
        }
        RemoveHeldFolder(lock, path, *names, hooks);
    }
    return recovery;
}

void SettleInterruptedUpdates(RunSettings& settings)
{
    const UpdateRecovery recovery = RecoverInterruptedUpdates(settings.programFolder, settings.executablePath);
    settings.updatesFinishedAtStart = recovery.finished;
    settings.updatesUndoneAtStart = recovery.undone;
    settings.updatesUnsettledAtStart = recovery.failures;
}
