#pragma once

#include "HostCredentials.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Reads keys of a host's HKEY_LOCAL_MACHINE over the winreg RPC pipe, through
// Samba's `net rpc registry`, one `net` call per request. The password goes to
// `net` in its environment, never on a command line or in a file.
class RemoteRegistry {
public:
    RemoteRegistry(QString host, HostCredentials credentials);

    // The key's sub-keys; nothing when it does not open (missing key, refused
    // login, host gone, `net` not installed).
    std::optional<QStringList> subKeys(const QString& keyPath) const;
    // A string value of the key; empty when it is missing, not a string or
    // cannot be read.
    QString stringValue(const QString& keyPath, const QString& name) const;

    static constexpr int kCallTimeoutMs = 15000;
    // Enumerations larger than this are not a printer key; refuse them.
    static constexpr qint64 kMaxOutputBytes = 4 * 1024 * 1024;

private:
    std::optional<QByteArray> run(const QStringList& request) const;

    QString host_;
    HostCredentials credentials_;
};
