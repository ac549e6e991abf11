#pragma once

// Canon's CPCA request and reply protocol over UDP: the wire layout shared by
// the request builder, the reply parser and the exchange of segmented answers.
// All multi-byte numbers travel big-endian.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TDeviceInfo;

namespace cpca {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kPort = 47545;
// Longest reply taken from the socket; anything beyond is cut off.
constexpr size_t kMaxDatagram = 8192;
constexpr size_t kHeaderLength = 20;

constexpr uint16_t kCmdVersion = 1;
constexpr uint16_t kCmdObject = 6;
constexpr uint16_t kCmdStatusText = 56;
constexpr uint16_t kCmdCounterList = 103;

constexpr uint16_t kObjectCounterBlock = 132;
constexpr uint16_t kObjectSerial = 1071;
constexpr uint16_t kObjectCounterList = 1088;
constexpr uint32_t kGroupDevice = 101;

// Status words that announce another segment.
constexpr uint16_t kMoreCounters = 29;
constexpr uint16_t kMoreStatusText = 4;

constexpr int32_t kCounterContinuationTimeOut = 2000;
constexpr int32_t kStatusContinuationTimeOut = 6000;

// A device that keeps announcing more segments would otherwise hold the
// interrogation for ever: past this many continuations the exchange ends as
// if the next segment never came.
constexpr int kMaxContinuations = 256;

extern const char kVersionQuestion[];  // "Support CPCA v2 Operations?"

// The request datagram of a command; empty for a command the protocol does not know.
Bytes BuildRequest(uint16_t command, uint32_t group, uint16_t objectId, uint16_t continuationWord);

// Big-endian reads that refuse to go past the end of the bytes.
bool Read16(const Bytes& bytes, size_t offset, uint16_t& value);
bool Read32(const Bytes& bytes, size_t offset, uint32_t& value);

// The request that fetches the next segment of a segmented answer.
struct Continuation {
    uint16_t Command = 0;
    uint32_t Group = 0;
    uint16_t ObjectId = 0;
    uint16_t Word = 0;
    int32_t TimeOut = 0;
};

// Stores what one reply datagram carries into the record; yields the
// continuation request when the reply says that more follows.
std::optional<Continuation> ParseSegment(TDeviceInfo& device, const Bytes& reply);

// Sends one request and waits for one reply, without parsing it.
bool Exchange(TDeviceInfo& device, const std::string& host, uint16_t command, uint32_t group, uint16_t objectId,
              uint16_t continuationWord, int32_t timeOut, Bytes& reply, std::string& sender);

// Reads the life count, the printed media area and the serial number from the
// collected status text lines.
void ScanStatusLines(TDeviceInfo& device);

} // namespace cpca
