#pragma once

#include "HostCredentials.h"
#include "RegistryListing.h"

#include <QString>

#include <optional>

// Reads keys of a host's HKEY_LOCAL_MACHINE over the winreg RPC pipe, through
// Samba's `net rpc registry`. The password goes to `net` in its environment,
// never on a command line or in a file.
class RemoteRegistry {
public:
    RemoteRegistry(QString host, HostCredentials credentials);

    // The key's sub-keys and string values; nothing when it does not open
    // (missing key, refused login, host gone, `net` not installed).
    std::optional<RegistryListing> readKey(const QString& keyPath) const;

    static constexpr int kCallTimeoutMs = 15000;
    // Enumerations larger than this are not a printer key; refuse them.
    static constexpr qint64 kMaxOutputBytes = 4 * 1024 * 1024;

private:
    QString host_;
    HostCredentials credentials_;
};
