#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A connectionless UDP socket bound to a port the system chooses. Sends
// datagrams to any IPv4 host and waits a bounded time for one reply.
class TUdpClient {
public:
    TUdpClient();  // opens and binds; IsActive() tells whether that worked
    ~TUdpClient();
    TUdpClient(const TUdpClient&) = delete;
    TUdpClient& operator=(const TUdpClient&) = delete;

    bool IsActive() const { return fd_ >= 0; }
    bool Send(const std::string& host, uint16_t port, const std::vector<uint8_t>& datagram);
    // Waits up to timeOut ms for one datagram; false when none came.
    bool Receive(int32_t timeOut, std::vector<uint8_t>& datagram, std::string& sender);

private:
    int fd_ = -1;
};
