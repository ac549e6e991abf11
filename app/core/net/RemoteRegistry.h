#pragma once

#include "HostCredentials.h"
#include "RegistryListing.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

// Reads keys of a host's HKEY_LOCAL_MACHINE over the winreg RPC pipe, through
// Samba's `net rpc registry`, one `net` call (and logon) per request. The
// password goes to `net` in its environment, never on a command line or in a
// file.
class RemoteRegistry {
public:
    // `stop`, when given, ends a running call (and its `net` process) as soon
    // as it is set, and refuses further calls.
    RemoteRegistry(QString host, HostCredentials credentials, const std::atomic<bool>* stop = nullptr);

    // The key's sub-keys; nothing when it does not open (missing key, refused
    // login, host gone, `net` not installed) or the search was stopped.
    std::optional<QStringList> subKeys(const QString& keyPath) const;
    // A string value of the key; empty when it is missing, not a string or
    // cannot be read.
    QString stringValue(const QString& keyPath, const QString& name) const;
    // The same, but nothing when `net` read no value at all (a missing key
    // or value, a refused login, a registry that does not answer, a stop) or
    // could not print the string it read.
    std::optional<QString> readValue(const QString& keyPath, const QString& name) const;
    // The key's values, read with one request; nothing when the listing
    // cannot be had or is not plain (ParsePlainValueListing), and the values
    // are then to be read one by one.
    std::optional<QList<ListedValue>> listedValues(const QString& keyPath) const;

    static constexpr int kCallTimeoutMs = 15000;
    // How often a running call looks at the stop flag.
    static constexpr int kStopPollMs = 50;
    // Enumerations larger than this are not a printer key; refuse them.
    static constexpr qint64 kMaxOutputBytes = 4 * 1024 * 1024;

private:
    std::optional<QByteArray> run(const QStringList& request) const;
    bool stopped() const { return stop_ && stop_->load(); }

    QString host_;
    HostCredentials credentials_;
    const std::atomic<bool>* stop_;
};
