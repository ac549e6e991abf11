/*
 * Opens a libsmbclient context for one host and proves the account by opening the host's "c$"
 * share as a directory. connect() builds and initialises the context and hands the credentials to
 * the library through the context's user data, which SupplyAccount reads back when the library
 * asks. The context is kept in context_ only when the share opens. disconnect() frees it, and the
 * destructor calls disconnect().
 */
#include "AdminShare.h"

#include <libsmbclient.h>

#include <cerrno>
#include <cstring>

namespace {

void CopyField(char* out, int size, const QString& text)
{
    // Copies at most size - 1 bytes of the UTF-8 text and always ends them with a NUL. A size of 0
    // or less leaves the buffer untouched.
    if (size <= 0)
        return;
    const QByteArray bytes = text.toUtf8();
    const int n = std::min<int>(bytes.size(), size - 1);
    std::memcpy(out, bytes.constData(), static_cast<size_t>(n));
    out[n] = '\0';
}

// libsmbclient asks for the account through this callback; the context
// carries the credentials of its connection.
void SupplyAccount(SMBCCTX* context, const char* /*server*/, const char* /*share*/, char* workgroup,
                   int workgroupSize, char* user, int userSize, char* password, int passwordSize)
{
    const auto* credentials = static_cast<const HostCredentials*>(smbc_getOptionUserData(context));
    // With no user data, as after connect() has cleared it, the library's fields are left as they
    // are.
    if (!credentials)
        return;
    if (credentials->hasDomain())
        CopyField(workgroup, workgroupSize, credentials->domain());
    CopyField(user, userSize, credentials->accountName());
    CopyField(password, passwordSize, credentials->password);
}

}  // namespace

AdminShare::~AdminShare() { disconnect(); }

int AdminShare::connect(const QString& host, const HostCredentials& credentials)
{
    disconnect();
    SMBCCTX* context = smbc_new_context();
    if (!context)
        return ENOMEM;
    smbc_setDebug(context, 0);
    smbc_setTimeout(context, kTimeoutMs);
    smbc_setOptionNoAutoAnonymousLogin(context, true);  // a refused account must not fall back to a guest
    smbc_setOptionUseKerberos(context, false);
    smbc_setFunctionAuthDataWithContext(context, SupplyAccount);
    // The context holds a pointer to this local copy, so connect() clears that pointer before it
    // returns.
    HostCredentials account = credentials;  // lives while the share opens
    smbc_setOptionUserData(context, &account);
    if (!smbc_init_context(context)) {
        // errno may still be 0 after a failed init. EIO takes its place so that the caller never
        // receives 0, which means success.
        const int error = errno ? errno : EIO;
        smbc_free_context(context, 1);
        return error;
    }
    context_ = context;

    const QByteArray url = (QStringLiteral("smb://") + host + QStringLiteral("/c$")).toUtf8();
    // Cleared so that a value left by earlier calls is not taken for the cause of a failed open.
    errno = 0;
    SMBCFILE* directory = smbc_getFunctionOpendir(context)(context, url.constData());
    const int error = directory ? 0 : (errno ? errno : EIO);
    if (directory)
        smbc_getFunctionClosedir(context)(context, directory);
    smbc_setOptionUserData(context, nullptr);
    // On failure the object keeps no context, so a later connect() or the destructor has nothing
    // to free.
    if (error != 0)
        disconnect();
    return error;
}

bool AdminShare::isAccountRefusal(int error)
{
    return error == EACCES || error == EPERM;
}

void AdminShare::disconnect()
{
    if (context_) {
        smbc_free_context(context_, 1);
        context_ = nullptr;
    }
}
