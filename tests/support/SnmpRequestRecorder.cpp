/*
 * Listens on UDP port 161 of one address and records every datagram as a parsed SNMP request. It
 * can also relay each datagram to an agent and pass the agent's answers back. A background thread
 * runs run(), and a byte written to a pipe wakes it for shutdown. mutex_ guards the recorded
 * requests, so the test thread can read them while run() keeps recording. Back-to-back datagrams
 * with the same command, request-id and first name are counted as repeats of one request.
 */
#include "SnmpRequestRecorder.h"

#include "SnmpLibrary.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/library/snmp_impl.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Both the listening address and the relay target use port 161. Text that is not an IPv4 address
// throws.
sockaddr_in Endpoint(const std::string& address)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(161);
    if (inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1)
        throw std::invalid_argument("not an IPv4 address: " + address);
    return a;
}

// Must be called right after the failing call, before anything else changes errno.
std::string SystemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

} // namespace

SnmpRequestRecorder::SnmpRequestRecorder(const std::string& address, const std::string& relayTo)
    : address_(address)
{
    EnsureSnmpLibraryInitialised();
    try {
        // On any failure below, the catch closes whichever descriptors are non-negative before
        // rethrowing, since no destructor will run.
        if (pipe(wake_) != 0)
            throw std::runtime_error(SystemError("pipe"));
        socket_ = socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in local = Endpoint(address);
        if (socket_ < 0 || bind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
            throw std::runtime_error(SystemError("cannot listen on " + address + ":161"));
        if (!relayTo.empty()) {
            upstream_ = socket(AF_INET, SOCK_DGRAM, 0);
            const sockaddr_in agent = Endpoint(relayTo);
            // A connected UDP socket needs no address for send, and recv then takes datagrams from
            // that agent only.
            if (upstream_ < 0 || connect(upstream_, reinterpret_cast<const sockaddr*>(&agent), sizeof agent) != 0)
                throw std::runtime_error(SystemError("cannot reach " + relayTo + ":161"));
        }
    } catch (...) {
        for (const int fd : {socket_, upstream_, wake_[0], wake_[1]})
            if (fd >= 0)
                close(fd);
        throw;
    }
    thread_ = std::thread([this] { run(); });
}

SnmpRequestRecorder::~SnmpRequestRecorder()
{
    // poll() waits with no timeout, so stop_ alone would never be seen; the byte on the pipe makes
    // fds[0] readable.
    stop_ = true;
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(wake_[1], &byte, 1);
    thread_.join();
    for (const int fd : {socket_, upstream_, wake_[0], wake_[1]})
        if (fd >= 0)
            close(fd);
}

void SnmpRequestRecorder::run()
{
    unsigned char buffer[65536];
    sockaddr_in client{};
    bool haveClient = false;
    while (!stop_) {
        pollfd fds[3] = {{wake_[0], POLLIN, 0}, {socket_, POLLIN, 0}, {upstream_, POLLIN, 0}};
        const nfds_t count = upstream_ >= 0 ? 3 : 2;
        // An interrupted poll is retried; any other poll error ends the thread.
        if (poll(fds, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Any event on the wake pipe ends the loop, even with datagrams still pending.
        if (fds[0].revents)
            return;
        if (fds[1].revents & POLLIN) {
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n = recvfrom(socket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n >= 0) {
                // Every received datagram is recorded, even an empty or unparsable one.
                record(buffer, static_cast<size_t>(n));
                if (upstream_ >= 0) {
                    // Answers from the agent go back to the most recent sender.
                    client = from;
                    haveClient = true;
                    [[maybe_unused]] const ssize_t sent = send(upstream_, buffer, static_cast<size_t>(n), 0);
                }
            }
        }
        if (count == 3 && (fds[2].revents & POLLIN)) {
            const ssize_t n = recv(upstream_, buffer, sizeof buffer, 0);
            // Agent answers that arrive before any client has sent are dropped.
            if (n >= 0 && haveClient)
                sendto(socket_, buffer, static_cast<size_t>(n), 0, reinterpret_cast<const sockaddr*>(&client), sizeof client);
        }
    }
}

void SnmpRequestRecorder::record(const unsigned char* data, size_t length)
{
    Request request;
    std::vector<u_char> message(data, data + length);
    u_char community[256];
    size_t communityLength = sizeof community;
    long version = 0;
    size_t rest = length;
    // Reads the version and community header; rest becomes the byte count that follows it, and the
    // return value points at the PDU. On failure the request keeps its default fields.
    u_char* pduData = snmp_comstr_parse(message.data(), &rest, community, &communityLength, &version);
    if (pduData) {
        netsnmp_pdu* pdu = snmp_pdu_create(0);
        if (snmp_pdu_parse(pdu, pduData, &rest) == 0) {
            request.command = pdu->command;
            request.requestId = pdu->reqid;
            // Only the first binding's name is kept, with a leading dot, for example
            // .1.3.6.1.2.1.1.1.0.
            if (pdu->variables) {
                for (size_t i = 0; i < pdu->variables->name_length; ++i) {
                    request.oid += '.';
                    request.oid += std::to_string(pdu->variables->name[i]);
                }
            }
        }
        snmp_free_pdu(pdu);
    }

    std::lock_guard<std::mutex> lock(mutex_);
    // datagrams_ counts every datagram, including those merged into an earlier entry.
    ++datagrams_;
    // A retransmission repeats the command, request-id and name of the entry before it, so it
    // raises that entry's datagram count instead of adding an entry. For example, GET id 7 sent
    // three times is one entry. A negative command is never merged.
    if (!requests_.empty() && request.command >= 0 && requests_.back().command == request.command &&
        requests_.back().requestId == request.requestId && requests_.back().oid == request.oid) {
        ++requests_.back().datagrams;
        return;
    }
    requests_.push_back(request);
}

std::vector<SnmpRequestRecorder::Request> SnmpRequestRecorder::requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy taken under the lock, so the caller can iterate without holding it.
    return requests_;
}

size_t SnmpRequestRecorder::datagrams() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return datagrams_;
}

// Counts entries, not datagrams, so a retried request counts once. oid must use the leading-dot
// form.
size_t SnmpRequestRecorder::count(int command, const std::string& oid) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const Request& r : requests_)
        n += r.command == command && r.oid == oid;
    return n;
}

void SnmpRequestRecorder::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
    datagrams_ = 0;
}

// For example "GETNEXT .1.3.6.1 (3 datagrams)". Any command other than GET or GETNEXT shows as
// "?".
std::string SnmpRequestRecorder::describe(const Request& request)
{
    const char* verb = request.command == SNMP_MSG_GET       ? "GET"
                       : request.command == SNMP_MSG_GETNEXT ? "GETNEXT"
                                                             : "?";
    std::string text = std::string(verb) + " " + request.oid;
    if (request.datagrams > 1)
        text += " (" + std::to_string(request.datagrams) + " datagrams)";
    return text;
}

} // namespace testsupport
