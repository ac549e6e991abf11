#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

using CpcaBytes = std::vector<uint8_t>;

// A stand-in for a Canon device's CPCA service: UDP 47545 on one loopback
// address, answering each request from a script kept per command. Every
// request datagram is recorded, so tests can check the bytes sent.
class CpcaResponder {
public:
    explicit CpcaResponder(const std::string& address);  // throws when the port cannot be bound
    ~CpcaResponder();
    CpcaResponder(const CpcaResponder&) = delete;
    CpcaResponder& operator=(const CpcaResponder&) = delete;

    const std::string& address() const { return address_; }

    // The next request of the command gets this reply (replies queue up in order).
    CpcaResponder& reply(uint16_t command, const CpcaBytes& datagram);
    // The next request of the command gets no answer.
    CpcaResponder& silence(uint16_t command);
    // Once its queue is empty, the command gets this reply every time.
    CpcaResponder& replyAlways(uint16_t command, const CpcaBytes& datagram);

    // Every request received so far, in order.
    std::vector<CpcaBytes> requests() const;
    // Waits until at least n requests have come (or the time is up).
    bool waitForRequests(size_t n, int timeOutMs) const;

private:
    void serve();

    std::string address_;
    int fd_ = -1;
    int stopPipe_[2] = {-1, -1};
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::map<uint16_t, std::deque<std::optional<CpcaBytes>>> script_;
    std::map<uint16_t, CpcaBytes> always_;
    std::vector<CpcaBytes> requests_;
    std::thread thread_;
};

// ---- Reply datagrams, laid out as a device sends them -------------------------------

// The 20-byte header of a reply: command at 4, status word at 18, continuation word at 20..21
// (a reply of 20 bytes has no continuation word).
CpcaBytes cpcaReplyHeader(uint16_t command, uint16_t status = 1);
void putBE16(CpcaBytes& bytes, size_t offset, uint16_t value);
void putBE32(CpcaBytes& bytes, size_t offset, uint32_t value);

// Command 1: the answer text from offset 20.
CpcaBytes cpcaVersionReply(const std::string& answer);
// Command 6, object 1071: the serial text from offset 32.
CpcaBytes cpcaSerialReply(const std::string& serial);
// Command 6, object 132: the block from offset 31, then one trailing byte.
CpcaBytes cpcaBlockReply(const CpcaBytes& block);
// A counter block whose first number (bytes 1..4) is value.
CpcaBytes cpcaCounterBlock(uint32_t firstNumber);

// Command 103 segment: status, continuation word, entry count at 29, list-start
// word at 31 (0 starts a new list), data from 35.
CpcaBytes cpcaCounterListReply(uint16_t status, uint16_t continuation, uint16_t count, uint16_t listStart,
                               const CpcaBytes& data, uint16_t object = 1088);
// 8-byte entries: 32-bit id, 32-bit value.
CpcaBytes cpcaCounterEntries(const std::vector<std::pair<int32_t, int32_t>>& entries);
// One-segment list of these entries.
CpcaBytes cpcaCounterList(const std::vector<std::pair<int32_t, int32_t>>& entries);

// Command 56 segment: status, continuation word, text from 40 (each line followed by a zero byte).
CpcaBytes cpcaStatusTextReply(uint16_t status, uint16_t continuation, const std::vector<std::string>& lines);

} // namespace testsupport
