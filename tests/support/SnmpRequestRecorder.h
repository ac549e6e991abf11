#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// UDP port 161 of a loopback address that writes down every SNMP request it
// receives. Without a relay it never answers: a device that is switched off,
// whose cost is only time-outs. With a relay it passes each request on to an
// agent at another address and the agent's reply back, so the requests of a
// real interrogation can be counted and listed.
class SnmpRequestRecorder {
public:
    struct Request {
        int command = -1;      // 0xA0 GET, 0xA1 GETNEXT; -1 when the datagram was no SNMPv1/v2c message
        long requestId = 0;
        std::string oid;       // first variable, numeric with a leading dot
        int datagrams = 1;     // 1 + the retries of the same request id that followed
    };

    explicit SnmpRequestRecorder(const std::string& address, const std::string& relayTo = "");
    ~SnmpRequestRecorder();
    SnmpRequestRecorder(const SnmpRequestRecorder&) = delete;
    SnmpRequestRecorder& operator=(const SnmpRequestRecorder&) = delete;

    const std::string& address() const { return address_; }
    // Requests in arrival order, each retry folded into the request it repeats.
    std::vector<Request> requests() const;
    // Every datagram received, retries included.
    size_t datagrams() const;
    // Number of requests (retries folded) naming this OID with this command.
    size_t count(int command, const std::string& oid) const;
    void clear();

    static std::string describe(const Request& request);  // "GET .1.3..." for messages

private:
    void run();
    void record(const unsigned char* data, size_t length);

    std::string address_;
    int socket_ = -1;
    int upstream_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    size_t datagrams_ = 0;
    std::thread thread_;
};

} // namespace testsupport
