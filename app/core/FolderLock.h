#pragma once

#include <QString>

// An advisory lock (flock) on a folder, held while the object lives or until
// unlock(). Every open of the folder is a holder of its own: another process,
// or another object of this one, is told no or waits.
class FolderLock {
public:
    enum class Wait { No, Yes };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // True when the lock is now held. False, with errno set, when another
    // holder has it (EWOULDBLOCK, only with Wait::No) or the folder cannot
    // be opened or locked (some network file systems lock no folders). A link
    // at `folder` is not followed: it is no folder of its own to lock.
    bool lock(const QString& folder, Wait wait);
    // The locked folder is still the one at `folder`: not removed, nor put
    // in place of another or replaced by a link to it, since it was opened.
    bool stillAt(const QString& folder) const;
    void unlock();
    // The open folder while the lock is held, -1 otherwise: removals through
    // it stay inside the locked folder whatever is put at its name.
    int descriptor() const { return fd_; }

private:
    int fd_ = -1;
};
