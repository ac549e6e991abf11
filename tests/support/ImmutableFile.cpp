/*
 * Sets the file system's immutable flag on a file while the object lives and clears it in the
 * destructor, but only when setting it succeeded.
 */
#include "ImmutableFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testsupport {

namespace {
// Reads the file's flags and changes only FS_IMMUTABLE_FL, keeping the others; false when the open
// or either ioctl fails.
bool setImmutable(const std::string& path, bool immutable)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (set) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return set;
}
} // namespace

ImmutableFile::ImmutableFile(const std::string& path)
    : path_(path)
    , made_(setImmutable(path, true))
{
}

ImmutableFile::~ImmutableFile()
{
    if (made_)
        setImmutable(path_, false);
}

} // namespace testsupport
