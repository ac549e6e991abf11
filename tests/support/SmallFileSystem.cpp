#include "SmallFileSystem.h"

#include <sys/mount.h>

namespace testsupport {

SmallFileSystem::SmallFileSystem(const std::string& folder, const std::string& size)
    : folder_(folder)
    , mounted_(mount("quillon-test", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0)
{
}

SmallFileSystem::~SmallFileSystem()
{
    // Detached, so that a process still working in it cannot keep it mounted.
    if (mounted_)
        umount2(folder_.c_str(), MNT_DETACH);
}

bool SmallFileSystem::makeReadOnly()
{
    return mounted_ && mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

} // namespace testsupport
