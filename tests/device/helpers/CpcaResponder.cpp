/*
 * Runs a UDP responder on port 47545 of one address, whose background thread records every request
 * datagram and answers it from per-command scripts, and builds reply datagrams in the byte layout
 * tests feed it. The constructor opens the socket and a stop pipe before starting the thread, and
 * the destructor signals the pipe and joins before closing anything. A queued reply or silence for
 * a command takes precedence over its replyAlways fallback. One mutex guards the scripts and the
 * request log, and the condition variable wakes waitForRequests after each request.
 */
#include "CpcaResponder.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {
constexpr uint16_t kCpcaPort = 47545;
}

CpcaResponder::CpcaResponder(const std::string& address) : address_(address)
{
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        throw std::runtime_error("CPCA responder: no socket");
    const int yes = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(kCpcaPort);
    // inet_pton returns 1 only for a valid dotted address; any other result, or a failed bind,
    // closes the socket and throws, with errno read first because close may overwrite it.
    if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 ||
        ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(fd_);
        throw std::runtime_error("CPCA responder: cannot bind " + address + ":47545: " + reason);
    }
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0) {
        ::close(fd_);
        throw std::runtime_error("CPCA responder: no pipe");
    }
    // The thread starts last, so serve only ever sees fd_ and both pipe ends already open.
    thread_ = std::thread([this] { serve(); });
}

CpcaResponder::~CpcaResponder()
{
    const char stop = 'x';
    // One byte makes the pipe's read end readable, which ends serve's blocking poll; join must
    // precede the closes so the thread never polls a closed descriptor.
    [[maybe_unused]] const ssize_t written = ::write(stopPipe_[1], &stop, 1);
    thread_.join();
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
    ::close(fd_);
}

CpcaResponder& CpcaResponder::reply(uint16_t command, const CpcaBytes& datagram)
{
    std::lock_guard<std::mutex> lock(mutex_);
    script_[command].push_back(datagram);
    return *this;
}

CpcaResponder& CpcaResponder::silence(uint16_t command)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty entry uses up one request of the command and sends nothing back.
    script_[command].push_back(std::nullopt);
    return *this;
}

CpcaResponder& CpcaResponder::replyAlways(uint16_t command, const CpcaBytes& datagram)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces any earlier fallback for the command.
    always_[command] = datagram;
    return *this;
}

std::vector<CpcaBytes> CpcaResponder::requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy taken under the lock, so the caller can inspect it while the thread keeps
    // appending.
    return requests_;
}

bool CpcaResponder::waitForRequests(size_t n, int timeOutMs) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is checked before waiting, so a count already reached returns true at once;
    // false means the time ran out first.
    return arrived_.wait_for(lock, std::chrono::milliseconds(timeOutMs), [&] { return requests_.size() >= n; });
}

void CpcaResponder::serve()
{
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        // Interrupted polls retry; any other poll error ends the thread silently.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The stop pipe is checked before the socket, so a pending stop wins over waiting
        // requests.
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        uint8_t buffer[65536];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0)
            continue;
        const CpcaBytes request(buffer, buffer + n);
        std::optional<CpcaBytes> answer;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
            // The command is the big-endian word at bytes 4..5, where cpcaReplyHeader writes it
            // (bytes 0x00, 0x67 give 103); a datagram shorter than 6 bytes counts as command 0.
            const uint16_t command = n >= 6 ? static_cast<uint16_t>((buffer[4] << 8) | buffer[5]) : 0;
            auto queued = script_.find(command);
            // An empty queue falls through to the replyAlways fallback; with neither, the request
            // is logged but unanswered.
            if (queued != script_.end() && !queued->second.empty()) {
                answer = queued->second.front();
                queued->second.pop_front();
            } else if (auto fallback = always_.find(command); fallback != always_.end()) {
                answer = fallback->second;
            }
        }
        arrived_.notify_all();
        if (answer)
            ::sendto(fd_, answer->data(), answer->size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    }
}

// ---- Reply datagrams ----------------------------------------------------------------

