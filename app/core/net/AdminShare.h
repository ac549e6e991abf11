#pragma once

#include "HostCredentials.h"

#include <QString>

// A connection to a host's administrative share ("\\host\c$") with the
// administrator's account, held for as long as the object lives. Opening the
// share is the test that the account is an administrator of the host.
class AdminShare {
public:
    AdminShare() = default;
    ~AdminShare();
    AdminShare(const AdminShare&) = delete;
    AdminShare& operator=(const AdminShare&) = delete;

    // Connects; 0 on success, otherwise the error number of the refusal
    // (EACCES or EPERM for a refused account, others for a share that is
    // missing or a host that went away). One logon only: a refused account
    // is not tried again under another name, which would count twice
    // towards the account's lockout.
    int connect(const QString& host, const HostCredentials& credentials);
    // Whether an error of connect() is the host refusing the account, rather
    // than a share that is missing or a host that went away.
    static bool isAccountRefusal(int error);
    // Closes the connection, also when the host still has files open.
    void disconnect();

    static constexpr int kTimeoutMs = 5000;

private:
    struct _SMBCCTX* context_ = nullptr;
};
