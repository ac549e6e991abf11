#include "ResolverSandbox.h"

#include "Loopback.h"

#include <cstdio>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {
namespace {

bool BindFile(const std::string& text, const char* over)
{
    char path[] = "/tmp/quillon-resolver-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    close(fd);
    std::ofstream(path) << text;
    const bool ok = mount(path, over, nullptr, MS_BIND, nullptr) == 0;
    // The mount keeps the file's content reachable; the name can go.
    unlink(path);
    return ok;
}

} // namespace

bool IsolateResolver(const std::string& hostsLines)
{
    if (unshare(CLONE_NEWNS) != 0)
        return false;
    // Nothing mounted here may reach the machine's own namespace.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const std::string nameServer = processBlock().address(53);
    return BindFile(hostsLines, "/etc/hosts") &&
           BindFile("nameserver " + nameServer + "\noptions timeout:1 attempts:1\n", "/etc/resolv.conf");
}

} // namespace testsupport
