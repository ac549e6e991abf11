#include "SnmpSession.h"

#include "SnmpLibrary.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/library/large_fd_set.h>

#include <cerrno>
#include <vector>

namespace {

// The descriptors of one wait, sized for any descriptor number the process may hold.
class FdSet {
public:
    FdSet()
    {
        netsnmp_large_fd_set_init(&set_, FD_SETSIZE);
        NETSNMP_LARGE_FD_ZERO(&set_);
    }
    ~FdSet() { netsnmp_large_fd_set_cleanup(&set_); }
    FdSet(const FdSet&) = delete;
    FdSet& operator=(const FdSet&) = delete;
    netsnmp_large_fd_set* get() { return &set_; }

private:
    netsnmp_large_fd_set set_;
};

} // namespace

TSnmpSession::TSnmpSession(const std::string& host, const std::string& community, int timeOutMs, int retries,
                           const std::atomic<bool>* stop)
    : stop_(stop)
{
    EnsureSnmpLibraryInitialised();
    netsnmp_session settings;
    snmp_sess_init(&settings);
    std::string peer = "udp:" + host + ":161";
    std::vector<u_char> communityBytes(community.begin(), community.end());
    settings.peername = peer.data();
    settings.version = SNMP_VERSION_1;
    settings.community = communityBytes.data();
    settings.community_len = communityBytes.size();
    settings.timeout = static_cast<long>(timeOutMs) * 1000L;
    settings.retries = retries;
    handle_ = snmp_sess_open(&settings);  // copies peer name and community
}

TSnmpSession::~TSnmpSession()
{
    if (handle_)
        snmp_sess_close(handle_);
    if (wait_.reply)
        snmp_free_pdu(wait_.reply);
}

int TSnmpSession::OnReply(int operation, snmp_session* /*session*/, int requestId, snmp_pdu* pdu, void* magic)
{
    Wait& wait = *static_cast<Wait*>(magic);
    // A request given up on a stop may still end here; nothing waits for it.
    if (!wait.waiting || requestId != wait.requestId)
        return 1;
    // The library tells of each retry it sends as well; the wait goes on.
    if (operation == NETSNMP_CALLBACK_OP_RESEND || operation == NETSNMP_CALLBACK_OP_CONNECT)
        return 1;
    wait.waiting = false;
    // The library frees its reply when this returns.
    if (operation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE && pdu)
        wait.reply = snmp_clone_pdu(pdu);
    return 1;
}

TSnmpSession::Outcome TSnmpSession::Send(snmp_pdu* request, snmp_pdu*& response)
{
    response = nullptr;
    if (!request)
        return Outcome::NoAnswer;
    if (!handle_ || Stopped()) {
        snmp_free_pdu(request);
        return handle_ ? Outcome::Stopped : Outcome::NoAnswer;
    }
    wait_.waiting = true;
    wait_.requestId = snmp_sess_async_send(handle_, request, &TSnmpSession::OnReply, &wait_);
    if (wait_.requestId == 0) {
        snmp_free_pdu(request);  // not sent, so still the caller's
        wait_.waiting = false;
        return Outcome::NoAnswer;
    }
    // The library's own synchronous wait, in slices short enough to notice a stop:
    // a slice that ends without a datagram lets the library send a retry or give
    // up once the request's time has come.
    while (wait_.waiting) {
        if (Stopped())
            return Outcome::Stopped;
        FdSet fds;
        int count = 0;
        int block = 1;
        timeval timeout{};
        snmp_sess_select_info2_flags(handle_, &count, fds.get(), &timeout, &block, NETSNMP_SELECT_NOALARMS);
        const timeval slice{0, kStopCheckMs * 1000};
        if (block || timercmp(&slice, &timeout, <))
            timeout = slice;
        const int ready = netsnmp_large_fd_set_select(count, fds.get(), nullptr, nullptr, &timeout);
        if (ready < 0) {
            if (errno != EINTR)
                wait_.waiting = false;  // the session's socket failed: no answer can come
            continue;
        }
        if (ready > 0)
            snmp_sess_read2(handle_, fds.get());
        // Retries and the time-out go by the clock, also while datagrams that
        // answer nothing keep arriving; none goes out once the stop flag holds.
        if (wait_.waiting && !Stopped())
            snmp_sess_timeout(handle_);
    }
    response = wait_.reply;
    wait_.reply = nullptr;
    return response ? Outcome::Answered : Outcome::NoAnswer;
}
