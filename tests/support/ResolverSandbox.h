#pragma once

#include <string>

namespace testsupport {

// Gives this process a private view of /etc/hosts and /etc/resolv.conf: the
// hosts file holds `hostsLines`, and the only name server is a loopback
// address where nothing listens, so that reverse lookups are answered from
// the file or fail at once, never by the machine's own name server. Must be
// called while the process has a single thread (a static initialiser does).
// False when the system does not allow it (not root, no mount namespaces).
bool IsolateResolver(const std::string& hostsLines);

} // namespace testsupport
