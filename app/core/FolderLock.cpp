/*
 * Holds an exclusive flock on a descriptor opened on the folder itself; lock first drops any
 * earlier hold, and stillAt checks that the path still names that same open folder.
 */
#include "FolderLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FolderLock::~FolderLock() { unlock(); }

bool FolderLock::lock(const QString& folder, Wait wait)
{
    unlock();
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    int result;
    // Retries while a signal interrupts the wait.
    do
        result = ::flock(fd, wait == Wait::Yes ? LOCK_EX : LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved so that close cannot overwrite the errno that callers read.
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    fd_ = fd;
    return true;
}

bool FolderLock::stillAt(const QString& folder) const
{
    struct stat held = {}, named = {};
    // lstat sees a link at the name rather than its target; an st_nlink of zero means the folder
    // was removed.
    return fd_ >= 0 && ::fstat(fd_, &held) == 0 && ::lstat(QFile::encodeName(folder).constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino && held.st_nlink > 0;
}

void FolderLock::unlock()
{
    if (fd_ >= 0)
        ::close(fd_);  // closing the only descriptor of this open releases the lock
    fd_ = -1;
}
