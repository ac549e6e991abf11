/*
 * Wraps one IPv4 UDP socket bound to a port the system picks on every local address. Send
 * addresses each datagram to a dotted host and port, and Receive waits up to a deadline for the
 * next datagram from any sender. fd_ is -1 when opening or binding failed, and both methods then
 * return false at once.
 */
#include "UdpClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

TUdpClient::TUdpClient()
{
    // SOCK_CLOEXEC keeps the descriptor out of any program started by exec.
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = 0;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

TUdpClient::~TUdpClient()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool TUdpClient::Send(const std::string& host, uint16_t port, const std::vector<uint8_t>& datagram)
{
    if (fd_ < 0)
        return false;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    // Only dotted-decimal IPv4 text is accepted. A host name fails here rather than being
    // resolved.
    if (::inet_pton(AF_INET, host.c_str(), &peer.sin_addr) != 1)
        return false;
    const ssize_t sent = ::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&peer),
                                  sizeof peer);
    // A datagram sent only in part counts as a failure.
    return sent == static_cast<ssize_t>(datagram.size());
}

bool TUdpClient::Receive(int32_t timeOut, std::vector<uint8_t>& datagram, std::string& sender)
{
    datagram.clear();
    sender.clear();
    if (fd_ < 0)
        return false;
    using Clock = std::chrono::steady_clock;
    // A time-out of zero or less polls once and does not wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeOut > 0 ? timeOut : 0);
    for (;;) {
        // The time left is worked out afresh on each pass, so a retry after EINTR never stretches
        // the total wait past the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        // 65536 bytes hold any UDP datagram, so recvfrom never cuts one short.
        uint8_t buffer[65536];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0) {
            // The loop polls again with whatever time is left.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        datagram.assign(buffer, buffer + n);
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        // The reply is taken from whoever sent it. The caller gets the sender to check against the
        // host it asked.
        sender = text;
        return true;
    }
}
