#include "RenameFlags.h"

#include <atomic>
#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::atomic<int> refusing{0};
} // namespace

// Stands in for the C library's renameat2 in every program that uses the
// class above; without a refusal it is the system call itself.
extern "C" int renameat2(int oldFolder, const char* oldPath, int newFolder, const char* newPath,
                         unsigned int flags) noexcept
{
    if (flags != 0 && refusing.load() > 0) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_renameat2, oldFolder, oldPath, newFolder, newPath, flags));
}

namespace testsupport {

RenameFlagsRefused::RenameFlagsRefused() { ++refusing; }
RenameFlagsRefused::~RenameFlagsRefused() { --refusing; }

} // namespace testsupport
