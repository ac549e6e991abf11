#include "webedition/StoreStartup.h"

#include "webedition/ExeRecordStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <sys/statvfs.h>

namespace {

// Deletes `path`, clearing its write protection and waiting between tries;
// true once it is gone.
bool DeleteWithRetries(const StoreStartup& startup, const QString& path)
{
    for (int attempt = 0; attempt < kDeleteRetries; ++attempt) {
        if (!QFileInfo::exists(path) || QFile::remove(path))
            return true;
        const QFileDevice::Permissions permissions = QFile::permissions(path);
        if (!(permissions & QFileDevice::WriteOwner))
            QFile::setPermissions(path, permissions | QFileDevice::WriteOwner);
        startup.delay(kDeleteRetryMs);
    }
    return !QFileInfo::exists(path);
}

// Copies the program's own files into `targetFolder`: the executable first,
// then the other files beside it and its help folder, within the bounds.
bool CopyProgramFolder(const QString& executablePath, const QString& targetFolder)
{
    const QFileInfo exe(executablePath);
    const std::optional<std::string> bytes = ReadExecutableFile(executablePath);
    if (!bytes || !QDir().mkpath(targetFolder))
        return false;
    const QString target = QDir(targetFolder).filePath(exe.fileName());
    if (!WriteExecutableFile(target, QByteArray::fromStdString(*bytes)))
        return false;

    qint64 bytesLeft = kCopyMaxBytes - qint64(bytes->size());
    int filesLeft = kCopyMaxFiles;
    const QDir source = exe.absoluteDir();
    auto copy = [&](const QFileInfo& file, const QString& relative) {
        if (filesLeft <= 0 || file.size() > bytesLeft)
            return;
        const QString to = QDir(targetFolder).filePath(relative);
        QDir().mkpath(QFileInfo(to).absolutePath());
        if (QFile::copy(file.absoluteFilePath(), to)) {
            --filesLeft;
            bytesLeft -= file.size();
        }
    };
    for (const QFileInfo& file : source.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name))
        if (file.fileName() != exe.fileName())
            copy(file, file.fileName());
    QDirIterator help(source.filePath(QStringLiteral("help")), QDir::Files | QDir::NoSymLinks,
                      QDirIterator::Subdirectories);
    while (help.hasNext() && filesLeft > 0) {
        help.next();
        copy(help.fileInfo(), source.relativeFilePath(help.filePath()));
    }
    return true;
}

} // namespace

void DelayWithMessages(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(qMax<qint64>(1, deadline.remainingTime())));
        QThread::msleep(1);
    }
}

StoreStartup DefaultStoreStartup(const QString& executablePath, const QStringList& arguments)
{
    StoreStartup startup;
    startup.executablePath = QFileInfo(executablePath).absoluteFilePath();
    startup.arguments = arguments;
    startup.copyRoot = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    startup.onReadOnlyMedium = [](const QString& path) {
        struct statvfs fs {};
        return ::statvfs(QFile::encodeName(path).constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
    };
    startup.start = [](const QString& program, const QStringList& args) {
        return QProcess::startDetached(program, args, QFileInfo(program).absolutePath());
    };
    startup.delay = &DelayWithMessages;
    return startup;
}

StoreStartResult RunStoreStartup(const StoreStartup& startup)
{
    const QFileInfo exe(startup.executablePath);
    const QString firstArgument = startup.arguments.value(1);

    // 1. The executable's folder is the current folder of the run.
    QDir::setCurrent(exe.absolutePath());

    // 2. A write-protected program file is made writable where its owner runs
    //    it. Only a program on a read-only medium runs from a copy: one that
    //    merely belongs to another user (a system-wide install) runs in place,
    //    so that every user runs the installed, upgradable program.
    if (!exe.permission(QFileDevice::WriteOwner))
        QFile::setPermissions(exe.absoluteFilePath(), exe.permissions() | QFileDevice::WriteOwner);
    if (startup.onReadOnlyMedium(exe.absoluteFilePath()) && !startup.copyRoot.isEmpty()) {
        const QString folder = QDir(startup.copyRoot).filePath(exe.fileName());
        const QString target = QDir(folder).filePath(exe.fileName());
        // Without a copy the program goes on where it is, rather than not at all;
        // so does the copy itself, should its folder be read-only too.
        const bool isTheCopy = QFileInfo(target).canonicalFilePath() == exe.canonicalFilePath();
        if (!isTheCopy && (QFileInfo::exists(target) || CopyProgramFolder(exe.absoluteFilePath(), folder)) &&
            startup.start(target, {}))
            return StoreStartResult::Terminate;
    }

    // 3. Started by a rewritten copy: that copy is no longer needed.
    if (firstArgument == QLatin1String(kDeleteTempArgument))
        DeleteWithRetries(startup, QDir::current().filePath(QLatin1String(kRewrittenCopyName)));

    // 4. The rewritten copy puts its bytes in place of the program named by
    //    its first argument and starts it.
    if (exe.fileName().toUpper() == QString::fromLatin1(kRewrittenCopyName).toUpper()) {
        if (firstArgument.isEmpty())
            return StoreStartResult::Terminate;
        const QString original = QFileInfo(firstArgument).absoluteFilePath();
        if (original == exe.absoluteFilePath())
            return StoreStartResult::Terminate;
        const std::optional<std::string> bytes = ReadExecutableFile(exe.absoluteFilePath());
        if (bytes && DeleteWithRetries(startup, original) &&
            WriteExecutableFile(original, QByteArray::fromStdString(*bytes)))
            startup.start(original, {QString::fromLatin1(kDeleteTempArgument)});
        return StoreStartResult::Terminate;
    }
    return StoreStartResult::Run;
}
