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
    // missing or a host that went away). A refused "DOMAIN\user" is tried
    // once more as the plain user, for a host that does not know the domain.
    int connect(const QString& host, const HostCredentials& credentials);
    // Closes the connection, also when the host still has files open.
    void disconnect();

    static constexpr int kTimeoutMs = 5000;

private:
    int open(const QString& host, const HostCredentials& credentials);

    struct _SMBCCTX* context_ = nullptr;
};
