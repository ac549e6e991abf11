// Request datagrams of the CPCA protocol and bounded big-endian reads of replies.
#include "Cpca.h"

#include <cstring>

namespace cpca {

// Both the request payload and the answer a first-dialect device repeats; the request sends it
// without its closing zero byte.
const char kVersionQuestion[] = "Support CPCA v2 Operations?";

namespace {

// Writes the high byte first; the caller must keep offset + 1 inside bytes, as nothing here checks
// it.
void Put16(Bytes& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<uint8_t>(value);
}

void Put32(Bytes& bytes, size_t offset, uint32_t value)
{
    Put16(bytes, offset, static_cast<uint16_t>(value >> 16));
    Put16(bytes, offset + 2, static_cast<uint16_t>(value));
}

// The first request of an exchange says so; a continuation carries flag 3.
uint8_t FlagOf(uint16_t continuationWord)
{
    // A continuation word of 0 gives flag 0x01 and any other word gives 0x03.
    return continuationWord == 0 ? 0x01 : 0x03;
}

} // namespace

// An unknown command gives an empty datagram, which Exchange treats as a failed request.
Bytes BuildRequest(uint16_t command, uint32_t group, uint16_t objectId, uint16_t continuationWord)
{
    size_t payload = 0;
    switch (command) {
    case kCmdVersion:
        payload = sizeof kVersionQuestion - 1;
        break;
    case kCmdObject:
        payload = 13;
        break;
    case kCmdCounterList:
    case kCmdStatusText:
        payload = 15;
        break;
    default:
        return {};
    }

    // Zero-filled, so every byte that no case below writes goes out as 0.
    Bytes datagram(kHeaderLength + payload, 0);
    datagram[0] = 0xCD;
    datagram[1] = 0xCA;
    datagram[2] = 0x10;
    datagram[3] = 0x04;
    Put16(datagram, 4, command);
    Put16(datagram, 6, 1);
    // The payload length, big-endian, so a status text request carries 15 here.
    Put16(datagram, 8, static_cast<uint16_t>(payload));

    const uint8_t flag = FlagOf(continuationWord);
    switch (command) {
    case kCmdVersion:
        std::memcpy(datagram.data() + kHeaderLength, kVersionQuestion, payload);
        break;
    case kCmdObject:
        datagram[24] = flag;
        // An object request carries the 32-bit group at 25 to 28 and the object at 31, while a
        // counter list request puts the group at 27 to 30.
        Put32(datagram, 25, group);
        Put16(datagram, 29, 1);
        Put16(datagram, 31, objectId);
        break;
    case kCmdCounterList:
        // The word a segmented reply gave at its offset 20, sent back at the same offset so that
        // the device goes on from there.
        Put16(datagram, 20, continuationWord);
        Put16(datagram, 22, 512);
        datagram[24] = flag;
        Put32(datagram, 27, group);
        Put16(datagram, 31, objectId);
        break;
    case kCmdStatusText:
        // The status text has a fixed address; group and object are not sent.
        Put16(datagram, 20, continuationWord);
        Put16(datagram, 22, 480);
        datagram[24] = flag;
        Put16(datagram, 27, 101);
        Put16(datagram, 29, 4);
        Put16(datagram, 31, 9);
        break;
    }
    return datagram;
}

bool Read16(const Bytes& bytes, size_t offset, uint16_t& value)
{
    // The first test keeps the subtraction from wrapping; with 30 bytes and offset 29 only one
    // byte is left, so this fails and value keeps what it held.
    if (offset > bytes.size() || bytes.size() - offset < 2)
        return false;
    value = static_cast<uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
    return true;
}

bool Read32(const Bytes& bytes, size_t offset, uint32_t& value)
{
    uint16_t high = 0;
    uint16_t low = 0;
    if (!Read16(bytes, offset, high) || !Read16(bytes, offset + 2, low))
        return false;
    // Bytes 00 01 00 02 give 0x00010002, which is 65538; if either half is missing, value stays
    // unchanged.
    value = (static_cast<uint32_t>(high) << 16) | low;
    return true;
}

} // namespace cpca