void putBE16(CpcaBytes& bytes, size_t offset, uint16_t value)
{
    // at() throws std::out_of_range past the end, so each builder sizes the vector before writing.
    bytes.at(offset) = static_cast<uint8_t>(value >> 8);
    bytes.at(offset + 1) = static_cast<uint8_t>(value);
}

void putBE32(CpcaBytes& bytes, size_t offset, uint32_t value)
{
    // Splits into two words, so 0x01020304 is written as 01 02 03 04.
    putBE16(bytes, offset, static_cast<uint16_t>(value >> 16));
    putBE16(bytes, offset + 2, static_cast<uint16_t>(value));
}

CpcaBytes cpcaReplyHeader(uint16_t command, uint16_t status)
{
    CpcaBytes bytes(20, 0);
    bytes[0] = 0xCD;
    bytes[1] = 0xCA;
    bytes[2] = 0x10;
    bytes[3] = 0x04;
    putBE16(bytes, 4, command);
    putBE16(bytes, 18, status);
    return bytes;
}

CpcaBytes cpcaVersionReply(const std::string& answer)
{
    CpcaBytes bytes = cpcaReplyHeader(1);
    bytes.insert(bytes.end(), answer.begin(), answer.end());
    return bytes;
}

CpcaBytes cpcaSerialReply(const std::string& serial)
{
    CpcaBytes bytes = cpcaReplyHeader(6);
    // Zero padding to 32 puts the serial text at offset 32, after the object word at 29..30.
    bytes.resize(32, 0);
    putBE16(bytes, 29, 1071);
    bytes.insert(bytes.end(), serial.begin(), serial.end());
    return bytes;
}

CpcaBytes cpcaBlockReply(const CpcaBytes& block)
{
    CpcaBytes bytes = cpcaReplyHeader(6);
    bytes.resize(31, 0);
    putBE16(bytes, 29, 132);
    bytes.insert(bytes.end(), block.begin(), block.end());
    bytes.push_back(0xEE);  // the trailing byte that is not part of the block
    return bytes;
}

CpcaBytes cpcaCounterBlock(uint32_t firstNumber)
{
    CpcaBytes block(12, 0);
    block[0] = 0x07;
    putBE32(block, 1, firstNumber);
    block[5] = 0x55;
    return block;
}

CpcaBytes cpcaCounterListReply(uint16_t status, uint16_t continuation, uint16_t count, uint16_t listStart,
                               const CpcaBytes& data, uint16_t object)
{
    CpcaBytes bytes = cpcaReplyHeader(103, status);
    bytes.resize(35, 0);
    putBE16(bytes, 20, continuation);
    putBE16(bytes, 27, object);
    putBE16(bytes, 29, count);
    putBE16(bytes, 31, listStart);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

CpcaBytes cpcaCounterEntries(const std::vector<std::pair<int32_t, int32_t>>& entries)
{
    // Eight bytes per entry, so two entries give 16 bytes with the second at 8..15; negative ids
    // or values keep their two's-complement bits.
    CpcaBytes data(entries.size() * 8, 0);
    for (size_t k = 0; k < entries.size(); ++k) {
        putBE32(data, 8 * k, static_cast<uint32_t>(entries[k].first));
        putBE32(data, 8 * k + 4, static_cast<uint32_t>(entries[k].second));
    }
    return data;
}

CpcaBytes cpcaCounterList(const std::vector<std::pair<int32_t, int32_t>>& entries)
{
    // Status 1, continuation 0 and list start 0 make a single segment; the entry count is cut to
    // 16 bits.
    return cpcaCounterListReply(1, 0, static_cast<uint16_t>(entries.size()), 0, cpcaCounterEntries(entries));
}

CpcaBytes cpcaStatusTextReply(uint16_t status, uint16_t continuation, const std::vector<std::string>& lines)
{
    CpcaBytes bytes = cpcaReplyHeader(56, status);
    // Zero padding to 40 places the first line at offset 40.
    bytes.resize(40, 0);
    putBE16(bytes, 20, continuation);
    for (const std::string& line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back(0);
    }
    return bytes;
}

} // namespace testsupport
