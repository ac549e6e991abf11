#pragma once

#include <QString>

// Whether a host answers on a TCP port within a time limit. Stands in for an
// ICMP echo, which needs privileges the program may not have: a Windows host
// that shares its printers listens on the SMB port.
bool HostAnswers(const QString& host, int port, int timeoutMs);

inline constexpr int kSmbPort = 445;
inline constexpr int kReachabilityTimeoutMs = 1000;
